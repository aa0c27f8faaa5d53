#pragma once

#include "document/TextTable.h"

#include <QList>
#include <QRect>
#include <QStringList>

namespace hx {

// Row and block moves shared by the channel table and the filter table:
// the copy buffer (ListView2) and the spare rows that an in-cell picker
// opens under its anchor row, with the displaced rows parked in the row
// store (ListView1).
namespace TableRows {

// Ctrl+C: one entry per row of the selection, top to bottom; each entry
// starts as entryCells cells of `fill` and takes the selected cells of its
// row, left to right, from cell 0 on. A selection wider than entryCells
// makes the entries as wide as the selection, so nothing selected is lost.
QList<QStringList> copyBlock(const TextTable &table, const QRect &selection, int entryCells,
                             const QString &fill = QString());

// Ctrl+V into the selection. One entry: written into every selected row.
// More entries: entry k into row top + k while both last. Within a row entry
// cell i goes to column left + i, up to column right and as far as the entry
// reaches. Nothing happens with an empty buffer. Returns whether anything
// was written.
bool pasteBlock(TextTable &table, const QRect &selection, const QList<QStringList> &buffer);

// Opens `spare` empty rows under anchorRow: rows below the anchor go to the
// row store (which is emptied first) and come back `spare` rows lower.
void openSpareRows(TextTable &table, QList<QStringList> &rowStore, int anchorRow, int spare);

// Undoes openSpareRows: the n stored rows go back into the last n rows after
// `spare` rows were removed; the row store is emptied. Whatever was typed into
// the spare rows meanwhile is dropped.
void closeSpareRows(TextTable &table, QList<QStringList> &rowStore, int spare);

} // namespace TableRows
} // namespace hx
