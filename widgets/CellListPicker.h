#pragma once

#include <QObject>
#include <functional>

class QListWidget;
class QPushButton;
class QRect;
class QWidget;

namespace hx {

// The keys of a list picker: Enter chooses (onEnter runs) and the first
// arrow key selects the entry with the focus frame. Other keys are the
// list's own.
class ListPickerKeys : public QObject {
public:
    ListPickerKeys(QListWidget *list, std::function<void()> onEnter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list;
    std::function<void()> m_onEnter;
};

// A list picker in a table's cell: a frame (the list itself or a panel
// holding it) under the anchor cell, with "-" in place of the cell's "+"
// while it is open. The window fills the list and keeps the table rows.
class CellListPicker {
public:
    CellListPicker(QWidget *grid, QWidget *frame, QListWidget *list, QPushButton *plus, QPushButton *minus);

    bool isOpen() const;
    // Shows the frame at geometry, puts "-" on anchorCell (dx pixels to the
    // right) in place of "+" and gives the list the focus.
    void open(const QRect &geometry, const QRect &anchorCell, int dx = 0);
    // The grid takes the focus before the list that holds it goes away;
    // whileOpen runs then, before the frame hides. "+" comes back where
    // "-" showed, else stays hidden. Nothing happens when it is closed, or
    // when it is being closed already (whileOpen moves rows, and the grid's
    // current cell with them, which asks for the close again).
    void close(const std::function<void()> &whileOpen);

private:
    bool m_closing = false;
    QWidget *m_grid;
    QWidget *m_frame;
    QListWidget *m_list;
    QPushButton *m_plus;
    QPushButton *m_minus;
};

} // namespace hx
