// The File menu and the configuration-file information dialog, through the
// real main window with scripted file dialogs and boxes.
#include "mainwindow_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <sys/stat.h>

using namespace hx;

namespace {

// This is the three-button question asked before New, Open, a drop or closing replaces a changed
// document. The tests compare recorded box texts against it.
const QString SaveQ = QStringLiteral("The config-file has changed, do you want to save the changes?");

// readAll() returns an empty array when the file cannot be opened, so a missing file fails the
// comparisons that follow.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QVERIFY here ends only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A small readable file: one channel, the default filter, one comment line.
QByteArray sampleFile()
{
    // The sections come in this order: channels, filters, comments, date. Each section opens with
    // a dashed line, and the first three each end with their "EndOf..." marker.
    const QStringList lines {"----------",
                             "Active",
                             "NET1.PLC_Boiler.Temperature",
                             "0",
                             "Default filter",
                             "boiler",
                             "EndOfChannelOverview",
                             "----------",
                             "Default filter",
                             "5",
                             "Standard",
                             "5",
                             "Disabled",
                             "60",
                             "Disabled",
                             "0",
                             "0",
                             "Disabled",
                             "0",
                             "0",
                             "",
                             "0",
                             "EndOfFilters",
                             "----------",
                             "from the file",
                             "EndOfComments",
                             "----------",
                             "Date:",
                             "01.02.2026"};
    // Lines end in CR LF, including the last one, matching what a save writes (see the
    // "Date:\r\n12.12.2026\r\n" tail checked below).
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

} // namespace

// Each test builds its own fixture, so no document, queue or recorded box carries over between
// tests.
class TestFile : public QObject {
    Q_OBJECT
private slots:
    void defaultExtension_data();
    void defaultExtension();
    void saveOnNewDocumentIsSaveAs();
    void saveWritesToItsFileWithoutQuestions();
    void saveAsReplaceNoAsksAgain();
    void saveAsReplaceYes();
    void saveAsHasCtrlShiftS();
    void saveWritesTextStillInTheEditor();
    void typingInAnEditorAsksBeforeReplacing_data();
    void typingInAnEditorAsksBeforeReplacing();
    void writeFailureKeepsNameAndClearsSaved();
    void saveQuestionCancelLeavesEverything_data();
    void saveQuestionCancelLeavesEverything();
    void saveQuestionYesSavesFirst();
    void newKeepsCommentsAndSavedFlag();
    void openAppliesExtension_data();
    void openAppliesExtension();
    void openReadFailure();
    void openIncompleteFileSaysWhatWasNotRead();
    void openSomethingThatIsNoFile_data();
    void openSomethingThatIsNoFile();
    void saveWithADateFormatTheFileCannotHold();
    void dropOpensThroughOpen();
    void infoDialog();
    void infoDialogCancelAfterEntering();
    void infoDialogOkByKeyboard();
};

// The rule these rows trace: a name is kept only if the character 14 from the end is a full stop,
// in any case. ".bcdefghijklmn" is 14 characters, so it is kept. ".bcdefghijklm" is 13 and
// ".configurations" is 15, so both get ".configuration" appended. So does any name shorter than 14
// characters.
void TestFile::defaultExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    QTest::newRow("no extension") << "/tmp/plant"
                                  << "/tmp/plant.configuration";
    QTest::newRow("own extension") << "/tmp/plant.configuration"
                                   << "/tmp/plant.configuration";
    QTest::newRow("upper case") << "/tmp/PLANT.CONFIGURATION"
                                << "/tmp/PLANT.CONFIGURATION";
    QTest::newRow("short extension") << "/tmp/plant.txt"
                                     << "/tmp/plant.txt.configuration";
    QTest::newRow("any 14-character tail with a full stop") << "/tmp/a.bcdefghijklmn"
                                                            << "/tmp/a.bcdefghijklmn";
    QTest::newRow("full stop 13 from the end") << "/tmp/a.bcdefghijklm"
                                               << "/tmp/a.bcdefghijklm.configuration";
    QTest::newRow("full stop 15 from the end") << "/tmp/a.configurations"
                                               << "/tmp/a.configurations.configuration";
    QTest::newRow("shorter than 14") << ".config"
                                     << ".config.configuration";
    QTest::newRow("exactly the extension") << ".configuration"
                                           << ".configuration";
}

