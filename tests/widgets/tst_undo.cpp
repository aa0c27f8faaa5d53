// Undo and redo of every kind of edit, the saved flag beside them, and the
// offer to rename a filter in the channel rows that use it.
#include "mainwindow_fixture.h"

#include "app/DocumentUndo.h"
#include "document/Csv.h"
#include "document/TableCsv.h"
#include "editing/ChannelEditing.h"
#include "editing/KeyCodes.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace hx;

namespace {

// Holds a snapshot of the channel cells, filter cells and comments. Equality compares the cells by
// text through TextTable::sameTexts and compares the comments as lists.
struct DocState {
    TextTable::Cells channels;
    TextTable::Cells filters;
    QStringList comments;
    bool operator==(const DocState &o) const
    {
        return TextTable::sameTexts(channels, o.channels) && TextTable::sameTexts(filters, o.filters)
            && comments == o.comments;
    }
};

// "Used" of the filters is left out: entering the filter grid fills it anew.
DocState stateOf(const ConfigDocument &doc)
{
    // Row 0 of the copy keeps its texts. Only the rows after it have their Used cell cleared.
    TextTable::Cells filters = doc.filters().cells();
    for (qsizetype r = 1; r < filters[FiCol::Used].size(); ++r)
        filters[FiCol::Used][r].clear();
    return {doc.channels().cells(), filters, doc.comments()};
}

// Ctrl held down. It is passed with Key::C and Key::V to copy and to paste.
const ShiftState Ctrl {false, true, false};

// There is one kind for each row of editKinds_data. The kind is fetched as an int and cast back
// for the switch.
enum Kind {
    Typing,
    Paste,
    StatusToggle,
    AddChannel,
    DeleteChannels,
    SortChannels,
    FilterPick,
    PhysIdPick,
    PhysIdNewRow,
    FilterTyping,
    FilterPaste,
    AddFilter,
    DeleteFilter,
    SortFilters,
    FunctionPick,
    ConditionPick,
    Comments,
    WholeTables
};

// Four channels and two filters, nothing in order.
void fill(MainWindowFixture &f)
{
    // The PhysIds are out of order so that sorting moves rows. Odd rows get Slow and even rows
    // Fast, so rows 2 and 4 use Fast, which gives renameOffer its count of 2.
    const QStringList physIds {"r3", "r1", "r4", "r2"};
    f.channels().setRowCountGrid(5);
    for (int r = 1; r <= 4; ++r) {
        f.channels().setCell(ChCol::PhysId, r, physIds[r - 1]);
        f.channels().setCell(ChCol::Filter, r, r % 2 ? "Slow" : "Fast");
    }
    TextTable &t = f.doc.filters();
    // Row 2 is given the default filter row before it is named. setSaved(true) lets each test see
    // an edit clear the flag and an undo restore it.
    t.setRowCountGrid(3);
    t.setRowCells(2, ConfigDocument::defaultFilterRow());
    t.setCell(FiCol::Name, 1, "Slow");
    t.setCell(FiCol::Name, 2, "Fast");
    f.doc.setSaved(true);
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void editKinds_data();
    void editKinds();
    void undoClosesOpenPicker();
    void savedFlag();
    void newAndOpenStartAfresh();
    void historyIsBounded();
    void renameOffer_data();
    void renameOffer();
};

void TestUndo::editKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("typing") << int(Typing) << "Undo typing in Net, row 2";
    // The 6 cells are rows 2 to 4 times two columns, from the Paste case below. The 2 filter cells
    // are Name and Sample Time of one row.
    QTest::newRow("paste") << int(Paste) << "Undo paste of 6 cells";
    QTest::newRow("Status toggle") << int(StatusToggle) << "Undo Status change";
    QTest::newRow("add channel") << int(AddChannel) << "Undo add of channel row";
    QTest::newRow("delete channels") << int(DeleteChannels) << "Undo delete of channel rows";
    QTest::newRow("sort channels") << int(SortChannels) << "Undo sort by Selected physID";
    QTest::newRow("filter-name pick") << int(FilterPick) << "Undo pick into Filter, row 2";
    QTest::newRow("PhysId pick") << int(PhysIdPick) << "Undo pick into Selected physID, row 2";
    QTest::newRow("PhysId pick in new rows") << int(PhysIdNewRow) << "Undo pick into a new channel row";
    QTest::newRow("typing in filters") << int(FilterTyping) << "Undo typing in Sample Time, row 1";
    QTest::newRow("paste in filters") << int(FilterPaste) << "Undo paste of 2 cells";
    QTest::newRow("add filter") << int(AddFilter) << "Undo add of filter row";
    QTest::newRow("delete filter") << int(DeleteFilter) << "Undo delete of filter row";
    QTest::newRow("sort filters") << int(SortFilters) << "Undo sort by Filter name";
    QTest::newRow("function pick") << int(FunctionPick) << "Undo pick into Sample Mode, row 1";
    QTest::newRow("condition pick") << int(ConditionPick) << "Undo pick into Con physID, row 1";
    QTest::newRow("comments") << int(Comments) << "Undo edit of comments";
    QTest::newRow("CSV import") << int(WholeTables) << "Undo import of channels from CSV";
}

