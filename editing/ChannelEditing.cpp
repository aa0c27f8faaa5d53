/*
 * Carries out the channel table's editing rules on the document's channel TextTable and the shared
 * EditingState, returning plans or commands for the window to act on. Key presses first normalise
 * the current Status cell, then go through the shared TableEditing handler. Sorting copies the
 * data rows into the state's row store, stable-sorts them with one of three comparisons and writes
 * them back row by row. Adding, deleting, double clicks and sorting mark the document changed, the
 * first three even when nothing ends up changing. Picks from the object-browser pop-up must pass
 * the shared acceptsPick check before the table is touched.
 */
#include "editing/ChannelEditing.h"

#include "document/NumberText.h"
#include "editing/TableRows.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <optional>

namespace hx::ChannelEditing {

QString capacityMessage(int capacity)
{
    // With a capacity of 50 the text reads "The maximum number of channels on the datalogger is 50
    // !".
    return QStringLiteral("The maximum number of channels on the datalogger is ") + QString::number(capacity)
        + QStringLiteral(" !");
}

SelectCellPlan planSelectCell(int col, int row, bool pickerOpen, int anchorRow)
{
    SelectCellPlan plan;
    // With a picker open, the plan closes it and, for a row below the anchor, stops before any
    // button is placed.
    plan.leaveReadOnlyColumns = col >= FirstReadOnlyColumn && !pickerOpen;
    if (pickerOpen) {
        plan.closePicker = true;
        if (row > anchorRow)
            return plan;
    }
    plan.placeButton = true;
    if (col == ChCol::PhysId)
        plan.button = PickerButton::Mib;
    else if (col == ChCol::Filter)
        plan.button = PickerButton::Plus;
    return plan;
}

QString normalisedStatus(const QString &status)
{
    return status == DocText::Active ? DocText::Active : DocText::InActive;
}

KeyCommand keyDown(ConfigDocument &doc, EditingState &state, int keyCode, ShiftState shift)
{
    TextTable &t = doc.channels();
    // Normalising before the shared key handling turns a typed "active" into "InActive".
    if (t.col() == ChCol::Status && t.row() >= 1)
        t.setCell(ChCol::Status, t.row(), normalisedStatus(t.cell(ChCol::Status, t.row())));
    switch (TableEditing::keyDown(doc, t, state, keyCode, shift, CopyEntryCells)) {
    case TableEditing::RowCommand::Add: return KeyCommand::AddRow;
    case TableEditing::RowCommand::Delete: return KeyCommand::DeleteRows;
    case TableEditing::RowCommand::None: break;
    }
    return KeyCommand::None;
}

void doubleClick(ConfigDocument &doc, EditingState &state)
{
    // The document counts as changed even when the press was not on a Status cell.
    doc.markChanged();
    const QPoint p = state.lastPressed;
    if (p.x() != ChCol::Status || p.y() < 1)
        return;
    TextTable &t = doc.channels();
    t.setCell(ChCol::Status, p.y(),
              t.cell(ChCol::Status, p.y()) == DocText::Active ? DocText::InActive : DocText::Active);
}

// Letter case is ignored for every letter ("ö" and "Ö" are one), not only
// for A to Z.
int compareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

int compareNet(const QString &a, const QString &b)
{
    // Length decides first, so "B" sorts before "AA".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return compareText(a, b);
}

int compareNumber(const QString &a, const QString &b)
{
    const auto x = NumberText::toReal(a);
    const auto y = NumberText::toReal(b);
    if (x && y)
        return *x > *y ? -1 : (*x < *y ? 1 : 0);
    if (x != std::nullopt || y != std::nullopt)
        return x ? -1 : 1; // numbers before the cells that hold none
    // Two cells without a number compare equal and keep their order.
    return 0;
}

namespace {
bool isNumberColumn(int col)
{
    return col == ChCol::Timer || col == ChCol::Value || col == ChCol::IdNo || col == ChCol::ChannelNo;
}
} // namespace

bool sortsAscending(int col, bool flag)
{
    // Numbers sort largest first while the flag is false, texts A to Z.
    return isNumberColumn(col) ? flag : !flag;
}

void sortByColumn(ConfigDocument &doc, EditingState &state, int col)
{
    if (col < 0 || col >= ChCol::Count)
        return;
    TextTable &t = doc.channels();
    int (*cmp)(const QString &, const QString &) = compareText;
    if (col == ChCol::Net)
        cmp = compareNet;
    else if (isNumberColumn(col))
        cmp = compareNumber;
    // A set flag reverses the comparison; the flag toggles afterwards, so the next click sorts the
    // other way.
    const bool reverse = state.channelSortFlags[col];

    // The rows pass through the row store, as every row move of the table does.
    QList<QStringList> &rows = state.rowStore;
    rows.clear();
    for (int r = 1; r < t.rowCountGrid(); ++r)
        rows.append(t.rowCells(r));
    // Stable, so rows with equal cells keep their order.
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
        const int c = cmp(a[col], b[col]);
        return reverse ? c > 0 : c < 0;
    });
    for (int i = 0; i < rows.size(); ++i)
        t.setRowCells(i + 1, rows[i]);
    rows.clear();
    state.channelSortFlags[col] = !reverse;
    doc.markChanged();
}

