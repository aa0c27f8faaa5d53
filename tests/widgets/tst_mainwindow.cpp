// The main window as the user meets it: start-up, the first paint, dialogs,
// menus, the close query, and the channel table's editing and pickers
// driven with mouse and key events.
#include "mainwindow_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QProgressBar>
#include <QToolTip>
#include <QTreeWidget>

using namespace hx;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void menus_data();
    void menus();
    void firstPaintOpensSelectionDialogOnce();
    void boxAtStartIsAnsweredBeforeTheSelection();
    void dialogsDisableMainWindowUntilClosed();
    void closeQuery_data();
    void closeQuery();
    void closingReleasesPickCheckers();
    void focusSetsMenusAndEmptiesCopyBuffer();
    void clickInReadOnlyColumnMovesToComments();
    void headerClicksSort();
    void editorCommittedBeforeRowsMove_data();
    void editorCommittedBeforeRowsMove();
    void narrowColumnTitleShowsItsStart();
    void copyAndPasteWithKeys();
    void keysAndSavedFlag();
    void deleteKeyOnWholeTable();
    void insertKeyAddsRowUpToLimit();
    void doubleClickTogglesStatus();
    void pickerButtonsFollowTheColumn();
    void popupOpenCloseKeepsRows();
    void popupFollowsScrollingAndResizing();
    void pickWritesAnchorCell();
    void pickNotSimpleType();
    void threePicksInNewRowMode();
    void capacityRefusesPick();
    void listPickerChoosesFilter();
    void clickBelowListPickerReturnsToAnchor();
    void closeAllPickersRunsFilterHook();
    void escapeLeavesPicker_data();
    void escapeLeavesPicker();
    void progressPanel();
};

void TestMainWindow::startUp()
{
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    // The title bar shows the program's name, and the window starts maximised.
    QCOMPARE(shownTitle(w), QStringLiteral("Harvex Configuration Program"));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("Channel overview"));
    QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Filters"));
    // Two grid rows: hidden row 0 holding the titles, and one empty data row.
    QCOMPARE(f.channels().rowCountGrid(), 2);
    QCOMPARE(f.grid()->horizontalHeader()->count(), 10);
    QCOMPARE(f.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Selected physID"));
    // Column 1 starts 340 px wide, the same width as the channel picker panel checked below.
    QCOMPARE(f.grid()->columnWidth(1), 340);
    QCOMPARE(f.grid()->rowHeight(1), 21);
    QVERIFY(f.grid()->isRowHidden(0));
    QCOMPARE(f.doc.filters().cell(FiCol::Name, 1), QStringLiteral("Default filter"));
    // The pickers, their buttons and the progress panel all start hidden.
    for (QWidget *hidden :
         std::initializer_list<QWidget *> {w.Button2, w.Button3, w.Button4, w.Button9, w.Button10, w.Button11, w.Panel1,
                                           w.Panel3, w.Panel4, w.ListBox2, w.progressPanel().panel()})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QCOMPARE(w.Button4->size(), QSize(30, 16));
    QCOMPARE(w.Button2->size(), QSize(16, 16));
    QCOMPARE(w.Panel1->size(), QSize(340, 400));
    QCOMPARE(w.CheckBox1->text(), QStringLiteral("Add physId in new row."));
    QCOMPARE(w.progressPanel().panel()->size(), QSize(225, 81));
    QCOMPARE(w.progressPanel().labelWidget()->pos(), QPoint(40, 24));
    // Timers 1 to 3 are idle until an action starts them.
    for (QTimer *t : {w.Timer1, w.Timer2, w.Timer3})
        QVERIFY(!t->isActive());
    // Both pick checkers exist from the start; closing the window releases them, as
    // closingReleasesPickCheckers checks.
    QVERIFY(w.channelPickChecker());
    QVERIFY(w.filterPickChecker());
    // Every instance gets EnableExceptions set at once.
    QVERIFY(f.network.callLog().filter("EnableExceptions").size() >= 2);
    // The dialogs are windows of their own.
    for (QWidget *d :
         std::initializer_list<QWidget *> {f.form2.get(), f.form3.get(), f.form4.get(), f.form5.get(), f.form6.get()})
        QVERIFY(d->isWindow() && !d->parentWidget());
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    // Each entry is the menu title, the action's object name and its visible caption; the object
    // name labels the data row.
    const QList<std::array<const char *, 3>> items {
        {"File", "New1", "New"},
        {"File", "Open1", "Open"},
        {"File", "Save1", "Save"},
        {"File", "SaveAs1", "Save As"},
        {"File", "ConfigfileInfo1", "Config-file Info"},
        {"Edit", "Deletechannel1", "Delete channel-row (delete)"},
        {"Edit", "Addchannel1", "Add channel-row (insert)"},
        {"Edit", "Deletefilter1", "Delete filter-row (delete)"},
        {"Edit", "Addfilter1", "Add filter-row (insert)"},
        {"Datalogger", "Selectcontroller1", "Select Datalogger"},
        {"Datalogger", "Storedatatodatalogger1", "Store configurations to datalogger"},
        {"Datalogger", "Loadconfigurationsfromdatalogger1", "Load configurations from datalogger"},
        {"Datalogger", "Loaddatafromdatalogger1", "Load data from datalogger"},
        {"Datalogger", "MasterReset1", "MasterReset"},
        {"Memory", "Memorystatus1", "Memory status"},
        {"Help", "About1", "About"},
        {"Help", "Help2", "Help"}};
    for (const auto &i : items)
        QTest::newRow(i[1]) << i[0] << i[1] << i[2];
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, action);
    MainWindowFixture f;
    QMenu *m = nullptr;
    // The visible text: the '&' before a mnemonic letter is not shown.
    auto shown = [](QString text) { return text.remove(QLatin1Char('&')); };
    // Compares the menu bar's titles with their '&' removed; if two were equal, the last one would
    // win.
    for (QAction *a : f.form1->menuBar()->actions())
        if (shown(a->text()) == menu)
            m = a->menu();
    QVERIFY(m);
    QAction *found = nullptr;
    for (QAction *a : m->actions())
        if (a->objectName() == action)
            found = a;
    QVERIFY(found);
    QTEST(shown(found->text()), "caption");
}

