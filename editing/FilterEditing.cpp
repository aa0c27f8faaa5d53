/*
 * Applies the filter table's editing rules to the document's filter TextTable, using the channel
 * table to work out which filters are in use. The picker columns (four list columns and the
 * connection PhysId column) decide which in-cell picker button a selected cell shows and which
 * open pickers close. Sorting and row deletion both copy the data rows into the state's row store,
 * rearrange them there and write them back with setRowCells, clearing the store afterwards. Keys
 * go through the shared TableEditing handler, and picked PhysIds must pass the shared acceptsPick
 * check before they are written to the picker anchor's row.
 */
#include "editing/FilterEditing.h"

#include "datalogger/core/Validation.h"
#include "editing/ChannelEditing.h"
#include "editing/TableRows.h"
#include "platform/PlatformServices.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace hx::FilterEditing {

void markUsed(ConfigDocument &doc)
{
    TextTable &f = doc.filters();
    const TextTable &ch = doc.channels();
    // The names that some channel refers to; a lookup per filter row then
    // gives the same answer as scanning the channels for each filter.
    QSet<QString> named;
    for (int r = 1; r < ch.rowCountGrid(); ++r)
        named.insert(ch.cellRef(ChCol::Filter, r));
    // setCell emits nothing for a Used cell that already holds the right word.
    for (int r = 1; r < f.rowCountGrid(); ++r)
        f.setCell(FiCol::Used, r, named.contains(f.cellRef(FiCol::Name, r)) ? UsedYes : UsedNo);
}

bool isListColumn(int col)
{
    return col == FiCol::SampleMode || col == FiCol::Heartbeat || col == FiCol::Threshold || col == FiCol::Condition;
}

bool isPickerColumn(int col)
{
    return isListColumn(col) || col == FiCol::ConPhysId;
}

QStringList pickList(int col)
{
    QStringList lines;
    switch (col) {
    case FiCol::SampleMode:
        lines = {QStringLiteral("Standard"), QStringLiteral("Optimise measured line"),
                 QStringLiteral("Optimise calculated line")};
        break;
    case FiCol::Heartbeat: lines = {QStringLiteral("Disabled"), QStringLiteral("Enabled")}; break;
    case FiCol::Threshold:
    case FiCol::Condition:
        lines = {QStringLiteral("Disabled"), QStringLiteral("Inside"), QStringLiteral("Outside"),
                 QStringLiteral("Over"), QStringLiteral("Under")};
        break;
    default: return {};
    }
    // Each list is padded with empty entries up to ListLines; an unknown column gives an empty
    // list with no padding.
    while (lines.size() < ListLines)
        lines.append(QString());
    return lines;
}

SelectCellPlan planSelectCell(int col, int row, bool listOpen, bool objectOpen, int anchorRow)
{
    SelectCellPlan plan;
    const bool pickerOpen = listOpen || objectOpen;
    // A cell outside the picker columns, or any click while a picker is open, only closes and
    // hides; no button is shown.
    if (!isPickerColumn(col) || pickerOpen) {
        plan.closeList = listOpen;
        plan.closeObject = objectOpen;
        // The rows under the anchor move back up when the picker closes:
        // a cell below the anchor no longer names the row the user chose.
        plan.returnToAnchor = pickerOpen && row > anchorRow;
        if (!isPickerColumn(col)) {
            plan.hidePlus = true;
            plan.hideMib = true;
        } else {
            // In a picker column only the open picker's button is hidden.
            plan.hidePlus = listOpen;
            plan.hideMib = objectOpen;
        }
        return plan;
    }
    // A picker column with no picker open shows its own button and hides the other: the object
    // browser for the connection PhysId, the list for the rest.
    if (col == FiCol::ConPhysId) {
        plan.show = PickerButton::Mib;
        plan.hidePlus = true;
    } else {
        plan.show = PickerButton::Plus;
        plan.hideMib = true;
    }
    return plan;
}

KeyCommand keyDown(ConfigDocument &doc, EditingState &state, int keyCode, ShiftState shift)
{
    switch (TableEditing::keyDown(doc, doc.filters(), state, keyCode, shift, CopyEntryCells, QStringLiteral(" "))) {
    case TableEditing::RowCommand::Add: return KeyCommand::AddRow;
    case TableEditing::RowCommand::Delete: return KeyCommand::DeleteRow;
    case TableEditing::RowCommand::None: break;
    }
    return KeyCommand::None;
}

