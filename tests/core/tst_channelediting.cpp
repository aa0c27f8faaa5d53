// The channel table's editing rules, run on the document without a window.
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"
#include "document/ConfigDocument.h"
#include "editing/ChannelEditing.h"
#include "editing/TableRows.h"
#include "platform/ScriptedPlatformServices.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace hx;
using namespace hx::ChannelEditing;

namespace {

// A device server object that knows the data type of a few paths.
class TypeOnlyObject : public AutomationObject {
public:
    // Maps a physID path to the data type it reports. A path missing from this map is treated as
    // an unknown object.
    QHash<QString, int> types;
    // The path most recently written through set(). Every get() answers for this path, so the
    // object behaves like the device object at that path.
    QString physId;
    QVariant get(const QString &member) override
    {
        // "DataType" is matched without regard to case. It throws DeviceError(path, "Unknown
        // object") for a path that is not in types, and that is the text the unknown-path pick
        // case expects to see in the error box.
        if (member.compare(QStringLiteral("DataType"), Qt::CaseInsensitive) == 0) {
            if (!types.contains(physId))
                throw DeviceError(physId, QStringLiteral("Unknown object"));
            return types.value(physId);
        }
        return physId;
    }
    // Any member written stores the value as the current path, whatever the member's name.
    void set(const QString &, const QVariant &value) override { physId = value.toString(); }
    QVariant call(const QString &, const QVariantList &) override { return {}; }
};

// Data rows as "cell0|cell1|..." of the first `cols` columns.
QStringList rows(const TextTable &t, int cols = 2)
{
    // Starts at row 1 because row 0 is the title row. For example, numbered rows with cols 2 give
    // "|r1": an empty status cell, then the physID.
    QStringList out;
    for (int r = 1; r < t.rowCountGrid(); ++r)
        out.append(t.rowCells(r).mid(0, cols).join(QLatin1Char('|')));
    return out;
}

// The grid size counts the title row, so three values give setRowCountGrid(4). Each data row is
// cleared before its one cell is set, which leaves every other column empty.
void fill(ConfigDocument &doc, int col, const QStringList &values)
{
    TextTable &t = doc.channels();
    t.setRowCountGrid(values.size() + 1);
    for (int i = 0; i < values.size(); ++i) {
        t.clearRow(i + 1);
        t.setCell(col, i + 1, values[i]);
    }
}

// Rows named "r1".."rN" in "Selected physID".
void numbered(ConfigDocument &doc, int n)
{
    // For n 3 this gives r1, r2, r3. PhysId is column 1, so rows() shows "|r1", "|r2", "|r3".
    QStringList v;
    for (int i = 1; i <= n; ++i)
        v.append(QStringLiteral("r%1").arg(i));
    fill(doc, ChCol::PhysId, v);
}

} // namespace

class TestChannelEditing : public QObject {
    Q_OBJECT
private slots:
    void modelStaysConsistent();
    void selectCell_data();
    void selectCell();
    void keysMarkChanged_data();
    void keysMarkChanged();
    void keyNormalisesStatusAndReturnsRowCommands();
    void copyPaste_data();
    void copyPaste();
    void pasteWithEmptyBufferDoesNothing();
    void sort_data();
    void sort();
    void doubleClickTogglesStatus_data();
    void doubleClickTogglesStatus();
    void addRowLimit_data();
    void addRowLimit();
    void deleteRows_data();
    void deleteRows();
    void deleteAnsweredNoKeepsRowsButMarksChanged();
    void spareRowsRoundTrip_data();
    void spareRowsRoundTrip();
    void pickIntoCell();
    void pickNotSimpleOrFailing_data();
    void pickNotSimpleOrFailing();
    void threePicksInNewRowMode();
    void capacityRefusesPick();
    void filterNamesSkipEmpty();
};

