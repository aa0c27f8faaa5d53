// Datalogger > Trend through the main window: samples from Load data and its
// refresh, the selected rows as lines, pause, zoom, the exports, and the
// rounded value in the "Value" cells' tooltips.
#include "mainwindow_fixture.h"

#include "core/user_numbers.h"
#include "dialogs/TrendWindow.h"
#include "widgets/TrendChart.h"
#include "widgets/ValueToolTipDelegate.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolTip>

using namespace hx;

namespace {

const QString Main = QStringLiteral("NET1.HRV_Main");
const QString Pressure = QStringLiteral("NET1.PLC_Pump.Pressure");
const QString Speed = QStringLiteral("NET1.PLC_Pump.Speed");

// Two channel rows (channels 10 and 11, which the demo datalogger does not
// sample, so that the values set here stay), both selected.
void setRows(MainWindowFixture &f)
{
    // The two channels appended below land on rows 1 and 2, which are the rows the selection below
    // covers, from column 0 to the last column.
    f.doc.setDatalogger(Main);
    f.doc.setCapacity(100);
    f.channels().setRowCountGrid(1);
    int n = 10;
    for (const QString &id : {Pressure, Speed}) {
        QStringList row(ChCol::Count);
        row[ChCol::Status] = QStringLiteral("Active");
        row[ChCol::PhysId] = id;
        row[ChCol::ChannelNo] = QString::number(n++);
        f.channels().appendRow(row);
    }
    f.channels().setSelection(0, 1, ChCol::Count - 1, 2);
}

// Writes the Value, Status and IdNo variables of one channel's LastValue.Std block on the fake
// network. For n = 10 the first path is NET1.HRV_Main.Channel_10.LastValue.Std.Value. A failed
// write is recorded as a test failure.
void setSample(MainWindowFixture &f, int n, double value, int status)
{
    const QString std = Main + QStringLiteral(".Channel_%1.LastValue.Std").arg(n);
    QVERIFY(f.network.setVariable(std + ".Value", value));
    QVERIFY(f.network.setVariable(std + ".Status", status));
    QVERIFY(f.network.setVariable(std + ".IdNo", 1));
}

// Gives the number of samples in each shown series, in series order, so {2, 2} means both lines
// hold two points.
QList<int> sampleCounts(const TrendChart *chart)
{
    QList<int> counts;
    for (const TrendChart::Series &s : chart->series())
        counts.append(s.samples.size());
    return counts;
}

} // namespace

class TestTrendWindow : public QObject {
    Q_OBJECT
private slots:
    void loadDataAndRefreshFeedTheLines();
    void pauseFreezesTheView();
    void zoomShowsTheLastMinutes();
    void exports();
    void valueToolTipIsRounded();
};

void TestTrendWindow::loadDataAndRefreshFeedTheLines()
{
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    // Trend must sit in the Datalogger menu. The '&' of its mnemonic is removed before the caption
    // is compared.
    QVERIFY(w.Datalogger1->actions().contains(w.Trend1));
    QCOMPARE(w.Trend1->text().remove(QLatin1Char('&')), QStringLiteral("Trend"));
    setRows(f);
    setSample(f, 10, 1.5, 0);
    setSample(f, 11, 20, 0);
    // The window is opened before any load, so it sees both loads that follow. Load data adds the
    // first sample of each line and the refresh tick adds the second, which gives the counts of
    // two checked below.
    w.Trend1->trigger();
    TrendWindow *trend = w.trendWindow();
    QVERIFY(trend->isVisible());
    QVERIFY(w.isEnabled()); // Load data stays at hand

    w.Loaddatafromdatalogger1->trigger();
    setSample(f, 10, 2.5, 0);
    setSample(f, 11, 21, 0x0001);
    // Calling the timer handler directly reads the values that were just set: 2.5 for channel 10,
    // and a nonzero status for channel 11.
    w.Timer4Timer(); // a refresh tick
    // Neither the load nor the tick may raise a message box.
    QVERIFY(f.platform.boxes.isEmpty());

    const TrendChart *chart = trend->chart();
    QCOMPARE(chart->series().size(), 2);
    QCOMPARE(chart->series()[0].name, Pressure);
    QCOMPARE(chart->series()[1].name, Speed);
    // Index 1 is the sample from the tick, so it must be 2.5 and not the 1.5 from the load.
    QCOMPARE(chart->series()[0].samples[1].value, 2.5);
    QVERIFY(chart->series()[1].samples[0].ok);
    QVERIFY(!chart->series()[1].samples[1].ok); // marked
    QCOMPARE(sampleCounts(chart), (QList<int> {2, 2}));

    // Another selection, other lines; the history keeps both.
    f.channels().setSelection(0, 2, ChCol::Count - 1, 2);
    // With only row 2 selected, only the Speed line is shown. The history is kept apart from the
    // shown series and still lists both channels.
    QCOMPARE(chart->series().size(), 1);
    QCOMPARE(chart->series()[0].name, Speed);
    QCOMPARE(trend->history().channels(), (QStringList {Pressure, Speed}));
}

