// The operation log as the main window writes it and shows it, and the
// status bar, on the demo network: NET2.HRV_Aux has eight channels and
// holds NET2.PLC_Cooling.ReturnTemp on channel 0.
#include "mainwindow_fixture.h"

#include "app/DataFolder.h"
#include "datalogger/core/OperationLog.h"
#include "dialogs/OperationLogWindow.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace hx;

namespace {

const QString Aux = QStringLiteral("NET2.HRV_Aux");
const QString Main = QStringLiteral("NET1.HRV_Main");
// Operation name the log records for the store action; the expected entries below are built from
// it.
const QString Store = QStringLiteral("Store configurations to datalogger");

// Main window fixture whose operation log lives in a fresh temporary folder, so each test reads
// back only the entries its own actions wrote.
struct LogFixture : MainWindowFixture {
    QTemporaryDir dir;
    LogFixture()
    {
        // The path is set before the window is shown, so every operation triggered after show()
        // writes to this temporary log.
        form1->setOperationLogPath(logPath());
        QVERIFY(show());
    }
    // The log sits in a "data" subfolder that does not exist yet;
    // unwritableLogIsToldOnceAndOperationsGoOn puts a plain file under that name instead.
    QString logPath() const { return dir.filePath("data/operations.jsonl"); }
    // Sets the document's datalogger, and the capacity of 8 matching its eight channels, directly
    // rather than through the selection dialog.
    void selectAux()
    {
        doc.setDatalogger(Aux);
        doc.setCapacity(8);
    }
    // Rebuilds the whole channel table: the title row first, then each given row padded with empty
    // cells up to ChCol::Count. A four-value row gets ChCol::Count - 4 empty cells. The row is
    // taken by value, so the caller's list is not padded.
    void setChannels(const QList<QStringList> &rows)
    {
        QVector<QStringList> all {ConfigDocument::channelTitles()};
        for (QStringList row : rows) {
            while (row.size() < ChCol::Count)
                row.append(QString());
            all.append(row);
        }
        doc.channels().replaceAll(all);
    }
    // "operation | datalogger | outcome[ | channel:PhysId:outcome,...]"
    QStringList entries() const
    {
        QStringList out;
        // A new OperationLog reads the file on each call, so the result holds everything the
        // window has written so far.
        for (const OperationLogEntry &e : OperationLog(logPath()).entries()) {
            QString line = e.operation + " | " + e.datalogger + " | " + e.outcome;
            QStringList channels;
            // Each channel object becomes "channel:physId:outcome", for example
            // "0:NET2.PLC_Cooling.ReturnTemp:reset". The channel goes through toVariant so that a
            // numeric 0 prints as "0".
            for (const QJsonValue &v : e.channels) {
                const QJsonObject o = v.toObject();
                channels << o["channel"].toVariant().toString() + ":" + o["physId"].toString() + ":"
                        + o["outcome"].toString();
            }
            // The channel part is added only when there is one, so entries such as "declined" end
            // after the outcome.
            if (!channels.isEmpty())
                line += " | " + channels.join(",");
            out << line;
        }
        return out;
    }
    // Runs Select Datalogger through the dialog: it types the name and clicks OK. If the dialog
    // stays open on the upload panel, the second click finishes the selection without loading a
    // table.
    void selectInDialog(const QString &datalogger)
    {
        form1->Selectcontroller1->trigger();
        form4->Edit1->setText(datalogger);
        QTest::mouseClick(form4->Button1, Qt::LeftButton);
        if (form4->isVisible() && form4->Panel1->isVisible())
            QTest::mouseClick(form4->Button3, Qt::LeftButton); // "Upload NONE"
    }
};

} // namespace

class TestOperationStatus : public QObject {
    Q_OBJECT
private slots:
    void entriesPerOperation_data();
    void entriesPerOperation();
    void unwritableLogIsToldOnceAndOperationsGoOn();
    void statusBarTellsTheState();
    void viewerNewestFirstFilteredAndExported();
    void dataFolderIsTheSameForEveryVersion_data();
    void dataFolderIsTheSameForEveryVersion();
};