// The tester checks the model's signals during spare rows, sort and delete. The selection covers
// rows 2 to 4 (left, top, right, bottom), so 3 of the 10 data rows go, leaving 7 data rows plus
// the title row, that is 8 grid rows.
void TestChannelEditing::modelStaysConsistent()
{
    ConfigDocument doc;
    EditingState state;
    QAbstractItemModelTester tester(&doc.channels(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    numbered(doc, 10);
    TableRows::openSpareRows(doc.channels(), state.rowStore, 3, PopupSpareRows);
    TableRows::closeSpareRows(doc.channels(), state.rowStore, PopupSpareRows);
    sortByColumn(doc, state, ChCol::PhysId);
    doc.channels().setSelection(0, 2, 0, 4);
    ScriptedPlatformServices p;
    p.answers.enqueue(Answer::Yes);
    deleteSelectedRows(doc, p);
    QCOMPARE(doc.channels().rowCountGrid(), 8);
}

// The last argument of planSelectCell is the picker's anchor row, 3. Column 7 is read-only: with
// the picker closed it arms Timer1, and with the picker open it closes the picker instead. A row
// below the anchor with the picker open closes the picker and places no button.
void TestChannelEditing::selectCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("pickerOpen");
    QTest::addColumn<bool>("timer1");
    QTest::addColumn<bool>("timer2");
    QTest::addColumn<bool>("place");
    QTest::addColumn<int>("button");
    const int none = int(PickerButton::None), mib = int(PickerButton::Mib), plus = int(PickerButton::Plus);
    // picker anchor row is 3
    QTest::newRow("status") << 0 << 1 << false << false << false << true << none;
    QTest::newRow("physid shows MIB") << 1 << 2 << false << false << false << true << mib;
    QTest::newRow("filter shows +") << 3 << 2 << false << false << false << true << plus;
    QTest::newRow("comments") << 4 << 2 << false << false << false << true << none;
    QTest::newRow("read-only arms Timer1") << 7 << 2 << false << true << false << true << none;
    QTest::newRow("read-only with picker open") << 7 << 2 << true << false << true << true << none;
    QTest::newRow("picker open, above anchor") << 1 << 2 << true << false << true << true << mib;
    QTest::newRow("picker open, on anchor row") << 3 << 3 << true << false << true << true << plus;
    QTest::newRow("picker open, below anchor stops") << 1 << 4 << true << false << true << false << none;
}

void TestChannelEditing::selectCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, pickerOpen);
    const SelectCellPlan plan = planSelectCell(col, row, pickerOpen, 3);
    QTEST(plan.leaveReadOnlyColumns, "timer1");
    QTEST(plan.closePicker, "timer2");
    QTEST(plan.placeButton, "place");
    QTEST(int(plan.button), "button");
}

// A fresh document counts as saved, so these expectations tell which keys mark it changed. Alt, F4
// and the arrow keys do not; a lone modifier, a letter, F5 (F1 + 4) and key code 0 do.
void TestChannelEditing::keysMarkChanged_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("changes");
    QTest::newRow("Alt") << int(Key::Alt) << false;
    QTest::newRow("F4") << int(Key::F4) << false;
    QTest::newRow("left") << int(Key::Left) << false;
    QTest::newRow("up") << int(Key::Up) << false;
    QTest::newRow("right") << int(Key::Right) << false;
    QTest::newRow("down") << int(Key::Down) << false;
    QTest::newRow("Ctrl alone") << int(Key::Control) << true;
    QTest::newRow("Shift alone") << int(Key::Shift) << true;
    QTest::newRow("letter") << int('A') << true;
    QTest::newRow("F5") << int(Key::F1 + 4) << true;
    QTest::newRow("a key without a code") << 0 << true;
}

void TestChannelEditing::keysMarkChanged()
{
    QFETCH(int, key);
    ConfigDocument doc;
    EditingState state;
    keyDown(doc, state, key, {});
    QTEST(!doc.saved(), "changes");
}