void TestMainWindow::firstPaintOpensSelectionDialogOnce()
{
    // Constructed with true, unlike most tests, and here the first paint is expected to open
    // form4.
    MainWindowFixture f(true);
    QVERIFY(f.show());
    // Polled, because the dialog opens from the paint after show has returned.
    QTRY_VERIFY(f.form4->isVisible());
    QVERIFY(!f.form1->isEnabled());
    // The pending flag is cleared once the dialog has opened.
    QVERIFY(!f.form1->firstPaintPending());
    // What the user types goes into the datalogger field, over its text.
    QTRY_VERIFY(f.form4->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), f.form4->Edit1);
    QVERIFY(f.form4->Edit1->hasSelectedText());
    // Button2 closes the dialog and re-enables the main window.
    f.form4->Button2->click();
    QVERIFY(!f.form4->isVisible());
    QVERIFY(f.form1->isEnabled());
    // A later paint, followed by 20 ms of events, must not open the dialog a second time.
    f.form1->repaint();
    QTest::qWait(20);
    QVERIFY(!f.form4->isVisible());
}

// A box up when the main window first paints (a file named on the command
// line that does not open) is answered before the selection dialog opens:
// the selection disables the main window, and the box of the main window
// would be disabled with it, leaving nothing that takes input.
void TestMainWindow::boxAtStartIsAnsweredBeforeTheSelection()
{
    MainWindowFixture f(true);
    // An application-modal box with the main window as parent, shown before the window's first
    // paint.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("HarvexConfig 1.0"),
                    QStringLiteral("The file does not exist! - plant.configuration"), QMessageBox::Ok, f.form1.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(f.show());
    // The first paint has run, yet the selection dialog must still wait.
    QTRY_VERIFY(!f.form1->firstPaintPending());
    // Extra event rounds give any queued opening of the dialog a chance to run before the checks.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(box.isEnabled());
    QVERIFY(!f.form4->isVisible());
    // Answering the box lets the selection dialog open, which then disables the main window.
    box.done(QMessageBox::Ok);
    QTRY_VERIFY(f.form4->isVisible());
    QVERIFY(!f.form1->isEnabled());
}

void TestMainWindow::dialogsDisableMainWindowUntilClosed()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    struct Case {
        QAction *action;
        QDialog *dialog;
    };
    // Each menu action paired with the dialog it opens.
    for (Case c : {Case {f.form1->Selectcontroller1, f.form4.get()}, Case {f.form1->ConfigfileInfo1, f.form3.get()},
                   Case {f.form1->Memorystatus1, f.form5.get()}, Case {f.form1->About1, f.form2.get()},
                   Case {f.form1->MasterReset1, f.form6.get()}}) {
        c.action->trigger();
        QVERIFY2(c.dialog->isVisible(), qPrintable(c.action->objectName()));
        QVERIFY(!f.form1->isEnabled());
        QVERIFY(c.dialog->isEnabled());
        // A window of its own that the window manager keeps above the main window.
        QVERIFY(!c.dialog->parentWidget());
        QVERIFY(c.dialog->windowHandle());
        // The transient parent ties the dialog to the main window without making it a child
        // widget.
        QCOMPARE(c.dialog->windowHandle()->transientParent(), f.form1->windowHandle());
        // Closing the dialog re-enables the main window before the next case.
        c.dialog->close();
        QVERIFY(f.form1->isEnabled());
    }
}

void TestMainWindow::closeQuery_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("savePath"); // "" cancels the dialog
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("dialogs");
    // The Save As dialog as the platform records it in fileDialogs: "save:", its title, and the
    // file filter.
    const QString saveAs = "save: Save Config-file As | " + FileCommands::Filter;
    QTest::newRow("saved: no question") << true << int(Answer::No) << "" << true << QStringList {};
    QTest::newRow("No closes without writing") << false << int(Answer::No) << "" << true << QStringList {};
    // Cancel on the question keeps the window open and opens no file dialog.
    QTest::newRow("Cancel stays open") << false << int(Answer::Cancel) << "" << false << QStringList {};
    QTest::newRow("Yes, dialog cancelled: stays open")
        << false << int(Answer::Yes) << "" << false << QStringList {saveAs};
    // Yes and a path: out.configuration is written and the window closes.
    QTest::newRow("Yes, saved: closes") << false << int(Answer::Yes) << "out" << true << QStringList {saveAs};
}

