#pragma once

#include "document/ConfigDocument.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <array>

namespace hx {

// What the main window remembers between the user's edits of its two
// tables, beside the document: the header sort flags, the last pressed
// cell, the cell of the open in-cell picker, the row store (ListView1)
// and the copy buffer (ListView2).
struct EditingState {
    std::array<bool, ChCol::Count> channelSortFlags {};
    std::array<bool, 3> filterSortFlags {};
    QPoint lastPressed {0, 0};  // (column, row)
    QPoint pickerAnchor {1, 1}; // (column, row)
    QList<QStringList> rowStore;
    QList<QStringList> copyBuffer;
};

} // namespace hx
