#pragma once

#include "datalogger/ProgressPanel.h"

#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace hx {

// The main window's progress panel: Panel2 with Label1, the progress bar of
// the running operation and a Cancel button that is enabled only while the
// operation waits on the device. Pressing Cancel calls the cancel handler
// (the device waiter's requestCancel()).
class MainProgressPanel : public ProgressPanel {
public:
    // Builds Panel2 (hidden, 225 x 81) as a child of window.
    explicit MainProgressPanel(QWidget *window);

    void setCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }

    QFrame *panel() const { return m_panel; }
    QLabel *labelWidget() const { return m_label; }
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void showPanel(const QRect &geometry) override;
    void hidePanel() override;
    bool panelVisible() const override;
    void setLabel(const QString &text, int left = 30) override;
    QString label() const override;
    void createBar(const QRect &geometry, int minimum = 0, int maximum = 100, int step = 10) override;
    void stepBar() override;
    void setBarToMaximum() override;
    void freeBar() override;
    void repaint() override;
    void setCancelEnabled(bool enabled) override;

private:
    void placeCancel();

    QFrame *m_panel;
    QLabel *m_label;
    QPushButton *m_cancelButton;
    QProgressBar *m_bar = nullptr;
    int m_step = 10;
    std::function<void()> m_cancel;
};

} // namespace hx
