/*
 * Replaces the view's tooltip for a cell with the text from roundedValueText, and hides any
 * tooltip when that text is empty.
 */
#include "widgets/ValueToolTipDelegate.h"

#include "datalogger/core/TrendHistory.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace hx {

QString ValueToolTipDelegate::toolTip(const QString &cell)
{
    return roundedValueText(cell);
}

bool ValueToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString tip = toolTip(index.data(Qt::DisplayRole).toString());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
        // Tooltip events on a valid index are always consumed here, so a tooltip set by the model
        // never shows; other help events go to the base delegate.
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace hx
