#pragma once

#include "datalogger/core/LoadData.h"

#include <QColor>
#include <QStyledItemDelegate>

namespace hx {

// Paints a "Sample status" cell on the colour of the worst condition its
// texts report: a hard warning red, a soft or condition warning amber,
// "[Status OK.]" green; grey when its channel row has no sample to judge
// (inactive, no variable, "Id No." 0). Other cells, and the title row, keep
// the view's background; the text is not changed.
class StatusColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background of a cell of that severity; invalid for None.
    static QColor background(StatusSeverity severity);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace hx