// In the Status column, Down rewrites "active" and the empty cell to "InActive" and leaves
// "Active" as it is. Insert and Delete only return a command for the caller to carry out, and
// outside column 0 the status cell keeps its "x".
void TestChannelEditing::keyNormalisesStatusAndReturnsRowCommands()
{
    ConfigDocument doc;
    EditingState state;
    fill(doc, ChCol::Status, {QStringLiteral("active"), QStringLiteral("Active"), QString()});
    TextTable &t = doc.channels();
    for (int r = 1; r <= 3; ++r) {
        t.setCurrent(ChCol::Status, r);
        QCOMPARE(keyDown(doc, state, Key::Down, {}), KeyCommand::None);
    }
    QCOMPARE(rows(t, 1), (QStringList {"InActive", "Active", "InActive"}));
    // Not in column 0: the status is left alone.
    t.setCell(ChCol::Status, 1, QStringLiteral("x"));
    t.setCurrent(ChCol::PhysId, 1);
    QCOMPARE(keyDown(doc, state, Key::Insert, {}), KeyCommand::AddRow);
    QCOMPARE(keyDown(doc, state, Key::Delete, {}), KeyCommand::DeleteRows);
    QCOMPARE(t.cell(ChCol::Status, 1), QStringLiteral("x"));
}

// Each QRect spans QPoint(left, top) to QPoint(right, bottom) in cell coordinates. A copy of
// several rows is pasted once and is not repeated to fill a taller target. A single copied row
// fills every target row. A one-cell target takes only the copy's top-left cell.
void TestChannelEditing::copyPaste_data()
{
    QTest::addColumn<QRect>("copied"); // left, top, right, bottom as a rect of cells
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QStringList>("after"); // columns 1 and 2 of rows 1..7
    const QStringList before {"a|1", "b|2", "|", "|", "|", "|", "|"};
    QTest::newRow("two rows onto five fill two")
        << QRect(QPoint(1, 1), QPoint(2, 2)) << QRect(QPoint(1, 3), QPoint(2, 7))
        << QStringList {"a|1", "b|2", "a|1", "b|2", "|", "|", "|"};
    QTest::newRow("one row onto five fills five")
        << QRect(QPoint(1, 2), QPoint(2, 2)) << QRect(QPoint(1, 3), QPoint(2, 7))
        << QStringList {"a|1", "b|2", "b|2", "b|2", "b|2", "b|2", "b|2"};
    QTest::newRow("two rows onto one cell fill one row, one column")
        << QRect(QPoint(1, 1), QPoint(2, 2)) << QRect(QPoint(1, 4), QPoint(1, 4))
        << QStringList {"a|1", "b|2", "|", "a|", "|", "|", "|"};
    QTest::newRow("a column shifted right") << QRect(QPoint(1, 1), QPoint(1, 2)) << QRect(QPoint(2, 1), QPoint(2, 2))
                                            << QStringList {"a|a", "b|b", "|", "|", "|", "|", "|"};
}

// The grid has 8 rows: the title row plus rows 1 to 7. The middle flag of ShiftState is the one
// set for Ctrl+C and Ctrl+V here. The buffer holds one entry per copied row, and each entry always
// has CopyEntryCells cells, whether one or two columns were copied.
void TestChannelEditing::copyPaste()
{
    QFETCH(QRect, copied);
    QFETCH(QRect, target);
    ConfigDocument doc;
    EditingState state;
    TextTable &t = doc.channels();
    t.setRowCountGrid(8);
    t.setCell(1, 1, "a");
    t.setCell(2, 1, "1");
    t.setCell(1, 2, "b");
    t.setCell(2, 2, "2");
    const ShiftState ctrl {false, true, false};
    t.setSelection(copied.left(), copied.top(), copied.right(), copied.bottom());
    keyDown(doc, state, Key::C, ctrl);
    QCOMPARE(state.copyBuffer.size(), copied.height());
    QCOMPARE(state.copyBuffer.first().size(), CopyEntryCells);
    t.setSelection(target.left(), target.top(), target.right(), target.bottom());
    keyDown(doc, state, Key::V, ctrl);
    // The expression strips column 0 (the status cell), leaving "col1|col2" to compare with the
    // expected rows.
    QTEST(rows(t, 3).replaceInStrings(QRegularExpression("^[^|]*\\|"), QString()), "after");
}

