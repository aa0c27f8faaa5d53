// Load data: the status word texts, the pass over the channel table, the
// failure message and the DataReady wait, against the simulated network.

#include "datalogger/core/LoadData.h"
#include "tst_readback_fixture.h"
#include "user_numbers.h"

using namespace hx;
using namespace hx::test;

Q_DECLARE_METATYPE(hx::StatusSeverity)

namespace {

// The bit texts are joined with no separator in the expectations below, in the order
// decodeStatusWord writes them, so one list of texts can be concatenated to describe any word.
const QString Hard = QStringLiteral("[Hard warning, point data not valid.]");
const QString Soft = QStringLiteral("[Soft warning, point data is valid with high or low warning.]");
const QString Condition = QStringLiteral("[Condition warning, point data valid.]");
const QString ConditionAction = QStringLiteral("[Condition action, on start IdNo = + 1.]");
const QString ThresholdAction = QStringLiteral("[Threshold action, on start IdNo = + 1.]");
const QString EnableAction = QStringLiteral("[Enable action, on start IdNo = + 1.]");

// Only channels 0 and 2 get a collect variable, so channel 1 has no entry on the simulated
// network.
const QString Configured = QStringLiteral(R"([
  { "channel": 0, "collect": "NET1.PLC_Pump.Pressure" },
  { "channel": 2, "collect": "NET1.PLC_Pump.Speed" } ])");

// QVERIFY inside a void helper returns only from the helper, so a failed write marks the test
// failed but the calling test goes on.
void setSample(Plant &plant, int n, double value, int status, int idNo)
{
    QVERIFY(plant.net.setVariable(ch(n, QStringLiteral(".LastValue.Std.Value")), value));
    QVERIFY(plant.net.setVariable(ch(n, QStringLiteral(".LastValue.Std.Status")), status));
    QVERIFY(plant.net.setVariable(ch(n, QStringLiteral(".LastValue.Std.IdNo")), idNo));
}

// Channel rows with the given channel numbers; read columns hold "old".
void setRows(ConfigDocument &doc, const QStringList &numbers)
{
    TextTable &t = doc.channels();
    // One row is kept before the appended ones, so the first channel row is row 1, which is where
    // readCells starts in the tests.
    t.setRowCountGrid(1);
    for (const QString &n : numbers) {
        // Every column starts as "old", so a test can tell each cell a load wrote from each cell
        // it left alone.
        QStringList row(ChCol::Count, QStringLiteral("old"));
        row[ChCol::ChannelNo] = n;
        t.appendRow(row);
    }
}

QStringList readCells(const TextTable &t, int r)
{
    // These are the four columns a load writes: Timer, Value, SampleStatus and IdNo, in that
    // order.
    return {t.cell(ChCol::Timer, r), t.cell(ChCol::Value, r), t.cell(ChCol::SampleStatus, r), t.cell(ChCol::IdNo, r)};
}

} // namespace

