#pragma once

#include <QString>

class QPushButton;
class QRect;
class QWidget;

namespace hx {

// The small "MIB", "+" and "-" buttons that the in-cell pickers of both
// tables put on a cell's corner.
namespace CellPicker {

// A hidden button with a 10-pixel caption that never takes the focus.
QPushButton *makeButton(QWidget *grid, const char *objectName, const QString &caption, int width, int height);

// The button's bottom-right corner on the cell's bottom-right corner,
// shifted dx pixels to the right; the button comes to the front.
void placeOnCell(QPushButton *button, const QRect &cell, int dx = 0);

} // namespace CellPicker

} // namespace hx
