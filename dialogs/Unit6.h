#pragma once

#include "datalogger/ProgressPanel.h"
#include "dialogs/MainWindowDialog.h"

#include <QPointer>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace hx {

class TForm1;

// The status panel of a master reset: made inside the confirmation panel for
// one run, hidden at first; an empty geometry makes it fill that panel. Its
// Cancel button is enabled while the run waits on the datalogger.
class ResetStatusPanel : public ProgressPanel {
public:
    ResetStatusPanel(QWidget *parent, std::function<void()> cancel);
    ~ResetStatusPanel() override;

    QFrame *panel() const { return m_panel; }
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
    void place();

    QPointer<QFrame> m_panel;
    QLabel *m_label;
    QPushButton *m_cancelButton;
    QProgressBar *m_bar = nullptr;
    int m_step = 10;
};

// The master-reset dialog: the password panel, then the confirmation panel
// from which OK resets the selected datalogger.
class TForm6 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm6(TForm1 *mainWindow);
    ~TForm6() override;

    // Told the widget that may take user input while a run sleeps (the status
    // panel, so that its Cancel button works), and null again afterwards.
    void setInputDuringWaitHook(std::function<void(QWidget *)> hook) { m_inputHook = std::move(hook); }

    QFrame *Panel1; // password
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
    QFrame *Panel2; // confirmation
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *Button3;
    QPushButton *Button4;

    // The status panel of the latest run (null before the first).
    ResetStatusPanel *statusPanel() const { return m_status.get(); }

    void FormShow();
    void Button1Click();
    bool Edit1KeyDown(int key);
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    TForm1 *m_main;
    QString m_password;
    std::unique_ptr<ResetStatusPanel> m_status;
    std::function<void(QWidget *)> m_inputHook;
    bool m_running = false;
};

} // namespace hx