class LoadDataTest : public QObject {
    Q_OBJECT

private slots:
    void statusWord_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StatusSeverity>("severity");
        QTest::newRow("0") << qint64(0) << QStringLiteral("[Status OK.]") << StatusSeverity::Ok;
        // Two bits give both texts in order, and the severity is the worse of the two, Hard.
        QTest::newRow("0x0003") << qint64(0x0003) << Hard + Soft << StatusSeverity::Hard;
        // The compress bit has a text but raises no severity, so the word counts as neither OK nor
        // a warning.
        QTest::newRow("0x8000") << qint64(0x8000) << QStringLiteral("[Compress enabled.]") << StatusSeverity::None;
        // These bits produce no text at all, and an empty text gives severity None in both
        // severity functions.
        QTest::newRow("0x0070 silent bits") << qint64(0x0070) << QString() << StatusSeverity::None;
        // The condition warning makes the word a Warning, and the two action texts after it do not
        // change the severity.
        QTest::newRow("0x0504") << qint64(0x0504) << Condition + ConditionAction + QStringLiteral("[HeartBeat action.]")
                                << StatusSeverity::Warning;
        // Five hex digits: the first four, 0x1234, are decoded.
        QTest::newRow("0x12345") << qint64(0x12345) << Condition + ThresholdAction + EnableAction
                                 << StatusSeverity::Warning;
        // By the same rule 0x10000 is decoded as 0x1000, which yields only the enable action text
        // and no severity.
        QTest::newRow("0x10000") << qint64(0x10000) << EnableAction << StatusSeverity::None;
        // With every bit set, every text appears in order, and the severity is the worst one,
        // Hard.
        QTest::newRow("-1") << qint64(-1)
                            << Hard + Soft + Condition
                + QStringLiteral("[PC AQ warning.][Internal warning, see channel error code.]") + ConditionAction
                + ThresholdAction + QStringLiteral("[HeartBeat action.][Reset action, on start IdNo = + 1.]")
                + EnableAction + QStringLiteral("[Compress enabled.]")
                            << StatusSeverity::Hard;
    }
    void statusWord()
    {
        QFETCH(qint64, status);
        QFETCH(QString, text);
        QFETCH(StatusSeverity, severity);
        QCOMPARE(decodeStatusWord(status), text);
        QCOMPARE(statusSeverity(status), severity);
        // The severity must be recoverable from the decoded text alone and must match the one
        // computed from the number, for every row.
        QCOMPARE(statusSeverityOfText(text), severity);
    }

    // The colour of a status cell also follows its row: a channel that
    // takes no samples has no sample to judge, whatever the word says.
    void sampleStatusOfRow_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("channelStatus");
        QTest::addColumn<QString>("physId");
        QTest::addColumn<QString>("idNo");
        QTest::addColumn<StatusSeverity>("severity");
        const QString ok = QStringLiteral("[Status OK.]");
        const QString var = QStringLiteral("NET1.PLC_Pump.Pressure");
        // Severity follows the cell text only when the channel is Active, has a PhysId and has a
        // nonzero IdNo.
        QTest::newRow("sampled") << ok << "Active" << var << "12" << StatusSeverity::Ok;
        QTest::newRow("sampled, soft warning") << Soft << "Active" << var << "12" << StatusSeverity::Warning;
        QTest::newRow("inactive") << ok << "InActive" << var << "12" << StatusSeverity::Idle;
        // InActive gives Idle even when the cell holds a hard warning.
        QTest::newRow("inactive, hard warning") << Hard << "InActive" << var << "12" << StatusSeverity::Idle;
        QTest::newRow("no variable") << ok << "Active"
                                     << ""
                                     << "12" << StatusSeverity::Idle;
        // An IdNo of "0" means no sample has been taken yet, so the row is Idle even though it is
        // Active with a variable.
        QTest::newRow("not sampled yet") << ok << "Active" << var << "0" << StatusSeverity::Idle;
        // An empty cell gives None, which is different from the Idle of a loaded but unsampled
        // row.
        QTest::newRow("not loaded") << ""
                                    << "InActive"
                                    << ""
                                    << "" << StatusSeverity::None;
    }
    void sampleStatusOfRow()
    {
        QFETCH(QString, cell);
        QFETCH(QString, channelStatus);
        QFETCH(QString, physId);
        QFETCH(QString, idNo);
        // QTEST compares against the "severity" column directly, so that column needs no QFETCH.
        QTEST(sampleStatusSeverity(cell, channelStatus, physId, idNo), "severity");
    }

    // Rows are read down to the first row without a channel number.
    void readsRowsUntilNoChannelNumber()
    {
        Plant plant(Configured, 4);
        plant.doc.setDatalogger(DL);
        // The document is marked saved first, so the check at the end shows that loading values
        // does not mark it modified.
        plant.doc.setSaved(true);
        setSample(plant, 2, 4.5, 0x0003, 17);
        setSample(plant, 0, 1, 0, 2);
        // The third row has no channel number, so reading stops there, and the fourth row (channel
        // 1) keeps its "old" cells.
        setRows(plant.doc, {"2", "0", "", "1"});
        QVERIFY(loadData(*plant.env));

        const TextTable &t = plant.doc.channels();
        QCOMPARE(readCells(t, 1), test::userNumbers({"0", "4.5", Hard + Soft, "17"}));
        // Channel 0 was given status 0 and IdNo 2, so it reads as OK, and its Timer cell is
        // written as "0".
        QCOMPARE(readCells(t, 2), (QStringList {"0", "1", "[Status OK.]", "2"}));
        QCOMPARE(readCells(t, 3), (QStringList {"old", "old", "old", "old"}));
        QCOMPARE(readCells(t, 4), (QStringList {"old", "old", "old", "old"}));
        // No call names Channel_1, which proves the fourth row was never read, not just read and
        // then thrown away.
        QVERIFY(plant.callsWith(QStringLiteral("Channel_1")).isEmpty());
        QVERIFY(plant.doc.saved());

        QCOMPARE(plant.progress.text, PanelText::Short);
        QCOMPARE(plant.progress.labels.first(), QStringLiteral("Load data from datalogger.....loading"));
        // When the load ends, the panel is hidden, no progress bar is left behind, DataReady has
        // been awaited once and no box was shown.
        QVERIFY(!plant.progress.visible);
        QVERIFY(!plant.progress.barExists);
        QCOMPARE(plant.callsWith(QStringLiteral("DataReady")).size(), 1);
        QVERIFY(plant.platform.boxes.isEmpty());
    }

    void noDataloggerMakesNoDeviceCall()
    {
        Plant plant(Configured, 4);
        setRows(plant.doc, {"0"});
        // Without a datalogger the load fails at once: one message, nothing sent to the network
        // and the panel never shown.
        QVERIFY(!loadData(*plant.env));
        QCOMPARE(plant.platform.texts(), QStringList {"Load data from datalogger - No controller seleceted!"});
        QVERIFY(plant.net.callLog().isEmpty());
        QCOMPARE(plant.progress.shows, 0);
    }

    void emptyTableStillWaitsForDataReady()
    {
        // No rows are set, so the channel table is empty: nothing is read, yet the panel is shown
        // once and DataReady is still awaited.
        Plant plant(Configured, 4);
        plant.doc.setDatalogger(DL);
        QVERIFY(loadData(*plant.env));
        QCOMPARE(plant.progress.shows, 1);
        QVERIFY(!plant.progress.visible);
        QVERIFY(plant.callsWith(QStringLiteral("Channel_")).isEmpty());
        QCOMPARE(plant.callsWith(QStringLiteral("DataReady")).size(), 1);
    }

    // The message names no PhysId; rows read before keep their new values,
    // later rows their old ones, and the DataReady wait still runs.
    void failureKeepsRowsRead()
    {
        Plant plant(Configured, 4);
        plant.doc.setDatalogger(DL);
        setSample(plant, 2, 4.5, 0x8000, 17);
        setRows(plant.doc, {"2", "0", "1"});
        // Only DoRead calls on channel 0's LastValue.Std fail, so row 1 (channel 2) is read first
        // and row 2 fails.
        plant.net.failPath(ch(0, QStringLiteral(".LastValue.Std")), QStringLiteral("Line down"),
                           QStringLiteral("DoRead"));
        // The value starts at -1, so the check below shows that loadData wrote the count even
        // though it failed.
        int rowsRead = -1;
        QVERIFY(!loadData(*plant.env, &rowsRead));
        QCOMPARE(rowsRead, 1); // only row 1 holds values of this pass
        QCOMPARE(plant.platform.texts(QStringLiteral("error")),
                 QStringList {"Load data from datalogger - Error - Line down"});
        const TextTable &t = plant.doc.channels();
        QCOMPARE(readCells(t, 1), test::userNumbers({"0", "4.5", "[Compress enabled.]", "17"}));
        QCOMPARE(readCells(t, 3), (QStringList {"old", "old", "old", "old"}));
        QVERIFY(!plant.progress.visible);
        QVERIFY(!plant.progress.barExists);
        QCOMPARE(plant.callsWith(QStringLiteral("DataReady")).size(), 1);
    }

    // DataReady is polled every 10 ms with the panel and its Cancel shown;
    // Cancel ends the wait with a message.
    void dataReadyWait_data()
    {
        QTest::addColumn<int>("notReady");
        QTest::addColumn<int>("cancelAfter");
        QTest::addColumn<qint64>("slept");
        QTest::addColumn<QStringList>("boxes");
        // DataReady reports not ready three times, so three 10 ms sleeps add up to 30 ms before it
        // succeeds, and no box is shown.
        QTest::newRow("ready after three polls") << 3 << 0 << qint64(30) << QStringList();
        // DataReady would stay not ready for 1000 polls, but Cancel comes during the second sleep,
        // so only 20 ms pass and the cancel message is shown.
        QTest::newRow("cancelled") << 1000 << 2 << qint64(20)
                                   << QStringList {"Load data from datalogger - Error - Cancelled by the user."};
    }
    void dataReadyWait()
    {
        QFETCH(int, notReady);
        QFETCH(int, cancelAfter);
        QFETCH(qint64, slept);
        QFETCH(QStringList, boxes);
        Plant plant(Configured, 4);
        plant.doc.setDatalogger(DL);
        setRows(plant.doc, {"0"});
        plant.net.delayDataReady(notReady);
        // The hook runs inside every sleep; when cancelAfter is 0 it never cancels.
        plant.platform.onSleep = [&](int) {
            if (cancelAfter && plant.platform.sleepCalls == cancelAfter)
                plant.device->waiter().requestCancel();
        };
        // loadData succeeds exactly when the row expects no message box.
        QCOMPARE(loadData(*plant.env), boxes.isEmpty());
        QCOMPARE(plant.platform.sleptMs, slept);
        QCOMPARE(plant.platform.texts(), boxes);
        QCOMPARE(plant.progress.labels.last(),
                 QStringLiteral("Load data from datalogger.....waiting for the datalogger"));
        QVERIFY(!plant.progress.visible);
        // The cancel request is cleared once the wait ends, so a later wait on the same device
        // does not stop at once.
        QVERIFY(!plant.device->waiter().cancelRequested());
    }
};

// The test runs without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(LoadDataTest)
#include "tst_loaddata.moc"