bool addRow(ConfigDocument &doc)
{
    doc.markChanged();
    TextTable &t = doc.channels();
    // The row count includes the title row.
    if (t.rowCountGrid() >= doc.maxChannelRowCount())
        return false;
    t.appendRow();
    return true;
}

bool deleteSelectedRows(ConfigDocument &doc, PlatformServices &platform)
{
    doc.markChanged();
    // The document is already marked changed when the user answers No.
    if (platform.warningYesNo(DeleteQuestion) != Answer::Yes)
        return false;
    TextTable &t = doc.channels();
    const QRect sel = t.selection();
    // Bottom-up, so removing a row does not shift rows still to be removed; row 0 is never
    // touched. Deleting rows 1 to 3 of three data rows removes 3 and 2, then only clears 1.
    for (int r = qMin(sel.bottom(), t.rowCountGrid() - 1); r >= qMax(1, sel.top()); --r) {
        if (t.rowCountGrid() <= 2)
            t.clearRow(r);
        else
            t.removeRowAt(r);
    }
    // The current row is pulled back inside the table if it was removed.
    if (t.row() >= t.rowCountGrid())
        t.setCurrent(t.col(), t.rowCountGrid() - 1);
    return true;
}

QStringList filterNames(const ConfigDocument &doc)
{
    QStringList names;
    const TextTable &f = doc.filters();
    for (int r = 1; r < f.rowCountGrid(); ++r)
        if (!f.cell(FiCol::Name, r).isEmpty())
            names.append(f.cell(FiCol::Name, r));
    return names;
}

PickOutcome pick(ConfigDocument &doc, EditingState &state, PlatformServices &platform, DeviceObjectServer &checker,
                 const QString &physId, bool newRow)
{
    if (!TableEditing::acceptsPick(platform, &checker, physId))
        return PickOutcome::NotSimple;
    TextTable &t = doc.channels();
    if (!newRow) {
        t.setCell(ChCol::PhysId, state.pickerAnchor.y(), physId);
        doc.markChanged();
        return PickOutcome::CellSet;
    }
    // The title row counts, so with a capacity of 100 a new row is refused once the grid holds 119
    // rows.
    if (t.rowCountGrid() >= doc.capacity() + PopupSpareRows + 1) {
        platform.error(capacityMessage(doc.capacity()));
        return PickOutcome::CapacityFull;
    }
    QStringList row(ChCol::Count);
    row[ChCol::PhysId] = physId;
    t.appendRow(row);
    state.rowStore.append(row);
    doc.markChanged();
    return PickOutcome::RowAdded;
}

} // namespace hx::ChannelEditing