void TestUndo::editKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, undoText);
    // This directory is declared before the fixture, so it outlives it. The CSV file written in
    // the WholeTables case stays in place until the end of the test.
    QTemporaryDir csvDir;
    MainWindowFixture f;
    QVERIFY(f.show());
    fill(f);
    TForm1 &w = *f.form1;
    TextTable &ch = f.channels();
    TextTable &fi = f.doc.filters();
    const DocState before = stateOf(f.doc);
    // The setCell calls in fill leave the undo history empty, so each case starts with no entries.
    QVERIFY(!w.Undo1->isEnabled());

    switch (Kind(kind)) {
    case Typing: ch.setData(ch.index(2, ChCol::Net), "7"); break;
    case Paste: // one copied cell onto three rows of two columns
        ch.setCurrent(ChCol::PhysId, 1);
        w.StringGrid1KeyDown(Key::C, Ctrl);
        ch.setSelection(ChCol::Net, 2, ChCol::Filter, 4);
        w.StringGrid1KeyDown(Key::V, Ctrl);
        break;
    case StatusToggle:
        // The double click acts on the last pressed cell, which is set here to Status of row 2.
        // The double click toggles it.
        w.editingState().lastPressed = QPoint(ChCol::Status, 2);
        w.StringGrid1DblClick();
        break;
    case AddChannel: w.Addchannel1Click(); break;
    case DeleteChannels:
        // The Yes answers the delete confirmation. Rows 2 and 3 are selected in the PhysId column.
        f.platform.answers.enqueue(Answer::Yes);
        ch.setCurrent(ChCol::PhysId, 2);
        ch.setSelection(ChCol::PhysId, 2, ChCol::PhysId, 3);
        w.Deletechannel1Click();
        break;
    // A mouse down on row 0 of the PhysId column sorts the channels by that column.
    case SortChannels: w.StringGrid1MouseDown(ChCol::PhysId, 0); break;
    case FilterPick:
        ch.setCurrent(ChCol::Filter, 2);
        // This opens the filter-name list for Filter of row 2. A double click on its first entry
        // writes that entry into the cell.
        w.Button2Click();
        w.ListBox1->setCurrentRow(0);
        w.ListBox1DblClick();
        break;
    case PhysIdPick:
        ch.setCurrent(ChCol::PhysId, 2);
        w.Button4Click();
        w.Travox1->setPhysId("NET1.PLC_Boiler.BurnerOn");
        w.Travox1DblClick();
        break;
    case PhysIdNewRow:
        f.doc.setCapacity(10);
        ch.setCurrent(ChCol::PhysId, 2);
        w.Button4Click();
        // With CheckBox1 checked, the picked PhysId goes into a new channel row, which needs the
        // spare capacity set above. The browser stays open afterwards.
        w.CheckBox1->setChecked(true);
        w.Travox1->setPhysId("NET1.PLC_Boiler.BurnerOn");
        w.Travox1DblClick();
        QVERIFY(w.popupOpen());
        break;
    case FilterTyping: fi.setData(fi.index(1, FiCol::SampleTime), "9"); break;
    case FilterPaste:
        fi.setSelection(FiCol::Name, 1, FiCol::SampleTime, 1);
        w.StringGrid3KeyDown(Key::C, Ctrl);
        fi.setSelection(FiCol::Name, 2, FiCol::SampleTime, 2);
        w.StringGrid3KeyDown(Key::V, Ctrl);
        break;
    case AddFilter: w.Addfilter1Click(); break;
    case DeleteFilter:
        f.platform.answers.enqueue(Answer::Yes);
        fi.setCurrent(FiCol::Name, 1);
        w.Deletefilter1Click();
        break;
    case SortFilters: w.StringGrid3MouseDown(FiCol::Name, 0); break;
    case FunctionPick:
        fi.setCurrent(FiCol::SampleMode, 1);
        w.Button9Click();
        w.ListBox2->setCurrentRow(1);
        w.ListBox2DblClick();
        break;
    case ConditionPick:
        fi.setCurrent(FiCol::ConPhysId, 1);
        w.Button11Click();
        w.Travox2->setPhysId("NET1.PLC_Boiler.BurnerOn");
        w.Travox2DblClick();
        break;
    case Comments:
        w.ConfigfileInfo1Click();
        f.form3->Memo1->setPlainText("first line\nsecond line");
        f.form3->Button1Click();
        break;
    case WholeTables: {
        // A file of one row, imported in place of the table.
        const QString path = csvDir.filePath("channels.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, followed by the channel header and one
        // row. The queued Yes answers the question that comes before the table is replaced.
        file.write("\xEF\xBB\xBF"
                   + Csv::write({TableCsv::header(CsvTable::Channels), {"Active", "x.y", "0", "Slow", "note"}}));
        file.close();
        f.platform.openPaths.enqueue(path);
        f.platform.answers.enqueue(Answer::Yes);
        w.ImportchannelsfromCSV1Click();
        QCOMPARE(ch.cell(ChCol::PhysId, 1), QString("x.y"));
        break;
    }
    }
    // Open pickers are closed before the snapshot. An open list picker inserts spare rows into the
    // table, as undoClosesOpenPicker shows.
    w.closeAllPickers();
    const DocState after = stateOf(f.doc);
    // Each kind must really change the document, clear the saved flag and leave exactly one undo
    // entry.
    QVERIFY(after != before);
    QVERIFY(!f.doc.saved());
    QCOMPARE(w.Undo1->text(), undoText);
    QCOMPARE(w.undoHistory().stack().count(), 1);

    w.Undo1->trigger();
    QVERIFY(stateOf(f.doc) == before);
    QVERIFY(f.doc.saved()); // back where it was saved
    // The Redo text is the Undo text with the first word swapped, for example "Redo typing in Net,
    // row 2".
    QCOMPARE(w.Redo1->text(), QString(undoText).replace("Undo", "Redo"));
    w.Redo1->trigger();
    QVERIFY(stateOf(f.doc) == after);
    QVERIFY(!f.doc.saved());
    // Undoing again after the redo shows that the same entry works in both directions.
    w.Undo1->trigger();
    QVERIFY(stateOf(f.doc) == before);
}

