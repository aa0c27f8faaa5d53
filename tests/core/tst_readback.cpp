// Reading configurations back: the channel reader, the three loaders and the
// upload choice, against the simulated network.

#include "datalogger/core/ReadBack.h"
#include "tst_readback_fixture.h"
#include "user_numbers.h"

using namespace hx;
using namespace hx::test;

namespace {

// Channel 0 and 2 share their filter settings, 1 is empty, 3 has a filter of
// its own, 4 holds a configuration with sampling switched off.
const QString Five = QStringLiteral(R"([
  { "channel": 0, "collect": "NET1.PLC_Pump.Pressure", "net": "0", "function": 1, "samplePreset": 5,
    "compressTolerance": 0.5, "heartBeatTime": 60, "heartBeat": true,
    "threshold": { "function": 2, "min": 0, "max": 6 } },
  { "channel": 2, "collect": "NET1.PLC_Pump.Speed", "net": "12 3", "function": 1, "samplePreset": 5,
    "compressTolerance": 0.5, "heartBeatTime": 60, "heartBeat": true,
    "threshold": { "function": 2, "min": 0, "max": 6 } },
  { "channel": 3, "collect": "NET2.PLC_Tank.Level", "net": "2", "function": 3, "samplePreset": 10,
    "condition": { "function": 1, "min": 1, "max": 2, "physId": "NET1.PLC_Pump.Running", "net": "0" } },
  { "channel": 4, "collect": "NET1.PLC_Pump.Pressure", "function": 0, "samplePreset": 5 }
])");

// Filter rows as the reader writes them (column 0, "Used", stays empty).
const QStringList PressureFilter {QString(), QString(), "5",        "Standard", "0.5", "Enabled", "60", "Over",
                                  "0",       "6",       "Disabled", "0",        "0",   "",        "0"};
// This is channel 3's settings in filter columns: sample preset 10, function 3 shown as "Optimise
// measured line", no threshold or heartbeat, and condition function 1 shown as "Outside" with min
// 1, max 2, and its variable and net.
const QStringList LevelFilter {
    QString(), QString(), "10", "Optimise measured line", "0", "Disabled", "60", "Disabled", "0", "0",
    "Outside", "1",       "2",  "NET1.PLC_Pump.Running",  "0"};
// The settings read for a channel without a configuration and for channel 4, whose sampling is
// off; both share one filter row.
const QStringList EmptyFilter {QString(), QString(), "5",        "Standard", "0", "Disabled", "60", "Disabled",
                               "0",       "0",       "Disabled", "0",        "0", "",         "0"};

// The row with its name, numbers in the user's locale.
QStringList named(QStringList row, const QString &name)
{
    // Numbers are converted to the user's locale first, so that the name set after it stays as
    // given.
    row = userNumbers(row);
    row[FiCol::Name] = name;
    return row;
}

// "status|physId|net|filter|channel no." of every channel row.
QStringList channelSummary(const TextTable &t)
{
    QStringList out;
    // Row 0 holds the titles, so data rows start at 1.
    for (int r = 1; r < t.rowCountGrid(); ++r)
        out << QStringList {t.cell(ChCol::Status, r), t.cell(ChCol::PhysId, r), t.cell(ChCol::Net, r),
                            t.cell(ChCol::Filter, r), t.cell(ChCol::ChannelNo, r)}
                   .join(QLatin1Char('|'));
    return out;
}

QStringList filterNames(const TextTable &t)
{
    QStringList out;
    for (int r = 1; r < t.rowCountGrid(); ++r)
        out << t.cell(FiCol::Name, r);
    return out;
}

// Runs the loader that matches the choice. None loads nothing and leaves the document as it is.
void loadWith(UploadChoice choice, Plant &plant, DeviceObjectServer &server)
{
    switch (choice) {
    case UploadChoice::AllChannels: loadAllChannels(server, plant.doc, DL, plant.progress); break;
    case UploadChoice::AllConfigurations: loadAllConfigurations(server, plant.doc, DL, plant.progress); break;
    case UploadChoice::EnabledConfigurations: loadEnabledConfigurations(server, plant.doc, DL, plant.progress); break;
    case UploadChoice::None: break;
    }
}

} // namespace

