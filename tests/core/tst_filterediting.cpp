// The filter table's editing rules without a window: which picker a cell
// gets and when the selection returns to the picker's cell, the pick
// lists, copy entries, sorting and deleting rows.
#include "document/ConfigDocument.h"
#include "editing/FilterEditing.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>

using namespace hx;
using namespace hx::FilterEditing;

namespace {

// A filter table of the given names and sample times (other cells empty).
void setFilters(ConfigDocument &doc, const QStringList &names, const QStringList &times = {})
{
    TextTable &f = doc.filters();
    // Row 0 of the grid is left as it is; the filters occupy rows 1 to names.size().
    f.setRowCountGrid(int(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i) {
        // Each row is cleared first, so cells not given here are empty even when the table held
        // earlier values.
        f.clearRow(i + 1);
        f.setCell(FiCol::Name, i + 1, names[i]);
        if (i < times.size())
            f.setCell(FiCol::SampleTime, i + 1, times[i]);
    }
}

QStringList column(const ConfigDocument &doc, int col)
{
    QStringList out;
    // Collects the column's cells from row 1 to the last grid row, skipping row 0.
    for (int r = 1; r < doc.filters().rowCountGrid(); ++r)
        out.append(doc.filters().cell(col, r));
    return out;
}

} // namespace

class TestFilterEditing : public QObject {
    Q_OBJECT
private slots:
    void selectCell_data();
    void selectCell();
    void pickListsHaveFiveLines();
    void copyEntriesAreWholeRowsOfSpaces();
    void sortByName();
    void sortBySampleTime();
    void sortRefusesNonNumber();
    void deleteRow_data();
    void deleteRow();
};

void TestFilterEditing::selectCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("open"); // 0 none, 1 list, 2 object
    QTest::addColumn<bool>("closeList");
    QTest::addColumn<bool>("closeObject");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<bool>("hidePlus");
    QTest::addColumn<bool>("hideMib");
    QTest::addColumn<int>("show");
    // Across the rows below, the hide flags depend only on the column, while nothing is shown
    // whenever a list or object picker is open.
    const int none = int(PickerButton::None), plus = int(PickerButton::Plus), mib = int(PickerButton::Mib);
    // The picker anchor is row 3.
    QTest::newRow("Sample Mode, nothing open: +") << 3 << 5 << 0 << false << false << false << false << true << plus;
    QTest::newRow("heartbeat: +") << 5 << 1 << 0 << false << false << false << false << true << plus;
    QTest::newRow("threshold: +") << 7 << 1 << 0 << false << false << false << false << true << plus;
    QTest::newRow("condition: +") << 10 << 1 << 0 << false << false << false << false << true << plus;
    QTest::newRow("Con physID: MIB") << 13 << 1 << 0 << false << false << false << true << false << mib;
    QTest::newRow("plain column hides both") << 2 << 1 << 0 << false << false << false << true << true << none;
    // With a picker open, the selection returns to the anchor row 3 only for a row below it (6, 9
    // or 21); rows 1, 2 and 3 do not start the return.
    QTest::newRow("list open, plain cell below") << 1 << 6 << 1 << true << false << true << true << true << none;
    QTest::newRow("list open, plain cell above") << 1 << 2 << 1 << true << false << false << true << true << none;
    QTest::newRow("list open, anchor row") << 4 << 3 << 1 << true << false << false << true << true << none;
    QTest::newRow("list open, picker cell below") << 7 << 9 << 1 << true << false << true << true << false << none;
    QTest::newRow("object open, picker cell above") << 3 << 1 << 2 << false << true << false << false << true << none;
    QTest::newRow("object open, plain cell below") << 14 << 21 << 2 << false << true << true << true << true << none;
}

void TestFilterEditing::selectCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, open);
    // open 1 means the list picker is open and 2 the object picker; the last argument is the
    // anchor row 3.
    const SelectCellPlan plan = planSelectCell(col, row, open == 1, open == 2, 3);
    QTEST(plan.closeList, "closeList");
    QTEST(plan.closeObject, "closeObject");
    QTEST(plan.returnToAnchor, "timer");
    QTEST(plan.hidePlus, "hidePlus");
    QTEST(plan.hideMib, "hideMib");
    QTEST(int(plan.show), "show");
}