void TestUndo::undoClosesOpenPicker()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    fill(f);
    TForm1 &w = *f.form1;
    TextTable &ch = f.channels();
    const DocState before = stateOf(f.doc);
    // The text is typed into row 3 before the picker opens, so its move and its undo can both be
    // checked.
    ch.setData(ch.index(3, ChCol::Comments), "typed");
    // The list picker opens seven spare rows under row 1; the typed cell moved down.
    ch.setCurrent(ChCol::Filter, 1);
    w.Button2Click();
    QVERIFY(w.listPickerOpen());
    QCOMPARE(ch.cell(ChCol::Comments, 3 + ChannelEditing::ListSpareRows), QString("typed"));

    QCOMPARE(w.Undo1->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(w.Redo1->shortcut(), QKeySequence(QKeySequence::Redo));
    // Undo closes the picker first, which removes its spare rows, and then undoes the typing. Only
    // then does the state match the snapshot.
    w.Undo1->trigger();
    QVERIFY(!w.listPickerOpen());
    QVERIFY(stateOf(f.doc) == before);
}

void TestUndo::savedFlag()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    TextTable &ch = f.channels();
    QTemporaryDir dir;
    const QString path = dir.filePath("a.configuration");

    // First edit, then Save As to the queued path. The state after this edit is the saved one.
    ch.setData(ch.index(1, ChCol::Net), "1");
    f.platform.savePaths.enqueue(path);
    w.SaveAs1Click();
    QVERIFY(f.doc.saved());
    // A second edit after the save clears the saved flag.
    ch.setData(ch.index(1, ChCol::Net), "2");
    QVERIFY(!f.doc.saved());

    w.Undo1->trigger(); // back to what was saved
    QVERIFY(f.doc.saved());
    w.Undo1->trigger(); // before it
    QVERIFY(!f.doc.saved());
    // The Net cell of row 1 was empty before the first edit.
    QCOMPARE(ch.cell(ChCol::Net, 1), QString());
    // Redo returns to the state that was saved, so the flag comes back.
    w.Redo1->trigger();
    QVERIFY(f.doc.saved());

    // Keys that change nothing still count as edits, as they always did.
    ch.setCurrent(ChCol::Net, 1);
    w.StringGrid1KeyDown(17, ShiftState {}); // Ctrl alone
    QVERIFY(!f.doc.saved());
    // The document is marked changed, but the stack gains no entry. Its index stays at 1, where
    // the redo left it.
    QCOMPARE(w.undoHistory().stack().index(), 1);
}

