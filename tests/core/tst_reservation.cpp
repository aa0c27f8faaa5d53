// Reserving and releasing every channel of the datalogger with TestAndSet.

#include "datalogger/core/Reservation.h"
#include "tst_store_fixture.h"

using namespace hx;
using namespace hx::test;

namespace {
const QString Store = QStringLiteral("Store configurations to datalogger");
QString inUse(int n)
{
    return Store + QStringLiteral(" - Channel %1 is used by another application.").arg(n);
}
QString res(int n)
{
    return ch(n, QStringLiteral(".Reservation"));
}
} // namespace

class ReservationTest : public QObject {
    Q_OBJECT

private slots:
    void capacityZeroMakesNoCall()
    {
        Plant p(QStringLiteral("[]"), 0);
        auto s = p.env->newServer();
        p.net.clearCallLog();
        QVERIFY(reserveChannels(*p.env, *s, Store, true));
        QVERIFY(reserveChannels(*p.env, *s, Store, false));
        QVERIFY(p.net.callLog().isEmpty());
    }

    // A free channel costs four calls; the release one write per channel.
    void freeChannelsCallSequence()
    {
        Plant p(QStringLiteral("[]"), 2);
        auto s = p.env->newServer();
        p.net.clearCallLog();
        QVERIFY(reserveChannels(*p.env, *s, Store, true));
        QStringList expected;
        for (int n = 0; n < 2; ++n) {
            const QString timer = ch(n, QStringLiteral(".ReserveTimer"));
            expected << QStringLiteral("PhysId %1 := \"%1\"").arg(res(n))
                     << QStringLiteral("TestAndSet %1 () -> False").arg(res(n))
                     << QStringLiteral("PhysId %1 := \"%1\"").arg(timer)
                     << QStringLiteral("Value %1 := 600").arg(timer);
        }
        QCOMPARE(p.net.callLog(), expected);
        QCOMPARE(p.reserved(), (QList<int> {0, 1}));

        p.net.clearCallLog();
        QVERIFY(reserveChannels(*p.env, *s, Store, false));
        QCOMPARE(p.net.callLog(),
                 (QStringList {QStringLiteral("PhysId %1 := \"%1\"").arg(res(0)),
                               QStringLiteral("Value %1 := False").arg(res(0)),
                               QStringLiteral("PhysId %1 := \"%1\"").arg(res(1)),
                               QStringLiteral("Value %1 := False").arg(res(1))}));
        QVERIFY(p.reserved().isEmpty());
        QVERIFY(p.platform.boxes.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<int>("heldChannel");
        QTest::addColumn<int>("heldTries");    // -1: for ever
        QTest::addColumn<QString>("failPath"); // a server error instead
        QTest::addColumn<QString>("failMember");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("leftReserved"); // a held channel stays with the other application
        QTest::addColumn<int>("sleptMs");

        QTest::newRow("held three tries, then free") << 3 << 3 << QString() << QString() << true << QStringList()
                                                     << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 3000;
        QTest::newRow("held for ever on 5")
            << 5 << -1 << QString() << QString() << false << QStringList {inUse(5)} << QList<int> {5} << 10000;
        QTest::newRow("held for ever on 0")
            << 0 << -1 << QString() << QString() << false << QStringList {inUse(0)} << QList<int> {0} << 10000;
        QTest::newRow("TestAndSet fails on 5")
            << -1 << 0 << res(5) << QStringLiteral("TestAndSet") << false
            << QStringList {Store + " - Reservation error - " + res(5) + " - Busy", inUse(5)} << QList<int> {} << 0;
        // The channel was taken before its ReserveTimer write failed: it is
        // given back with the others.
        QTest::newRow("ReserveTimer fails on 5")
            << -1 << 0 << ch(5, ".ReserveTimer") << QStringLiteral("Value") << false
            << QStringList {Store + " - Reservation error - " + ch(5, ".ReserveTimer") + " - Busy", inUse(5)}
            << QList<int> {} << 0;
        // Undoing after a failure at 5 goes on past a channel it cannot release.
        QTest::newRow("undo fails on 2") << 5 << -1 << res(2) << QStringLiteral("Value") << false
                                         << QStringList {inUse(5), Store + " - Reservation was not released properly!"}
                                         << QList<int> {2, 5} << 10000;
        // A datalogger gone silent refuses every release: it is still tried
        // on each channel, and the user is told once, not once a channel.
        QTest::newRow("undo fails on every channel")
            << 5 << -1 << DL + QStringLiteral(".Channel_*.Reservation") << QStringLiteral("Value") << false
            << QStringList {inUse(5), Store + " - Reservation was not released properly!"}
            << QList<int> {0, 1, 2, 3, 4, 5} << 10000;
    }
    void failures()
    {
        QFETCH(int, heldChannel);
        QFETCH(int, heldTries);
        QFETCH(QString, failPath);
        QFETCH(QString, failMember);
        QFETCH(bool, result);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, leftReserved);
        QFETCH(int, sleptMs);

        Plant p;
        if (heldChannel >= 0)
            p.net.holdReservation(ch(heldChannel), heldTries);
        if (!failPath.isEmpty())
            p.net.failPath(failPath, QStringLiteral("Busy"), failMember);
        auto s = p.env->newServer();
        p.net.clearCallLog();
        QCOMPARE(reserveChannels(*p.env, *s, Store, true), result);
        QCOMPARE(p.platform.texts(QStringLiteral("error")), messages);
        QCOMPARE(p.platform.boxes.size(), messages.size());
        QCOMPARE(p.reserved(), leftReserved);
        QCOMPARE(p.platform.sleptMs, qint64(sleptMs));
        if (heldChannel >= 0 && !result) // the held channel itself is never written
            QVERIFY(!p.net.callLog().contains(QStringLiteral("Value %1 := False").arg(res(heldChannel))));
        if (result)
            QCOMPARE(p.value(ch(heldChannel, ".ReserveTimer")), QStringLiteral("600"));
    }

