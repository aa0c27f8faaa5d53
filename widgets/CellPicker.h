#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QListWidget;
class QPushButton;
class QRect;
class QWidget;

namespace hx {

// The parts that the in-cell pickers of both tables share: the small
// "MIB", "+" and "-" buttons on a cell's corner and the keys of a list
// picker.
namespace CellPicker {

// A hidden button with a 10-pixel caption that never takes the focus.
QPushButton *makeButton(QWidget *grid, const char *objectName, const QString &caption, int width, int height);

// The button's bottom-right corner on the cell's bottom-right corner,
// shifted dx pixels to the right; the button comes to the front.
void placeOnCell(QPushButton *button, const QRect &cell, int dx = 0);

} // namespace CellPicker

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

} // namespace hx

namespace hx {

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
    // "-" showed, else stays hidden. Nothing happens when it is closed.
    void close(const std::function<void()> &whileOpen);

private:
    QWidget *m_grid;
    QWidget *m_frame;
    QListWidget *m_list;
    QPushButton *m_plus;
    QPushButton *m_minus;
};

} // namespace hx