void TestUndo::newAndOpenStartAfresh()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    TextTable &ch = f.channels();
    QTemporaryDir dir;
    const QString path = dir.filePath("b.configuration");
    ch.setData(ch.index(1, ChCol::PhysId), "kept");
    f.platform.savePaths.enqueue(path);
    w.SaveAs1Click();

    // New with the changes not saved: nothing to undo, and no state counts as saved.
    ch.setData(ch.index(1, ChCol::Net), "3");
    // The No answers the offer to save the changes before New.
    f.platform.answers.enqueue(Answer::No);
    w.New1Click();
    QVERIFY(!w.Undo1->isEnabled());
    QVERIFY(!f.doc.saved());
    // After New, undoing one edit returns to the empty cell. The flag stays false because New
    // leaves no state counted as saved.
    ch.setData(ch.index(1, ChCol::Net), "4");
    w.Undo1->trigger();
    QCOMPARE(ch.cell(ChCol::Net, 1), QString());
    QVERIFY(!f.doc.saved());

    // Open: the file's state is the saved one.
    f.platform.answers.enqueue(Answer::No);
    f.platform.openPaths.enqueue(path);
    w.Open1Click();
    QCOMPARE(ch.cell(ChCol::PhysId, 1), QString("kept"));
    QVERIFY(!w.Undo1->isEnabled());
    ch.setData(ch.index(1, ChCol::Net), "5");
    w.Undo1->trigger();
    // Undoing the one edit after Open reaches the opened state, which counts as saved, and leaves
    // nothing more to undo.
    QVERIFY(f.doc.saved());
    QVERIFY(!w.Undo1->isEnabled());
}

void TestUndo::historyIsBounded()
{
    MainWindowFixture f;
    TextTable &ch = f.channels();
    // Fifty edits more than the limit leave exactly Limit entries on the stack.
    for (int i = 0; i < DocumentUndo::Limit + 50; ++i)
        ch.setData(ch.index(1, ChCol::Net), QString::number(i));
    QCOMPARE(f.form1->undoHistory().stack().count(), DocumentUndo::Limit);
}

void TestUndo::renameOffer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("filtersAfter");
    QTest::addColumn<QString>("undoText");
    // Yes renames Fast to Quick in channel rows 2 and 4 as one step. No leaves those rows alone
    // and records plain typing.
    QTest::newRow("Yes") << int(Answer::Yes) << QStringList {"Slow", "Quick", "Slow", "Quick"}
                         << "Undo rename of filter \"Fast\" to \"Quick\"";
    QTest::newRow("No") << int(Answer::No) << QStringList {"Slow", "Fast", "Slow", "Fast"}
                        << "Undo typing in Filter name, row 2";
}

void TestUndo::renameOffer()
{
    QFETCH(int, answer);
    QFETCH(QStringList, filtersAfter);
    QFETCH(QString, undoText);
    MainWindowFixture f;
    fill(f);
    TextTable &fi = f.doc.filters();
    const DocState before = stateOf(f.doc);

    f.platform.answers.enqueue(Answer(answer));
    // The name of filter row 2 changes from Fast to Quick. The queued answer replies to the
    // question this raises.
    fi.setData(fi.index(2, FiCol::Name), "Quick");
    QCOMPARE(f.platform.boxes.size(), 1);
    QCOMPARE(f.platform.boxes.first().text,
             QString("The filter \"Fast\" is used by 2 channel row(s). Rename it to \"Quick\" there too?"));
    QCOMPARE(f.column(ChCol::Filter), filtersAfter);
    QCOMPARE(f.form1->Undo1->text(), undoText);
    f.form1->Undo1->trigger(); // the rename and the channels in one step
    QVERIFY(stateOf(f.doc) == before);

    // No question when no channel uses the name, or another filter still has it.
    f.platform.clearBoxes();
    // With filter row 1 also named Fast, renaming row 2 from Fast to Other leaves Fast in use, and
    // no channel uses Other. Neither rename asks.
    fi.setCell(FiCol::Name, 1, "Fast");
    fi.setData(fi.index(2, FiCol::Name), "Other");
    fi.setData(fi.index(2, FiCol::Name), "Unused");
    QVERIFY(f.platform.boxes.isEmpty());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
