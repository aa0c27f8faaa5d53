/*
 * Builds and places the small corner buttons of the cell pickers. makeButton makes a hidden,
 * fixed-size button that takes no focus. placeOnCell aligns the button's bottom-right corner with
 * the cell's.
 */
#include "widgets/CellPicker.h"

#include <QPushButton>
#include <QRect>

namespace hx {

QPushButton *CellPicker::makeButton(QWidget *grid, const char *objectName, const QString &caption, int width,
                                    int height)
{
    auto *b = new QPushButton(caption, grid);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setFixedSize(width, height);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPixelSize(10);
    b->setFont(f);
    b->hide();
    return b;
}

void CellPicker::placeOnCell(QPushButton *button, const QRect &cell, int dx)
{
    // For a cell with left 100 and width 80 and a button 20 wide, x is 160, or 165 with dx = 5.
    button->move(cell.left() + cell.width() - button->width() + dx, cell.top() + cell.height() - button->height());
    button->raise();
}

} // namespace hx
