#pragma once

#include <QIdentityProxyModel>

namespace hx {

// A table without title row, such as the existing-configuration table where
// row 0 is channel 0: every row shows as data, under the column numbers.
class NumberedColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::number(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace hx