void TestChannelEditing::pasteWithEmptyBufferDoesNothing()
{
    ConfigDocument doc;
    EditingState state;
    numbered(doc, 3);
    doc.channels().setCurrent(1, 1);
    doc.channels().setSelection(1, 1, 4, 3);
    // V with Shift as well is no paste either
    state.copyBuffer = {{"x"}};
    // Ctrl+Shift+V does not paste even with a filled buffer, and the next Ctrl+V finds the buffer
    // cleared, so the rows stay as numbered.
    keyDown(doc, state, Key::V, {true, true, false});
    state.copyBuffer.clear();
    keyDown(doc, state, Key::V, {false, true, false});
    QCOMPARE(rows(doc.channels()), (QStringList {"|r1", "|r2", "|r3"}));
    // A selection wider than five cells copies and pastes all of it.
    TextTable &t = doc.channels();
    for (int c = 0; c < ChCol::Count; ++c)
        t.setCell(c, 1, QString::number(c));
    t.setSelection(0, 1, 9, 1);
    keyDown(doc, state, Key::C, {false, true, false});
    t.setSelection(0, 3, 9, 3);
    keyDown(doc, state, Key::V, {false, true, false});
    QCOMPARE(t.rowCells(3), t.rowCells(1));
}

// Each row gives the column's order after the first click and after the second. Net puts shorter
// texts first, so "9" comes before "10", and breaks ties by text; the second click reverses the
// order. For PhysId, "b" and "B" keep their relative order on both clicks, so rows with equal keys
// are not swapped, and "öl"/"Öl" sort after "Z".
void TestChannelEditing::sort_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("first");  // after the first click
    QTest::addColumn<QStringList>("second"); // after the second click
    QTest::newRow("Net: shorter first") << int(ChCol::Net) << QStringList {"10", "9", "100"}
                                        << QStringList {"9", "10", "100"} << QStringList {"100", "10", "9"};
    QTest::newRow("Net: equal lengths by text")
        << int(ChCol::Net) << QStringList {"1 2", "b", "A", "1 1"} << QStringList {"A", "b", "1 1", "1 2"}
        << QStringList {"1 2", "1 1", "b", "A"};
    QTest::newRow("Timer: largest first")
        << int(ChCol::Timer) << QStringList {"5", "12", "1.5", "100"} << QStringList {"100", "12", "5", "1.5"}
        << QStringList {"1.5", "5", "12", "100"};
    QTest::newRow("Value: cells without a number after the numbers")
        << int(ChCol::Value) << QStringList {"", "3", "x", "-1"} << QStringList {"3", "-1", "", "x"}
        << QStringList {"", "x", "-1", "3"};
    QTest::newRow("Status: Active before InActive")
        << int(ChCol::Status) << QStringList {"InActive", "Active", "InActive"}
        << QStringList {"Active", "InActive", "InActive"} << QStringList {"InActive", "InActive", "Active"};
    QTest::newRow("physID ignores letter case") << int(ChCol::PhysId) << QStringList {"b", "C", "a", "B"}
                                                << QStringList {"a", "b", "B", "C"} << QStringList {"C", "b", "B", "a"};
    QTest::newRow("physID ignores the case of letters beyond A to Z")
        << int(ChCol::PhysId) << QStringList {QString::fromUtf8("öl"), "Z", QString::fromUtf8("Öl"), "a"}
        << QStringList {"a", "Z", QString::fromUtf8("öl"), QString::fromUtf8("Öl")}
        << QStringList {QString::fromUtf8("öl"), QString::fromUtf8("Öl"), "Z", "a"};
}

// Every row also gets "value#" in another column, so a sort that moved cells without moving their
// rows shows up as "row torn apart".
void TestChannelEditing::sort()
{
    QFETCH(int, col);
    QFETCH(QStringList, values);
    ConfigDocument doc;
    EditingState state;
    fill(doc, col, values);
    // A second column shows that whole rows move together.
    const int other = col == ChCol::Comments ? ChCol::Filter : ChCol::Comments;
    for (int r = 1; r <= values.size(); ++r)
        doc.channels().setCell(other, r, values[r - 1] + QStringLiteral("#"));
    auto column = [&] {
        QStringList out;
        for (int r = 1; r < doc.channels().rowCountGrid(); ++r) {
            const bool together = doc.channels().cell(other, r) == doc.channels().cell(col, r) + QStringLiteral("#");
            out.append(together ? doc.channels().cell(col, r) : QStringLiteral("row torn apart"));
        }
        return out;
    };
    sortByColumn(doc, state, col);
    QTEST(column(), "first");
    // The sort direction is kept per column in channelSortFlags. It is true after the first click
    // and false after the second, and that flip is what makes the second click reverse the order.
    QVERIFY(state.channelSortFlags[col]);
    QVERIFY(!doc.saved());
    sortByColumn(doc, state, col);
    QTEST(column(), "second");
    QVERIFY(!state.channelSortFlags[col]);
}

