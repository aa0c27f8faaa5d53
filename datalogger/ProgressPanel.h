#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace hx {

// The progress panel of the main window (Panel2 with Label1 and a progress bar
// made for one run), as the device operations drive it. The main window
// implements it with real widgets; tests record the calls.
class ProgressPanel {
public:
    virtual ~ProgressPanel() = default;

    // Places the panel (window coordinates) and shows it.
    virtual void showPanel(const QRect &geometry) = 0;
    virtual void hidePanel() = 0;
    virtual bool panelVisible() const = 0;

    // Label1: its text and its left edge.
    virtual void setLabel(const QString &text, int left = 30) = 0;
    virtual QString label() const = 0;

    // The run's progress bar: created with its geometry inside the panel and
    // its range and step; stepped; set to its maximum; freed.
    virtual void createBar(const QRect &geometry, int minimum = 0, int maximum = 100, int step = 10) = 0;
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
