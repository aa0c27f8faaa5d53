// Storing configurations into the datalogger: the snapshot of what the
// channels hold, the reset of channels no longer used, and the store run
// from the confirmation to the summary.

#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/ReadBack.h"
#include "datalogger/core/StoreDriver.h"
#include "document/NumberText.h"
#include "tst_store_fixture.h"
#include "user_numbers.h"

using namespace hx;
using namespace hx::test;

namespace {

// Drives the datalogger store against the simulated Plant fixture. loadExistingConfigurations
// builds an 18-column snapshot of what each channel holds, and resetUnusedChannels clears channels
// whose PhysId no table row uses. StoreDriver::run goes from the overwrite question through
// validation, reservation, snapshot, comparison, an in-place update or full write per row, and the
// release and DataReady polling, to a summary box. Scripted answers must be queued before the run,
// and each question takes the next one in order. Failure checks inject faults by path and member
// or by call number, then compare the error texts, the summary and which channels stay reserved.
const QString Store = QStringLiteral("Store configurations to datalogger");
// The summaries are built from the Store prefix; for example, NotComplete reads "Store
// configurations to datalogger - Error - not complete". The driver's texts must match these
// exactly.
const QString Complete = Store + QStringLiteral(" - Complete");
const QString NotComplete = Store + QStringLiteral(" - Error - not complete");

// A channel sampling physId as a row with the "Default filter" stores it.
QString conf(int channel, const QString &physId, const QString &net = QStringLiteral("0"),
             const QString &extra = QString())
{
    // The first arg fills %1. The multi-argument arg then fills %2 to %4 in a single pass, so a
    // physId containing "%3" is not substituted again. extra is spliced in raw after
    // heartBeatTime, so it must start with a comma. For example, conf(3, Flow) is channel 3
    // collecting Flow on net "0".
    return QStringLiteral(R"({ "channel": %1, "collect": "%2", "net": "%3", "function": 1, "samplePreset": 5,
        "compressTolerance": 5, "heartBeatTime": 60 %4 })")
        .arg(channel)
        .arg(physId, net, extra);
}
QString configured(const QStringList &channels)
{
    // Produces the JSON array the Plant fixture takes; an empty list gives "[]".
    return QLatin1Char('[') + channels.join(u',') + QLatin1Char(']');
}

StoreDriver::Result store(Plant &p, QList<Answer> answers = {Answer::Yes})
{
    // The first answer goes to the overwrite confirmation. Later ones go to whatever the run asks
    // next, such as the reset or duplicate-physId question. The default single Yes covers a run
    // that asks only the confirmation.
    for (Answer a : answers)
        p.platform.answers.enqueue(a);
    // A new StoreDriver is built for each call, so two stores on one Plant share only the
    // fixture's state.
    return StoreDriver(*p.env).run();
}

// Writes other than the reservation's.
QStringList configurationWrites(const Plant &p)
{
    QStringList out;
    // The trailing space in each pattern drops only writes to exactly those members. For example,
    // "Value ...Channel_3.Reservation := False" is dropped, while every channel configuration
    // write is kept.
    for (const QString &w : p.writes())
        if (!w.contains(QLatin1String(".Reservation ")) && !w.contains(QLatin1String(".ReserveTimer ")))
            out.append(w);
    return out;
}

QStringList column(const TextTable &t, int col, int from, int to)
{
    QStringList out;
    // Both bounds are inclusive: column(t, col, 3, 8) returns six cells.
    for (int r = from; r <= to; ++r)
        out.append(t.cell(col, r));
    return out;
}

} // namespace

// Each slot builds its own Plant, so device values, call logs, answers and document tables never
// carry from one slot to another.
class StoreTest : public QObject {
    Q_OBJECT

private slots:
    // ---- The snapshot ---------------------------------------------------

    void snapshotColumns()
    {
        // Channel 1 carries a heartbeat, a threshold, and a condition on Level over net 2. Channel
        // 3 has only the defaults, so its optional cells come out as zeros, an empty condition
        // physId and False.
        Plant p(configured({conf(1, Temp, "5",
                                 R"(, "heartBeat": true, "threshold": { "function": 3, "min": 1, "max": 2.5 },
                                    "condition": { "function": 1, "min": -1, "max": 4, "physId": "NET2.PLC_B.Level", "net": "2" })"),
                            conf(3, Flow)}));
        auto read = p.env->newServer();
        loadExistingConfigurations(*p.env, DL, *read);
        const TextTable &ex = p.doc.existing();
        QCOMPARE(ex.colCount(), 18);
        QCOMPARE(ex.rowCountGrid(), 10);
        QCOMPARE(ex.rowCells(1),
                 userNumbers({"1", Temp, "5", "5", "3", "1", "2.5", Level, "1", "-1", "4", "60", "True", "True", "True",
                              "1", "5", "2"}));
        QCOMPARE(ex.rowCells(3),
                 (QStringList {"3", Flow, "5", "5", "0", "0", "0", "", "0", "0", "0", "60", "False", "False", "False",
                               "1", "0", "0"}));
        // An unconfigured channel gives 18 empty cells except the channel number in the first.
        QStringList empty(18);
        empty[0] = "2";
        QCOMPARE(ex.rowCells(2), empty); // only its number; free for the store
        // Channel 2 holds nothing, so the store may take it; channel 3 holds Flow, so it is not
        // free.
        QVERIFY(isFreeChannel(p.doc, 2));
        QVERIFY(!isFreeChannel(p.doc, 3));
    }

