/*
 * Handles the keys and the showing of a list picker inside a grid cell. ListPickerKeys filters the
 * list's key presses: Enter hands the choice to a callback, and the first arrow key selects the
 * current entry. CellListPicker shows the frame, swaps the cell's "+" for "-", and on close
 * returns focus to the grid, runs the caller's callback, hides the frame and swaps the buttons
 * back.
 */
#include "widgets/CellListPicker.h"

#include "editing/KeyCodes.h"
#include "widgets/CellPicker.h"
#include "widgets/TTravox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRect>

namespace hx {

// The list becomes the filter's parent, so the filter is deleted with the list.
ListPickerKeys::ListPickerKeys(QListWidget *list, std::function<void()> onEnter)
    : QObject(list), m_list(list), m_onEnter(std::move(onEnter))
{
    list->installEventFilter(this);
}

bool ListPickerKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return false;
    // Qt key codes are mapped through TTravox to the Windows-style codes that the Key constants
    // use.
    const int key = TTravox::windowsKeyCode(static_cast<QKeyEvent *>(event)->key());
    if (key == Key::Enter) {
        m_onEnter();
        return true;
    }
    // The key is consumed here, so this first press selects the entry with the focus frame instead
    // of moving off it.
    if ((key == Key::Down || key == Key::Up) && m_list->selectedItems().isEmpty() && m_list->currentItem()) {
        m_list->currentItem()->setSelected(true);
        return true;
    }
    return false;
}

CellListPicker::CellListPicker(QWidget *grid, QWidget *frame, QListWidget *list, QPushButton *plus, QPushButton *minus)
    : m_grid(grid), m_frame(frame), m_list(list), m_plus(plus), m_minus(minus)
{}

bool CellListPicker::isOpen() const
{
    return !m_frame->isHidden();
}

void CellListPicker::open(const QRect &geometry, const QRect &anchorCell, int dx)
{
    m_frame->setGeometry(geometry);
    m_frame->show();
    m_frame->raise();
    CellPicker::placeOnCell(m_minus, anchorCell, dx);
    m_minus->setEnabled(true);
    m_plus->hide();
    m_minus->show();
    m_list->setFocus();
}

void CellListPicker::close(const std::function<void()> &whileOpen)
{
    if (!isOpen() || m_closing)
        return;
    // The flag stays set while whileOpen runs, so the close it asks for again returns early.
    m_closing = true;
    if (m_frame->isAncestorOf(QApplication::focusWidget()) || m_frame->hasFocus())
        m_grid->setFocus();
    whileOpen();
    m_frame->hide();
    m_closing = false;
    if (!m_minus->isHidden()) {
        m_minus->hide();
        m_plus->show();
    } else {
        m_plus->hide();
    }
    // The grid takes the focus once more after the frame is hidden.
    m_grid->setFocus();
}

} // namespace hx
