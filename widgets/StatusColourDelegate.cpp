/*
 * Picks a cell's background from the severity that sampleStatusSeverity derives from the cell's
 * own text and its row's Status, PhysId and Id No. texts. It writes that colour into the style
 * option, so the base delegate paints it.
 */
#include "widgets/StatusColourDelegate.h"

namespace hx {

QColor StatusColourDelegate::background(StatusSeverity severity)
{
    switch (severity) {
    case StatusSeverity::Hard: return QColor(0xf4, 0xa6, 0xa6);
    case StatusSeverity::Warning: return QColor(0xff, 0xd5, 0x80);
    case StatusSeverity::Ok: return QColor(0xb9, 0xe6, 0xb9);
    case StatusSeverity::Idle: return QColor(0xdc, 0xdc, 0xdc);
    case StatusSeverity::None: break;
    }
    return {};
}

void StatusColourDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Row 0 keeps the view's background and palette.
    if (index.row() == 0)
        return;
    auto rowText = [&index](int col) { return index.siblingAtColumn(col).data(Qt::DisplayRole).toString(); };
    const QColor colour = background(sampleStatusSeverity(
        index.data(Qt::DisplayRole).toString(), rowText(ChCol::Status), rowText(ChCol::PhysId), rowText(ChCol::IdNo)));
    // None gives an invalid colour, which leaves the background and the text colours as the base
    // delegate set them.
    if (colour.isValid()) {
        option->backgroundBrush = colour;
        // Dark text on the light colours, whatever the palette; a disabled
        // view keeps its grey text.
        option->palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    }
}

} // namespace hx