    // Channels 3 and 8 hold PhysIds the table does not: reset in that
    // order, each with its progress text and the reset marker.
    void resetUnusedChannels()
    {
        // The table names only Temp, so Speed on channel 3 and Flow on channel 8 are foreign,
        // while Temp on channel 5 is in use.
        Plant p(configured({conf(3, Speed), conf(5, Temp), conf(8, Flow)}));
        p.setChannels({channelRow(Temp)});
        auto read = p.env->newServer();
        auto write = p.env->newServer();
        loadExistingConfigurations(*p.env, DL, *read);
        QVERIFY(hasForeignPhysIds(p.doc));
        QCOMPARE(isUnusedChannel(p.doc, 5), false);

        // Clearing the log first lets the Size check below see only calls made by the reset.
        p.net.clearCallLog();
        QVERIFY(hx::resetUnusedChannels(*p.env, DL, *write));
        QCOMPARE(p.progress.labels,
                 (QStringList {Store + "..... - resetting unused.. channel 3",
                               Store + "..... - resetting unused.. channel 8"}));
        // One progress step per reset channel: two here.
        QCOMPARE(p.progress.steps, 2);
        // Rows 3 to 8 of the PhysId column: the reset channels get the marker, channel 5 keeps
        // Temp, and the empty channels stay empty.
        QCOMPARE(column(p.doc.existing(), ExCol::PhysId, 3, 8),
                 (QStringList {ExMarker::Reset, "", Temp, "", "", ExMarker::Reset}));
        for (int n : {3, 8})
            QCOMPARE(p.value(ch(n, ".CollectConfig.CollectVariable.PhysId")), QString());
        QCOMPARE(p.value(ch(5, ".CollectConfig.CollectVariable.PhysId")), Temp);
        // The reset clears only the collect variable's PhysId; the channel's functions value is
        // left at "1".
        QCOMPARE(p.value(ch(3, ".ChConfig.Functions")), QStringLiteral("1")); // nothing else changes
        // Expected order for channel 3: clear error-history bit 4, set the PhysId to an empty
        // string, then call DoWrite on the collect variable.
        const QStringList c3 {"Value " + ch(3, ".ChError.His[4]") + " := False",
                              "InValue " + ch(3, ".CollectConfig.CollectVariable.PhysId") + " := \"\"",
                              "DoWrite " + ch(3, ".CollectConfig.CollectVariable") + " () -> Empty"};
        QCOMPARE(p.writes().mid(0, 3), c3);
        // The reset also sets a Size of 126 on the collect variable; only the call log records it.
        QVERIFY(p.net.callLog().contains("Size " + ch(3, ".CollectConfig.CollectVariable") + " := 126"));

        // With every PhysId in the table nothing is foreign.
        p.setChannels({channelRow(Temp), channelRow(Speed), channelRow(Flow)});
        loadExistingConfigurations(*p.env, DL, *read);
        QVERIFY(!hasForeignPhysIds(p.doc));
    }

    void resetErrorStops()
    {
        Plant p(configured({conf(3, Speed), conf(8, Flow)}));
        p.setChannels({channelRow(Temp)});
        auto read = p.env->newServer();
        auto write = p.env->newServer();
        loadExistingConfigurations(*p.env, DL, *read);
        // Only DoWrite on channel 3's collect variable fails, so the reset fails at its first
        // channel.
        p.net.failPath(ch(3, ".CollectConfig.CollectVariable"), "Write protected", "DoWrite");
        // The reset stops at the first error: channel 8 is never reached and keeps Flow, both on
        // the device and in the snapshot.
        QVERIFY(!hx::resetUnusedChannels(*p.env, DL, *write));
        QCOMPARE(p.platform.texts(),
                 (QStringList {Store + " - Error on Reset Channel - " + ch(3, ".CollectConfig.CollectVariable")
                               + " - Write protected"}));
        // The failed channel is marked "Reset Failed" in the snapshot instead of getting the reset
        // marker.
        QCOMPARE(p.doc.existing().cell(ExCol::PhysId, 3), QStringLiteral("Reset Failed"));
        QCOMPARE(p.doc.existing().cell(ExCol::PhysId, 8), Flow);
        QCOMPARE(p.value(ch(8, ".CollectConfig.CollectVariable.PhysId")), Flow);
    }