void TestMainWindow::closeQuery()
{
    QFETCH(bool, saved);
    QFETCH(int, answer);
    QFETCH(QString, savePath);
    QTemporaryDir dir;
    MainWindowFixture f;
    QVERIFY(f.show());
    // Even a document with a file name goes through the Save As dialog.
    f.doc.setFileName(dir.filePath("named.configuration"));
    f.doc.setSaved(saved);
    // The answer to the Yes/No/Cancel question, which is asked only for an unsaved document.
    f.platform.answers.enqueue(Answer(answer));
    // An empty path cancels the save dialog.
    f.platform.savePaths.enqueue(savePath.isEmpty() ? QString() : dir.filePath(savePath));
    // formClosed must be emitted exactly once when the close goes through, and not at all when it
    // is refused.
    QSignalSpy closed(f.form1.get(), &TForm1::formClosed);
    f.form1->close();
    QTEST(f.form1->isHidden(), "closes");
    QTEST(closed.size() == 1, "closes");
    QCOMPARE(f.platform.texts("warningYesNoCancel").size(), saved ? 0 : 1);
    QTEST(f.platform.fileDialogs, "dialogs");
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    // Only the chosen file is written: "out" gets the .configuration extension, and
    // named.configuration is never created.
    QCOMPARE(written, savePath.isEmpty() ? QStringList {} : QStringList {"out.configuration"});
}

void TestMainWindow::closingReleasesPickCheckers()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.form1->close();
    QVERIFY(!f.form1->channelPickChecker());
    QVERIFY(!f.form1->filterPickChecker());
}

void TestMainWindow::focusSetsMenusAndEmptiesCopyBuffer()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.grid()->setFocus();
    QTRY_VERIFY(f.grid()->hasFocus());
    // The copy buffer is pre-filled, so the test can see it emptied when the focus enters the
    // other grid.
    f.form1->editingState().copyBuffer = {{"x"}};
    w.PageControl1->setCurrentIndex(1);
    QTRY_VERIFY(w.StringGrid3->hasFocus());
    QVERIFY(f.form1->editingState().copyBuffer.isEmpty());
    // On the filter page only the filter-row commands are enabled; the channel page below reverses
    // this.
    QVERIFY(!w.Addchannel1->isEnabled() && !w.Deletechannel1->isEnabled());
    QVERIFY(w.Addfilter1->isEnabled() && w.Deletefilter1->isEnabled());
    f.form1->editingState().copyBuffer = {{"x"}};
    w.PageControl1->setCurrentIndex(0);
    QTRY_VERIFY(f.grid()->hasFocus());
    QVERIFY(f.form1->editingState().copyBuffer.isEmpty());
    QVERIFY(w.Addchannel1->isEnabled() && w.Deletechannel1->isEnabled());
    QVERIFY(!w.Addfilter1->isEnabled() && !w.Deletefilter1->isEnabled());
    // Focus moving inside the grid (into its pop-up and back) is no entering.
    f.channels().setCurrent(1, 1);
    f.form1->editingState().copyBuffer = {{"x"}};
    w.Button4Click();
    QTRY_VERIFY(w.Travox1->tree()->hasFocus());
    w.Button4Click();
    QTRY_VERIFY(f.grid()->hasFocus());
    // The buffer survives the round trip into the pop-up's tree and back.
    QCOMPARE(f.form1->editingState().copyBuffer.size(), 1);
}

void TestMainWindow::clickInReadOnlyColumnMovesToComments()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(3);
    // A click on the read-only Sample status column is expected to land on Comments in the same
    // row.
    f.clickCell(ChCol::SampleStatus, 2);
    QTRY_COMPARE(f.channels().col(), int(ChCol::Comments));
    QCOMPARE(f.channels().row(), 2);
    QCOMPARE(f.grid()->currentIndex().column(), int(ChCol::Comments));
    // Timer1 is not left running, though its interval stays at 1000 ms.
    QVERIFY(!f.form1->Timer1->isActive());
    QCOMPARE(f.form1->Timer1->interval(), 1000);
}

void TestMainWindow::headerClicksSort()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(3);
    // Timer texts sort as numbers: 5, 100, 20 in descending order give 100, 20, 5, whereas sorting
    // them as strings would not.
    const QStringList timers {"5", "100", "20"};
    for (int r = 1; r <= 3; ++r)
        f.channels().setCell(ChCol::Timer, r, timers[r - 1]);
    f.doc.setSaved(true);
    f.clickTitle(ChCol::Timer);
    QCOMPARE(f.column(ChCol::Timer), (QStringList {"100", "20", "5"}));
    // Rows move whole: r2 held 100, r3 held 20 and r1 held 5.
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r2", "r3", "r1"}));
    // lastPressed records the clicked title as (column, row 0).
    QCOMPARE(f.form1->editingState().lastPressed, QPoint(ChCol::Timer, 0));
    f.clickTitle(ChCol::Timer);
    // The second click on the same title sorts ascending.
    QCOMPARE(f.column(ChCol::Timer), (QStringList {"5", "20", "100"}));
    // No sorting while a picker is open.
    f.channels().setCurrent(ChCol::PhysId, 1);
    // Opens the object browser pop-up on the current physID cell.
    f.form1->Button4Click();
    const QStringList open = f.column(ChCol::Timer);
    f.clickTitle(ChCol::Timer);
    // The order stays unchanged while the picker is open.
    QCOMPARE(f.column(ChCol::Timer), open);
}