void TestFile::defaultExtension()
{
    QFETCH(QString, chosen);
    QTEST(FileCommands::withDefaultExtension(chosen), "used");
}

// An untitled document makes Save run Save As. The chosen "first" gets the extension, and the
// dialog shows the filter text recorded here. The last-edited date is the scripted today in the
// scripted "dd.MM.yyyy" format, giving 12.12.2026, and that date is also the file's tail.
void TestFile::saveOnNewDocumentIsSaveAs()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    // The document is marked changed so that the save has something to clear.
    f.doc.markChanged();
    f.channels().setCell(ChCol::PhysId, 1, "NET1.A");
    f.platform.savePaths.enqueue(dir.filePath("first"));
    f.form1->Save1->trigger();
    const QString path = dir.filePath("first.configuration");
    QCOMPARE(
        f.platform.fileDialogs,
        QStringList {"save: Save Config-file As | Config files (*.configuration)|*.CONFIGURATION|All files (*.*)|*.*"});
    QVERIFY(QFile::exists(path));
    QVERIFY(f.doc.saved());
    QCOMPARE(f.doc.fileName(), path);
    QCOMPARE(shownTitle(*f.form1), "Harvex Configuration Program - NONE - \"" + path + "\"");
    QCOMPARE(f.doc.lastEdited(), QStringLiteral("12.12.2026"));
    QVERIFY(readAll(path).endsWith("Date:\r\n12.12.2026\r\n"));
}

// A document that has a name is written straight to it, with no file dialog or box, replacing the
// old content.
void TestFile::saveWritesToItsFileWithoutQuestions()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    // A name without the extension is kept as it is by Save.
    const QString path = dir.filePath("plain");
    writeFile(path, "old");
    f.doc.setFileName(path);
    f.doc.markChanged();
    f.form1->Save1->trigger();
    QVERIFY(f.platform.fileDialogs.isEmpty());
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(readAll(path).startsWith("----------\r\nInActive\r\n"));
    QVERIFY(f.doc.saved());
    // The title still has no datalogger or file part.
    QCOMPARE(shownTitle(*f.form1), QStringLiteral("Harvex Configuration Program")); // Save leaves the title
}

// The two save paths are taken in order. "plant" becomes plant.configuration, which already
// exists. No to the replace question opens the dialog again, and the empty second path cancels.
// The existing file is untouched, and the document stays unsaved and untitled.
void TestFile::saveAsReplaceNoAsksAgain()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    const QString existing = dir.filePath("plant.configuration");
    writeFile(existing, "keep me");
    f.doc.markChanged();
    f.platform.savePaths.enqueue(dir.filePath("plant"));
    f.platform.answers.enqueue(Answer::No);
    f.platform.savePaths.enqueue(QString()); // the second dialog is cancelled
    f.form1->SaveAs1->trigger();
    QCOMPARE(f.platform.fileDialogs.size(), 2);
    QCOMPARE(f.platform.texts(), QStringList {"File already exist! Replace?"});
    QCOMPARE(f.platform.boxes.first().kind, QStringLiteral("warningYesNo"));
    QCOMPARE(readAll(existing), QByteArray("keep me"));
    QVERIFY(!f.doc.saved());
    QCOMPARE(f.doc.fileName(), DocText::Untitled);
}

// Yes to the replace question overwrites the file, and the document takes its name.
void TestFile::saveAsReplaceYes()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    const QString existing = dir.filePath("plant.configuration");
    writeFile(existing, "old");
    f.platform.savePaths.enqueue(existing);
    f.platform.answers.enqueue(Answer::Yes);
    f.form1->SaveAs1->trigger();
    QVERIFY(readAll(existing).startsWith("----------"));
    QCOMPARE(f.doc.fileName(), existing);
}

