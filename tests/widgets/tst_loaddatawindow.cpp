// Load data through the main window: the cells it fills, the colours of the
// "Sample status" cells as painted, and the repeating refresh with its stop
// at the first error.
#include "mainwindow_fixture.h"

#include "widgets/StatusColourDelegate.h"
#include "core/user_numbers.h"

#include <QActionGroup>
#include <QMenu>

using namespace hx;

namespace {

// Status texts the load writes; several warning bits give their texts joined, as in Hard +
// Condition below.
const QString Main = QStringLiteral("NET1.HRV_Main");
const QString Hard = QStringLiteral("[Hard warning, point data not valid.]");
const QString Soft = QStringLiteral("[Soft warning, point data is valid with high or low warning.]");
const QString Condition = QStringLiteral("[Condition warning, point data valid.]");

// Active channel rows with these channel numbers for the demo's main
// datalogger.
void setRows(MainWindowFixture &f, const QStringList &numbers)
{
    // Targets the main datalogger with room for 100 channels, so a capacity check cannot
    // interfere.
    f.doc.setDatalogger(Main);
    f.doc.setCapacity(100);
    // Keeps only title row 0 before appending, so data row i gets numbers[i - 1].
    f.channels().setRowCountGrid(1);
    for (const QString &n : numbers) {
        QStringList row(ChCol::Count);
        // The status and physID cells are set so that every appended row is one the load reads.
        row[ChCol::Status] = QStringLiteral("Active");
        row[ChCol::PhysId] = QStringLiteral("NET1.PLC_Boiler.Temperature");
        row[ChCol::ChannelNo] = n;
        f.channels().appendRow(row);
    }
}

void setSample(MainWindowFixture &f, int n, double value, int status, int idNo)
{
    // Path of channel n's last standard sample; Value, Status and IdNo are set under it on the
    // fixture's network. A failing QVERIFY here returns only from this helper, not from the
    // calling test.
    const QString std = Main + QStringLiteral(".Channel_%1.LastValue.Std").arg(n);
    QVERIFY(f.network.setVariable(std + ".Value", value));
    QVERIFY(f.network.setVariable(std + ".Status", status));
    QVERIFY(f.network.setVariable(std + ".IdNo", idNo));
}

} // namespace

class TestLoadDataWindow : public QObject {
    Q_OBJECT
private slots:
    void fillsCellsAndColoursStatus();
    void sampledValuesMove();
    void refreshRepeatsWhileIdle();
    void refreshWaitsWhileBusy_data();
    void refreshWaitsWhileBusy();
    void refreshStopsAtFirstError();
};