bool sortsAscending(int col, bool flag)
{
    // "Sample Time" sorts largest first while the flag is false, texts A to Z.
    return col == FiCol::SampleTime ? flag : !flag;
}

bool sortByColumn(ConfigDocument &doc, EditingState &state, int col, QString *error)
{
    // Other columns are not sortable: nothing changes, the flag stays and true is returned.
    if (col != FiCol::Used && col != FiCol::Name && col != FiCol::SampleTime)
        return true;
    TextTable &t = doc.filters();
    const bool reverse = state.filterSortFlags[col];

    // The rows pass through the row store, as every row move of the table does.
    QList<QStringList> &rows = state.rowStore;
    rows.clear();
    for (int r = 1; r < t.rowCountGrid(); ++r)
        rows.append(t.rowCells(r));

    if (col == FiCol::SampleTime) {
        QList<double> values;
        for (int i = 0; i < rows.size(); ++i) {
            double v = 0;
            // Every Sample Time must be a number; the first that is not stops the sort, reporting
            // its data row counted from 1, and leaves the table, the flag and the changed mark as
            // they were.
            if (!isRealText(rows[i][col], &v)) {
                if (error)
                    *error =
                        QStringLiteral("Sample Time \"%1\" in row %2 is not a number: the filters were not sorted.")
                            .arg(rows[i][col])
                            .arg(i + 1);
                rows.clear();
                return false;
            }
            values.append(v);
        }
        // Sorting an index list keeps each row paired with its parsed number; with the flag false
        // the largest comes first, and equal values keep their order.
        QList<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return reverse ? values[a] < values[b] : values[a] > values[b]; });
        QList<QStringList> sorted;
        for (int i : order)
            sorted.append(rows[i]);
        rows = sorted;
    } else {
        // Used and Filter name sort as channel texts do, ignoring letter case.
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
            const int c = ChannelEditing::compareText(a[col], b[col]);
            return reverse ? c > 0 : c < 0;
        });
    }
    for (int i = 0; i < rows.size(); ++i)
        t.setRowCells(i + 1, rows[i]);
    rows.clear();
    state.filterSortFlags[col] = !reverse;
    doc.markChanged();
    return true;
}

void addRow(ConfigDocument &doc)
{
    // No row limit applies here, unlike the channel table.
    doc.markChanged();
    TextTable &t = doc.filters();
    t.appendRow();
    t.clearRow(t.rowCountGrid() - 1);
}

bool deleteCurrentRow(ConfigDocument &doc, EditingState &state, PlatformServices &platform)
{
    // The document counts as changed even when the user answers No or the row cannot go.
    doc.markChanged();
    if (platform.warningYesNo(DeleteQuestion) != Answer::Yes)
        return false;
    TextTable &t = doc.filters();
    const int row = t.row();
    // The last filter row can never be deleted.
    if (row < 1 || row >= t.rowCountGrid() || t.rowCountGrid() < 3)
        return false;
    // With three data rows and row 2 current, rows 1 and 3 are kept in the store, the grid shrinks
    // by one after its last row is cleared, and they are written back as rows 1 and 2.
    QList<QStringList> &rows = state.rowStore;
    rows.clear();
    for (int r = 1; r < t.rowCountGrid(); ++r)
        rows.append(t.rowCells(r));
    rows.removeAt(row - 1);
    t.clearRow(t.rowCountGrid() - 1);
    t.setRowCountGrid(t.rowCountGrid() - 1);
    for (int i = 0; i < rows.size(); ++i)
        t.setRowCells(i + 1, rows[i]);
    rows.clear();
    // A current row past the new end moves to the last row.
    if (t.row() >= t.rowCountGrid())
        t.setCurrent(t.col(), t.rowCountGrid() - 1);
    return true;
}

bool pick(ConfigDocument &doc, EditingState &state, PlatformServices &platform, DeviceObjectServer *checker,
          const QString &physId)
{
    if (!TableEditing::acceptsPick(platform, checker, physId))
        return false;
    // Only the connection PhysId of the picker anchor's row is written; there is no new-row mode
    // here.
    doc.filters().setCell(FiCol::ConPhysId, state.pickerAnchor.y(), physId);
    doc.markChanged();
    return true;
}

} // namespace hx::FilterEditing