// The scenario string drives entriesPerOperation. Its leading words pick the operation, trailing
// yes/no/invalid words queue answers, and a trailing " none" skips selecting Aux. The expected
// entries are in log order.
void TestOperationStatus::entriesPerOperation_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected");
    // Taking the reset gives two entries, the reset first. The store entry then lists channel 0
    // twice: FlowRate written and ReturnTemp reset.
    QTest::newRow("store, reset taken")
        << "store yes yes"
        << QStringList {"Reset unused channels | " + Aux + " | complete | 0:NET2.PLC_Cooling.ReturnTemp:reset",
                        Store + " | " + Aux
                            + " | complete | 0:NET2.PLC_Cooling.FlowRate:written,0:NET2.PLC_Cooling.ReturnTemp:reset"};
    // When the reset is declined, FlowRate is written on channel 1 and the store entry lists only
    // that channel.
    QTest::newRow("store, reset declined")
        << "store yes no"
        << QStringList {"Reset unused channels | " + Aux + " | declined",
                        Store + " | " + Aux + " | complete | 1:NET2.PLC_Cooling.FlowRate:written"};
    // A No to the first question cancels the store, so only the store entry appears. An invalid
    // table is logged as "not valid".
    QTest::newRow("store not confirmed") << "store no" << QStringList {Store + " | " + Aux + " | cancelled"};
    QTest::newRow("store, invalid table") << "store invalid" << QStringList {Store + " | " + Aux + " | not valid"};
    QTest::newRow("load data") << "load data" << QStringList {"Load data from datalogger | " + Aux + " | complete"};
    // Without a selected datalogger, the load is logged against NONE and does not complete.
    QTest::newRow("load data, none selected")
        << "load data none" << QStringList {"Load data from datalogger | NONE | not complete"};
    QTest::newRow("select, configurations found")
        << "select " + Aux << QStringList {"Select Datalogger | " + Aux + " | complete"};
    // A name that is not a datalogger is logged as typed, with the outcome "not a datalogger".
    QTest::newRow("select, not a datalogger")
        << "select NET2.PLC_Cooling.FlowRate"
        << QStringList {"Select Datalogger | NET2.PLC_Cooling.FlowRate | not a datalogger"};
    QTest::newRow("load configurations") << "load configurations"
                                         << QStringList {"Load configurations from datalogger | " + Aux
                                                         + " | complete"};
    QTest::newRow("master reset") << "master reset" << QStringList {"MasterReset | " + Aux + " | complete"};
}

void TestOperationStatus::entriesPerOperation()
{
    QFETCH(QString, scenario);
    LogFixture f;
    TForm1 &w = *f.form1;
    // Every scenario except those ending in " none" starts with Aux set on the document.
    if (!scenario.endsWith(" none"))
        f.selectAux();
    if (scenario.startsWith("store")) {
        // One active channel row. "invalid" gives it a filter name that is not in the filter
        // table.
        f.setChannels({{"Active", "NET2.PLC_Cooling.FlowRate", "0",
                        scenario.endsWith("invalid") ? "No such filter" : "Default filter"}});
        // The words after "store" queue one answer each, in order; "invalid" queues a Yes just as
        // "yes" does.
        for (const QString &a : scenario.split(' ').mid(1))
            if (a == "yes" || a == "no" || a == "invalid")
                f.platform.answers.enqueue(a == "no" ? Answer::No : Answer::Yes);
        w.Storedatatodatalogger1->trigger();
    } else if (scenario.startsWith("load data")) {
        w.Loaddatafromdatalogger1->trigger();
    } else if (scenario.startsWith("select ")) {
        // The select scenarios start from no datalogger, so the logged name comes only from the
        // dialog.
        f.doc.setDatalogger(DocText::NoDatalogger);
        f.selectInDialog(scenario.mid(7));
        // If the dialog is still open, for example back on the selection panel after a type error,
        // Cancel closes it.
        if (f.form4->isVisible())
            QTest::mouseClick(f.form4->Button2, Qt::LeftButton);
    } else if (scenario == "load configurations") {
        w.Loadconfigurationsfromdatalogger1->trigger();
        // The load opens the upload panel; Upload All Configurations plus OK performs the load.
        f.form4->RadioButton2->setChecked(true);
        QTest::mouseClick(f.form4->Button3, Qt::LeftButton);
    } else if (scenario == "master reset") {
        w.MasterReset1->trigger();
        // The text is typed into form6's field and confirmed with Return before Button3 is
        // clicked.
        QTest::keyClicks(f.form6->Edit1, QStringLiteral("Tarvu"));
        QTest::keyClick(f.form6->Edit1, Qt::Key_Return);
        QTest::mouseClick(f.form6->Button3, Qt::LeftButton);
    }
    QTEST(f.entries(), "expected");
}

