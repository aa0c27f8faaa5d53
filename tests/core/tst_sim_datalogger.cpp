// The simulated datalogger behaviours that the datalogger operations wait
// for and read, the call log, the injected faults and the device waiter.

#include "device/DeviceContext.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>

using namespace hx;

namespace {
// The datalogger of the fixture network in sim-network.json that these tests drive.
const QString DL = QStringLiteral("NET1.DL8");
QString ch(int n, const char *member)
{
    return DL + QStringLiteral(".Channel_%1").arg(n) + QLatin1String(member);
}
} // namespace

class SimDataloggerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatformServices> platform;
    std::unique_ptr<SimNetwork> net;
    std::unique_ptr<AutomationRegistry> registry;
    std::unique_ptr<DeviceContext> ctx;

    // Every server has exceptions switched on, so a failing call throws DeviceError. callLogFormat
    // switches them off to read ErrorString instead.
    std::unique_ptr<DeviceObjectServer> server()
    {
        auto s = ctx->createServer();
        s->setEnableExceptions(true);
        return s;
    }

    // Writes a variable reference as the channel writers do.
    void writeReference(DeviceObjectServer &s, const QString &target, const QString &physId)
    {
        // The whole reference structure is selected and sized to 126. Its PhysID text and NodeAddr
        // are filled in through sub paths and written in one DoWrite.
        s.setPhysId(target);
        s.setSize(126);
        s.setSubPhysId(QStringLiteral(".PhysID"));
        s.setInValue(physId);
        s.setSubPhysId(QStringLiteral(".Node.NodeAddr"));
        // NodeAddr is written as ten NUL characters.
        s.setInValue(QString(10, QChar(0)));
        s.doWrite();
        // Clears the sub path, so later Value calls on this instance address PhysId itself and not
        // a member of the last structure.
        s.setSubPhysId(QString());
    }

    // Makes channel c sample `physId` with the given settings.
    void configure(int c, const QString &physId, int function, double preset = 1)
    {
        auto s = server();
        // Functions is set to 0 while the preset and collect reference are written, and the
        // channel gets its function only at the end.
        s->setPhysId(ch(c, ".ChConfig.Functions"));
        s->setValue(0);
        s->setPhysId(ch(c, ".CollectConfig.SamplePreset"));
        s->setValue(preset);
        writeReference(*s, ch(c, ".CollectConfig.CollectVariable"), physId);
        s->setPhysId(ch(c, ".ChConfig.Functions"));
        s->setValue(function);
    }

    // Moves the clock and reads LastValue.Std as load data does.
    struct Sample {
        QString value;
        int status;
        int idNo;
    };
    // Reads the structure once with DoRead and then picks IdNo, Value and Status out of that copy
    // through sub paths. The three parts therefore belong to the same sample even if the clock
    // moves in between.
    Sample lastValue(int c)
    {
        auto s = server();
        s->setPhysId(ch(c, ".LastValue.Std"));
        s->doRead();
        Sample out;
        s->setSubPhysId(QStringLiteral(".IdNo"));
        out.idNo = s->inValue().toInt();
        s->setSubPhysId(QStringLiteral(".Value"));
        out.value = s->inValueText();
        s->setSubPhysId(QStringLiteral(".Status"));
        out.status = s->inValue().toInt();
        s->setSubPhysId(QString());
        return out;
    }