void TestMainWindow::editorCommittedBeforeRowsMove_data()
{
    QTest::addColumn<QStringList>("physIds");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("physIdsAfter");
    QTest::addColumn<QStringList>("commentsAfter");
    // The note typed on the row of "b" stays with "b".
    QTest::newRow("sorting by a title") << QStringList {"b", "a"} << "sort" << QStringList {"a", "b"}
                                        << QStringList {"", "note"};
    // The emptied last row does not get the typed text back later.
    QTest::newRow("deleting the only row") << QStringList {"b"} << "delete" << QStringList {""} << QStringList {""};
}

void TestMainWindow::editorCommittedBeforeRowsMove()
{
    QFETCH(QStringList, physIds);
    QFETCH(QString, command);
    MainWindowFixture f;
    QVERIFY(f.show());
    // One data row per physID, plus title row 0.
    f.channels().setRowCountGrid(int(physIds.size()) + 1);
    for (int r = 1; r <= physIds.size(); ++r)
        f.channels().setCell(ChCol::PhysId, r, physIds[r - 1]);
    // The editor sits in Comments of row 1, which holds "b" in both cases.
    QLineEdit *editor = f.openEditorByClick(f.grid(), ChCol::Comments, 1);
    QVERIFY(editor);
    QTest::keyClicks(editor, "note");
    if (command == "sort") {
        f.clickTitle(ChCol::PhysId);
    } else {
        // A queued Yes for the delete confirmation.
        f.platform.answers.enqueue(Answer::Yes);
        f.form1->Deletechannel1->trigger();
    }
    // The command itself has closed the editor before moving or clearing rows.
    QVERIFY(!f.grid()->editorOpen());
    // The focus leaving the grid would commit an editor left open.
    f.form1->PageControl1->setCurrentIndex(1);
    QTRY_VERIFY(f.form1->StringGrid3->hasFocus());
    QTEST(f.column(ChCol::PhysId), "physIdsAfter");
    QTEST(f.column(ChCol::Comments), "commentsAfter");
}

void TestMainWindow::narrowColumnTitleShowsItsStart()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // The header must be a GridHeader, whose titleOption gives what is painted for a section.
    auto *header = qobject_cast<GridHeader *>(f.grid()->horizontalHeader());
    QVERIFY(header);
    // Wide enough: the title whole, where the header puts titles.
    QStyleOptionHeader wide = header->titleOption(ChCol::SampleStatus);
    QCOMPARE(wide.text, QStringLiteral("Sample status"));
    QCOMPARE(wide.textAlignment, header->defaultAlignment());
    // Too narrow: its start, from the left edge, cut on the right.
    f.grid()->setColumnWidth(ChCol::SampleStatus, 40);
    QStyleOptionHeader narrow = header->titleOption(ChCol::SampleStatus);
    QVERIFY(narrow.textAlignment & Qt::AlignLeft);
    // The painted text ends with an ellipsis, and what precedes it is a prefix of the title at
    // least one character long.
    QVERIFY2(narrow.text.size() > 1 && narrow.text.endsWith(QChar(0x2026))
                 && QStringLiteral("Sample status").startsWith(narrow.text.chopped(1)),
             qPrintable(narrow.text));
    // The whole title as a tooltip; the width stays the user's.
    const QPoint at(header->sectionViewportPosition(ChCol::SampleStatus) + 20, header->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Sample status"));
    // Showing the tooltip leaves the table's stored width at 40.
    QCOMPARE(f.channels().colWidth(ChCol::SampleStatus), 40);
}

void TestMainWindow::copyAndPasteWithKeys()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(7);
    f.grid()->setFocus();
    // Two rows of "Selected physID" and "Net" ...
    f.channels().setCell(ChCol::Net, 1, "1");
    f.channels().setCell(ChCol::Net, 2, "2");
    f.clickCell(ChCol::PhysId, 1);
    f.clickCell(ChCol::Net, 2, Qt::ShiftModifier);
    // The selection as a QRect of (column, row) points: columns 1 and 2, rows 1 and 2.
    QCOMPARE(f.channels().selection(), QRect(QPoint(1, 1), QPoint(2, 2)));
    QTest::keyClick(f.grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(f.form1->editingState().copyBuffer.size(), 2);
    // ... onto a selection of five rows fill the first two.
    f.clickCell(ChCol::PhysId, 3);
    f.clickCell(ChCol::Net, 7, Qt::ShiftModifier);
    QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
    // Five rows, 3 to 7, are selected and two rows are copied. Rows 3 and 4 get r1, r2 and nets 1,
    // 2; rows 5 to 7 keep their text, so the block is not repeated.
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2", "r1", "r2", "r5", "r6", "r7"}));
    QCOMPARE(f.column(ChCol::Net), (QStringList {"1", "2", "1", "2", "", "", ""}));
    QVERIFY(!f.grid()->indexWidget(f.grid()->currentIndex())); // no editor opened by the keys
    // One row onto five fills all five.
    f.clickCell(ChCol::PhysId, 2);
    // Copies one row, of the physID column only.
    QTest::keyClick(f.grid(), Qt::Key_C, Qt::ControlModifier);
    f.clickCell(ChCol::PhysId, 3);
    f.clickCell(ChCol::PhysId, 7, Qt::ShiftModifier);
    QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
    // A single copied row fills every selected row, 3 to 7.
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2", "r2", "r2", "r2", "r2", "r2"}));
    // After the grid lost the focus and got it back, Ctrl+V pastes nothing.
    f.form1->PageControl1->setCurrentIndex(1);
    f.form1->PageControl1->setCurrentIndex(0);
    QTRY_VERIFY(f.grid()->hasFocus());
    f.clickCell(ChCol::PhysId, 1);
    QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.channels().cell(ChCol::PhysId, 1), QStringLiteral("r1"));
}

