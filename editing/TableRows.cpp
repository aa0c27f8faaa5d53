/*
 * Moves table cells in and out of two lists: the copy buffer, which is filled by copyBlock and
 * read by pasteBlock, and the row store. openSpareRows and closeSpareRows work as a pair. Opening
 * parks the rows below the anchor in the row store and grows the grid by spare rows. Closing
 * brings the parked rows back at the bottom and shrinks the grid again, so it needs the same spare
 * value.
 */
#include "editing/TableRows.h"

#include <utility>

namespace hx::TableRows {

QList<QStringList> copyBlock(const TextTable &table, const QRect &selection, int entryCells, const QString &fill)
{
    QList<QStringList> buffer;
    // The bounds are inclusive: left 2 and right 4 give a width of 3.
    const int width = selection.right() - selection.left() + 1;
    for (int r = selection.top(); r <= selection.bottom(); ++r) {
        QStringList entry;
        // With entryCells 15 and width 3, each entry has 15 cells; cells 0 to 2 take columns 2 to
        // 4 and the rest keep fill.
        for (int i = 0; i < qMax(entryCells, width); ++i)
            entry.append(fill);
        for (int c = selection.left(), i = 0; c <= selection.right(); ++c, ++i)
            entry[i] = table.cell(c, r);
        buffer.append(entry);
    }
    return buffer;
}

static void pasteEntry(TextTable &table, int row, const QRect &sel, const QStringList &entry)
{
    // Stops at the narrower of the selection and the entry, so selected cells beyond a short entry
    // keep their text.
    for (int c = sel.left(), i = 0; c <= sel.right() && i < entry.size(); ++c, ++i)
        table.setCell(c, row, entry[i]);
}

bool pasteBlock(TextTable &table, const QRect &sel, const QList<QStringList> &buffer)
{
    if (buffer.isEmpty())
        return false;
    // Row 0 is never written, even when the selection starts there.
    const int top = qMax(1, sel.top());
    if (buffer.size() == 1) {
        // A selection of rows 2 to 5 receives the same single entry four times.
        for (int r = top; r <= sel.bottom(); ++r)
            pasteEntry(table, r, sel, buffer.first());
    } else {
        for (int r = top, k = 0; r <= sel.bottom() && k < buffer.size(); ++r, ++k)
            pasteEntry(table, r, sel, buffer[k]);
    }
    return true;
}

// Example: with 10 rows, anchor 4 and spare 3, rows 5 to 9 are parked, the grid grows to 13, they
// return as rows 8 to 12, and rows 5 to 7 are left empty.
void openSpareRows(TextTable &table, QList<QStringList> &rowStore, int anchorRow, int spare)
{
    rowStore.clear();
    const int rows = table.rowCountGrid();
    for (int r = anchorRow + 1; r < rows; ++r) {
        rowStore.append(table.rowCells(r));
        table.clearRow(r);
    }
    table.setRowCountGrid(rows + spare);
    for (int i = 0; i < rowStore.size(); ++i)
        table.setRowCells(anchorRow + 1 + spare + i, rowStore[i]);
}

void closeSpareRows(TextTable &table, QList<QStringList> &rowStore, int spare)
{
    // The rows are taken out of the store first: the table's signals may
    // run other code before the last of them is back.
    const QList<QStringList> stored = std::exchange(rowStore, {});
    const int n = int(stored.size());
    const int rows = table.rowCountGrid();
    // qMax keeps row 0 from being cleared when more rows are stored than the grid holds.
    for (int r = qMax(1, rows - n); r < rows; ++r)
        table.clearRow(r);
    // Continuing the example: rows 13, n 5 and spare 3 give max(2, 6, 10) = 10, so the stored rows
    // land in rows 5 to 9. The floor keeps row 0, at least one data row and room for all stored
    // rows.
    const int after = qMax(qMax(2, n + 1), rows - spare);
    table.setRowCountGrid(after);
    for (int i = 0; i < n; ++i)
        table.setRowCells(after - n + i, stored[i]);
}

} // namespace hx::TableRows