// The shortcut is pressed on the focused grid, not on the action. The recorded save dialog shows
// that the key reached Save As.
void TestFile::saveAsHasCtrlShiftS()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    QCOMPARE(f.form1->SaveAs1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.platform.fileDialogs, QStringList {"save: Save Config-file As | " + FileCommands::Filter});
}

// The editor still holds "typed" uncommitted when Save runs. The save commits it first, so it is
// both the table's cell and the last field of row 2 before the end marker. It also closes the
// editor.
void TestFile::saveWritesTextStillInTheEditor()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    QVERIFY(f.show());
    const QString path = dir.filePath("plant.configuration");
    f.doc.setFileName(path);
    f.fillPhysIds(2);
    QLineEdit *editor = f.openEditorByClick(f.grid(), ChCol::Comments, 2);
    QVERIFY(editor);
    QTest::keyClicks(editor, "typed");
    f.form1->Save1->trigger();
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(readAll(path).contains("\r\ntyped\r\nEndOfChannelOverview\r\n"));
    QCOMPARE(f.channels().cell(ChCol::Comments, 2), QStringLiteral("typed"));
    QVERIFY(!f.grid()->editorOpen());
    QVERIFY(f.doc.saved());
}

// Each row runs one replacing command while an editor holds typed text. "close" closes the main
// window instead of triggering an action.
void TestFile::typingInAnEditorAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("command"); // an action, or "close"
    QTest::addColumn<bool>("filters");    // the editor is in the filter table
    QTest::newRow("New, channel table") << "New1" << false;
    QTest::newRow("Open, filter table") << "Open1" << true;
    QTest::newRow("closing the window, channel table") << "close" << false;
}

// The editor was opened by a click on the current cell, so no key reached
// the grid: the keys typed into the editor still count as changes, and the
// text is in the table when the command asks.
void TestFile::typingInAnEditorAsksBeforeReplacing()
{
    QFETCH(QString, command);
    QFETCH(bool, filters);
    MainWindowFixture f;
    QVERIFY(f.show());
    // The filter table is on page 1 of the page control. Its focus arrives only after the page
    // switch, hence the waiting check.
    GridView *grid = filters ? f.form1->StringGrid3 : f.grid();
    const int col = filters ? int(FiCol::SampleTime) : int(ChCol::Comments);
    if (filters) {
        f.form1->PageControl1->setCurrentIndex(1);
        QTRY_VERIFY(grid->hasFocus());
    }
    // Marking the document saved first lets the test see that typing alone clears the flag.
    f.doc.setSaved(true);
    QLineEdit *editor = f.openEditorByClick(grid, col, 1);
    QVERIFY(editor);
    QVERIFY(f.doc.saved()); // opening the editor is no change
    // Selecting all first makes the typed "7" replace the cell's text rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    QVERIFY(!f.doc.saved());
    // Cancel stops the command. No file dialog opens, the window stays open, and the typed value
    // is already in the table.
    f.platform.answers.enqueue(Answer::Cancel);
    if (command == "close")
        f.form1->close();
    else
        f.form1->findChild<QAction *>(command)->trigger();
    QCOMPARE(f.platform.texts(), QStringList {SaveQ});
    QVERIFY(f.platform.fileDialogs.isEmpty());
    QVERIFY(f.form1->isVisible());
    QCOMPARE(grid->table()->cell(col, 1), QStringLiteral("7"));
}

// The directories in the path do not exist, so the write fails. The title is rebuilt first so that
// the captured title includes the name.
void TestFile::writeFailureKeepsNameAndClearsSaved()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    f.doc.setFileName(dir.filePath("gone/sub/x.configuration"));
    f.doc.rebuildTitle();
    const QString title = titleText(*f.form1);
    f.form1->Save1->trigger();
    QCOMPARE(f.platform.texts("error").size(), 1);
    QVERIFY(!f.doc.saved());
    QCOMPARE(f.doc.fileName(), dir.filePath("gone/sub/x.configuration"));
    // Save As to an unwritable place: name and title stay as they were.
    f.platform.savePaths.enqueue(dir.filePath("gone/y"));
    f.form1->SaveAs1->trigger();
    QCOMPARE(f.platform.texts("error").size(), 2);
    QCOMPARE(f.doc.fileName(), dir.filePath("gone/sub/x.configuration"));
    QCOMPARE(titleText(*f.form1), title);
    QVERIFY(!f.doc.saved());
}

