// The master reset: the password, the refusals that leave the datalogger
// alone, the reset with its wait for the ready marker, a failing reset
// command and Cancel during the wait, against the simulated network.

#include "datalogger/core/MasterReset.h"
#include "tst_readback_fixture.h"

using namespace hx;
using namespace hx::test;

namespace {

// These panel labels are expected in this order; NotComplete is the last box after every refusal
// or failure.
const QString Reserving = QStringLiteral("MasterReset.....reserving channels");
const QString Resetting = QStringLiteral("MasterReset.....datalogger resetting");
const QString Releasing = QStringLiteral("MasterReset.....removing reservations");
const QString NotComplete = QStringLiteral("information: MasterReset - not complete!");

// Each box is flattened to "kind: text", so one list comparison checks both the kind and the text
// of every box.
QStringList shownBoxes(const ScriptedPlatformServices &ui)
{
    QStringList out;
    for (const auto &b : ui.boxes)
        out << b.kind + QStringLiteral(": ") + b.text;
    return out;
}

// A network with no configured channels and a datalogger of capacity 3, plus its own status panel,
// which run() passes to the reset.
struct ResetPlant : Plant {
    RecordingProgressPanel status;

    explicit ResetPlant(const QString &datalogger = DL) : Plant(QStringLiteral("[]"), 3)
    {
        doc.setDatalogger(datalogger);
        doc.setCapacity(3);
    }
    // The document's datalogger name is passed as it stands, which may be "NONE".
    bool run() { return MasterResetRun::run(*env, doc.datalogger(), status); }

    // True if any of the three channels still has its Reservation flag set on the simulated
    // network.
    bool anyReserved()
    {
        for (int n = 0; n < 3; ++n)
            if (net.variable(doc.datalogger() + QStringLiteral(".Channel_%1.Reservation").arg(n)).toBool())
                return true;
        return false;
    }
    // Counts the calls that clear a reservation; a complete run releases each of the three
    // channels once.
    int releases() const { return callsWith(QStringLiteral(".Reservation := False")).size(); }
};

} // namespace

class MasterResetTest : public QObject {
    Q_OBJECT

private slots:
    void password_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("accepted");
        // Only an exact match is accepted: a different case, a trailing space, a prefix or an
        // empty text are all refused.
        QTest::newRow("exact") << QStringLiteral("Tarvu") << true;
        QTest::newRow("lower case") << QStringLiteral("tarvu") << false;
        QTest::newRow("trailing space") << QStringLiteral("Tarvu ") << false;
        QTest::newRow("prefix") << QStringLiteral("Tarv") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void password()
    {
        QFETCH(QString, entered);
        QFETCH(bool, accepted);
        QCOMPARE(checkMasterResetPassword(entered), accepted);
    }

    // The reset ends when the datalogger reads back the ready marker; polls
    // while it restarts fail and are passed over.
    void completeReset_data()
    {
        QTest::addColumn<int>("restartMs");
        QTest::addColumn<int>("readyMs");
        QTest::addColumn<int>("polls");
        // Polls are 100 ms apart (sleptMs is polls × 100); with no restart time and the marker
        // ready at 100 ms, one poll is enough.
        QTest::newRow("ready at the first poll") << 0 << 100 << 1;
        // The polls that fail during the 500 ms restart are passed over, and the marker at 2000 ms
        // is read on poll 20, after 20 × 100 ms.
        QTest::newRow("restarting for a while") << 500 << 2000 << 20;
    }
    void completeReset()
    {
        QFETCH(int, restartMs);
        QFETCH(int, readyMs);
        QFETCH(int, polls);
        ResetPlant plant;
        plant.net.resetRestartMs = restartMs;
        plant.net.resetReadyMs = readyMs;
        QVERIFY(plant.run());

        QCOMPARE(shownBoxes(plant.platform), QStringList {"information: MasterReset - complete."});
        QCOMPARE(plant.platform.sleepCalls, polls);
        QCOMPARE(plant.platform.sleptMs, qint64(polls) * 100);
        QCOMPARE(plant.status.labels, (QStringList {Reserving, Resetting, Releasing}));
        QVERIFY(!plant.status.visible);
        const QStringList log = plant.net.callLog();
        // The test string is cleared before Reset := 255 is written; clear > 0 also requires at
        // least one call (the reservations) before the clear.
        const int clear = log.indexOf(QStringLiteral("Value NET1.DL.MasterResetTestStr := \"\""));
        const int reset = log.indexOf(QStringLiteral("Value NET1.DL.Service.Reset := 255"));
        QVERIFY(clear > 0 && reset > clear);
        // One TestAndSet per channel reserves all three before the reset.
        QCOMPARE(plant.callsWith(QStringLiteral("TestAndSet")).size(), 3);
        QCOMPARE(plant.releases(), 3);
        QVERIFY(!plant.anyReserved());
    }