    // ---- The store run ---------------------------------------------------

    // No at the question, or a problem found by the validation: nothing
    // else happens.
    void nothingWithoutConfirmationOrValidConfiguration()
    {
        Plant p(configured({conf(4, Temp)}));
        p.setChannels({channelRow(Temp)});
        // A No at the confirmation gives Declined with exactly one box and no device call at all.
        QCOMPARE(store(p, {Answer::No}), StoreDriver::Result::Declined);
        QCOMPARE(p.platform.boxes.size(), 1);
        QCOMPARE(p.platform.boxes.first().kind, QStringLiteral("warningYesNo"));
        QCOMPARE(p.platform.boxes.first().text,
                 QStringLiteral("Are you sure you want to overwrite existing datalogger configurations?"));
        QVERIFY(p.net.callLog().isEmpty());

        p.platform.clearBoxes();
        // The second row repeats Temp, so validation finds a duplicate physId within the table
        // itself.
        p.setChannels({channelRow(Temp), channelRow(Temp, "0", "Default filter", "InActive")});
        StoreDriver driver(*p.env);
        // A Yes gets the run past the confirmation to the validation step.
        p.platform.answers.enqueue(Answer::Yes);
        // Invalid ends the run before any write, before the progress panel is shown, and before
        // any Channel No. is assigned.
        QCOMPARE(driver.run(), StoreDriver::Result::Invalid);
        QVERIFY(driver.duplicatePhysIdShown());
        QCOMPARE(p.platform.texts(QStringLiteral("error")),
                 QStringList {"Two channels cannot have the same physId! - " + Temp});
        QVERIFY(p.writes().isEmpty());
        QCOMPARE(p.progress.shows, 0);
        QVERIFY(p.progress.labels.isEmpty());
        QCOMPARE(p.doc.channels().cell(ChCol::ChannelNo, 1), QString());
    }

    // The PhysId is on channel 4 with the same net: updated in place, and
    // the whole road of the run shows in the progress panel.
    void updateInPlace()
    {
        Plant p(configured({conf(4, Temp)}));
        p.setChannels({channelRow(Temp)});
        // The document is marked saved beforehand; assigning Channel No. "4" must leave it saved,
        // as checked below.
        p.doc.setSaved(true);
        // One instance reports DataReady as not ready twice. It is therefore polled three times,
        // with two 10 ms sleeps, giving the 20 ms checked at the end.
        p.net.delayDataReady(2);
        QCOMPARE(store(p), StoreDriver::Result::Complete);
        QCOMPARE(p.platform.texts(),
                 (QStringList {"Are you sure you want to overwrite existing datalogger configurations?", Complete}));
        // Temp with the same net is found on channel 4, so row 1's Channel No. becomes "4".
        QCOMPARE(p.doc.channels().cell(ChCol::ChannelNo, 1), QStringLiteral("4"));
        QVERIFY(p.doc.saved());
        // Nothing differs from the device, so the only writes are those of the reservation and
        // release.
        QCOMPARE(configurationWrites(p), QStringList());
        QCOMPARE(
            p.progress.labels,
            (QStringList {Store + "..... - reserving channels..", Store + "..... - loading existing configurations..",
                          Store + "..... - comparing to existing configurations..",
                          Store + "..... - Row: 1 - PhysId found on 4", Store + "..... - removing reservations.."}));
        // Two steps: the start and row 1.
        QCOMPARE(p.progress.steps, 2);
        QCOMPARE(p.progress.text, PanelText::Long); // the step lines name physIds
        QVERIFY(!p.progress.visible);
        QVERIFY(!p.progress.barExists);
        // The release at the end gives back every channel taken.
        QVERIFY(p.reserved().isEmpty());
        // Both instances were polled for DataReady before the summary.
        const QStringList log = p.net.callLog(true);
        // The numbered log prefixes each call with its instance. Instance #2 sees two not-ready
        // answers and then a ready one; instance #3 is polled once.
        QCOMPARE(log.filter(QRegularExpression("^#2 DataReady")).size(), 3);
        QCOMPARE(log.filter(QRegularExpression("^#3 DataReady")).size(), 1);
        QCOMPARE(p.platform.sleptMs, qint64(20)); // two DataReady polls of 10 ms, no other wait
    }

    // Where each row goes: (configured channels, rows, reset answer,
    // expected "Channel No." cells, expected PhysIds of channels 0..5).
    void rowPlacement_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("resetYes");
        QTest::addColumn<QStringList>("channelNos");
        QTest::addColumn<QStringList>("physIds"); // channels 0..5 afterwards