// New and Open both ask the save question before doing anything else.
void TestFile::saveQuestionCancelLeavesEverything_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << "New1";
    QTest::newRow("Open") << "Open1";
}

void TestFile::saveQuestionCancelLeavesEverything()
{
    QFETCH(QString, command);
    MainWindowFixture f;
    f.fillPhysIds(3);
    f.doc.setFileName("/somewhere/plant.configuration");
    f.doc.markChanged();
    f.platform.answers.enqueue(Answer::Cancel);
    // The queued open path is never taken. The empty list of file dialogs proves that Open stopped
    // at Cancel.
    f.platform.openPaths.enqueue("/never/asked");
    f.form1->findChild<QAction *>(command)->trigger();
    QCOMPARE(f.platform.texts(), QStringList {SaveQ});
    QCOMPARE(f.platform.boxes.first().kind, QStringLiteral("warningYesNoCancel"));
    QVERIFY(f.platform.fileDialogs.isEmpty());
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2", "r3"}));
    QCOMPARE(f.doc.fileName(), QStringLiteral("/somewhere/plant.configuration"));
    QVERIFY(!f.doc.saved());
}

// There are three rounds. The first is Yes with no save path queued, so New stops and the two rows
// stay. The second is Yes with a path, which writes before-new.configuration and then starts the
// new one-row configuration. The third is No, which starts anew without writing, so the folder
// still holds one file.
void TestFile::saveQuestionYesSavesFirst()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    f.fillPhysIds(2);
    f.doc.markChanged();
    // Yes: Save (no name yet: Save As); cancelling that dialog stops New.
    f.platform.answers.enqueue(Answer::Yes);
    f.form1->New1->trigger();
    QCOMPARE(f.channels().dataRowCount(), 2);
    // Yes and a path: saved, then the new configuration.
    f.platform.answers.enqueue(Answer::Yes);
    f.platform.savePaths.enqueue(dir.filePath("before-new"));
    f.form1->New1->trigger();
    QVERIFY(QFile::exists(dir.filePath("before-new.configuration")));
    QCOMPARE(f.channels().dataRowCount(), 1);
    QCOMPARE(f.doc.fileName(), DocText::Untitled);
    // No: goes on without saving.
    f.fillPhysIds(2);
    f.doc.markChanged();
    f.platform.answers.enqueue(Answer::No);
    f.form1->New1->trigger();
    QCOMPARE(f.channels().dataRowCount(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// New replaces the tables but keeps the comments, the datalogger name in the title and the unsaved
// flag. The filter column set to 300 goes back to 85.
void TestFile::newKeepsCommentsAndSavedFlag()
{
    MainWindowFixture f;
    f.doc.setComments({"keep"});
    f.doc.setDatalogger("NET1.HRV_Main");
    f.doc.filters().setColWidth(1, 300);
    f.doc.markChanged();
    f.platform.answers.enqueue(Answer::No);
    f.form1->New1->trigger();
    QCOMPARE(f.doc.comments(), QStringList {"keep"});
    QCOMPARE(f.form3->Memo1->toPlainText(), QStringLiteral("keep"));
    QVERIFY(!f.doc.saved());
    QCOMPARE(titleText(*f.form1), QStringLiteral("Harvex Configuration Program - NET1.HRV_Main - \"Untitled\""));
    QCOMPARE(f.form1->StringGrid3->columnWidth(1), 85);
    // Still asked at closing.
    QVERIFY(!f.form1->FormCloseQuery());
    QCOMPARE(f.platform.texts().last(), SaveQ);
}

// "opened" is the file name expected after the extension rule. "plant.txt" becomes
// plant.txt.configuration, which does not exist even though plant.txt does.
void TestFile::openAppliesExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // "" : the file does not exist
    QTest::newRow("name without extension") << "plant"
                                            << "plant.configuration";
    QTest::newRow("full name") << "plant.configuration"
                               << "plant.configuration";
    QTest::newRow("short extension gets it too") << "plant.txt"
                                                 << "";
    QTest::newRow("missing file") << "nothing"
                                  << "";
}

void TestFile::openAppliesExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    // Both files are written so that the extension rule, not the presence of a file, decides each
    // row.
    writeFile(dir.filePath("plant.configuration"), sampleFile());
    writeFile(dir.filePath("plant.txt"), sampleFile());
    MainWindowFixture f;
    f.fillPhysIds(2);
    f.doc.setComments({"before"});
    f.platform.openPaths.enqueue(dir.filePath(typed));
    f.form1->Open1->trigger();
    QCOMPARE(
        f.platform.fileDialogs,
        QStringList {"open: Open Config-file | Config files (*.configuration)|*.CONFIGURATION|All files (*.*)|*.*"});
    // The error names the path with the extension appended. Tables, comments and name stay as they
    // were.
    if (opened.isEmpty()) {
        const QString path = FileCommands::withDefaultExtension(dir.filePath(typed));
        QCOMPARE(f.platform.texts("error"), QStringList {"The file does not exist! - " + path});
        QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2"}));
        QCOMPARE(f.doc.comments(), QStringList {"before"});
        QCOMPARE(f.doc.fileName(), DocText::Untitled);
        return;
    }
    // A successful Open replaces the channels and comments and takes the file's name. It leaves
    // the document saved, and the info dialog's fields follow.
    const QString path = dir.filePath(opened);
    QVERIFY(f.platform.boxes.isEmpty());
    QCOMPARE(f.column(ChCol::PhysId), QStringList {"NET1.PLC_Boiler.Temperature"});
    QCOMPARE(f.doc.comments(), QStringList {"from the file"});
    QCOMPARE(f.doc.fileName(), path);
    QVERIFY(f.doc.saved());
    QCOMPARE(shownTitle(*f.form1), "Harvex Configuration Program - NONE - \"" + path + "\"");
    QCOMPARE(f.form3->Edit1->text(), path);
    QCOMPARE(f.form3->Memo1->toPlainText(), QStringLiteral("from the file"));
}