    // Refused before anything is written: the datalogger is left as it was.
    void refusedWithoutWriting_data()
    {
        QTest::addColumn<QString>("datalogger");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("boxes");
        // "NONE" stands for no selection; the run refuses before any call reaches the network.
        QTest::newRow("no datalogger") << QStringLiteral("NONE") << QString()
                                       << QStringList {"message: MasterReset - No datalogger selected.", NotComplete};
        QTest::newRow("autostart off") << QStringLiteral("NET1.DLX") << QString()
                                       << QStringList {"error: Autostart not enable, MasterReset not allowed!",
                                                       NotComplete};
        // A failing read of the autostart bit is reported with the failing path and the network's
        // message.
        QTest::newRow("autostart read fails")
            << DL << QStringLiteral("autostart")
            << QStringList {"error: MasterReset - Error - NET1.DL.KVprogCh.ChConfig.EnableBit[0] - Line down",
                            NotComplete};
        QTest::newRow("channel held") << DL << QStringLiteral("held")
                                      << QStringList {"error: MasterReset - Channel 1 is used by another application.",
                                                      NotComplete};
    }
    void refusedWithoutWriting()
    {
        QFETCH(QString, datalogger);
        QFETCH(QString, fault);
        QFETCH(QStringList, boxes);
        ResetPlant plant(datalogger);
        // The pattern fails every EnableBit path, so the autostart check cannot read its bit.
        if (fault == QLatin1String("autostart"))
            plant.net.failPath(QStringLiteral("*.KVprogCh.ChConfig.EnableBit*"), QStringLiteral("Line down"));
        if (fault == QLatin1String("held"))
            plant.net.holdReservation(ch(1), -1);
        QVERIFY(!plant.run());

        QCOMPARE(shownBoxes(plant.platform), boxes);
        QVERIFY(plant.callsWith(QStringLiteral("MasterResetTestStr")).isEmpty());
        QVERIFY(plant.callsWith(QStringLiteral("Service.Reset")).isEmpty());
        // When a channel is held, the reservation attempts have already made TestAndSet calls, so
        // only the other cases require none.
        if (fault != QLatin1String("held"))
            QVERIFY(plant.callsWith(QStringLiteral("TestAndSet")).isEmpty());
        if (datalogger == QLatin1String("NONE"))
            QVERIFY(plant.net.callLog().isEmpty());
        else if (fault == QLatin1String("held")) // channel 1 stays with the other application
            QVERIFY(!plant.net.variable(ch(0, QStringLiteral(".Reservation"))).toBool());
        else
            QVERIFY(!plant.anyReserved());
        QVERIFY(!plant.status.visible);
    }

    // A refused reset command still releases every channel.
    void failingResetReleasesChannels()
    {
        ResetPlant plant;
        // Only Value writes to Service.Reset fail, so reserving and releasing still work.
        plant.net.failPath(QStringLiteral("NET1.DL.Service.Reset"), QStringLiteral("Write refused"),
                           QStringLiteral("Value"));
        QVERIFY(!plant.run());
        QCOMPARE(shownBoxes(plant.platform),
                 (QStringList {"error: MasterReset - Error - NET1.DL.Service.Reset - Write refused", NotComplete}));
        // No Resetting label and no sleeps: after the failed reset command the run goes straight
        // to releasing.
        QCOMPARE(plant.status.labels, (QStringList {Reserving, Releasing}));
        QCOMPARE(plant.platform.sleepCalls, 0);
        QCOMPARE(plant.releases(), 3);
        QVERIFY(!plant.anyReserved());
    }

    // Cancel while the datalogger never becomes ready: the reservations are
    // released and the reset is not complete.
    void cancelDuringWait()
    {
        ResetPlant plant;
        plant.net.setNeverReady(true);
        // Cancel is requested in the eighth sleep, so the wait ends after 8 × 100 ms = 800 ms.
        plant.platform.onSleep = [&](int) {
            if (plant.platform.sleepCalls == 8)
                plant.device->waiter().requestCancel();
        };
        QVERIFY(!plant.run());
        // Unlike the load data wait, a cancelled reset shows only the NotComplete box and no
        // separate cancel message.
        QCOMPARE(shownBoxes(plant.platform), QStringList {NotComplete});
        QCOMPARE(plant.platform.sleptMs, qint64(800));
        QCOMPARE(plant.status.labels, (QStringList {Reserving, Resetting, Releasing}));
        QCOMPARE(plant.releases(), 3);
        QVERIFY(!plant.anyReserved());
        QVERIFY(!plant.device->waiter().cancelRequested());
    }
};

QTEST_GUILESS_MAIN(MasterResetTest)
#include "tst_masterreset.moc"