void TestOperationStatus::unwritableLogIsToldOnceAndOperationsGoOn()
{
    LogFixture f;
    f.selectAux();
    // A plain file named "data" takes the place of the log's folder, so the log file cannot be
    // created.
    QFile blocker(f.dir.filePath("data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // the log's folder is a file
    blocker.close();
    // Two loads run, so the test can show the write failure is reported only once.
    for (int i = 0; i < 2; ++i)
        f.form1->Loaddatafromdatalogger1->trigger();
    QStringList told;
    for (const QString &t : f.platform.texts("error"))
        if (t.startsWith("The operation log cannot be written: "))
            told << t;
    // Only error boxes starting with the log's own message are counted.
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains("Operations go on"));
    // The log error is the only box of either load.
    QCOMPARE(f.platform.boxes.size(), 1);
    // The load still ran: the status bar shows a time for the last data instead of "none".
    QVERIFY(f.form1->StatusRefresh->text().contains("last data: ") && !f.form1->StatusRefresh->text().endsWith("none"));
}

void TestOperationStatus::statusBarTellsTheState()
{
    LogFixture f;
    TForm1 &w = *f.form1;
    QCOMPARE(w.StatusDatalogger->text(), QStringLiteral("Datalogger: none selected"));
    QCOMPARE(w.StatusProgram->text(), QStringLiteral("Program: unknown"));
    QCOMPARE(w.StatusRefresh->text(), QStringLiteral("Auto-refresh: off, last data: none"));
    QCOMPARE(w.StatusModified->text(), QStringLiteral("No unsaved changes"));
    // The server text comes only from the caller; the window shows it unchanged.
    w.setDeviceServerText(QStringLiteral("Device server: embedded simulator (demo network)"));
    QCOMPARE(w.StatusServer->text(), QStringLiteral("Device server: embedded simulator (demo network)"));

    f.selectInDialog(Aux);
    QCOMPARE(f.doc.datalogger(), Aux);
    // After the selection, the status bar names the datalogger with its channel count.
    QCOMPARE(w.StatusDatalogger->text(), "Datalogger: " + Aux + " (8 channels)");
    QCOMPARE(w.StatusProgram->text(), QStringLiteral("Program: running, ready"));
    // The title is recorded while saved, to compare against once the document is marked changed.
    const QString title = shownTitle(w);
    QVERIFY(!w.isWindowModified());

    // The marker follows the saved flag; the title text stays.
    f.doc.markChanged();
    QCOMPARE(w.StatusModified->text(), QStringLiteral("Modified"));
    QVERIFY(w.isWindowModified());
    QCOMPARE(shownTitle(w), title + "*");
    f.doc.setSaved(true);
    QCOMPARE(shownTitle(w), title);

    // Turning on auto-refresh changes the first half of the text; the last-data part stays "none"
    // until a load.
    w.Refresh5s1->trigger();
    QCOMPARE(w.StatusRefresh->text(), QStringLiteral("Auto-refresh: every 5 s, last data: none"));
    w.Loaddatafromdatalogger1->trigger();
    QVERIFY(!w.StatusRefresh->text().endsWith("none"));
    QVERIFY(w.StatusRefresh->text().startsWith("Auto-refresh: every 5 s, last data: "));

    // A datalogger whose program is not running is told so after the store
    // refused it.
    QVERIFY(f.network.setVariable(Aux + ".KVprogCh.ProgramStatus.State", 2));
    f.platform.answers.enqueue(Answer::Yes);
    w.Storedatatodatalogger1->trigger();
    QCOMPARE(f.platform.texts("error").last(), QStringLiteral("Harvex program must be running!"));
    QCOMPARE(w.StatusProgram->text(), QStringLiteral("Program: not running"));
}

void TestOperationStatus::viewerNewestFirstFilteredAndExported()
{
    LogFixture f;
    OperationLog log(f.logPath());
    int minute = 0;
    // A fixed date with the minute rising on each call stamps the three entries 10:00, 10:01 and
    // 10:02 at UTC+1, giving them a known order.
    log.setClock([&] { return QDateTime(QDate(2026, 5, 1), QTime(10, minute++), Qt::OffsetFromUTC, 3600); });
    log.append(Main, "MasterReset", "complete");
    // A row that got no channel is named by its row.
    log.append(
        Aux, Store, "not complete",
        QJsonArray {
            QJsonObject {{"row", 1}, {"physId", "NET2.PLC_Cooling.FlowRate"}, {"outcome", "not reached"}},
            QJsonObject {
                {"channel", 3}, {"physId", "NET2.PLC_Cooling.ReturnTemp"}, {"outcome", "failed"}, {"error", "gone"}}});
    log.append(Main, "Load data from datalogger", "complete");

    f.form1->Operationlog1->trigger();
    OperationLogWindow *v = f.form1->operationLogWindow();
    QVERIFY(v && v->isVisible());
    // The viewer leaves the main window enabled, unlike the modal dialogs.
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(v->LogTable->rowCount(), 3);
    // Newest first: row 0 is the last entry appended and row 2 the first.
    QCOMPARE(v->LogTable->item(0, 2)->text(), QStringLiteral("Load data from datalogger"));
    QCOMPARE(v->LogTable->item(2, 2)->text(), QStringLiteral("MasterReset"));
    // Column 4 sums up the channels: an object with only a row is named "row 1", one with a
    // channel by its number.
    QCOMPARE(v->LogTable->item(1, 4)->text(), QStringLiteral("row 1: not reached; 3: failed"));
    // One choice for all entries plus one per datalogger in the log.
    QCOMPARE(v->DataloggerFilter->count(), 3); // all, Aux, Main
    v->DataloggerFilter->setCurrentText(Main);
    // Filtering on Main leaves its two entries, still newest first.
    QCOMPARE(v->LogTable->rowCount(), 2);
    QCOMPARE(v->LogTable->item(1, 2)->text(), QStringLiteral("MasterReset"));

    // Export of what is shown, oldest first as in the log.
    const QString csv = f.dir.filePath("out.csv");
    const QString jsonl = f.dir.filePath("out.jsonl");
    // Each export click takes the next queued save path; the two paths differ only in their
    // extension.
    f.platform.savePaths.enqueue(csv);
    QTest::mouseClick(v->ExportButton, Qt::LeftButton);
    f.platform.savePaths.enqueue(jsonl);
    QTest::mouseClick(v->ExportButton, Qt::LeftButton);
    QFile c(csv), j(jsonl);
    QVERIFY(c.open(QIODevice::ReadOnly) && j.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = c.readAll().split('\n');
    // The file ends with a newline, so split gives an empty last element: title, two entries and
    // the empty end make 4.
    QCOMPARE(rows.size(), 4); // title, two entries, end
    QVERIFY(rows[1].contains("MasterReset") && rows[2].contains("Load data"));
    const QList<OperationLogEntry> all = log.entries();
    // The JSON lines export equals the log's own serialisation of entries 0 and 2, the Main ones,
    // in log order.
    QCOMPARE(j.readAll(), OperationLog::toJsonLines({all[0], all[2]}));
    QVERIFY(f.platform.boxes.isEmpty());

    // A new entry shows after Refresh; the filter stays.
    log.append(Main, "Select Datalogger", "complete");
    // Refresh rereads the log but keeps the filter, so the new Main entry shows on top.
    QTest::mouseClick(v->RefreshButton, Qt::LeftButton);
    QCOMPARE(v->DataloggerFilter->currentText(), Main);
    QCOMPARE(v->LogTable->item(0, 2)->text(), QStringLiteral("Select Datalogger"));
}

void TestOperationStatus::dataFolderIsTheSameForEveryVersion_data()
{
    // Each row sets up the folder named after the title and the folder shared by every version,
    // and gives the log text expected afterwards.
    QTest::addColumn<bool>("titledLog"); // a log in the folder named after the title
    QTest::addColumn<bool>("newFolder"); // the folder of every version exists
    QTest::addColumn<QString>("logText"); // what the log of the program then holds
    QTest::newRow("first start") << false << false << "";
    // Only the titled folder has a log: its text is expected in the shared folder afterwards.
    QTest::newRow("log of a build named after the title") << true << false << "titled";
    // Both folders exist: the shared folder's log is kept and the titled folder stays where it is.
    QTest::newRow("both: the folder of every version wins") << true << true << "current";
}

void TestOperationStatus::dataFolderIsTheSameForEveryVersion()
{
    QFETCH(bool, titledLog);
    QFETCH(bool, newFolder);
    QFETCH(QString, logText);
    QTemporaryDir dir;
    // Creates the folder with all its parents and writes the given text as its operations.jsonl.
    auto write = [](const QString &folder, const QByteArray &text) {
        QVERIFY(QDir().mkpath(folder));
        QFile f(folder + QStringLiteral("/operations.jsonl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QString titled = dir.filePath(QStringLiteral("HarvexConfig 1.0"));
    if (titledLog)
        write(titled, "titled");
    if (newFolder)
        write(dir.filePath(QStringLiteral("HarvexConfig")), "current");

    // Whatever the row, dataFolder answers with the HarvexConfig folder under the given base.
    const QString folder = dataFolder(dir.path());
    QCOMPARE(folder, dir.filePath(QStringLiteral("HarvexConfig")));
    QFile log(folder + QStringLiteral("/operations.jsonl"));
    // A log that cannot be opened counts as empty text, which matches the "first start" row.
    QCOMPARE(log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString(), logText);
    // The titled folder remains only when both existed; with the titled folder alone, it is gone
    // afterwards.
    QCOMPARE(QFileInfo::exists(titled), titledLog && newFolder);
    // An empty base path gives an empty folder.
    QCOMPARE(dataFolder(QString()), QString());
}

QTEST_MAIN(TestOperationStatus)
#include "tst_operationstatus.moc"