// The pressed cell is taken from lastPressed as (column, row). Only a Status cell in a data row
// toggles: "Active" becomes "InActive", and any other text, even "active" or an empty cell,
// becomes "Active".
void TestChannelEditing::doubleClickTogglesStatus_data()
{
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("Active becomes InActive") << QPoint(0, 1) << "Active"
                                             << "InActive";
    QTest::newRow("InActive becomes Active") << QPoint(0, 1) << "InActive"
                                             << "Active";
    QTest::newRow("empty becomes Active") << QPoint(0, 1) << ""
                                          << "Active";
    QTest::newRow("other text becomes Active") << QPoint(0, 1) << "active"
                                               << "Active";
    QTest::newRow("title row untouched") << QPoint(0, 0) << "Active"
                                         << "Active";
    QTest::newRow("other column untouched") << QPoint(1, 1) << "Active"
                                            << "Active";
}

void TestChannelEditing::doubleClickTogglesStatus()
{
    QFETCH(QPoint, pressed);
    QFETCH(QString, before);
    ConfigDocument doc;
    EditingState state;
    doc.channels().setCell(ChCol::Status, 1, before);
    state.lastPressed = pressed;
    doubleClick(doc, state);
    QTEST(doc.channels().cell(ChCol::Status, 1), "after");
    QVERIFY(!doc.saved());
    QCOMPARE(doc.channels().cell(ChCol::Status, 0), QStringLiteral("Status"));
}

void TestChannelEditing::addRowLimit_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("maxDataRows");
    QTest::newRow("no datalogger: 99 rows") << 0 << 99;
    QTest::newRow("capacity 4") << 4 << 4;
    QTest::newRow("capacity 1") << 1 << 1;
}

// A fresh document has one data row, so the number of rows added is the limit minus one; capacity
// 0 allows up to 99 rows. A refused addRow still marks the document changed.
void TestChannelEditing::addRowLimit()
{
    QFETCH(int, capacity);
    QFETCH(int, maxDataRows);
    ConfigDocument doc;
    EditingState state;
    doc.setCapacity(capacity);
    int added = 0;
    while (addRow(doc))
        ++added;
    QCOMPARE(doc.channels().dataRowCount(), maxDataRows);
    QCOMPARE(added, maxDataRows - 1);
    doc.setSaved(true);
    QVERIFY(!addRow(doc));
    QVERIFY(!doc.saved()); // even at the limit
}

// Deleting every data row leaves a single empty row ("|") rather than an empty table.
void TestChannelEditing::deleteRows_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("rows 2 to 4 of six") << 6 << 2 << 4 << QStringList {"|r1", "|r5", "|r6"};
    QTest::newRow("whole table") << 6 << 1 << 6 << QStringList {"|"};
    QTest::newRow("the only row") << 1 << 1 << 1 << QStringList {"|"};
    QTest::newRow("last row") << 3 << 3 << 3 << QStringList {"|r1", "|r2"};
}

// The current row starts at the bottom of the selection, and after the delete it must still lie
// inside the grid. For example, deleting row 3 of 3 leaves a 3-row grid, so the current row has to
// move up.
void TestChannelEditing::deleteRows()
{
    QFETCH(int, dataRows);
    QFETCH(int, top);
    QFETCH(int, bottom);
    ConfigDocument doc;
    EditingState state;
    numbered(doc, dataRows);
    doc.channels().setCurrent(1, bottom);
    doc.channels().setSelection(0, top, 4, bottom);
    ScriptedPlatformServices p;
    p.answers.enqueue(Answer::Yes);
    QVERIFY(deleteSelectedRows(doc, p));
    QCOMPARE(p.texts("warningYesNo"), QStringList {"Are you sure you want to delete the selected row(s)?"});
    QTEST(rows(doc.channels()), "after");
    QVERIFY(doc.channels().row() < doc.channels().rowCountGrid());
    QCOMPARE(doc.channels().cell(ChCol::Status, 0), QStringLiteral("Status"));
}

