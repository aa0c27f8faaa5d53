#pragma once

#include <functional>

class QWidget;

namespace hx {

class TTravox;

// The object-browser pop-up of a table's cell: a panel in the grid with
// the browser on it. The window places the panel and keeps the table rows.
class CellBrowserPopup {
public:
    CellBrowserPopup(QWidget *grid, QWidget *panel, TTravox *browser);

    bool isOpen() const;
    // Shows the placed panel in front and gives the browser the focus.
    void open();
    // The grid takes the focus before the panel that holds it goes away;
    // whileOpen runs then, before the panel hides. Nothing happens when it
    // is closed.
    void close(const std::function<void()> &whileOpen);

private:
    QWidget *m_grid;
    QWidget *m_panel;
    TTravox *m_browser;
};

} // namespace hx