void TestFilterEditing::pickListsHaveFiveLines()
{
    // Shorter lists are padded with empty lines to five; the Con physID column has no list at all.
    QCOMPARE(pickList(FiCol::SampleMode),
             (QStringList {"Standard", "Optimise measured line", "Optimise calculated line", "", ""}));
    QCOMPARE(pickList(FiCol::Heartbeat), (QStringList {"Disabled", "Enabled", "", "", ""}));
    const QStringList c {"Disabled", "Inside", "Outside", "Over", "Under"};
    QCOMPARE(pickList(FiCol::Threshold), c);
    QCOMPARE(pickList(FiCol::Condition), c);
    QVERIFY(pickList(FiCol::ConPhysId).isEmpty());
}

void TestFilterEditing::copyEntriesAreWholeRowsOfSpaces()
{
    ConfigDocument doc;
    EditingState state;
    setFilters(doc, {"a", "b", "c"}, {"1", "2", "3"});
    doc.filters().setSelection(FiCol::Name, 1, FiCol::SampleTime, 2);
    doc.setSaved(true);
    // Ctrl+C copies rows 1 and 2 of the Name to SampleTime selection, returns no command for the
    // caller and marks the document changed.
    QCOMPARE(keyDown(doc, state, Key::C, ShiftState {false, true, false}), KeyCommand::None);
    QVERIFY(!doc.saved());
    QCOMPARE(state.copyBuffer.size(), 2);
    // Each copy entry holds 15 cells; only the copied Name and SampleTime cells are filled, the
    // rest are spaces.
    QStringList first(15, QStringLiteral(" "));
    first[0] = "a";
    first[1] = "1";
    QCOMPARE(state.copyBuffer.first(), first);
    // Pasted into a wider selection, the cells never copied become spaces.
    doc.filters().setSelection(FiCol::Name, 3, FiCol::SampleMode, 3);
    keyDown(doc, state, Key::V, ShiftState {false, true, false});
    // The third pasted cell, SampleMode, gets the space that stood in the copy entry.
    QCOMPARE(doc.filters().rowCells(3).mid(1, 3), (QStringList {"a", "1", " "}));
    // Ctrl with Shift is no copy; arrows leave the saved flag alone.
    state.copyBuffer.clear();
    doc.setSaved(true);
    keyDown(doc, state, Key::C, ShiftState {true, true, false});
    QVERIFY(state.copyBuffer.isEmpty());
    keyDown(doc, state, Key::Down, ShiftState {});
    QVERIFY(!doc.saved()); // the Ctrl+Shift+C before it was a key like any other
    doc.setSaved(true);
    // An arrow key only moves, so this second Down leaves the saved flag set.
    keyDown(doc, state, Key::Down, ShiftState {});
    QVERIFY(doc.saved());
    // Insert and Delete are not carried out here; they come back as commands for the caller.
    QCOMPARE(keyDown(doc, state, Key::Insert, ShiftState {}), KeyCommand::AddRow);
    QCOMPARE(keyDown(doc, state, Key::Delete, ShiftState {}), KeyCommand::DeleteRow);
}

void TestFilterEditing::sortByName()
{
    ConfigDocument doc;
    EditingState state;
    setFilters(doc, {"beta", "Alpha", "gamma", "alpha"}, {"1", "2", "3", "4"});
    // The first sort on a column is ascending; sorting the same column again reverses the order.
    QVERIFY(sortByColumn(doc, state, FiCol::Name));
    // Without regard to case; equal names keep their order.
    QCOMPARE(column(doc, FiCol::Name), (QStringList {"Alpha", "alpha", "beta", "gamma"}));
    QCOMPARE(column(doc, FiCol::SampleTime), (QStringList {"2", "4", "1", "3"}));
    // The descending order still keeps "Alpha" before "alpha", the order they had.
    QVERIFY(sortByColumn(doc, state, FiCol::Name));
    QCOMPARE(column(doc, FiCol::Name), (QStringList {"gamma", "beta", "Alpha", "alpha"}));
    // Columns past 2 sort nothing.
    const QStringList before = column(doc, FiCol::Name);
    // Sorting a column past 2 still reports success but leaves the rows in place.
    QVERIFY(sortByColumn(doc, state, FiCol::SampleMode));
    QCOMPARE(column(doc, FiCol::Name), before);
}