    // Cancel while a held channel is retried ends the reserving like a
    // server error on that channel; the channels taken before it are given
    // back even when the server answers every call after the Cancel with it.
    void cancelDuringRetries_data()
    {
        QTest::addColumn<bool>("callsAnswerCancel");
        QTest::newRow("embedded") << false;
        QTest::newRow("calls answer Cancel") << true;
    }
    void cancelDuringRetries()
    {
        QFETCH(bool, callsAnswerCancel);
        Plant p;
        if (callsAnswerCancel)
            p.answerCancelOnEveryCall();
        p.net.holdReservation(ch(4), -1);
        p.platform.onSleep = [&](int) { p.device->waiter().requestCancel(); };
        auto s = p.env->newServer();
        QVERIFY(!reserveChannels(*p.env, *s, QStringLiteral("MasterReset"), true));
        QCOMPARE(p.platform.texts(QStringLiteral("error")),
                 (QStringList {"MasterReset - Reservation error - " + res(4) + " - Cancelled by the user.",
                               "MasterReset - Channel 4 is used by another application."}));
        QCOMPARE(p.platform.sleepCalls, 1);
        QCOMPARE(p.reserved(), QList<int> {4});
    }

    // Releasing stops at its first error: two messages, later channels stay.
    void releaseErrorOnChannel3()
    {
        Plant p;
        auto s = p.env->newServer();
        QVERIFY(reserveChannels(*p.env, *s, Store, true));
        p.net.failPath(res(3), QStringLiteral("Busy"), QStringLiteral("Value"));
        QVERIFY(!reserveChannels(*p.env, *s, Store, false));
        QCOMPARE(p.platform.texts(QStringLiteral("error")),
                 (QStringList {Store + " - Reservation error - " + res(3) + " - Busy", inUse(3)}));
        QCOMPARE(p.reserved(), (QList<int> {3, 4, 5, 6, 7, 8, 9}));
    }
};

QTEST_GUILESS_MAIN(ReservationTest)
#include "tst_reservation.moc"