// Answering No to the confirmation keeps every row and returns false, but the document is still
// marked changed.
void TestChannelEditing::deleteAnsweredNoKeepsRowsButMarksChanged()
{
    ConfigDocument doc;
    EditingState state;
    numbered(doc, 3);
    doc.setSaved(true);
    doc.channels().setSelection(0, 1, 0, 3);
    ScriptedPlatformServices p;
    p.answers.enqueue(Answer::No);
    QVERIFY(!deleteSelectedRows(doc, p));
    QCOMPARE(doc.channels().dataRowCount(), 3);
    QVERIFY(!doc.saved());
}

void TestChannelEditing::spareRowsRoundTrip_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("spare");
    QTest::newRow("pop-up on row 3 of ten") << 10 << 3 << PopupSpareRows;
    QTest::newRow("list on row 3 of ten") << 10 << 3 << ListSpareRows;
    QTest::newRow("pop-up on the last row") << 10 << 10 << PopupSpareRows;
    QTest::newRow("list on the only row") << 1 << 1 << ListSpareRows;
}

// Opening inserts `spare` empty rows after the anchor and moves the rows below it down. For
// example, with 10 rows and anchor 3, r4 ends up at 4 + spare. On the last row nothing moves, so
// that check is skipped. Closing must restore the rows exactly and empty rowStore.
void TestChannelEditing::spareRowsRoundTrip()
{
    QFETCH(int, dataRows);
    QFETCH(int, anchor);
    QFETCH(int, spare);
    ConfigDocument doc;
    EditingState state;
    numbered(doc, dataRows);
    const QStringList before = rows(doc.channels());
    TextTable &t = doc.channels();
    TableRows::openSpareRows(t, state.rowStore, anchor, spare);
    QCOMPARE(t.dataRowCount(), dataRows + spare);
    for (int r = anchor + 1; r <= anchor + spare; ++r)
        QCOMPARE(t.rowCells(r).join(QString()), QString());
    if (anchor < dataRows)
        QCOMPARE(t.cell(1, anchor + spare + 1), QStringLiteral("r%1").arg(anchor + 1));
    TableRows::closeSpareRows(t, state.rowStore, spare);
    QCOMPARE(rows(t), before);
    QVERIFY(state.rowStore.isEmpty());
}

// Without new-row mode the picked path replaces the physID in the anchor's row, so r2 becomes the
// path, and no message box appears.
void TestChannelEditing::pickIntoCell()
{
    ConfigDocument doc;
    EditingState state;
    numbered(doc, 4);
    TypeOnlyObject *obj = new TypeOnlyObject;
    obj->types.insert("NET1.Node.Temp", 36);
    // The checker takes ownership of obj through the unique_ptr. The raw pointer is only used
    // before this line, to fill in the types.
    DeviceObjectServer checker {std::unique_ptr<AutomationObject>(obj)};
    ScriptedPlatformServices p;
    state.pickerAnchor = QPoint(1, 2);
    TableRows::openSpareRows(doc.channels(), state.rowStore, 2, PopupSpareRows);
    QCOMPARE(pick(doc, state, p, checker, "NET1.Node.Temp", false), PickOutcome::CellSet);
    TableRows::closeSpareRows(doc.channels(), state.rowStore, PopupSpareRows);
    QCOMPARE(rows(doc.channels()), (QStringList {"|r1", "|NET1.Node.Temp", "|r3", "|r4"}));
    QVERIFY(p.boxes.isEmpty());
}

void TestChannelEditing::pickNotSimpleOrFailing_data()
{
    QTest::addColumn<QString>("physId");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("box");
    QTest::newRow("structure") << "NET1.Node.Struct" << false << "Not a simple type!";
    QTest::newRow("structure, new-row mode") << "NET1.Node.Struct" << true << "Not a simple type!";
    QTest::newRow("type 38") << "NET1.Node.T38" << false << "Not a simple type!";
    QTest::newRow("unknown path") << "NET1.Nothing" << false << "NET1.Nothing - Unknown object";
}