void TestFilterEditing::sortBySampleTime()
{
    ConfigDocument doc;
    EditingState state;
    setFilters(doc, {"a", "b", "c", "d"}, {"5", "100", "20", "0.5"});
    // Sample times sort as numbers, so "100" comes before "20"; the first sort of this column is
    // descending and sets its sort flag.
    QVERIFY(sortByColumn(doc, state, FiCol::SampleTime));
    QCOMPARE(column(doc, FiCol::SampleTime), (QStringList {"100", "20", "5", "0.5"}));
    QVERIFY(state.filterSortFlags[FiCol::SampleTime]);
    QVERIFY(sortByColumn(doc, state, FiCol::SampleTime));
    QCOMPARE(column(doc, FiCol::SampleTime), (QStringList {"0.5", "5", "20", "100"}));
    // Names move with their rows: d had 0.5, a had 5, c had 20 and b had 100.
    QCOMPARE(column(doc, FiCol::Name), (QStringList {"d", "a", "c", "b"}));
}

void TestFilterEditing::sortRefusesNonNumber()
{
    ConfigDocument doc;
    EditingState state;
    setFilters(doc, {"a", "b", "c"}, {"5", "fast", "20"});
    doc.setSaved(true);
    QString error;
    // The refused sort reports the text and its row, leaves the table, sort flag, row store and
    // saved flag as they were.
    QVERIFY(!sortByColumn(doc, state, FiCol::SampleTime, &error));
    QVERIFY2(error.contains("\"fast\"") && error.contains("row 2"), qPrintable(error));
    QCOMPARE(column(doc, FiCol::SampleTime), (QStringList {"5", "fast", "20"}));
    QVERIFY(!state.filterSortFlags[FiCol::SampleTime]);
    QVERIFY(state.rowStore.isEmpty());
    QVERIFY(doc.saved());
}

void TestFilterEditing::deleteRow_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("currentAfter");
    // Deleting the middle row keeps the current row at 2, which now holds "c"; deleting the last
    // row moves it up to the new last row.
    QTest::newRow("Yes, middle row") << QStringList {"a", "b", "c"} << 2 << int(Answer::Yes) << true
                                     << QStringList {"a", "c"} << 2;
    QTest::newRow("Yes, last row") << QStringList {"a", "b", "c"} << 3 << int(Answer::Yes) << true
                                   << QStringList {"a", "b"} << 2;
    QTest::newRow("No") << QStringList {"a", "b"} << 1 << int(Answer::No) << false << QStringList {"a", "b"} << 1;
    // The table always keeps one filter, even when the answer is Yes.
    QTest::newRow("the only row stays") << QStringList {"a"} << 1 << int(Answer::Yes) << false << QStringList {"a"}
                                        << 1;
}

void TestFilterEditing::deleteRow()
{
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(int, answer);
    ConfigDocument doc;
    EditingState state;
    ScriptedPlatformServices platform;
    setFilters(doc, names);
    doc.filters().setCurrent(FiCol::Name, current);
    doc.setSaved(true);
    // The queued answer replies to the one confirmation question, which is asked in every row,
    // even for the only row.
    platform.answers.enqueue(Answer(answer));
    QTEST(deleteCurrentRow(doc, state, platform), "removed");
    QCOMPARE(platform.texts(), QStringList {"Are you sure you want to delete this filter?"});
    // The document is marked changed whatever the answer, including No and the row that stays.
    QVERIFY(!doc.saved());
    QTEST(column(doc, FiCol::Name), "after");
    QTEST(doc.filters().row(), "currentAfter");
    QVERIFY(state.rowStore.isEmpty());
}

// Runs with a QCoreApplication only, because the editing rules need no window.
QTEST_GUILESS_MAIN(TestFilterEditing)
#include "tst_filterediting.moc"