// The file has a channel record, then "EndOfFilters" with no filter section. Open reports one
// error. The channel table already holds the file's row, while the comments and the Untitled name
// are kept and the title shows the path.
void TestFile::openReadFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.configuration");
    // Channel records but no filter record.
    writeFile(path,
              "----------\r\nActive\r\nNET1.A\r\n0\r\nDefault filter\r\n\r\nEndOfChannelOverview\r\nEndOfFilters\r\n");
    MainWindowFixture f;
    f.doc.setComments({"previous"});
    f.platform.openPaths.enqueue(path);
    f.form1->Open1->trigger();
    QCOMPARE(f.platform.texts("error").size(), 1);
    QCOMPARE(f.doc.fileName(), DocText::Untitled);
    QCOMPARE(titleText(*f.form1), "Harvex Configuration Program - NONE - \"" + path + "\"");
    QCOMPARE(f.column(ChCol::PhysId), QStringList {"NET1.A"});
    QCOMPARE(f.doc.comments(), QStringList {"previous"});
    // The half-replaced document is no file's content: it counts as changed.
    QVERIFY(!f.doc.saved());
    // Save asks for a name instead of overwriting the broken file, and the
    // document without a filter row, which no file could bring back, is not written.
    const QString copy = dir.filePath("copy.configuration");
    // Save has no name to write to, so it opens Save As. The document without a filter row is then
    // refused with a second error, and no copy is created.
    f.platform.savePaths.enqueue(copy);
    f.form1->Save1->trigger();
    QCOMPARE(f.platform.fileDialogs.last().left(5), QStringLiteral("save:"));
    QCOMPARE(f.platform.texts("error").size(), 2);
    QVERIFY2(f.platform.texts("error").last().contains("the filter table has no rows"),
             qPrintable(f.platform.texts("error").last()));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!f.doc.saved());
}

