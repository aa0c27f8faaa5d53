#pragma once

#include <QString>
#include <QStringList>

namespace hx {

// How long the lines a progress panel shows are: a short status
// ("<caption>.....loading") or the long step lines of a store run, which
// name channels and errors. The panel's implementation sizes itself for
// them.
enum class PanelText { Short, Long };

// The progress panel of the main window (Panel2 with Label1 and a progress bar
// made for one run), as the device operations drive it. The main window
// implements it with real widgets and decides where it sits; tests record
// the calls.
class ProgressPanel {
public:
    virtual ~ProgressPanel() = default;

    // Shows the panel, sized for lines of the given length.
    virtual void showPanel(PanelText text = PanelText::Short) = 0;
    virtual void hidePanel() = 0;
    virtual bool panelVisible() const = 0;

    // Label1's text.
    virtual void setLabel(const QString &text) = 0;
    virtual QString label() const = 0;

    // The run's progress bar: created empty, filled in `steps` steps (a
    // step past the full bar starts it again); set full; freed.
    virtual void createBar(int steps = 10) = 0;
    virtual void stepBar() = 0;
    virtual void setBarToMaximum() = 0;
    virtual void freeBar() = 0;

    // Paints the panel now (the operation runs on the user-interface thread).
    virtual void repaint() = 0;

    // A Cancel button in the panel while a device wait or retry runs. The
    // operation enables it around its waits; pressing it asks the device
    // waiter to cancel.
    virtual void setCancelEnabled(bool enabled) = 0;
};

} // namespace hx
