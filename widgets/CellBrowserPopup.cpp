/*
 * Shows and hides the object-browser panel of a grid cell. Open brings the panel forward and
 * focuses the browser. Close gives the grid the focus, runs the caller's callback while the panel
 * still shows, then hides it.
 */
#include "widgets/CellBrowserPopup.h"

#include "widgets/TTravox.h"

#include <QApplication>

namespace hx {

CellBrowserPopup::CellBrowserPopup(QWidget *grid, QWidget *panel, TTravox *browser)
    : m_grid(grid), m_panel(panel), m_browser(browser)
{}

bool CellBrowserPopup::isOpen() const
{
    return !m_panel->isHidden();
}

void CellBrowserPopup::open()
{
    m_panel->show();
    m_panel->raise();
    m_browser->show();
    m_browser->setFocus();
}

void CellBrowserPopup::close(const std::function<void()> &whileOpen)
{
    if (!isOpen())
        return;
    if (m_panel->isAncestorOf(QApplication::focusWidget()))
        m_grid->setFocus();
    whileOpen();
    m_panel->hide();
}

} // namespace hx