// Each case builds a Plant from the JSON of the five channels and calls the read-back functions
// against its server.
class ReadBackTest : public QObject {
    Q_OBJECT

private slots:
    // Every cell the reader fills, with the unconfigured channel's row and a
    // filter row shared by equal settings (also an empty channel's).
    void allChannelsFillsBothTables()
    {
        Plant plant(Five, 5);
        plant.doc.setCapacity(5);
        // A stale row in the table: the load must replace it rather than add to it.
        plant.doc.channels().appendRow({QStringLiteral("Active"), QStringLiteral("old")});
        auto server = plant.server();
        loadAllChannels(*server, plant.doc, DL, plant.progress);

        // Channels 0 and 2 have equal settings, so they share UnknownFilter1. Channel 1 is empty
        // and channel 4 has sampling off, so both are InActive on UnknownFilter2. Channel 1 gets
        // an empty PhysId and net "0".
        QCOMPARE(channelSummary(plant.doc.channels()),
                 (QStringList {"Active|NET1.PLC_Pump.Pressure|0|UnknownFilter1|0", "InActive||0|UnknownFilter2|1",
                               "Active|NET1.PLC_Pump.Speed|12 3|UnknownFilter1|2",
                               "Active|NET2.PLC_Tank.Level|2|UnknownFilter3|3",
                               "InActive|NET1.PLC_Pump.Pressure|0|UnknownFilter2|4"}));
        const TextTable &f = plant.doc.filters();
        QCOMPARE(f.rowCountGrid(), 5);
        // The default filter row stays first, and the new filters come after it in the order their
        // channels were read.
        QCOMPARE(f.rowCells(1), ConfigDocument::defaultFilterRow());
        QCOMPARE(f.rowCells(2), named(PressureFilter, QStringLiteral("UnknownFilter1")));
        QCOMPARE(f.rowCells(3), named(EmptyFilter, QStringLiteral("UnknownFilter2")));
        QCOMPARE(f.rowCells(4), named(LevelFilter, QStringLiteral("UnknownFilter3")));
        QVERIFY(!plant.progress.barExists);
        // One step plus one per channel of capacity 5. The bar is gone once the load ends.
        QCOMPARE(plant.progress.steps, 1 + 5);
    }