void TestMainWindow::keysAndSavedFlag()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(3);
    f.clickCell(ChCol::Status, 1);
    f.doc.setSaved(true);
    // Arrow keys and F4 must not mark the document changed.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_F4})
        QTest::keyClick(f.grid(), k);
    QVERIFY(f.doc.saved());
    // The Status under the cell was normalised by the keys, without a change of text here.
    QCOMPARE(f.channels().cell(ChCol::Status, 1), QStringLiteral("InActive"));
    // Pressing Control or Shift alone marks the document unsaved.
    QTest::keyPress(f.grid(), Qt::Key_Control);
    QVERIFY(!f.doc.saved());
    f.doc.setSaved(true);
    QTest::keyPress(f.grid(), Qt::Key_Shift);
    QVERIFY(!f.doc.saved());
    // Typing into a cell is an edit.
    f.doc.setSaved(true);
    f.clickCell(ChCol::Comments, 2);
    // A typed letter on a cell opens an editor that holds that letter.
    QTest::keyClicks(f.grid(), "x");
    QLineEdit *editor = f.grid()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("x"));
    // Return commits the editor, and the cell text follows.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(f.channels().cell(ChCol::Comments, 2), QStringLiteral("x"));
    QVERIFY(!f.doc.saved());
}

void TestMainWindow::deleteKeyOnWholeTable()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(6);
    f.clickCell(ChCol::PhysId, 2);
    // Rows 2 to 4 selected across several columns.
    f.clickCell(ChCol::Comments, 4, Qt::ShiftModifier);
    f.platform.answers.enqueue(Answer::Yes);
    QTest::keyClick(f.grid(), Qt::Key_Delete);
    // Rows 2, 3 and 4 are gone, after exactly one confirmation.
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r5", "r6"}));
    QCOMPARE(f.platform.texts(), QStringList {"Are you sure you want to delete the selected row(s)?"});

    // With everything selected, delete leaves one empty data row, not zero rows, and the titles
    // stay.
    f.grid()->selectAll();
    f.platform.answers.enqueue(Answer::Yes);
    f.form1->Deletechannel1->trigger();
    // Two: title row 0 plus one empty data row.
    QCOMPARE(f.channels().rowCountGrid(), 2);
    QCOMPARE(f.channels().rowCells(1).join(QString()), QString());
    QCOMPARE(f.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Status"));
}

void TestMainWindow::insertKeyAddsRowUpToLimit()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Capacity 3 with the one data row the grid starts with, so only two of the four Inserts add a
    // row.
    f.doc.setCapacity(3);
    f.clickCell(ChCol::PhysId, 1);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.grid(), Qt::Key_Insert);
    QCOMPARE(f.channels().dataRowCount(), 3);
    // The refused Inserts show no box.
    QVERIFY(f.platform.boxes.isEmpty());
    // With capacity 0, the Add command adds a fourth row.
    f.doc.setCapacity(0);
    f.form1->Addchannel1->trigger();
    QCOMPARE(f.channels().dataRowCount(), 4);
}

void TestMainWindow::doubleClickTogglesStatus()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.fillPhysIds(2);
    QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, f.cellCenter(ChCol::Status, 2));
    // Row 1's status stays empty; row 2 goes from empty to Active, then to InActive.
    QCOMPARE(f.column(ChCol::Status), (QStringList {"", "Active"}));
    QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, f.cellCenter(ChCol::Status, 2));
    QCOMPARE(f.column(ChCol::Status), (QStringList {"", "InActive"}));
    QVERIFY(!f.doc.saved());
}

void TestMainWindow::pickerButtonsFollowTheColumn()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(3);
    f.clickCell(ChCol::PhysId, 2);
    // Button4 shows for the physID column, Button2 for the filter column; each sits in the
    // bottom-right corner of the current cell.
    QVERIFY(w.Button4->isVisible() && !w.Button2->isVisible());
    const QRect cell = f.grid()->cellRect(ChCol::PhysId, 2);
    QCOMPARE(w.Button4->geometry().bottomRight(), cell.bottomRight());
    f.clickCell(ChCol::Filter, 2);
    QVERIFY(!w.Button4->isVisible() && w.Button2->isVisible());
    QCOMPARE(w.Button2->geometry().bottomRight(), f.grid()->cellRect(ChCol::Filter, 2).bottomRight());
    f.clickCell(ChCol::Net, 2);
    // No picker button shows for other columns.
    QVERIFY(!w.Button4->isVisible() && !w.Button2->isVisible());
}