void TestTrendWindow::pauseFreezesTheView()
{
    MainWindowFixture f;
    TForm1 &w = *f.form1;
    setRows(f);
    setSample(f, 10, 1.5, 0);
    setSample(f, 11, 20, 0);
    w.Trend1->trigger();
    TrendWindow *trend = w.trendWindow();
    w.Loaddatafromdatalogger1->trigger();
    // Pausing first and then loading again shows that the chart stops taking samples while the
    // history goes on collecting them.
    trend->setPaused(true);
    // This is the right edge of the view at the moment of the pause. An unpaused view would move
    // on with the clock.
    const qint64 frozenEnd = trend->chart()->toMs();
    // The short wait lets the clock advance, so a view that was not frozen would report a later
    // toMs.
    QTest::qWait(5);
    w.Loaddatafromdatalogger1->trigger();
    QCOMPARE(sampleCounts(trend->chart()), (QList<int> {1, 1}));
    QCOMPARE(trend->chart()->toMs(), frozenEnd);
    QCOMPARE(trend->history().samples(Pressure).size(), 2); // still collected
    trend->setPaused(false);
    // Unpausing brings in the sample that was collected during the pause, so each line goes from
    // one point to two.
    QCOMPARE(sampleCounts(trend->chart()), (QList<int> {2, 2}));
}

void TestTrendWindow::zoomShowsTheLastMinutes()
{
    MainWindowFixture f;
    setRows(f);
    f.form1->Trend1->trigger();
    TrendWindow *trend = f.form1->trendWindow();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int minutesAgo : {50, 5, 0})
        trend->history().add(Pressure, now - minutesAgo * 60000, minutesAgo, true);
    // Each case pairs a zoom width in minutes with the samples that fall inside it. One minute
    // holds only the newest sample, ten minutes adds the one from 5 minutes back, and sixty
    // minutes holds all three.
    const QList<std::pair<int, int>> cases {{1, 1}, {10, 2}, {60, 3}};
    for (const auto &[minutes, shown] : cases) {
        trend->setZoomMinutes(minutes);
        QCOMPARE(trend->zoomMinutes(), minutes);
        // The view spans exactly the zoom width. For 10 minutes that is 600000 ms.
        QCOMPARE(trend->chart()->toMs() - trend->chart()->fromMs(), qint64(minutes) * 60000);
        QCOMPARE(sampleCounts(trend->chart()), QList<int> {shown});
    }
}

void TestTrendWindow::exports()
{
    MainWindowFixture f;
    setRows(f);
    setSample(f, 10, 0.25, 0);
    setSample(f, 11, 7, 0x0002);
    f.form1->Trend1->trigger();
    TrendWindow *trend = f.form1->trendWindow();
    f.form1->Loaddatafromdatalogger1->trigger();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("trend.csv"));
    const QString png = dir.filePath(QStringLiteral("trend.png"));
    // The queued paths answer four save dialogs in order: the CSV file, the picture, a cancel
    // given as an empty path, and a file in a folder that does not exist.
    for (const QString &p : {csv, png, QString(), dir.filePath(QStringLiteral("missing/trend.csv"))})
        f.platform.savePaths.enqueue(p);

    QVERIFY(trend->exportCsv());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The lines are split on CRLF and empty pieces are dropped. That leaves the header plus one
    // row for each channel, since each channel holds one sample.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Time,PhysId,Value,Status"));
    QVERIFY(lines[1].endsWith(QStringLiteral(",NET1.PLC_Pump.Pressure,0.25,[Status OK.]")));
    // The status text contains a comma, so the whole field is quoted.
    QVERIFY(lines[2].endsWith(
        QStringLiteral(",NET1.PLC_Pump.Speed,7,\"[Soft warning, point data is valid with high or low warning.]\"")));

    QVERIFY(trend->exportPicture());
    QImage image(png);
    // The picture is saved at the chart widget's own size.
    QCOMPARE(image.size(), trend->chart()->size());

    QVERIFY(!trend->exportCsv()); // cancelled: nothing written, nothing said
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(!trend->exportCsv()); // a folder that is not there
    QCOMPARE(f.platform.boxes.size(), 1);
    QCOMPARE(f.platform.boxes[0].kind, QStringLiteral("error"));
    QVERIFY(f.platform.boxes[0].text.startsWith(QStringLiteral("Export trend data - Error - ")));
    // The first recorded dialog is the CSV save dialog, with its title and filter list in the
    // order the fake platform records them.
    QCOMPARE(f.platform.fileDialogs[0],
             QStringLiteral("save: Export trend data | CSV file (*.csv)|*.csv|All files (*.*)|*.*"));
}

void TestTrendWindow::valueToolTipIsRounded()
{
    MainWindowFixture f;
    // The window must be shown so the grid has geometry for cellCenter and for the help event.
    QVERIFY(f.show());
    setRows(f);
    // Both the stored text and the expected tooltip go through test::userNumbers, so the
    // comparison does not depend on the number format.
    f.channels().setCell(ChCol::Value, 1, test::userNumbers(QStringLiteral("86.5139430898376")));
    QVERIFY(qobject_cast<ValueToolTipDelegate *>(f.grid()->itemDelegateForColumn(ChCol::Value)));
    const QPoint at = f.cellCenter(ChCol::Value, 1);
    // This sends a tooltip help event at the cell centre with its global position, the way a hover
    // would reach the view.
    QHelpEvent help(QEvent::ToolTip, at, f.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.grid()->viewport(), &help);
    // The tooltip is rounded to four decimals: 86.5139430898376 becomes 86.5139.
    QCOMPARE(QToolTip::text(), test::userNumbers(QStringLiteral("86.5139")));
    // Only the tooltip is rounded. The cell keeps its full text.
    QCOMPARE(f.channels().cell(ChCol::Value, 1), test::userNumbers(QStringLiteral("86.5139430898376")));
}

QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