// Types 0 and 38 are refused, and so is an unknown path, whose DeviceError is shown as "path -
// message". All of them give NotSimple, leave the rows as they were and keep the document saved.
void TestChannelEditing::pickNotSimpleOrFailing()
{
    QFETCH(QString, physId);
    QFETCH(bool, newRow);
    ConfigDocument doc;
    EditingState state;
    numbered(doc, 2);
    auto *obj = new TypeOnlyObject;
    obj->types.insert("NET1.Node.Struct", 0);
    obj->types.insert("NET1.Node.T38", 38);
    DeviceObjectServer checker {std::unique_ptr<AutomationObject>(obj)};
    ScriptedPlatformServices p;
    doc.setSaved(true);
    doc.setCapacity(10);
    QCOMPARE(pick(doc, state, p, checker, physId, newRow), PickOutcome::NotSimple);
    QTEST(p.texts("error").join(";"), "box");
    QCOMPARE(rows(doc.channels()), (QStringList {"|r1", "|r2"}));
    QVERIFY(doc.saved());
}

// In new-row mode each pick adds a row. After the spare rows close, the three new rows sit after
// r3, not at the anchor's row 2. Capacity 8 leaves room for all three.
void TestChannelEditing::threePicksInNewRowMode()
{
    ConfigDocument doc;
    EditingState state;
    numbered(doc, 3);
    doc.setCapacity(8);
    auto *obj = new TypeOnlyObject;
    for (const char *id : {"A.x", "A.y", "A.z"})
        obj->types.insert(id, 49);
    DeviceObjectServer checker {std::unique_ptr<AutomationObject>(obj)};
    ScriptedPlatformServices p;
    state.pickerAnchor = QPoint(1, 2);
    TableRows::openSpareRows(doc.channels(), state.rowStore, 2, PopupSpareRows);
    for (const char *id : {"A.x", "A.y", "A.z"})
        QCOMPARE(pick(doc, state, p, checker, id, true), PickOutcome::RowAdded);
    TableRows::closeSpareRows(doc.channels(), state.rowStore, PopupSpareRows);
    QCOMPARE(rows(doc.channels()), (QStringList {"|r1", "|r2", "|r3", "|A.x", "|A.y", "|A.z"}));
}

// Capacity 4 with 4 rows is full. With capacity 0 a new-row pick is refused even with one row,
// showing the value 0 in the message, although addRow allows up to 99 rows at capacity 0.
void TestChannelEditing::capacityRefusesPick()
{
    for (int capacity : {4, 0}) {
        ConfigDocument doc;
        EditingState state;
        numbered(doc, capacity == 0 ? 1 : 4);
        doc.setCapacity(capacity);
        auto *obj = new TypeOnlyObject;
        obj->types.insert("A.x", 34);
        DeviceObjectServer checker {std::unique_ptr<AutomationObject>(obj)};
        ScriptedPlatformServices p;
        state.pickerAnchor = QPoint(1, 1);
        TableRows::openSpareRows(doc.channels(), state.rowStore, 1, PopupSpareRows);
        QCOMPARE(pick(doc, state, p, checker, "A.x", true), PickOutcome::CapacityFull);
        QCOMPARE(
            p.texts("error"),
            QStringList {QStringLiteral("The maximum number of channels on the datalogger is %1 !").arg(capacity)});
        TableRows::closeSpareRows(doc.channels(), state.rowStore, PopupSpareRows);
        QCOMPARE(doc.channels().dataRowCount(), capacity == 0 ? 1 : 4);
    }
}

// Row 1 keeps the name the document gives it, row 2 is empty and skipped, and duplicate names are
// listed again rather than merged, so "Default filter" appears twice.
void TestChannelEditing::filterNamesSkipEmpty()
{
    ConfigDocument doc;
    EditingState state;
    TextTable &f = doc.filters();
    f.setRowCountGrid(5);
    f.setCell(FiCol::Name, 2, QString());
    f.setCell(FiCol::Name, 3, "Fast");
    f.setCell(FiCol::Name, 4, "Default filter");
    QCOMPARE(filterNames(doc), (QStringList {"Default filter", "Fast", "Default filter"}));
}

// The test runs under QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestChannelEditing)
#include "tst_channelediting.moc"