void TestMainWindow::popupOpenCloseKeepsRows()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(10);
    const QStringList before = f.column(ChCol::PhysId);
    f.clickCell(ChCol::PhysId, 3);
    f.doc.setSaved(true);
    f.clickButton(w.Button4);
    QVERIFY(w.popupOpen());
    // Opening the pop-up marks the document unsaved.
    QVERIFY(!f.doc.saved());
    QCOMPARE(f.form1->editingState().pickerAnchor, QPoint(1, 3));
    // Eighteen rows are inserted below anchor row 3: r4 moves from row 4 to row 22, and 10 rows
    // become 28.
    QCOMPARE(f.channels().dataRowCount(), 28);
    QCOMPARE(f.channels().cell(ChCol::PhysId, 22), QStringLiteral("r4"));
    const QRect anchor = f.grid()->cellRect(ChCol::PhysId, 3);
    // The panel sits 22 px below the top of the anchor cell and measures 340 by 400.
    QCOMPARE(w.Panel1->geometry(), QRect(anchor.left(), anchor.top() + 22, 340, 400));
    QVERIFY(!w.CheckBox1->isChecked());
    QVERIFY(w.Travox1->isVisible());
    f.clickButton(w.Button4);
    QVERIFY(!w.popupOpen());
    // Closing removes the inserted rows again.
    QCOMPARE(f.column(ChCol::PhysId), before);
}

void TestMainWindow::popupFollowsScrollingAndResizing()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(60);
    f.clickCell(ChCol::PhysId, 3);
    f.clickButton(w.Button4);
    f.grid()->verticalScrollBar()->setValue(2);
    // After scrolling, the panel keeps its place 22 px below the anchor cell.
    QCOMPARE(w.Panel1->y(), f.grid()->cellRect(ChCol::PhysId, 3).top() + 22);
    // Button4 stays hidden while the pop-up is open.
    QVERIFY(w.popupOpen() && !w.Button4->isVisible());
    f.grid()->horizontalHeader()->resizeSection(ChCol::PhysId, 250);
    // Widening the Status column, which lies left of physID, shifts the panel's x.
    f.grid()->horizontalHeader()->resizeSection(ChCol::Status, 90);
    QCOMPARE(f.channels().colWidth(ChCol::PhysId), 250);
    // The panel width follows the physID column.
    QCOMPARE(w.Panel1->width(), 250);
    QCOMPARE(w.Panel1->x(), f.grid()->cellRect(ChCol::PhysId, 3).left());
    w.Button4Click();
    // Closing after the scroll and resize restores all 60 rows in order.
    QCOMPARE(f.channels().dataRowCount(), 60);
    QCOMPARE(f.channels().cell(ChCol::PhysId, 60), QStringLiteral("r60"));
}

void TestMainWindow::pickWritesAnchorCell()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(4);
    f.clickCell(ChCol::PhysId, 2);
    f.clickButton(w.Button4);
    w.Travox1->setPhysId("NET1.PLC_Boiler.Temperature");
    QVERIFY(!w.Travox1->PhysId().isEmpty());
    // Return in the tree takes the pick and closes the pop-up, writing only the anchor row, row 2.
    QTest::keyClick(w.Travox1->tree(), Qt::Key_Return);
    QVERIFY(!w.popupOpen());
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "NET1.PLC_Boiler.Temperature", "r3", "r4"}));
    QVERIFY(f.platform.boxes.isEmpty());
    // The check went through the channel pick checker.
    QVERIFY(f.network.callLog().filter("DataType NET1.PLC_Boiler.Temperature").size() == 1);
}

void TestMainWindow::pickNotSimpleType()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(2);
    // One round in the plain mode and one in new-row mode.
    for (bool newRow : {false, true}) {
        f.clickCell(ChCol::PhysId, 1);
        f.clickButton(w.Button4);
        w.CheckBox1->setChecked(newRow);
        w.Travox1->setPhysId("NET1"); // a net, no variable
        emit w.Travox1->OnDblClick();
        QCOMPARE(f.platform.texts("error").size(), 1);
        // The error closes the pop-up in plain mode; in new-row mode it stays open for another
        // pick.
        QCOMPARE(w.popupOpen(), newRow);
        // The error is either the fixed text or an error text beginning with the picked path and "
        // - ".
        if (f.platform.texts("error").first() != "Not a simple type!")
            QVERIFY(f.platform.texts("error").first().startsWith("NET1 - "));
        f.platform.clearBoxes();
        // Closed by hand, so the next round starts with no picker.
        if (w.popupOpen())
            w.Button4Click();
        // Nothing is written in either mode.
        QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2"}));
    }
}