private slots:
    // Runs before every test slot. Each test gets a fresh clock starting at 1000 ms, a freshly
    // loaded fixture network with logging on, and a new device context. resetAndReadyMarker relies
    // on this starting clock.
    void init()
    {
        platform = std::make_unique<ScriptedPlatformServices>();
        platform->clockMs = 1000;
        net = std::make_unique<SimNetwork>(*platform);
        QString error;
        QVERIFY2(net->loadFile(QStringLiteral(HX_TEST_FIXTURES "/sim-network.json"), &error), qPrintable(error));
        registry = std::make_unique<AutomationRegistry>();
        net->registerBackend(*registry);
        net->setLogging(true); // the tests read the call sequence
        ctx = std::make_unique<DeviceContext>(*registry, *platform);
    }

    // The channel writer's wait: His[4] is cleared, the collect variable
    // written (or cleared by a reset of the channel), and the datalogger
    // sets the flag again a while later.
    void errorHistoryAfterCollectWrite_data()
    {
        QTest::addColumn<QString>("collect");
        QTest::newRow("written") << QStringLiteral("NET1.PLC_Pump.Speed");
        QTest::newRow("cleared") << QString();
    }
    void errorHistoryAfterCollectWrite()
    {
        QFETCH(QString, collect);
        auto s = server();
        s->setPhysId(ch(1, ".ChError.His[4]"));
        s->setValue(false);
        writeReference(*s, ch(1, ".CollectConfig.CollectVariable"), collect);
        s->setPhysId(ch(1, ".ChError.His[4]"));
        QCOMPARE(s->value().toBool(), false);
        int reads = 0;
        // The waiter checks once at once and then once after each 100 ms sleep. With a delay of
        // 2000 ms it would sleep 2000 ms in all and read 21 times.
        ctx->waiter().pollUntil(
            [&] {
                ++reads;
                return s->value().toBool();
            },
            100);
        QCOMPARE(platform->sleptMs, qint64(net->errorHistoryDelayMs));
        QCOMPARE(reads, net->errorHistoryDelayMs / 100 + 1);

        s->setPhysId(ch(1, ".CollectConfig.CollectVariable.PhysId"));
        // In the "cleared" row the written reference is empty, so PhysId reads back as the empty
        // string.
        QCOMPARE(s->value().toString(), collect);
    }

    // A condition reference is no collect variable: His[4] stays cleared.
    void errorHistoryIgnoresOtherWrites()
    {
        auto s = server();
        s->setPhysId(ch(1, ".ChError.His[4]"));
        s->setValue(false);
        writeReference(*s, ch(1, ".CollectConfig.Condition"), QStringLiteral("NET2.PLC_Tank.Level"));
        // Ten seconds are more than the error-history delay waited for in the previous test, yet
        // His[4] stays false.
        platform->clockMs += 10000;
        s->setPhysId(ch(1, ".ChError.His[4]"));
        QCOMPARE(s->value().toBool(), false);
    }

    // The channel update's last wait: ChIntBuffer under DataType 50 and
    // OffSet -6 drops on a configuration write and rises to 10 or more.
    void chIntBufferRises()
    {
        auto s = server();
        // Writing HeartBeatTime on channel 0 is the configuration write that makes ChIntBuffer
        // drop.
        s->setPhysId(ch(0, ".CollectConfig.HeartBeatTime"));
        s->setValue(QStringLiteral("30"));
        s->setPhysId(DL + QStringLiteral(".ChIntBuffer"));
        // DataType and OffSet are set after PhysId: the next assertions read ChIntBuffer through
        // both settings.
        s->setDataType(50);
        s->setOffSet(-6);
        QVERIFY(s->value().toInt() < 10);
        ctx->waiter().pollUntil([&] { return s->value().toInt() >= 10; }, 100);
        QVERIFY(platform->sleptMs > 0);

        // Without the two settings the variable reads its plain word.
        s->setPhysId(DL + QStringLiteral(".ChIntBuffer"));
        // Setting PhysId again drops DataType and OffSet, and the plain word reads 0.
        QCOMPARE(s->value().toInt(), 0);
    }

    // The master reset: the marker is emptied, Service.Reset := 255 clears
    // every channel (nothing else), the datalogger answers nothing for a
    // while and then writes the marker back.
    void resetAndReadyMarker()
    {
        auto s = server();
        s->setPhysId(DL + QStringLiteral(".KVprogCh.ChConfig.EnableBit[0]"));
        QCOMPARE(s->value().toBool(), true);
        s->setPhysId(DL + QStringLiteral(".KVprogCh.ProgramStatus.State"));
        QCOMPARE(s->valueText(), QStringLiteral("3"));
        s->setPhysId(ch(5, ".Reservation"));
        QCOMPARE(s->testAndSet(), false);

        s->setPhysId(DL + QStringLiteral(".MasterResetTestStr"));
        QCOMPARE(s->valueText(), SimNetwork::readyMarker());
        s->setValue(QString());
        s->setPhysId(DL + QStringLiteral(".Service.Reset"));
        s->setValue(255);

        s->setPhysId(DL + QStringLiteral(".MasterResetTestStr"));
        // Right after the reset, reading the marker fails instead of returning a stale value.
        QVERIFY_THROWS_EXCEPTION(DeviceError, s->value()); // restarting
        // Seeded with a text other than the marker, so the loop can end only on a successful read
        // of the marker.
        QString text = QStringLiteral("NotMasterResetTestString");
        int failedReads = 0;
        ctx->waiter().pollUntil(
            [&] {
                try {
                    text = s->valueText();
                } catch (const DeviceError &) {
                    ++failedReads;
                }
                return text == SimNetwork::readyMarker();
            },
            100);
        QVERIFY(failedReads > 0);
        // No time passes except in the waiter's sleeps, so the clock ends exactly resetReadyMs
        // past its starting 1000 ms.
        QCOMPARE(platform->clockMs, 1000 + net->resetReadyMs);

        // Channel 2's collect reference, function and enable bit are cleared. Channel 5's
        // reservation and the KVprogCh settings survive, which is the "nothing else" of the
        // comment above.
        QCOMPARE(net->variable(ch(2, ".CollectConfig.CollectVariable.PhysId")).toString(), QString());
        QCOMPARE(net->variable(ch(2, ".ChConfig.Functions")).toInt(), 0);
        QCOMPARE(net->variable(ch(2, ".ChConfig.EnableBit[1]")).toBool(), false);
        QCOMPARE(net->variable(ch(5, ".Reservation")).toBool(), true);
        QCOMPARE(net->variable(DL + QStringLiteral(".KVprogCh.ChConfig.EnableBit[0]")).toBool(), true);
        QCOMPARE(net->variable(DL + QStringLiteral(".KVprogCh.ProgramStatus.State")).toInt(), 3);
    }

    void neverReadyAfterReset()
    {
        net->setNeverReady(true);
        // setVariable writes straight into the network without a server instance and reports
        // whether the path exists.
        QVERIFY(net->setVariable(DL + QStringLiteral(".MasterResetTestStr"), QString()));
        QVERIFY(net->setVariable(DL + QStringLiteral(".Service.Reset"), 255));
        // A minute later the marker is still empty: with setNeverReady the datalogger never writes
        // it back.
        platform->clockMs += 60000;
        QCOMPARE(net->variable(DL + QStringLiteral(".MasterResetTestStr")).toString(), QString());
    }

    // Sampling: an active channel samples its collect variable every
    // SamplePreset seconds; status bits follow its settings.
    void samplingStatus_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("enableBits"); // EnableBit[1..3]: threshold, condition, heartbeat
        QTest::addColumn<int>("thresholdFunction");
        QTest::addColumn<int>("conditionFunction");
        // Each row's first sample carries 0x1000 on top of the bits later samples show.
        QTest::addColumn<QList<int>>("statuses"); // of samples 1, 2, 3 (one second apart)
        QTest::addColumn<QList<int>>("idNos");

        // Pressure is pinned to 5; threshold [0, 6]; condition on Speed [0, 2000].
        QTest::newRow("standard") << 1 << "FFF" << 0 << 0 << QList<int> {0x1000, 0, 0} << QList<int> {1, 2, 3};
        QTest::newRow("threshold inside")
            << 1 << "TFF" << 0 << 0 << QList<int> {0x1000 | 0x0202, 0x0002, 0x0002} << QList<int> {1, 2, 3};
        QTest::newRow("threshold over, not met")
            << 1 << "TFF" << 2 << 0 << QList<int> {0x1000, 0, 0} << QList<int> {1, 2, 3};
        QTest::newRow("condition inside")
            << 1 << "FTF" << 0 << 0 << QList<int> {0x1000 | 0x0104, 0x0004, 0x0004} << QList<int> {1, 2, 3};
        QTest::newRow("condition under, not met")
            << 1 << "FTF" << 0 << 3 << QList<int> {0x1000, 0, 0} << QList<int> {1, 2, 3};
        // Optimising modes store only what moves beyond the tolerance.
        QTest::newRow("calculated line") << 2 << "FFF" << 0 << 0 << QList<int> {0x9000, 0x9000, 0x9000}
                                         << QList<int> {1, 1, 1};
        // With a 2 s heartbeat the sample at 3 s is stored again even though the value has not
        // moved, so IdNo goes to 2.
        QTest::newRow("measured line, heartbeat 2 s")
            << 3 << "FFT" << 0 << 0 << QList<int> {0x9000, 0x9000, 0x8400} << QList<int> {1, 1, 2};
    }
    void samplingStatus()
    {
        QFETCH(int, function);
        QFETCH(QString, enableBits);
        QFETCH(int, thresholdFunction);
        QFETCH(int, conditionFunction);
        QFETCH(QList<int>, statuses);
        QFETCH(QList<int>, idNos);

        QVERIFY(net->setVariable(QStringLiteral("NET1.PLC_Pump.Pressure"), 5.0));
        auto s = server();
        s->setPhysId(ch(0, ".ChConfig.EnableBit"));
        for (int i = 0; i < 3; ++i) {
            // Sub paths [1] to [3] fill the three enable bits in one structure copy, written with
            // a single DoWrite, as "True" or "False" text.
            s->setSubPhysId(QStringLiteral("[%1]").arg(i + 1));
            s->setInValue(enableBits.at(i) == u'T' ? QStringLiteral("True") : QStringLiteral("False"));
        }
        s->doWrite();
        // ThresholdValues[1] (6) and ConditionValues[1] (2000) are written here; the comment on
        // the rows gives the ranges as [0, 6] and [0, 2000].
        for (auto [member, v] : {std::pair {".CollectConfig.ThresholdFunction", QVariant(thresholdFunction)},
                                 {".CollectConfig.ThresholdValues[1]", QVariant(6)},
                                 {".CollectConfig.ConditionFunction", QVariant(conditionFunction)},
                                 {".CollectConfig.ConditionValues[1]", QVariant(2000)},
                                 {".CollectConfig.HeartBeatTime", QVariant(2)},
                                 {".CollectConfig.CompressTolerance", QVariant(0.5)}}) {
            s->setPhysId(ch(0, member));
            s->setValue(v);
        }
        // The condition reference to Speed is written before configure gives the channel its
        // function, so the channel starts with it in place.
        writeReference(*s, ch(0, ".CollectConfig.Condition"), QStringLiteral("NET1.PLC_Pump.Speed"));
        configure(0, QStringLiteral("NET1.PLC_Pump.Pressure"), function, 1);

        for (int i = 0; i < 3; ++i) {
            // With a SamplePreset of 1 s, each 1000 ms step makes one new sample.
            platform->clockMs += 1000;
            const Sample got = lastValue(0);
            QCOMPARE(got.value, QStringLiteral("5"));
            // Both sides are compared as hex text, so a failing comparison prints the status bits
            // in hex.
            QCOMPARE(QString::number(got.status, 16), QString::number(statuses.at(i), 16));
            QCOMPARE(got.idNo, idNos.at(i));
        }
        s->setPhysId(ch(0, ".SampleTimer"));
        // Reads 3 after the three one-second steps.
        QCOMPARE(s->valueText(), QStringLiteral("3"));
    }

    // The demo-like configured channel samples from the start, and the
    // process variables move, so two loads differ.
    void configuredChannelSamplesMovingValues()
    {
        const Sample first = lastValue(2);
        platform->clockMs += 5000;
        const Sample second = lastValue(2);
        platform->clockMs += 5000;
        const Sample third = lastValue(2);
        // The first read happens before the clock moves and sees IdNo 0. Each 5 s step then adds
        // exactly one stored sample.
        QCOMPARE(first.idNo, 0);
        QCOMPARE(second.idNo, 1);
        QVERIFY(second.status & 0x1000);
        QVERIFY(third.value != second.value);
        QCOMPARE(third.idNo, 2);
        // A channel that is not active does not sample.
        platform->clockMs += 60000;
        // Channel 3 still shows IdNo 0 after 70 s in all.
        QCOMPARE(lastValue(3).idNo, 0);
    }

    // The call log: one line per member access, in the documented form.
    void callLogFormat()
    {
        auto s = ctx->createServer();
        // Exceptions off: the unknown PhysId below only logs its error, and ErrorString reads it
        // back without a throw.
        s->setEnableExceptions(false);
        s->setPhysId(ch(0, ".Reservation"));
        s->testAndSet();
        s->setPhysId(ch(0, ".CollectConfig.ThresholdValues"));
        s->setSubPhysId(QStringLiteral("[1]"));
        s->setInValue(QStringLiteral("2.5"));
        s->doWrite();
        s->setPhysId(DL + QStringLiteral(".Nope"));
        s->errorString();
        const QString res = ch(0, ".Reservation");
        const QString tv = ch(0, ".CollectConfig.ThresholdValues");
        const QString nope = DL + QStringLiteral(".Nope");
        // Line forms in the log: "Member path := value" for writes and "-> result" for calls and
        // reads. The empty path of EnableExceptions leaves two spaces. " !! text" follows a failed
        // call.
        QCOMPARE(net->callLog(),
                 (QStringList {
                     QStringLiteral("EnableExceptions  := False"),
                     QStringLiteral("PhysId %1 := \"%1\"").arg(res),
                     QStringLiteral("TestAndSet %1 () -> False").arg(res),
                     QStringLiteral("PhysId %1 := \"%1\"").arg(tv),
                     QStringLiteral("SubPhysId %1[1] := \"[1]\"").arg(tv),
                     QStringLiteral("InValue %1[1] := \"2.5\"").arg(tv),
                     QStringLiteral("DoWrite %1 () -> Empty").arg(tv),
                     QStringLiteral("PhysId %1 := \"%1\" !! Unknown object: %1").arg(nope),
                     QStringLiteral("ErrorString %1 -> \"Unknown object: %1\"").arg(nope),
                 }));
        // Nine lines are logged but only seven calls can be failed. callLogOffUntilAsked shows
        // that ErrorString is one of the uncounted ones.
        QCOMPARE(net->failableCallCount(), 7);
        // The third entry, TestAndSet, is number 2: the second failable call after the first
        // PhysId.
        QCOMPARE(net->calls().at(2).number, 2);
        QVERIFY(net->callLog(true).first().startsWith(QStringLiteral("#1 ")));
        QCOMPARE(net->variable(tv + QStringLiteral("[1]")).toDouble(), 2.5);
    }

    // A network keeps no log until asked for one (the program refreshes
    // for days); calls are still counted and faults still hit by number.
    void callLogOffUntilAsked()
    {
        // A network of its own that never gets setLogging, so it shows the default state that the
        // shared fixture overrides.
        ScriptedPlatformServices p;
        SimNetwork quiet(p);
        QVERIFY(quiet.loadFile(QStringLiteral(HX_TEST_FIXTURES "/sim-network.json")));
        AutomationRegistry r;
        quiet.registerBackend(r);
        QVERIFY(!quiet.logging());
        auto s = r.create(QStringLiteral("ORVA.PRO"));
        // Fault at the second failable call. The PhysId set is the first call and the Value read
        // the second, so it is the Value read that fails.
        quiet.failCallAt(2);
        s->set(QStringLiteral("PhysId"), ch(0, ".SampleTimer"));
        s->get(QStringLiteral("Value"));
        // This object comes straight from the registry and does not throw, so the injected fault
        // is read back through ErrorString.
        QCOMPARE(s->get(QStringLiteral("ErrorString")).toString(), QStringLiteral("Injected fault"));
        QVERIFY(quiet.calls().isEmpty());
        // Two counted calls, the PhysId and the Value; the ErrorString read is not among them.
        QCOMPARE(quiet.failableCallCount(), 2);
        quiet.setLogging(true);
        s->get(QStringLiteral("Value"));
        // Only calls made after logging is switched on appear, so the log holds the single later
        // Value read.
        QCOMPARE(quiet.callLog(), QStringList {QStringLiteral("Value %1 -> 0").arg(ch(0, ".SampleTimer"))});
    }

    void faultAtCallNumber()
    {
        auto s = server();
        net->clearCallLog();
        // The third call counted from here is the second setPhysId, after setPhysId and value.
        net->failCallAt(3, QStringLiteral("Line busy"));
        s->setPhysId(ch(0, ".SampleTimer"));
        s->value();
        try {
            s->setPhysId(ch(1, ".SampleTimer"));
            QFAIL("the third call must fail");
        } catch (const DeviceError &e) {
            QCOMPARE(e.physId, ch(1, ".SampleTimer"));
            QCOMPARE(e.errorString, QStringLiteral("Line busy"));
        }
        // Only the numbered call fails: the instance keeps working, and the next read returns the
        // timer.
        QCOMPARE(s->valueText(), QStringLiteral("0")); // the fourth goes through
    }

    void faultOnPath_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("physIdFails");
        QTest::newRow("any member") << QString() << false;
        QTest::newRow("PhysId") << QStringLiteral("PhysId") << true;
        QTest::newRow("value") << QStringLiteral("value") << false;
    }
    void faultOnPath()
    {
        QFETCH(QString, member);
        QFETCH(bool, physIdFails);
        // Pattern and member are given in lower case yet match Channel_3 and Value, so matching
        // ignores case. The empty member of the first row still lets PhysId through and fails the
        // write.
        net->failPath(QStringLiteral("*.channel_3.*"), QStringLiteral("Access denied"), member);
        auto s = server();
        if (physIdFails) {
            QVERIFY_THROWS_EXCEPTION(DeviceError, s->setPhysId(ch(3, ".ReserveTimer")));
            return;
        }
        s->setPhysId(ch(3, ".ReserveTimer"));
        try {
            s->setValue(600);
            QFAIL("the write must fail");
        } catch (const DeviceError &e) {
            QCOMPARE(e.errorString, QStringLiteral("Access denied"));
        }
        s->setPhysId(ch(2, ".ReserveTimer"));
        // Channel 2 falls outside the pattern, so its write goes through.
        s->setValue(600);
    }

    // InValue reads the channel as DoRead saw it, whatever changed it since:
    // another instance, the datalogger over time, a reset or the test itself.
    void structureReadKeepsWhatDoReadSaw_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("member");
        QTest::newRow("value write") << "value write"
                                     << ".CollectConfig.SamplePreset";
        QTest::newRow("structure write, text") << "structure write"
                                               << ".CollectConfig.CollectVariable.Node.NodeAddr";
        QTest::newRow("structure write, element") << "structure write"
                                                  << ".CollectConfig.CollectVariable.Node.NodeAddr[1]";
        QTest::newRow("sample stored") << "clock +5 s"
                                       << ".LastValue.Std.IdNo";
        QTest::newRow("timer counts") << "clock +5 s"
                                      << ".SampleTimer";
        QTest::newRow("reservation runs out") << "reserve 2 s, clock +5 s"
                                              << ".Reservation";
        QTest::newRow("reserve timer runs out") << "reserve 2 s, clock +5 s"
                                                << ".ReserveTimer";
        QTest::newRow("held reservation cleared") << "hold, clear faults"
                                                  << ".Reservation";
        QTest::newRow("reset") << "reset"
                               << ".ChConfig.Functions";
        QTest::newRow("set directly") << "set directly"
                                      << ".CollectConfig.ThresholdValues[1]";
    }
    void structureReadKeepsWhatDoReadSaw()
    {
        QFETCH(QString, change);
        QFETCH(QString, member);
        const QString channel = DL + QStringLiteral(".Channel_2");
        // w makes the changes and the direct reads; r holds the DoRead copy being checked.
        auto w = server();
        // In the reserve rows the channel is taken with a 2 s timer before the first read, so
        // after 5 s both Reservation and ReserveTimer have run out.
        if (change.startsWith(QLatin1String("reserve"))) {
            w->setPhysId(channel + QStringLiteral(".Reservation"));
            QCOMPARE(w->testAndSet(), false);
            w->setPhysId(channel + QStringLiteral(".ReserveTimer"));
            w->setValue(2);
        } else if (change.startsWith(QLatin1String("hold"))) {
            // A held reservation reads as taken until clearFaults lifts the hold.
            net->holdReservation(channel, -1);
        }
        auto direct = [&] {
            w->setPhysId(channel + member);
            return w->value();
        };
        // Captured before r's DoRead, so it is the value that r's copy also holds.
        const QVariant before = direct();

        auto r = server();
        r->setPhysId(channel);
        r->doRead();
        // The member is picked inside r's copy through the sub path, without a new read.
        r->setSubPhysId(member);

        if (change == QLatin1String("value write")) {
            w->setPhysId(channel + QStringLiteral(".CollectConfig.SamplePreset"));
            w->setValue(7);
        } else if (change == QLatin1String("structure write")) {
            w->setPhysId(channel + QStringLiteral(".CollectConfig.CollectVariable"));
            w->setSubPhysId(QStringLiteral(".Node.NodeAddr"));
            // Two characters, 12 and 3, which differ from the zero-filled address.
            w->setInValue(QString(QChar(12)) + QChar(3));
            w->doWrite();
            w->setSubPhysId(QString());
        } else if (change.endsWith(QLatin1String("clock +5 s"))) {
            platform->clockMs += 5000;
        } else if (change == QLatin1String("hold, clear faults")) {
            net->clearFaults();
        } else if (change == QLatin1String("reset")) {
            w->setPhysId(DL + QStringLiteral(".Service.Reset"));
            w->setValue(255);
            // The clock is moved past the restart so that the direct read below succeeds;
            // resetAndReadyMarker shows reads fail until then.
            platform->clockMs += net->resetReadyMs;
        } else if (change == QLatin1String("set directly")) {
            QVERIFY(net->setVariable(channel + member, 8));
        }
        const QVariant after = direct();
        // Guards the test: if the change were not visible directly, the unchanged InValue below
        // would prove nothing.
        QVERIFY2(after != before, qPrintable(deviceText(after)));

        // Read twice: reading InValue does not refresh the copy. Only the DoRead that follows
        // brings in the new value.
        QCOMPARE(r->inValue(), before);
        QCOMPARE(r->inValue(), before);
        r->doRead();
        QCOMPARE(r->inValue(), after);
    }

    // Loading another network drops what the instances held of the old one.
    void reloadDropsStructureCopies()
    {
        auto s = server();
        s->setPhysId(ch(1, ".CollectConfig"));
        s->doRead();
        s->setSubPhysId(QStringLiteral(".SamplePreset"));
        // This value is changed only in the copy and is never written.
        s->setInValue(9);
        QString error;
        QVERIFY2(net->loadFile(QStringLiteral(HX_TEST_FIXTURES "/sim-network.json"), &error), qPrintable(error));
        // The copy belonged to the network that was just reloaded, so reading it throws.
        QVERIFY_THROWS_EXCEPTION(DeviceError, s->inValue());
        s->doWrite(); // nothing left to write
        s->setPhysId(ch(1, ".CollectConfig.SamplePreset"));
        // The reloaded fixture gives 5, not the 9 that was put into the dropped copy.
        QCOMPARE(s->valueText(), QStringLiteral("5"));
    }

    // Another application holds a channel for k tries, or for ever.
    void heldReservation()
    {
        // Channel 6 is held for two tries and channel 7 for ever (-1).
        net->holdReservation(DL + QStringLiteral(".Channel_6"), 2);
        net->holdReservation(DL + QStringLiteral(".Channel_7"), -1);
        auto s = server();
        s->setPhysId(ch(6, ".Reservation"));
        // true means already taken: the first two tries see the other application's hold, the
        // third finds the channel free and takes it, and the fourth sees it taken by this
        // instance.
        QCOMPARE(s->testAndSet(), true);
        QCOMPARE(s->testAndSet(), true);
        QCOMPARE(s->testAndSet(), false);
        QCOMPARE(s->testAndSet(), true); // ours now
        s->setPhysId(ch(7, ".Reservation"));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(s->testAndSet(), true);
        net->clearFaults();
        // clearFaults lifts the endless hold, so the next try finds channel 7 free.
        QCOMPARE(s->testAndSet(), false);
    }

    // ReserveTimer counts down in seconds; when it runs out the datalogger
    // frees the channel.
    void reserveTimerRunsOut()
    {
        auto s = server();
        s->setPhysId(ch(0, ".Reservation"));
        QCOMPARE(s->testAndSet(), false);
        s->setPhysId(ch(0, ".ReserveTimer"));
        // 600 s. After 100 s the timer reads 500; after 500 s more, 600 s have passed and the
        // datalogger frees the channel.
        s->setValue(600);
        platform->clockMs += 100000;
        QCOMPARE(s->valueText(), QStringLiteral("500"));
        platform->clockMs += 500000;
        s->setPhysId(ch(0, ".Reservation"));
        QCOMPARE(s->value().toBool(), false);
    }

    void dataReadyDelay()
    {
        // DataReady stays 0 for three polls. With a 10 ms interval that gives four checks and
        // three sleeps of 10 ms, 30 ms in all.
        net->delayDataReady(3);
        auto s = server();
        int polls = 0;
        ctx->waiter().pollUntil(
            [&] {
                ++polls;
                return s->dataReady() != 0;
            },
            10);
        QCOMPARE(polls, 4);
        QCOMPARE(platform->sleptMs, qint64(30));
    }

    // The waiter: checks at once, sleeps between checks on the platform
    // clock, and ends with a cancelled DeviceError when the user cancels.
    void waiterCancel()
    {
        // His[4] is never set again, so the wait below can end only by the cancel.
        net->setNeverSetErrorHistory(true);
        auto s = server();
        s->setPhysId(ch(1, ".ChError.His[4]"));
        s->setValue(false);
        writeReference(*s, ch(1, ".CollectConfig.CollectVariable"), QStringLiteral("NET1.PLC_Pump.Flow"));
        s->setPhysId(ch(1, ".ChError.His[4]"));
        // The cancel is requested on the sleep that brings the total to 5000 ms, that is the 50th
        // sleep of 100 ms, and the next check throws.
        platform->onSleep = [&](int) {
            if (platform->sleptMs >= 5000)
                ctx->waiter().requestCancel();
        };
        try {
            // The physId passed in becomes the physId of the cancel error.
            ctx->waiter().pollUntil([&] { return s->value().toBool(); }, 100, s->physId());
            QFAIL("the wait must end by the cancel");
        } catch (const DeviceError &e) {
            QVERIFY(e.cancelled);
            QCOMPARE(e.physId, ch(1, ".ChError.His[4]"));
            QCOMPARE(e.errorString, DeviceWaiter::cancelText());
        }
        QCOMPARE(platform->sleptMs, qint64(5000));
        platform->onSleep = nullptr;
        // The cancel stays in force: every later sleep throws until resetCancel.
        QVERIFY_THROWS_EXCEPTION(DeviceError, ctx->waiter().sleep(1000)); // stays until reset
        ctx->waiter().resetCancel();
        ctx->waiter().sleep(1000);
        const int sleeps = platform->sleepCalls;
        // A condition that is already true ends the wait without a single sleep.
        ctx->waiter().pollUntil([] { return true; }, 100);
        QCOMPARE(platform->sleepCalls, sleeps);
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("mentions");
        // Each row names the JSON path of the bad element, which the error text must contain.
        QTest::newRow("not JSON") << QByteArray("{nets: ") << "JSON";
        QTest::newRow("unknown collect variable")
            << QByteArray(R"({"nets":[{"name":"N","nodes":[{"name":"D","number":2,"datalogger":{"channels":2,
                 "configured":[{"channel":0,"collect":"N.X.Y"}]}}]}]})")
            << "nets[0].nodes[0].datalogger.configured[0].collect: no object N.X.Y";
        QTest::newRow("no type") << QByteArray(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":2,
                 "variables":[{"name":"V"}]}]}]})")
                                 << "nets[0].nodes[0].variables[0].type:";
        QTest::newRow("bad node number") << QByteArray(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":300}]}]})")
                                         << "nets[0].nodes[0].number:";
    }
    void loadErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, mentions);
        QString error;
        QVERIFY(!net->loadJson(json, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        // init had loaded the fixture, yet after a failed load the object tree is empty: a failed
        // load leaves no network behind.
        QVERIFY(net->objectTree().isEmpty());
    }

    void demoNetworkLoads()
    {
        QString error;
        QVERIFY2(net->loadDemo(&error), qPrintable(error));
        const QStringList dls = net->dataloggers();
        QCOMPARE(dls.size(), 2);
        int simple = 0, refused = 0, plainNodes = 0;
        // Counts process variables of the listed simple types and refused objects (structures or
        // type 38) outside dataloggers. Once inside a datalogger the flag stays set for the whole
        // subtree, and the children of arrays are never visited.
        std::function<void(const SimNetwork::ObjectInfo &, bool)> walk = [&](const SimNetwork::ObjectInfo &o,
                                                                             bool inDl) {
            if (o.kind == SimNetwork::Kind::Node)
                ++plainNodes;
            if (o.kind == SimNetwork::Kind::Datalogger)
                inDl = true;
            if (!inDl && o.kind == SimNetwork::Kind::Variable
                && QList<int> {34, 35, 36, 37, 39, 43, 49, 50}.contains(o.dataType))
                ++simple;
            if (!inDl && (o.kind == SimNetwork::Kind::Structure || o.dataType == 38))
                ++refused;
            if (o.kind != SimNetwork::Kind::Array)
                for (const auto &c : o.children)
                    walk(c, inDl);
        };
        const auto tree = net->objectTree();
        QCOMPARE(tree.size(), 3);
        for (const auto &n : tree)
            walk(n, false);
        QVERIFY2(simple >= 40, qPrintable(QString::number(simple)));
        QVERIFY(refused >= 2);
        QVERIFY(plainNodes >= 1);

        auto s = server();
        QList<int> capacities;
        for (const QString &dl : dls) {
            s->setPhysId(dl);
            // Both dataloggers of the demo report object type 6000.
            QCOMPARE(s->objectType(), 6000);
            int count = 0;
            try {
                // Names channel SampleTimers from 0 upwards until PhysId throws; the count of
                // accepted paths is the channel capacity.
                for (;; ++count)
                    s->setPhysId(dl + QStringLiteral(".Channel_%1.SampleTimer").arg(count));
            } catch (const DeviceError &) {}
            capacities.append(count);
        }
        // Sorted, because the order of dataloggers() is not relied on.
        std::sort(capacities.begin(), capacities.end());
        QCOMPARE(capacities, (QList<int> {8, 100}));
        // Every configured channel refers to a variable that exists.
        int configured = 0;
        for (const QString &dl : dls) {
            // Walks channels while they exist and checks that every non-empty collect reference
            // names an object of the network.
            for (int c = 0; net->exists(dl + QStringLiteral(".Channel_%1").arg(c)); ++c) {
                const QString p =
                    net->variable(dl + QStringLiteral(".Channel_%1.CollectConfig.CollectVariable.PhysId").arg(c))
                        .toString();
                if (!p.isEmpty()) {
                    ++configured;
                    QVERIFY2(net->exists(p), qPrintable(p));
                }
            }
        }
        QVERIFY(configured >= 3);
    }
};

QTEST_GUILESS_MAIN(SimDataloggerTest)
#include "tst_sim_datalogger.moc"