        // Same physId on channel 4 but on net 5 rather than 0, so the whole configuration is
        // rewritten on channel 4 instead of being updated.
        QTest::newRow("other net: full write on 4")
            << QStringList {conf(4, Temp)} << QList<QStringList> {channelRow(Temp, "5")} << false << QStringList {"4"}
            << QStringList {"", "", "", "", Temp, ""};
        // Channels 0 and 2 are held by Speed and Flow. Level and Pressure take 1 and 3, the lowest
        // free channels, and Speed stays on 0. No to the reset keeps Flow on 2.
        QTest::newRow("two new rows take the lowest free channels")
            << QStringList {conf(0, Speed), conf(2, Flow)}
            << QList<QStringList> {channelRow(Level, "2"), channelRow(Pressure, "2"), channelRow(Speed)} << false
            << QStringList {"1", "3", "0"} << QStringList {Speed, Level, Flow, Pressure, "", ""};
        // Yes to the reset clears Speed on 0 and Flow on 2, since neither is in the table. Level
        // and Pressure then take channels 0 and 1.
        QTest::newRow("reset channels are free again")
            << QStringList {conf(0, Speed), conf(2, Flow)}
            << QList<QStringList> {channelRow(Level, "2"), channelRow(Pressure, "2")} << true << QStringList {"0", "1"}
            << QStringList {Level, Pressure, "", "", "", ""};
    }
    void rowPlacement()
    {
        QFETCH(QStringList, channels);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, resetYes);
        QFETCH(QStringList, channelNos);
        QFETCH(QStringList, physIds);
        Plant p(configured(channels));
        p.setChannels(rows);
        // The second queued answer goes to the reset question about foreign PhysIds.
        QCOMPARE(store(p, {Answer::Yes, resetYes ? Answer::Yes : Answer::No}), StoreDriver::Result::Complete);
        QCOMPARE(column(p.doc.channels(), ChCol::ChannelNo, 1, rows.size()), channelNos);
        QStringList got;
        for (int n = 0; n < 6; ++n)
            got.append(p.value(ch(n, ".CollectConfig.CollectVariable.PhysId")));
        QCOMPARE(got, physIds);
        // Each placed row's channel must hold that row's net in NodeAddr[1] and functions "1".
        for (int r = 1; r <= rows.size(); ++r) {
            const QString c = p.doc.channels().cell(ChCol::ChannelNo, r);
            const QString net = rows[r - 1][ChCol::Net];
            QCOMPARE(p.value(ch(c.toInt(), ".CollectConfig.CollectVariable.Node.NodeAddr[1]")),
                     net == "0" ? QStringLiteral("0") : net);
            QCOMPARE(p.value(ch(c.toInt(), ".ChConfig.Functions")), QStringLiteral("1"));
        }
        // No error box and no channel left reserved, whichever way each row was placed.
        QVERIFY(p.platform.texts(QStringLiteral("error")).isEmpty());
        QVERIFY(p.reserved().isEmpty());
    }

    // A full write shows the path it ended on.
    void fullWriteProgressText()
    {
        Plant p(configured({conf(4, Temp)}));
        p.setChannels({channelRow(Temp, "5")});
        store(p);
        // A full write's row line ends with the last path written, here channel 4's
        // ChConfig.Functions.
        QVERIFY(p.progress.labels.contains(Store + "..... - Row: 1 - " + ch(4, ".ChConfig.Functions")));
    }

    // Every channel taken: the first row without a match ends the run;
    // the rows before stay written.
    void noFreeChannel()
    {
        // The second argument gives the datalogger two channels, and both are already taken.
        Plant p(configured({conf(0, Speed), conf(1, Flow)}), 2);
        // Row 1 matches Speed on channel 0 and is updated to InActive (functions "0"). Row 2,
        // Level, needs a free channel and finds none, because No to the reset keeps Flow on
        // channel 1.
        p.setChannels({channelRow(Speed, "0", "Default filter", "InActive"), channelRow(Level, "2")});
        QCOMPARE(store(p, {Answer::Yes, Answer::No}), StoreDriver::Result::NotComplete);
        QCOMPARE(p.platform.texts(QStringLiteral("error")),
                 (QStringList {
                     Store + " - No more available channels on datalogger! Reset one or more channels and try again..",
                     NotComplete}));
        // Row 1 keeps its channel; row 2 is left without a Channel No.
        QCOMPARE(column(p.doc.channels(), ChCol::ChannelNo, 1, 2), (QStringList {"0", ""}));
        QCOMPARE(p.value(ch(0, ".ChConfig.Functions")), QStringLiteral("0"));
        QCOMPARE(p.progress.steps, 2); // the start and row 1
        QVERIFY(p.reserved().isEmpty());
    }

    void duplicateOnDatalogger_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void duplicateOnDatalogger()
    {
        QFETCH(bool, yes);
        // Temp is configured on both channel 2 and channel 6.
        Plant p(configured({conf(2, Temp), conf(6, Temp)}));
        p.setChannels({channelRow(Temp, "0", "Default filter", "InActive")});
        // The second answer goes to the duplicate-physId question.
        const auto result = store(p, {Answer::Yes, yes ? Answer::Yes : Answer::No});
        const QString question = Store + " - The datalogger contains more than 1 channel with the physId: " + Temp
            + ". Do you want to remove the physId from these channels?";
        QCOMPARE(p.platform.texts(QStringLiteral("warningYesNo")).last(), question);
        if (yes) {
            QCOMPARE(result, StoreDriver::Result::Complete);
            // With Yes, channel 6 loses the physId and channel 2 is updated in place.
            QCOMPARE(p.value(ch(6, ".CollectConfig.CollectVariable.PhysId")), QString());
            QCOMPARE(p.value(ch(2, ".ChConfig.Functions")), QStringLiteral("0")); // updated: now InActive
            QCOMPARE(p.doc.channels().cell(ChCol::ChannelNo, 1), QStringLiteral("2"));
            QCOMPARE(p.doc.existing().cell(ExCol::PhysId, 6), Temp); // the snapshot is not changed
        } else {
            QCOMPARE(result, StoreDriver::Result::NotComplete);
            QCOMPARE(p.platform.texts(QStringLiteral("error")),
                     (QStringList {Store + " - Terminated - Two channels are not allowed to contain the same physId.",
                                   NotComplete}));
            // With No, the run terminates before any configuration write and leaves row 1 without
            // a Channel No.
            QCOMPARE(configurationWrites(p), QStringList());
            QCOMPARE(p.doc.channels().cell(ChCol::ChannelNo, 1), QString());
        }
        QVERIFY(p.reserved().isEmpty());
    }

    // A channel held for ever: the reserving call gives back what it took;
    // the run neither loads nor writes nor releases.
    void reservationFailure()
    {
        Plant p(configured({conf(4, Temp)}));
        p.setChannels({channelRow(Temp)});
        // -1 keeps channel 5 held without end, so reserving takes channels 0 to 4 and then fails
        // on 5.
        p.net.holdReservation(ch(5), -1);
        QCOMPARE(store(p), StoreDriver::Result::NotComplete);
        QCOMPARE(p.platform.texts(QStringLiteral("error")),
                 (QStringList {Store + " - Channel 5 is used by another application.", NotComplete}));
        // Five writes of Reservation := False give back the channels 0 to 4 that reserving took.
        QCOMPARE(p.net.callLog().filter(QRegularExpression("^Value .*\\.Reservation := False$")).size(), 5);
        // No PhysId call at all, so loading the snapshot never started.
        QVERIFY(p.net.callLog().filter(QStringLiteral("CollectVariable.PhysId")).isEmpty());
        // Only the outside hold on channel 5 remains.
        QCOMPARE(p.reserved(), QList<int> {5});
        QVERIFY(!p.progress.visible);
    }

    // The second store of one configuration writes nothing; a disabled
    // condition with no variable but another net does not stop it.
    void secondStoreWritesNothing()
    {
        Plant p;
        // Watch has a threshold but a condition with only a net (1) and no physId; the store must
        // not stop on that.
        QStringList watch = filterRow("Watch", "2", "Optimise measured line");
        watch[FiCol::Threshold] = "Outside";
        watch[FiCol::ThMax] = "80";
        watch[FiCol::ConNet] = "1";
        // Cond has a real condition: Under -5 on Speed over net 0, with heartbeat enabled.
        QStringList cond = filterRow("Cond", "0.5");
        cond[FiCol::Condition] = "Under";
        cond[FiCol::ConMin] = "-5";
        cond[FiCol::ConPhysId] = Speed;
        cond[FiCol::ConNet] = "0";
        cond[FiCol::Heartbeat] = "Enabled";
        p.setFilters({watch, cond});
        // The third row is InActive and shares the Watch filter.
        p.setChannels({channelRow(Temp, "0", "Watch"), channelRow(Level, "2", "Cond"),
                       channelRow(Pressure, "2", "Watch", "InActive")});
        QCOMPARE(store(p), StoreDriver::Result::Complete);
        // The first store must write configurations, so that the empty second store below means
        // something.
        QVERIFY(!configurationWrites(p).isEmpty());

        // Clearing the log and boxes measures the second run on its own.
        p.net.clearCallLog();
        p.platform.clearBoxes();
        QCOMPARE(store(p), StoreDriver::Result::Complete);
        QCOMPARE(configurationWrites(p), QStringList());
        // Even with nothing to write, each of the three rows still causes one PhysId set on
        // NET1.DL.ChIntBuffer.
        QCOMPARE(p.net.callLog().filter(QStringLiteral("PhysId NET1.DL.ChIntBuffer :=")).size(), 3);
        QCOMPARE(column(p.doc.channels(), ChCol::ChannelNo, 1, 3), (QStringList {"0", "1", "2"}));
    }

    // Store, then load every configuration back: the same channels and
    // filters, names aside.
    void storeThenReadBack()
    {
        Plant p(configured({conf(7, Flow)}));
        QStringList a = filterRow("A", "1");
        a[FiCol::Threshold] = "Inside";
        a[FiCol::ThMin] = "-1.5";
        a[FiCol::ThMax] = "40";
        a[FiCol::HbSecs] = "0";
        QStringList b = filterRow("B", "10", "Optimise calculated line");
        b[FiCol::Condition] = "Outside";
        b[FiCol::ConMin] = "1";
        b[FiCol::ConMax] = "3";
        b[FiCol::ConPhysId] = Level;
        b[FiCol::ConNet] = "2";
        b[FiCol::Heartbeat] = "Enabled";
        b[FiCol::Tolerance] = "0";
        p.setFilters({a, b});
        // The third row's net has two elements, "12 3".
        p.setChannels({channelRow(Temp, "0", "A"), channelRow(Level, "2", "B"), channelRow(Speed, "12 3", "B")});
        // The second Yes resets Flow on channel 7, which no row names.
        QCOMPARE(store(p, {Answer::Yes, Answer::Yes}), StoreDriver::Result::Complete);

        ConfigDocument back;
        // The read-back document gets the capacity of ten channels.
        back.setCapacity(10);
        auto server = p.env->newServer();
        RecordingProgressPanel notice;
        loadAllConfigurations(*server, back, DL, notice);
        // Row 0 plus the three stored rows.
        QCOMPARE(back.channels().rowCountGrid(), 4);
        for (int r = 1; r <= 3; ++r) {
            for (int col : {ChCol::Status, ChCol::PhysId, ChCol::Net})
                QCOMPARE(back.channels().cell(col, r), p.doc.channels().cell(col, r));
            // filterOf finds the filter a row names and returns its cells from SampleTime on.
            // Filter names may then differ between the two documents; filter row 0 is skipped.
            auto filterOf = [](const ConfigDocument &d, int row) {
                const QString name = d.channels().cell(ChCol::Filter, row);
                for (int f = 1; f < d.filters().rowCountGrid(); ++f)
                    if (d.filters().cell(FiCol::Name, f) == name)
                        return d.filters().rowCells(f).mid(FiCol::SampleTime);
                return QStringList();
            };
            const QStringList read = filterOf(back, r), stored = filterOf(p.doc, r);
            QCOMPARE(read.size(), stored.size());
            for (int i = 0; i < read.size(); ++i)
                QVERIFY2(NumberText::sameValue(read[i], stored[i]), qPrintable(read[i] + " / " + stored[i]));
        }
    }

    // A German user stores, loads the configurations back and stores
    // again: the cells read back carry decimal commas, pass the check, and
    // the second store finds every channel unchanged.
    void storeUploadStoreAgainWithDecimalComma()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The guard restores the default locale even when a failing QCOMPARE returns early.
        auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        Plant p;
        QStringList watch = filterRow("Watch", "0,5");
        watch[FiCol::Tolerance] = "0,25";
        watch[FiCol::Threshold] = "Inside";
        watch[FiCol::ThMin] = "-1,5";
        watch[FiCol::ThMax] = "80,75";
        QStringList cond = filterRow("Cond", "2,5", "Optimise measured line");
        // Mixes a point-form tolerance into an otherwise German-formatted table.
        cond[FiCol::Tolerance] = "0.5"; // the point form of a file from elsewhere
        cond[FiCol::Condition] = "Over";
        cond[FiCol::ConMin] = "0,1";
        cond[FiCol::ConMax] = "1e3";
        cond[FiCol::ConPhysId] = Speed;
        p.setFilters({watch, cond});
        p.setChannels({channelRow(Temp, "0", "Watch"), channelRow(Level, "2", "Cond")});
        QCOMPARE(store(p), StoreDriver::Result::Complete);
        // The device always receives point form: "0,5" typed is stored as "0.5", and "0,1" as
        // "0.1".
        QCOMPARE(p.value(ch(0, ".CollectConfig.SamplePreset")), QStringLiteral("0.5"));
        QCOMPARE(p.value(ch(1, ".CollectConfig.ConditionValues[0]")), QStringLiteral("0.1"));

        auto shared = p.env->newServer();
        // AllConfigurations replaces the document's channel and filter tables with what the device
        // holds.
        QVERIFY(uploadConfigurations(*p.env, *shared, DL, UploadChoice::AllConfigurations,
                                     QStringLiteral("Configurations found"), p.progress));
        // The filters read back are the ones typed, numbers compared as
        // numbers ("0.5" typed is "0,5" read, "1e3" is "1000").
        QCOMPARE(column(p.doc.channels(), ChCol::Filter, 1, 2), (QStringList {"Watch", "Cond"}));
        // Row 0 plus the two filters read back.
        QCOMPARE(p.doc.filters().rowCountGrid(), 3);

        p.net.clearCallLog();
        p.platform.clearBoxes();
        QCOMPARE(store(p), StoreDriver::Result::Complete);
        QCOMPARE(p.platform.texts(QStringLiteral("error")), QStringList());
        QCOMPARE(p.platform.texts().last(), Complete);
        QCOMPARE(configurationWrites(p), QStringList());
        // Two rows give two ChIntBuffer sets, and no configuration write.
        QCOMPARE(p.net.callLog().filter(QStringLiteral("PhysId NET1.DL.ChIntBuffer :=")).size(), 2);
    }

    // How each failure after the reservation ends: its messages in order,
    // then the summary; every channel given back unless the release failed.
    void failurePaths_data()
    {
        QTest::addColumn<QString>("failPath");
        QTest::addColumn<QString>("failMember");
        QTest::addColumn<QString>("net"); // of the new row
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("leftReserved");

        const QString injected = QStringLiteral(" - Injected fault");
        // A fault while reading channel 3's PhysId for the snapshot gives one message and the
        // summary, and every channel is released.
        QTest::newRow("loading") << ch(3, ".CollectConfig.CollectVariable.PhysId") << "Value"
                                 << "2"
                                 << QStringList {Store + " - Error - " + ch(3, ".CollectConfig.CollectVariable.PhysId")
                                                 + injected}
                                 << QList<int>();
        // Yes to the reset sends the run into resetting Flow on channel 7. The reset reports its
        // own message first, then the general error.
        QTest::newRow("reset of unused channel 7")
            << ch(7, ".CollectConfig.CollectVariable") << "DoWrite"
            << "2"
            << QStringList {Store + " - Error on Reset Channel - " + ch(7, ".CollectConfig.CollectVariable") + injected,
                            Store + " - Error - " + ch(7, ".CollectConfig.CollectVariable") + injected}
            << QList<int>();
        // Level on net 2 gets a full write onto channel 0, the lowest free channel, and the fault
        // hits its CompressTolerance.
        QTest::newRow("writing a row") << ch(0, ".CollectConfig.CompressTolerance") << "Value"
                                       << "2"
                                       << QStringList {Store + " - Error - " + ch(0, ".CollectConfig.CompressTolerance")
                                                       + injected}
                                       << QList<int>();
        // No fault is injected here: validation-time refusal of an eleven-element net produces a
        // message without the Store prefix.
        QTest::newRow("a net of eleven elements")
            << QString() << QString() << "1 2 3 4 5 6 7 8 9 10 11"
            << QStringList {"The net \"1 2 3 4 5 6 7 8 9 10 11\" has 11 elements; a node address holds at most 10."}
            << QList<int>();
        // Reserving uses TestAndSet: only the release writes Reservation.
        QTest::newRow("release at the end, channel 3")
            << ch(3, ".Reservation") << "Value"
            << "2"
            << QStringList {Store + " - Reservation error - " + ch(3, ".Reservation") + injected,
                            Store + " - Channel 3 is used by another application."}
            << QList<int> {3, 4, 5, 6, 7, 8, 9};
    }
    void failurePaths()
    {
        QFETCH(QString, failPath);
        QFETCH(QString, failMember);
        QFETCH(QString, net);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, leftReserved);
        Plant p(configured({conf(4, Temp), conf(7, Flow)}));
        p.setChannels({channelRow(Temp), channelRow(Level, net)});
        // An empty failPath means no injected fault, as in the eleven-element net row.
        if (!failPath.isEmpty())
            p.net.failPath(failPath, QStringLiteral("Injected fault"), failMember);
        QCOMPARE(store(p, {Answer::Yes, Answer::Yes}), StoreDriver::Result::NotComplete);
        QCOMPARE(p.platform.texts(QStringLiteral("error")), messages + QStringList {NotComplete});
        QCOMPARE(p.reserved(), leftReserved);
        QVERIFY(!p.progress.visible);
        // A refused net leaves its channel untouched.
        if (net.size() > 2)
            QCOMPARE(p.net.callLog().filter(QStringLiteral("Channel_0.ChConfig.Functions :=")).size(), 0);
    }

    // Cancel while the run waits for the datalogger: the run ends through
    // its error path and gives every channel back.
    void cancelDuringWait_data()
    {
        QTest::addColumn<bool>("inDataReady"); // else in a channel write's His[4] wait
        QTest::addColumn<bool>("callsAnswerCancel"); // as a slow D-Bus service does
        QTest::addColumn<QString>("message");
        // Both His[4] rows cancel inside channel 0's write wait, so they share this message.
        const QString inWrite = ch(0, ".ChError.His[4]") + " - Cancelled by the user.";
        QTest::newRow("His[4] of a channel write") << false << false << inWrite;
        QTest::newRow("His[4], calls answer Cancel") << false << true << inWrite;
        QTest::newRow("DataReady at the end") << true << false << DL + " - Cancelled by the user.";
    }
    void cancelDuringWait()
    {
        QFETCH(bool, inDataReady);
        QFETCH(bool, callsAnswerCancel);
        QFETCH(QString, message);
        Plant p;
        if (callsAnswerCancel)
            p.answerCancelOnEveryCall();
        p.setChannels({channelRow(Temp)});
        if (inDataReady)
            p.net.delayDataReady(1000000);
        else
            p.net.setNeverSetErrorHistory(true);
        int sleeps = 0;
        bool cancelOffered = true;
        // Each sleep records whether Cancel is still offered. The 50th sleep requests the cancel
        // through the device's waiter.
        p.platform.onSleep = [&](int) {
            cancelOffered = cancelOffered && p.progress.cancelEnabled;
            if (++sleeps == 50)
                p.device->waiter().requestCancel();
        };
        QCOMPARE(store(p), StoreDriver::Result::NotComplete);
        QVERIFY(cancelOffered);
        // After the run ends, Cancel is no longer offered.
        QVERIFY(!p.progress.cancelEnabled);
        QCOMPARE(p.platform.texts(QStringLiteral("error")), (QStringList {message, NotComplete}));
        QVERIFY(p.reserved().isEmpty());
        // Cancelled at DataReady, channel 0's write has already finished with "1". Cancelled
        // inside the write's His[4] wait, channel 0 reads "0".
        QCOMPARE(p.value(ch(0, ".ChConfig.Functions")), inDataReady ? QStringLiteral("1") : QStringLiteral("0"));
        // The Cancel ended this run only: the next command's calls are not cancelled.
        QVERIFY(!p.device->waiter().cancelRequested());
    }

    // A fault at every device call of one store run in turn: no crash, never
    // " - Complete", exactly one summary after the validation, and no
    // channel left reserved but those a failed release could not free.
    void faultSweep()
    {
        const QString channels = configured({conf(4, Temp), conf(7, Flow)});
        auto prepare = [&](Plant &p) {
            p.setChannels({channelRow(Temp), channelRow(Level, "2")});
            p.net.clearCallLog();
        };
        const QList<Answer> answers {Answer::Yes, Answer::Yes};

        // A clean run first counts the failable calls. Each fault position k below then gets its
        // own new Plant.
        Plant clean(channels);
        prepare(clean);
        QCOMPARE(store(clean, answers), StoreDriver::Result::Complete);
        const int total = clean.net.failableCallCount();
        QVERIFY(total > 100);
        // Failable calls of the release at the end: a failure there leaves
        // the channels from the failing one up reserved.
        QHash<int, int> releaseCall; // call number -> channel
        const auto &calls = clean.net.calls();
        const QRegularExpression resPath("\\.Channel_(\\d+)\\.Reservation$");
        // Starts at 1 because the previous call is used as well.
        for (int i = 1; i < calls.size(); ++i) {
            const auto m = resPath.match(calls[i].path);
            if (calls[i].member == "Value" && calls[i].op == SimNetwork::Call::Set && m.hasMatch()) {
                // The call just before each release write is also counted; a fault on either call
                // leaves channels reserved from that one up.
                releaseCall.insert(calls[i - 1].number, m.captured(1).toInt()); // its PhysId
                releaseCall.insert(calls[i].number, m.captured(1).toInt());
            }
        }
        // Twenty entries: two calls for each of the ten channels.
        QCOMPARE(releaseCall.size(), 20);

        for (int k = 1; k <= total; ++k) {
            Plant p(channels);
            prepare(p);
            p.net.failCallAt(k, QStringLiteral("Injected fault"));
            const auto result = store(p, answers);
            const QString at = QStringLiteral("k = %1: ").arg(k);
            const QStringList errors = p.platform.texts(QStringLiteral("error"));
            QVERIFY2(result != StoreDriver::Result::Complete, qPrintable(at + "complete"));
            QVERIFY2(p.platform.texts(QStringLiteral("information")).isEmpty(), qPrintable(at));
            if (result == StoreDriver::Result::Invalid) {
                // Invalid is allowed only for faults in the first four calls, and then with one
                // error and no summary.
                QVERIFY2(k <= 4 && errors.size() == 1, qPrintable(at + errors.join(" | ")));
            } else {
                // Every other run ends with exactly one NotComplete summary, placed last, after at
                // least one other message.
                QVERIFY2(errors.count(NotComplete) == 1 && errors.last() == NotComplete && errors.size() >= 2,
                         qPrintable(at + errors.join(" | ")));
            }
            QList<int> expected;
            if (releaseCall.contains(k))
                for (int n = releaseCall.value(k); n < 10; ++n)
                    expected.append(n);
            QVERIFY2(p.reserved() == expected, qPrintable(at + QString::number(p.reserved().size())));
            QVERIFY2(!p.progress.visible && !p.progress.barExists, qPrintable(at));
        }
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