void TestLoadDataWindow::fillsCellsAndColoursStatus()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Channels the datalogger does not sample keep the samples set here.
    setRows(f, {"10", "11", "12", "13", "14", "15", "16"});
    // Rows 1 to 4 get status words that the expected list below turns into OK, Soft, Hard plus
    // Condition, and an empty text.
    setSample(f, 10, 1.5, 0x0000, 7);
    setSample(f, 11, 2.5, 0x0002, 8);
    setSample(f, 12, 3.5, 0x0005, 9);
    setSample(f, 13, 4.5, 0x0070, 10);
    // No sample to judge: an inactive row, a row without a variable, a
    // channel that has not sampled yet (as after a master reset).
    setSample(f, 14, 5.5, 0x0000, 11);
    f.channels().setCell(ChCol::Status, 5, QStringLiteral("InActive"));
    setSample(f, 15, 6.5, 0x0001, 12);
    f.channels().setCell(ChCol::PhysId, 6, QString());
    setSample(f, 16, 0, 0x0000, 0);
    // The current cell is put on a column without a picker button before the load.
    f.grid()->setCell(ChCol::Comments, 1);
    // Shown by hand, so the load can be seen to hide it again.
    f.form1->Button4->show();

    f.form1->Loaddatafromdatalogger1->trigger();

    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(f.form1->Button4->isHidden());
    QVERIFY(!f.form1->progressPanel().panelVisible());
    QCOMPARE(f.column(ChCol::Value), test::userNumbers({"1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "0"}));
    // Row 7's IdNo 0 is the not-yet-sampled case: its values are still written, as 0.
    QCOMPARE(f.column(ChCol::IdNo), (QStringList {"7", "8", "9", "10", "11", "12", "0"}));
    // Row 4's status yields an empty text. Rows 5 to 7 still show a text as read, though they are
    // painted grey below.
    const QStringList status {"[Status OK.]", Soft, Hard + Condition, "", "[Status OK.]", Hard, "[Status OK.]"};
    QCOMPARE(f.column(ChCol::SampleStatus), status);
    // Loading sample data does not clear the saved flag.
    QVERIFY(f.doc.saved());

    // The cells as painted: the colour of the worst bit, grey where there is
    // no sample to judge, the text as read.
    f.grid()->resizeColumnToContents(ChCol::SampleStatus);
    const QImage image = f.grid()->viewport()->grab().toImage();
    const QColor idle = StatusColourDelegate::background(StatusSeverity::Idle);
    // The idle colour must be a valid grey, with equal red, green and blue.
    QVERIFY(idle.isValid() && idle.red() == idle.green() && idle.green() == idle.blue());
    // Expected background for rows 1 to 7. The invalid QColor for row 4 stands for the grid's
    // plain background, since an empty status is left unpainted.
    const QColor colours[] = {StatusColourDelegate::background(StatusSeverity::Ok),
                              StatusColourDelegate::background(StatusSeverity::Warning),
                              StatusColourDelegate::background(StatusSeverity::Hard),
                              QColor(),
                              idle,
                              idle,
                              idle};
    // A Comments cell gives the plain background, sampled 4 px right and 3 px down from the corner
    // to miss the grid lines.
    const QColor plain =
        image.pixelColor(f.grid()->visualRect(f.grid()->model()->index(4, ChCol::Comments)).topLeft() + QPoint(4, 3));
    // Model rows 1 to 7 are the seven appended rows, so both arrays are indexed r - 1.
    for (int r = 1; r <= 7; ++r) {
        const QModelIndex index = f.grid()->model()->index(r, ChCol::SampleStatus);
        QCOMPARE(index.data().toString(), status[r - 1]);
        const QColor painted = image.pixelColor(f.grid()->visualRect(index).topLeft() + QPoint(4, 3));
        // Row 4 (index 3) must match the plain background; every other row must match its severity
        // colour.
        QCOMPARE(painted, colours[r - 1].isValid() ? colours[r - 1] : plain);
    }
}

void TestLoadDataWindow::sampledValuesMove()
{
    MainWindowFixture f;
    setRows(f, {"0", "5"});
    f.form1->Loaddatafromdatalogger1->trigger();
    const QStringList ids = f.column(ChCol::IdNo);
    const QStringList values = f.column(ChCol::Value);
    // Both rows are filled without any setSample call, from what the network holds for channels 0
    // and 5.
    QVERIFY(!ids.contains(QString()) && !values.contains(QString()));

    // Two minutes later on the platform's clock, so the second load is expected to read different
    // IdNo and Value texts.
    f.platform.clockMs += 120000;
    f.form1->Loaddatafromdatalogger1->trigger();
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(f.column(ChCol::IdNo) != ids);
    QVERIFY(f.column(ChCol::Value) != values);
}

void TestLoadDataWindow::refreshRepeatsWhileIdle()
{
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    QCOMPARE(w.Refreshdataevery1->title().remove(QLatin1Char('&')),
             QStringLiteral("Refresh data every")); // '&': its mnemonic
    // The submenu sits in the Datalogger menu.
    QVERIFY(w.Datalogger1->actions().contains(w.Refreshdataevery1->menuAction()));
    // Refresh starts off, with Timer4 stopped.
    QVERIFY(w.Refreshoff1->isChecked());
    QVERIFY(!w.Timer4->isActive());
    setRows(f, {"0"});

    w.Refresh1s1->trigger();
    QVERIFY(w.Refresh1s1->isChecked());
    QVERIFY(w.Timer4->isActive());
    QCOMPARE(w.Timer4->interval(), 1000);
    // Waits up to 3 s for a tick of the 1 s timer to fill the IdNo cell.
    QTRY_VERIFY_WITH_TIMEOUT(!f.column(ChCol::IdNo).first().isEmpty(), 3000);

    // Choosing another rate only changes the interval of the running timer.
    w.Refresh10s1->trigger();
    QCOMPARE(w.Timer4->interval(), 10000);
    w.Refreshoff1->trigger();
    QVERIFY(!w.Timer4->isActive());
    QVERIFY(f.platform.boxes.isEmpty());
}

void TestLoadDataWindow::refreshWaitsWhileBusy_data()
{
    QTest::addColumn<QString>("busy");
    // One data row per kind of busy state; the name picks the branch below.
    for (const char *b :
         {"dialog open", "main window disabled", "channel picker open", "filter picker open", "operation running"})
        QTest::newRow(b) << QString::fromLatin1(b);
}

void TestLoadDataWindow::refreshWaitsWhileBusy()
{
    QFETCH(QString, busy);
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    setRows(f, {"0"});
    w.Refresh1s1->trigger();
    if (busy == "dialog open")
        w.ConfigfileInfo1->trigger();
    else if (busy == "main window disabled")
        w.setEnabled(false);
    else if (busy == "channel picker open")
        w.Panel1->show();
    else if (busy == "filter picker open")
        w.ListBox2->show();
    else
        w.progressPanel().showPanel();
    // Clears the log, so any network call made by the tick shows up.
    f.network.clearCallLog();

    // Calls the tick handler directly instead of waiting for the timer.
    w.Timer4Timer();
    // While busy, the tick makes no call and writes nothing, yet the timer keeps running, so
    // refreshing resumes once the window is idle.
    QVERIFY(f.network.callLog().isEmpty());
    QVERIFY(w.Timer4->isActive());
    QCOMPARE(f.column(ChCol::IdNo), QStringList {""});
}

void TestLoadDataWindow::refreshStopsAtFirstError()
{
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    setRows(f, {"0", "1"});
    // A 5 s rate, but ticks are driven by hand, so the timer never fires during the test.
    w.Refresh5s1->trigger();
    w.Timer4Timer();
    QVERIFY(f.platform.boxes.isEmpty());
    const QStringList ids = f.column(ChCol::IdNo);
    QVERIFY(!ids.contains(QString()));

    // From here on, reads under channel 1's SampleTimer path fail with "Bus timeout".
    f.network.failPath(Main + ".Channel_1.SampleTimer", QStringLiteral("Bus timeout"), QStringLiteral("Value"));
    // A minute later, so that row 1, read before the failure, gets a new IdNo.
    f.platform.clockMs += 60000;
    w.Timer4Timer();
    QCOMPARE(f.platform.texts("error"), QStringList {"Load data from datalogger - Error - Bus timeout"});
    // The error stops the timer and sets the menu back to off.
    QVERIFY(!w.Timer4->isActive());
    QVERIFY(w.Refreshoff1->isChecked());
    // The row read before the error has its new values, the other its old.
    QVERIFY(f.column(ChCol::IdNo).first() != ids.first());
    QCOMPARE(f.column(ChCol::IdNo).last(), ids.last());

    // A failing load started by hand also ends the refresh.
    w.Refresh1s1->trigger();
    // With the datalogger named NONE, the manual load fails before it reads anything.
    f.doc.setDatalogger(QStringLiteral("NONE"));
    w.Loaddatafromdatalogger1->trigger();
    QCOMPARE(f.platform.texts("error").last(), QStringLiteral("Load data from datalogger - No controller seleceted!"));
    QVERIFY(!w.Timer4->isActive());
    QVERIFY(w.Refreshoff1->isChecked());
}

QTEST_MAIN(TestLoadDataWindow)
#include "tst_loaddatawindow.moc"
