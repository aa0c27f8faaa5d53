#pragma once

#include <QStyledItemDelegate>

namespace hx {

// A "Value" cell keeps the full text the device gave; hovering it shows the
// value rounded to six significant digits in the user's locale.
class ValueToolTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The tooltip of a cell with that text; empty when it holds no number.
    static QString toolTip(const QString &cell);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace hx
