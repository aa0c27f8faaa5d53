#pragma once

#include "datalogger/ProgressPanel.h"

#include <QPoint>
#include <QRect>
#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace hx {

// A progress panel made of widgets: a raised frame with a label, the
// progress bar of the running operation and, where asked for, a Cancel button
// that is enabled only while the operation waits on the device. Pressing
// Cancel calls the cancel handler (the device waiter's requestCancel()).
//
// Two layouts: a panel placed where its owner says for short and for long
// lines, whose label is sized to its text and whose Cancel button sits at
// the top right; or a panel that fills its parent, with the label, bar and
// Cancel button laid out across its width.
class WidgetProgressPanel : public ProgressPanel {
public:
    // Where the panel sits in its parent and the bar in the panel.
    struct Placement {
        QRect panel {};
        QRect bar {};
    };

    struct Options {
        QString panelName {};
        QString labelName {};
        QRect geometry {}; // the panel's start geometry (fixed layout)
        // The placement for short lines, and for long ones (none: as for
        // short ones). Fixed layout only.
        Placement shortText {};
        Placement longText {};
        QPoint labelPos {}; // the label's start position (fixed layout)
        int labelLeft = 30; // the label's left edge once it has a text (fixed layout)
        int lineWidth = 2;
        bool cancelButton = false;
        std::function<void()> cancel {};
        // Fill the parent; the label's text is centred and wrapped.
        bool fillParent = false;
        // The panel is deleted with this object (a panel made for one run).
        bool ownsPanel = false;
    };

    // Builds the panel (hidden) as a child of parent.
    WidgetProgressPanel(QWidget *parent, Options options);
    ~WidgetProgressPanel() override;

    void setCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }

    QFrame *panel() const { return m_panel; }
    QLabel *labelWidget() const { return m_label; }
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void showPanel(PanelText text = PanelText::Short) override;
    void hidePanel() override;
    bool panelVisible() const override;
    void setLabel(const QString &text) override;
    QString label() const override;
    void createBar(int steps = 10) override;
    void stepBar() override;
    void setBarToMaximum() override;
    void freeBar() override;
    void repaint() override;
    void setCancelEnabled(bool enabled) override;

private:
    void place();
    void applyPlacement();
    const Placement &placement() const;

    QPointer<QFrame> m_panel;
    QLabel *m_label;
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_bar = nullptr;
    int m_step = 10;
    Placement m_shortText;
    Placement m_longText;
    PanelText m_text = PanelText::Short;
    int m_labelLeft;
    bool m_fillParent;
    bool m_ownsPanel;
    std::function<void()> m_cancel;
};

} // namespace hx