void TestMainWindow::threePicksInNewRowMode()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    // Capacity 10 leaves room for three more rows after r1 to r3.
    f.doc.setCapacity(10);
    f.fillPhysIds(3);
    f.clickCell(ChCol::PhysId, 2);
    f.clickButton(w.Button4);
    // Ticked with the mouse: new-row mode appends each pick instead of writing it into the anchor
    // cell.
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QVERIFY(w.CheckBox1->isChecked());
    const QStringList picks {"NET1.PLC_Boiler.Temperature", "NET1.PLC_Boiler.DrumPressure", "NET1.PLC_Boiler.BurnerOn"};
    for (const QString &p : picks) {
        w.Travox1->setPhysId(p);
        QCOMPARE(w.Travox1->PhysId(), p);
        QTest::keyClick(w.Travox1->tree(), Qt::Key_Return);
        // The pop-up stays open between picks.
        QVERIFY(w.popupOpen());
    }
    QVERIFY(f.platform.boxes.isEmpty());
    w.Button4Click();
    // The three picks follow r3, and anchor row 2 still holds r2.
    QCOMPARE(f.column(ChCol::PhysId), QStringList({"r1", "r2", "r3"}) + picks);
}

void TestMainWindow::capacityRefusesPick()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    // Capacity 4 with three rows: the first pick fits, the second is refused.
    f.doc.setCapacity(4);
    f.fillPhysIds(3);
    f.clickCell(ChCol::PhysId, 1);
    f.clickButton(w.Button4);
    w.CheckBox1->setChecked(true);
    w.Travox1->setPhysId("NET1.PLC_Boiler.Temperature");
    emit w.Travox1->OnDblClick();
    QVERIFY(w.popupOpen());
    emit w.Travox1->OnDblClick();
    // The message names the capacity, 4.
    QCOMPARE(f.platform.texts("error"), QStringList {"The maximum number of channels on the datalogger is 4 !"});
    // The refusal also closes the pop-up.
    QVERIFY(!w.popupOpen());
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2", "r3", "NET1.PLC_Boiler.Temperature"}));
}

void TestMainWindow::listPickerChoosesFilter()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    // Filter rows 1 to 3: row 1 is the default filter, row 3 is named Fast, and row 2 has no name.
    f.doc.filters().setRowCountGrid(4);
    f.doc.filters().setCell(FiCol::Name, 3, "Fast");
    f.fillPhysIds(5);
    f.clickCell(ChCol::Filter, 2);
    f.clickButton(w.Button2);
    QVERIFY(w.listPickerOpen());
    QVERIFY(w.Button3->isVisible() && !w.Button2->isVisible());
    // The list pushes rows down: 5 rows become 12.
    QCOMPARE(f.channels().dataRowCount(), 12);
    QCOMPARE(w.ListBox1->count(), 2); // the empty name is left out
    const QRect anchor = f.grid()->cellRect(ChCol::Filter, 2);
    // The panel sits 23 px below the top of the anchor cell, as wide as the cell and 154 px high.
    QCOMPARE(w.Panel4->geometry(), QRect(anchor.left(), anchor.top() + 23, anchor.width(), 154));
    // List row 1 is "Fast", the second non-empty name.
    w.ListBox1->setCurrentRow(1);
    QTest::keyClick(w.ListBox1, Qt::Key_Return);
    QVERIFY(!w.listPickerOpen());
    QVERIFY(!w.Button3->isVisible() && w.Button2->isVisible());
    QCOMPARE(f.column(ChCol::Filter), (QStringList {"", "Fast", "", "", ""}));
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2", "r3", "r4", "r5"}));
    // "-" closes without choosing.
    f.clickButton(w.Button2);
    // Button3 stands in Button2's place while the list is open and closes it.
    f.clickButton(w.Button3);
    QVERIFY(!w.listPickerOpen());
    QCOMPARE(f.column(ChCol::Filter), (QStringList {"", "Fast", "", "", ""}));

    // A double click on an entry chooses it; one on the empty part below the
    // entries chooses nothing, and both close the list.
    f.clickCell(ChCol::Filter, 4);
    f.clickButton(w.Button2);
    QListWidget *list = w.ListBox1;
    // As the window system delivers one: a press and release, then the
    // second press as the double click.
    auto doubleClick = [list](QPoint at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    // Item 0 is the default filter, written into row 4.
    doubleClick(list->visualItemRect(list->item(0)).center());
    QVERIFY(!w.listPickerOpen());
    QCOMPARE(f.column(ChCol::Filter), (QStringList {"", "Fast", "", "Default filter", ""}));
    f.clickCell(ChCol::Filter, 5);
    f.clickButton(w.Button2);
    // A point 20 px below the last entry, checked to hit no item.
    const QPoint below(list->viewport()->width() / 2,
                       list->visualItemRect(list->item(list->count() - 1)).bottom() + 20);
    QVERIFY(!list->itemAt(below));
    doubleClick(below);
    QVERIFY(!w.listPickerOpen());
    QVERIFY(w.Panel4->isHidden());
    QCOMPARE(f.column(ChCol::Filter), (QStringList {"", "Fast", "", "Default filter", ""}));
    // The rows the list inserted are gone again.
    QCOMPARE(f.channels().dataRowCount(), 5);
}