// The cut keeps the 8 characters "from the" of the comment line, so the file ends inside the
// comments.
void TestFile::openIncompleteFileSaysWhatWasNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.configuration");
    // Cut short inside the comments: no "EndOfComments", no "Date:".
    const QByteArray whole = sampleFile();
    writeFile(path, whole.left(whole.indexOf("from the file") + 8));
    MainWindowFixture f;
    f.platform.openPaths.enqueue(path);
    f.form1->Open1->trigger();
    const QStringList errors = f.platform.texts("error");
    QCOMPARE(errors.size(), 1);
    // The single error starts with the quoted path and names both parts that were not read.
    QVERIFY2(errors[0].startsWith("\"" + path + "\": The file is incomplete"), qPrintable(errors[0]));
    QVERIFY(errors[0].contains("its comments were not read") && errors[0].contains("its date was not read"));
    // What Open reads of such a file is kept; the document is marked changed.
    QCOMPARE(f.column(ChCol::PhysId), QStringList {"NET1.PLC_Boiler.Temperature"});
    // The comments stay empty, but the name is the file's. The document is unsaved, so closing
    // asks the save question again.
    QCOMPARE(f.doc.comments(), QStringList());
    QCOMPARE(f.doc.lastEdited(), QStringLiteral("----------"));
    QCOMPARE(f.doc.fileName(), path);
    QVERIFY(!f.doc.saved());
    QVERIFY(!f.form1->FormCloseQuery());
    QCOMPARE(f.platform.texts().last(), SaveQ);
}

// Each row creates a non-regular file under the configuration name. "what" is how the error text
// describes it.
void TestFile::openSomethingThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("folder") << "folder"
                            << "a folder";
    QTest::newRow("FIFO") << "fifo"
                          << "a FIFO (named pipe)";
}

void TestFile::openSomethingThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.configuration");
    // mkfifo creates a named pipe readable and writable only by the owner. Open must refuse it
    // without reading from it.
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    MainWindowFixture f;
    f.fillPhysIds(2);
    f.platform.openPaths.enqueue(path);
    f.form1->Open1->trigger();
    QCOMPARE(f.platform.texts("error"), QStringList {"\"" + path + "\" is " + what + ", not a configuration file."});
    QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2"}));
    QCOMPARE(f.doc.fileName(), DocText::Untitled);
    // Save As over it replaces nothing.
    f.platform.savePaths.enqueue(path);
    f.platform.answers.enqueue(Answer::Yes);
    f.form1->SaveAs1->trigger();
    QCOMPARE(f.platform.texts("error").size(), 2);
    QCOMPARE(f.platform.texts("error").last(),
             "Cannot write the file \"" + path + "\": it is " + what + ", not a file.");
    QVERIFY(!QFileInfo(path).isFile());
}

// The scripted date format contains a quoted Cyrillic letter. Saving shows no box, and both the
// file and the last-edited date hold "12.12.26" without the letter.
void TestFile::saveWithADateFormatTheFileCannotHold()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    f.platform.dateFormat = QString::fromUtf8("d.MM.yy '\u0433'."); // a Cyrillic letter in the format
    f.platform.savePaths.enqueue(dir.filePath("bg"));
    f.form1->SaveAs1->trigger();
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(f.doc.saved());
    QVERIFY(readAll(dir.filePath("bg.configuration")).endsWith("Date:\r\n12.12.26\r\n"));
    QCOMPARE(f.doc.lastEdited(), QStringLiteral("12.12.26"));
}