    // AllConfigurations skips the empty channel 1. EnabledConfigurations also skips channel 4.
    // Filter numbers follow the channels taken, so channel 3's filter is UnknownFilter2 in both.
    void loaderTakesItsChannels_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("channelNumbers");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("all configurations")
            << int(UploadChoice::AllConfigurations) << QStringList {"0", "2", "3", "4"}
            << QStringList {"Default filter", "UnknownFilter1", "UnknownFilter2", "UnknownFilter3"};
        QTest::newRow("enabled configurations")
            << int(UploadChoice::EnabledConfigurations) << QStringList {"0", "2", "3"}
            << QStringList {"Default filter", "UnknownFilter1", "UnknownFilter2"};
    }
    void loaderTakesItsChannels()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, channelNumbers);
        QFETCH(QStringList, filters);
        Plant plant(Five, 5);
        plant.doc.setCapacity(5);
        auto server = plant.server();
        loadWith(UploadChoice(choice), plant, *server);
        QStringList numbers;
        for (int r = 1; r < plant.doc.channels().rowCountGrid(); ++r)
            numbers << plant.doc.channels().cell(ChCol::ChannelNo, r);
        QCOMPARE(numbers, channelNumbers);
        QCOMPARE(filterNames(plant.doc.filters()), filters);
    }

    // With capacity 0 the tables shrink to the titles, one empty channel row and the default
    // filter, and nothing is read from the network.
    void capacityZeroLeavesOneEmptyRow()
    {
        Plant plant;
        plant.doc.setCapacity(0);
        plant.doc.channels().appendRow({QStringLiteral("Active"), QStringLiteral("old")});
        plant.doc.channels().setCell(ChCol::PhysId, 1, QStringLiteral("older"));
        auto server = plant.server();
        // The log is cleared after the server is set up, so only calls made by the load are
        // counted.
        plant.net.clearCallLog();
        loadAllChannels(*server, plant.doc, QStringLiteral("NET1.DL0"), plant.progress);
        QCOMPARE(plant.doc.channels().rowCountGrid(), 2);
        QCOMPARE(plant.doc.channels().rowCells(1), QStringList(ChCol::Count, QString()));
        QCOMPARE(filterNames(plant.doc.filters()), QStringList {"Default filter"});
        QVERIFY(plant.net.callLog().isEmpty());
    }

    // Filters already in the table: an equal one lends its name, and new
    // names skip every name present.
    void existingFiltersAreReusedAndSkipped()
    {
        // Existing filters: "UnknownFilter1" holds channel 3's settings but with sample time 99,
        // "Slow" equals channel 0's settings, and "UnknownFilter3" is the empty settings with
        // heartbeat 61. Only "Slow" is equal and reused. New names skip taken ones, which gives
        // UnknownFilter2 and UnknownFilter4.
        Plant plant(Five, 5);
        plant.doc.setCapacity(5);
        TextTable &f = plant.doc.filters();
        // Keeps only the title row, which drops the default filter.
        f.setRowCountGrid(1);
        f.appendRow(named(LevelFilter, QStringLiteral("UnknownFilter1")));
        f.setCell(FiCol::SampleTime, 1, QStringLiteral("99"));
        f.appendRow(named(PressureFilter, QStringLiteral("Slow")));
        f.appendRow(named(EmptyFilter, QStringLiteral("UnknownFilter3")));
        f.setCell(FiCol::HbSecs, 3, QStringLiteral("61"));
        auto server = plant.server();
        loadAllConfigurations(*server, plant.doc, DL, plant.progress);

        QCOMPARE(channelSummary(plant.doc.channels()),
                 (QStringList {"Active|NET1.PLC_Pump.Pressure|0|Slow|0", "Active|NET1.PLC_Pump.Speed|12 3|Slow|2",
                               "Active|NET2.PLC_Tank.Level|2|UnknownFilter2|3",
                               "InActive|NET1.PLC_Pump.Pressure|0|UnknownFilter4|4"}));
        QCOMPARE(filterNames(f),
                 (QStringList {"UnknownFilter1", "Slow", "UnknownFilter3", "UnknownFilter2", "UnknownFilter4"}));
    }

    // The net text of a node address, read up to the first "0" element.
    void netText_data()
    {
        // The ten NodeAddr elements are read in order and reading stops at the first 0. The
        // element before the 0 is the node, and the elements before it form the net: {5,31,0,9}
        // reads three and gives "5". A first 0 gives "0". Ten non-zero elements give nine net
        // numbers and the node.
        QTest::addColumn<QList<int>>("elements");
        QTest::addColumn<QString>("net");
        QTest::addColumn<int>("reads");
        QTest::newRow("local") << QList<int> {0, 5, 7} << QStringLiteral("0") << 1;
        QTest::newRow("one hop") << QList<int> {5, 31, 0, 9} << QStringLiteral("5") << 3;
        QTest::newRow("two hops") << QList<int> {12, 3, 7, 0} << QStringLiteral("12 3") << 4;
        QTest::newRow("node only") << QList<int> {31, 0, 4} << QString() << 2;
        QTest::newRow("full route") << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 31} << QStringLiteral("1 2 3 4 5 6 7 8 9")
                                    << 10;
    }
    void netText()
    {
        QFETCH(QList<int>, elements);
        QFETCH(QString, net);
        QFETCH(int, reads);
        Plant plant;
        // Elements past the case's list are set to 0.
        for (int k = 1; k <= 10; ++k)
            QVERIFY(
                plant.net.setVariable(ch(1, QStringLiteral(".CollectConfig.CollectVariable.Node.NodeAddr[%1]").arg(k)),
                                      k <= elements.size() ? elements[k - 1] : 0));
        auto server = plant.server();
        plant.net.clearCallLog();
        readChannelConfiguration(*server, plant.doc, ch(1));
        QCOMPARE(plant.doc.channels().cell(ChCol::Net, 1), net);
        // Each element read is one InValue call on the Node path, so the count shows where reading
        // stopped.
        QCOMPARE(plant.callsWith(QStringLiteral("InValue NET1.DL.Channel_1.CollectConfig.CollectVariable.Node")).size(),
                 reads);
    }

    // OK of the upload panel: the datalogger is selected whatever the choice;
    // a load makes the document a new, unsaved one.
    void uploadChoice_data()
    {
        // The None row keeps the file name and its saved state and shows no progress panel. A load
        // renames the document "Untitled", marks it unsaved and fills four channel rows.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("channelRows");
        QTest::newRow("none") << int(UploadChoice::None) << QStringLiteral("a.configuration") << true << 1;
        QTest::newRow("all configurations")
            << int(UploadChoice::AllConfigurations) << QStringLiteral("Untitled") << false << 4;
    }
    void uploadChoice()
    {
        QFETCH(int, choice);
        QFETCH(QString, fileName);
        QFETCH(bool, saved);
        QFETCH(int, channelRows);
        Plant plant(Five, 5);
        plant.doc.setCapacity(5);
        plant.doc.setFileName(QStringLiteral("a.configuration"));
        auto shared = plant.server();
        // The datalogger is selected for every choice, including None.
        QVERIFY(uploadConfigurations(*plant.env, *shared, DL, UploadChoice(choice),
                                     QStringLiteral("Configurations found"), plant.progress));
        QCOMPARE(plant.doc.datalogger(), DL);
        QCOMPARE(plant.doc.fileName(), fileName);
        QCOMPARE(plant.doc.saved(), saved);
        QCOMPARE(plant.doc.title(), QStringLiteral("Harvex Configuration Program - NET1.DL - \"%1\"").arg(fileName));
        QCOMPARE(plant.doc.channels().dataRowCount(), channelRows);
        QCOMPARE(plant.progress.shows, choice == int(UploadChoice::None) ? 0 : 1);
        if (plant.progress.shows) {
            // One progress panel is shown, with a short text, 10 bar steps and the found text
            // followed by ".....loading data".
            QCOMPARE(plant.progress.text, PanelText::Short);
            QCOMPARE(plant.progress.barSteps, 10);
            QCOMPARE(plant.progress.labels, QStringList {"Configurations found.....loading data"});
        }
        QVERIFY(!plant.progress.visible);
        // No message box appears when the upload succeeds.
        QVERIFY(plant.platform.boxes.isEmpty());
    }

    // A load that fails half way keeps the channels read before, without the
    // half-read one, and says where it failed.
    void failureKeepsRowsRead()
    {
        // Reading channel 3's ChConfig fails with "Line down". Channels 0 and 2 were read before
        // it and stay, channel 3 is left out, and channel 4 is never reached.
        Plant plant(Five, 5);
        plant.doc.setCapacity(5);
        plant.net.failPath(ch(3, QStringLiteral(".ChConfig")), QStringLiteral("Line down"), QStringLiteral("DoRead"));
        auto shared = plant.server();
        QVERIFY(!uploadConfigurations(*plant.env, *shared, DL, UploadChoice::AllConfigurations,
                                      QStringLiteral("Configurations found"), plant.progress));
        // The error names the panel, the failing path and the reason, in that order.
        QCOMPARE(plant.platform.texts(),
                 QStringList {"Select Datalogger - Error on Upload - NET1.DL.Channel_3.ChConfig - Line down"});
        QCOMPARE(channelSummary(plant.doc.channels()),
                 (QStringList {"Active|NET1.PLC_Pump.Pressure|0|UnknownFilter1|0",
                               "Active|NET1.PLC_Pump.Speed|12 3|UnknownFilter1|2"}));
        // Only the filters of the rows kept remain.
        QCOMPARE(filterNames(plant.doc.filters()), (QStringList {"Default filter", "UnknownFilter1"}));
        QCOMPARE(plant.doc.datalogger(), DL);
        QCOMPARE(plant.doc.fileName(), QStringLiteral("Untitled"));
        QVERIFY(!plant.doc.saved());
        QVERIFY(!plant.progress.visible);
        QVERIFY(!plant.progress.barExists);
        // The shared server is left ready for the next run.
        QCOMPARE(shared->subPhysId(), QString());
    }
};

// Runs the cases without a GUI application.
QTEST_GUILESS_MAIN(ReadBackTest)
#include "tst_readback.moc"