void TestMainWindow::clickBelowListPickerReturnsToAnchor()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(10);
    f.clickCell(ChCol::Filter, 3);
    f.clickButton(w.Button2);
    // A cell below the list (in the rows that moved down).
    f.clickCell(ChCol::PhysId, 13);
    QTRY_VERIFY(!w.listPickerOpen());
    // The current cell goes back to the anchor, Filter row 3, not to the clicked cell.
    QCOMPARE(f.channels().col(), int(ChCol::Filter));
    QCOMPARE(f.channels().row(), 3);
    QCOMPARE(f.column(ChCol::PhysId).size(), 10);
    QCOMPARE(f.column(ChCol::PhysId).last(), QStringLiteral("r10"));
    // Timer2 is not left running after the close.
    QVERIFY(!w.Timer2->isActive());
    // Above the anchor: the list closes, the selection stays where clicked.
    f.clickCell(ChCol::Filter, 4);
    f.clickButton(w.Button2);
    f.clickCell(ChCol::Comments, 1);
    QTRY_VERIFY(!w.listPickerOpen());
    // Row 1 lies above the inserted rows, so the click keeps its place there.
    QCOMPARE(f.channels().row(), 1);
}

void TestMainWindow::escapeLeavesPicker_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("focus");
    QTest::newRow("object browser") << int(ChCol::PhysId) << "Travox1";
    QTest::newRow("check box of the object browser") << int(ChCol::PhysId) << "CheckBox1";
    QTest::newRow("filter list") << int(ChCol::Filter) << "ListBox1";
}

// Escape leaves a channel picker without a choice: the rows are back,
// nothing is written, the grid has the focus.
void TestMainWindow::escapeLeavesPicker()
{
    QFETCH(int, col);
    QFETCH(QString, focus);
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.fillPhysIds(3);
    TextTable &t = f.channels();
    // A snapshot of every cell, compared after Escape.
    const TextTable::Cells before = t.cells();
    t.setCurrent(col, 1);
    // Opens the object browser for the physID column and the filter list otherwise.
    col == ChCol::PhysId ? w.Button4Click() : w.Button2Click();
    QVERIFY(w.channelPickerOpen());
    QWidget *picker = focus == "Travox1" ? w.Travox1->tree()
        : focus == "CheckBox1"           ? static_cast<QWidget *>(w.CheckBox1)
                                         : static_cast<QWidget *>(w.ListBox1);
    picker->setFocus();
    QTRY_VERIFY(picker->hasFocus());
    // Down moves inside the picker first, so Escape must also drop that move.
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(!w.channelPickerOpen());
    QVERIFY(TextTable::sameTexts(t.cells(), before));
    // The current cell is back on the anchor.
    QCOMPARE(QPoint(t.col(), t.row()), QPoint(col, 1));
    QTRY_VERIFY(f.grid()->hasFocus());
    QCOMPARE(f.platform.texts(), QStringList());
}

void TestMainWindow::closeAllPickersRunsFilterHook()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    QStringList order;
    // The hook records whether the channel pop-up is already closed when it runs.
    w.addPickerCloser([&] { order << (w.popupOpen() ? "channel pop-up still open" : "filter"); });
    f.fillPhysIds(3);
    f.clickCell(ChCol::PhysId, 2);
    f.clickButton(w.Button4);
    // An empty path cancels the Save As dialog.
    f.platform.savePaths.enqueue(QString());
    w.SaveAs1->trigger();
    // Save As closes every picker first: the pop-up closes before the hook runs, and the hook runs
    // once.
    QCOMPARE(order, QStringList {"filter"});
    QVERIFY(!w.popupOpen() && !w.Button4->isVisible());
    // The pop-up's inserted rows are removed again.
    QCOMPARE(f.channels().dataRowCount(), 3);
}

void TestMainWindow::progressPanel()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    WidgetProgressPanel &p = f.form1->progressPanel();
    int cancels = 0;
    // Counts the cancel handler's calls.
    p.setCancelHandler([&] { ++cancels; });
    // A store run makes its bar before it shows the panel for its long lines.
    p.createBar();
    // The long panel: 800 px wide at (200, 250), with a 740 px bar leaving 30 px on each side.
    p.showPanel(PanelText::Long);
    p.setLabel("Store configurations to datalogger..... - Reserving");
    p.stepBar();
    QVERIFY(p.panelVisible());
    QCOMPARE(p.panel()->geometry(), QRect(200, 250, 800, 81));
    QCOMPARE(p.bar()->geometry(), QRect(30, 47, 740, 16));
    QCOMPARE(p.labelWidget()->x(), 30);
    // One step moves the bar to 10.
    QCOMPARE(p.bar()->value(), 10);
    // Loading data: a short line in a narrower panel.
    p.showPanel();
    // The short panel: 350 px wide at x 450, with a 275 px bar leaving 30 px on the left and 45 px
    // on the right.
    QCOMPARE(p.panel()->geometry(), QRect(450, 250, 350, 81));
    QCOMPARE(p.bar()->geometry(), QRect(30, 47, 275, 16));
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    QCOMPARE(cancels, 0); // only during a wait
    p.setCancelEnabled(true);
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    QCOMPARE(cancels, 1);
    // freeBar drops the bar, so bar() returns null.
    p.freeBar();
    QVERIFY(!p.bar());
    // Hiding the panel disables the cancel button again.
    p.hidePanel();
    QVERIFY(!p.panelVisible());
    QVERIFY(!p.cancelButton()->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