// The drop goes through Open. The save question is answered No, then the dropped file is read with
// no file dialog. The name is awaited because the drop completes through the event loop.
void TestFile::dropOpensThroughOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dropped.configuration");
    writeFile(path, sampleFile());
    MainWindowFixture f;
    QVERIFY(f.show());
    f.doc.markChanged();
    f.platform.answers.enqueue(Answer::No);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(f.form1.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(f.form1.get(), &drop);
    QTRY_COMPARE(f.doc.fileName(), path);
    QCOMPARE(f.platform.texts(), QStringList {SaveQ});
    QVERIFY(f.platform.fileDialogs.isEmpty());
    QCOMPARE(f.column(ChCol::PhysId), QStringList {"NET1.PLC_Boiler.Temperature"});
    // Other files are not taken.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &other, Qt::LeftButton, {});
    // The event starts unaccepted so that only the window's own handling could accept it.
    refused.setAccepted(false);
    QApplication::sendEvent(f.form1.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

// The info dialog has no close button and read-only name and date fields. The name field shows
// only the file name, without its folder. While the dialog is open the main window is disabled.
void TestFile::infoDialog()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm3 &d = *f.form3;
    QCOMPARE(d.windowTitle(), QStringLiteral("Config-file info"));
    QCOMPARE(d.size(), QSize(392, 305));
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!d.Edit1->isEnabled() && !d.Edit2->isEnabled());
    f.doc.setFileName("/data/plants/boiler.configuration");
    f.doc.setLastEdited("01.02.2026");
    f.doc.setComments({"one", "two"});
    f.form1->ConfigfileInfo1->trigger();
    QVERIFY(d.isVisible());
    QVERIFY(!f.form1->isEnabled());
    QCOMPARE(d.Edit1->text(), QStringLiteral("boiler.configuration"));
    QCOMPARE(d.Edit2->text(), QStringLiteral("01.02.2026"));
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("one\ntwo"));
    // Typing and OK keeps the comments.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QApplication::setActiveWindow(&d);
    d.Memo1->setFocus();
    d.Memo1->moveCursor(QTextCursor::End);
    // The new line is typed at the end of the text and becomes a third comment once OK is clicked.
    // The document then counts as changed.
    QTest::keyClick(d.Memo1, Qt::Key_Return);
    QTest::keyClicks(d.Memo1, "three");
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(f.doc.comments(), (QStringList {"one", "two", "three"}));
    QVERIFY(!f.doc.saved());
}

// Focusing the comment box marks the document changed before any key. The cursor sits at the
// start, so "typed" lands before "one". Cancel restores "one" in the document and the box, but the
// changed mark stays.
void TestFile::infoDialogCancelAfterEntering()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm3 &d = *f.form3;
    f.doc.setComments({"one"});
    f.form1->ConfigfileInfo1->trigger();
    QVERIFY(f.doc.saved()); // showing it is no change
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    d.Memo1->setFocus();
    QTRY_VERIFY(d.commentsTouched());
    QVERIFY(!f.doc.saved()); // entering counts as a change, even without typing
    QTest::keyClicks(d.Memo1, "typed");
    QCOMPARE(f.doc.comments(), QStringList {"typedone"});
    QTest::mouseClick(d.Button2, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(f.doc.comments(), QStringList {"one"});
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("one"));
    QVERIFY(!f.doc.saved());
}

// Tab leaves the comment box, so that OK can be reached without the mouse
// (Escape would undo what was typed).
void TestFile::infoDialogOkByKeyboard()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    TForm3 &d = *f.form3;
    f.doc.setComments({"one"});
    f.form1->ConfigfileInfo1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    d.Memo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), d.Memo1);
    d.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(d.Memo1, " two");
    QTest::keyClick(d.Memo1, Qt::Key_Tab);
    QCOMPARE(f.doc.comments(), QStringList {"one two"});
    QCOMPARE(QApplication::focusWidget(), d.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(f.doc.comments(), QStringList {"one two"});
}

// This test shows windows, so it needs a full GUI application, unlike the command-line test.
QTEST_MAIN(TestFile)
#include "tst_file.moc"
