// harvex-device-server with real clients on a private bus: two programs
// storing to one datalogger at once, a server that dies in the middle of a
// store, and requests a server must survive.

#include "dbus/PrivateBus.h"
#include "device/DBusBackend.h"
#include "device/DeviceContext.h"
#include "device/DeviceObjectServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QtTest>

using namespace hx;

namespace {

const QString DL = QStringLiteral("NET1.DL8");
constexpr int kChannels = 8;
const QString Fixture = QStringLiteral(HX_TEST_FIXTURES "/sim-network.json");
// The dataloggers answer quickly, so that a store takes well under a second.
const QStringList FastTiming {QStringLiteral("--timing"), QStringLiteral("errorHistoryDelay=20,intBufferStep=1")};

QString channel(int n)
{
    return DL + QStringLiteral(".Channel_%1").arg(n);
}

// Two configurations of eight channels: variables of the fixture's PLC.
// The store puts a row where it likes (a variable already collected keeps
// its channel), so a configuration is told by its set of variables.
const QList<QStringList> Configurations {
    {QStringLiteral("NET1.PLC_Pump.Pressure"), QStringLiteral("NET1.PLC_Pump.Running"),
     QStringLiteral("NET1.PLC_Pump.Speed"), QStringLiteral("NET1.PLC_Pump.Starts"),
     QStringLiteral("NET1.PLC_Pump.Mode"), QStringLiteral("NET1.PLC_Pump.StatusWord"),
     QStringLiteral("NET1.PLC_Pump.Flow"), QStringLiteral("NET1.PLC_Pump.Setpoints.Low")},
    {QStringLiteral("NET1.PLC_Pump.Levels[0]"), QStringLiteral("NET1.PLC_Pump.Levels[1]"),
     QStringLiteral("NET1.PLC_Pump.Levels[2]"), QStringLiteral("NET1.PLC_Pump.Levels[3]"),
     QStringLiteral("NET1.PLC_Pump.Setpoints.High"), QStringLiteral("NET1.PLC_Pump.Setpoints.Low"),
     QStringLiteral("NET1.PLC_Pump.Flow"), QStringLiteral("NET1.PLC_Pump.Speed")}};

QStringList sortedLower(QStringList list)
{
    for (QString &s : list)
        s = s.toLower();
    list.sort();
    return list;
}

// A store client process (tests/helpers/store_client.cpp).
struct StoreClient {
    QProcess process;
    void start(const QString &bus, int configuration)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(HX_STORE_CLIENT),
                      {QStringLiteral("--bus"), bus, QStringLiteral("--datalogger"), DL, QStringLiteral("--collect"),
                       Configurations.at(configuration).join(QLatin1Char(',')), QStringLiteral("--channels"),
                       QString::number(kChannels)});
    }
    // Its output once it ended; empty if it did not end within the limit.
    QString finish(int ms = 60000)
    {
        if (!process.waitForFinished(ms)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return QString::fromLocal8Bit(process.readAll());
    }
};

QDBusMessage request(const QString &method, const QVariantList &args)
{
    QDBusMessage m =
        QDBusMessage::createMethodCall(DBusProtocol::Service, DBusProtocol::Path, DBusProtocol::Interface, method);
    m.setArguments(args);
    return m;
}

} // namespace

class TestDBusServer : public QObject {
    Q_OBJECT

    PrivateBus m_bus;
    ServerProcess m_server;

    std::unique_ptr<DeviceObjectServer> newServer(DBusBackend &backend, AutomationRegistry &registry)
    {
        backend.registerBackend(registry);
        auto s = DeviceObjectServer::create(registry);
        s->setEnableExceptions(true);
        return s;
    }

private slots:
    void initTestCase() { QVERIFY2(m_bus.ok(), qPrintable(m_bus.error())); }
    void init()
    {
        QString error;
        QVERIFY2(m_server.start(m_bus.address(), Fixture, &error, FastTiming), qPrintable(error));
    }
    void cleanup() { m_server.kill(); }

    // Two programs store different configurations to one datalogger at the
    // same time. The reservation lets one in at a time: the other waits in
    // its retries and stores after, or gives up with the reservation
    // message. Either way the datalogger holds one configuration, not a mix,
    // and no channel stays reserved.
    void twoClientsStoreToOneDatalogger()
    {
        StoreClient first, second;
        first.start(m_bus.address(), 0);
        second.start(m_bus.address(), 1);
        const QString outA = first.finish();
        const QString outB = second.finish();
        QVERIFY2(!outA.isEmpty() && !outB.isEmpty(), "a store client hung");
        const bool completeA = outA.contains(QStringLiteral("RESULT Complete"));
        const bool completeB = outB.contains(QStringLiteral("RESULT Complete"));
        QVERIFY2(completeA || completeB, qPrintable(outA + outB));
        for (const QString &out : {outA, outB}) {
            if (!out.contains(QStringLiteral("RESULT Complete")))
                QVERIFY2(out.contains(QStringLiteral(" is used by another application.")), qPrintable(out));
        }

        QDBusConnection connection = m_bus.connect(QStringLiteral("checker"));
        DBusBackend backend(connection);
        AutomationRegistry registry;
        auto s = newServer(backend, registry);
        QStringList collected;
        for (int n = 0; n < kChannels; ++n) {
            s->setPhysId(channel(n) + QStringLiteral(".CollectConfig.CollectVariable.PhysId"));
            collected << s->valueText().toLower();
            s->setPhysId(channel(n) + QStringLiteral(".Reservation"));
            QVERIFY2(!s->testAndSet(), qPrintable(QStringLiteral("channel %1 stayed reserved").arg(n)));
            s->setValue(false);
        }
        collected = sortedLower(collected);
        QVERIFY2(collected == sortedLower(Configurations[0]) || collected == sortedLower(Configurations[1]),
                 qPrintable(collected.join(u' ')));
        // Only one stored: its configuration is there.
        if (!(completeA && completeB))
            QCOMPARE(collected, sortedLower(Configurations[completeA ? 0 : 1]));
        QDBusConnection::disconnectFromBus(QStringLiteral("checker"));
    }

    // The server dies at the k-th member access of a store: the client
    // reports an error, never " - Complete", and does not hang.
    void serverDiesDuringStore_data()
    {
        QTest::addColumn<int>("k");
        for (int k : {1, 2, 5, 30, 52, 120, 400})
            QTest::addRow("call %d", k) << k;
    }
    void serverDiesDuringStore()
    {
        QFETCH(int, k);
        m_server.kill();
        QString error;
        QVERIFY2(m_server.start(m_bus.address(), Fixture, &error,
                                FastTiming + QStringList {QStringLiteral("--exit-at-call"), QString::number(k)}),
                 qPrintable(error));
        StoreClient client;
        client.start(m_bus.address(), 0);
        const QString out = client.finish();
        QVERIFY2(!out.isEmpty(), "the store client hung");
        QVERIFY2(!out.contains(QStringLiteral(" - Complete")), qPrintable(out));
        // Validation or the store itself stops at the failure.
        QVERIFY2(out.contains(QStringLiteral("RESULT NotComplete")) || out.contains(QStringLiteral("RESULT Invalid")),
                 qPrintable(out));
        QVERIFY2(out.contains(DBusBackend::noAnswerText()), qPrintable(out));
        QCOMPARE(client.process.exitCode(), 1);
    }

    // Requests the server must answer with an error and survive.
    void badRequests()
    {
        QDBusConnection c = m_bus.connect(QStringLiteral("bad"));
        const QDBusMessage created = c.call(request(DBusProtocol::CreateObject, {}));
        QCOMPARE(created.type(), QDBusMessage::ReplyMessage);
        const uint h = created.arguments().value(0).toUInt();
        QVERIFY(h != 0);
        auto wire = [](const QVariant &v) { return QVariant::fromValue(DBusWire::pack(v)); };

        struct Case {
            const char *name;
            QString method;
            QVariantList args;
            QString error; // the error name expected
        };
        const QList<Case> cases {
            {"unknown handle",
             DBusProtocol::Get,
             {h + 1000, QStringLiteral("Value")},
             DBusProtocol::ErrorUnknownObject},
            {"wrong argument types",
             DBusProtocol::Get,
             {QStringLiteral("x"), 5},
             QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
            {"no arguments", DBusProtocol::Set, {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
            {"two values",
             DBusProtocol::Set,
             {h, QStringLiteral("Value"), QVariant::fromValue(QVariantList {1, 2})},
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
            {"unknown method",
             QStringLiteral("Explode"),
             {h},
             QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
            {"unknown member", DBusProtocol::Get, {h, QStringLiteral("NoSuchMember")}, DBusProtocol::ErrorFailed},
            {"value that does not convert",
             DBusProtocol::Set,
             {h, QStringLiteral("Value"), wire(QStringLiteral("abc"))},
             DBusProtocol::ErrorFailed},
        };
        // With exceptions on, a failing access is an error reply.
        QCOMPARE(c.call(request(DBusProtocol::Set, {h, QStringLiteral("EnableExceptions"), wire(true)})).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(c.call(request(DBusProtocol::Set,
                                {h, QStringLiteral("PhysId"), wire(QStringLiteral("NET1.PLC_Pump.Speed"))}))
                     .type(),
                 QDBusMessage::ReplyMessage);
        for (const Case &t : cases) {
            const QDBusMessage r = c.call(request(t.method, t.args));
            QCOMPARE(r.type(), QDBusMessage::ErrorMessage);
            QVERIFY2(r.errorName() == t.error,
                     qPrintable(QString::fromLatin1(t.name) + QStringLiteral(": ") + r.errorName()));
        }
        // Another client cannot use the object.
        QDBusConnection other = m_bus.connect(QStringLiteral("other"));
        QCOMPARE(other.call(request(DBusProtocol::Get, {h, QStringLiteral("Value")})).errorName(),
                 DBusProtocol::ErrorUnknownObject);
        // And the server still serves.
        const QDBusMessage value = c.call(request(DBusProtocol::Get, {h, QStringLiteral("Value")}));
        QCOMPARE(value.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(DBusWire::unpack(qdbus_cast<QVariantList>(value.arguments().value(0))).toInt(), 1450);
        QCOMPARE(m_server.process().state(), QProcess::Running);
        QDBusConnection::disconnectFromBus(QStringLiteral("bad"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    // A client that leaves the bus holding a reservation: its objects go,
    // the reservation stays until the datalogger's ReserveTimer frees it.
    void vanishedClientsReservationEndsWithTheTimer()
    {
        const QString res = channel(4) + QStringLiteral(".Reservation");
        {
            QDBusConnection gone = m_bus.connect(QStringLiteral("gone"));
            DBusBackend backend(gone);
            AutomationRegistry registry;
            auto s = newServer(backend, registry);
            s->setPhysId(res);
            QCOMPARE(s->testAndSet(), false);
            s->setPhysId(channel(4) + QStringLiteral(".ReserveTimer"));
            s->setValue(1); // one second
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("gone"));

        QDBusConnection connection = m_bus.connect(QStringLiteral("next"));
        DBusBackend backend(connection);
        AutomationRegistry registry;
        auto s = newServer(backend, registry);
        s->setPhysId(res);
        QCOMPARE(s->testAndSet(), true);
        // TestAndSet takes the channel when it answers false: poll by hand.
        QDeadlineTimer deadline(20000);
        bool held = true;
        while (held && !deadline.hasExpired()) {
            QTest::qWait(50);
            held = s->testAndSet();
        }
        QVERIFY2(!held, "the reservation was never freed");
        s->setValue(false);
        QDBusConnection::disconnectFromBus(QStringLiteral("next"));
    }

    // A server that stops answering: the call ends with the time limit's
    // error, the cancel hook ends it sooner, and the idle hook runs meanwhile.
    void unansweredCallEnds()
    {
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-STOP"), QString::number(m_server.pid())});
        auto resume = qScopeGuard([this] {
            QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-CONT"), QString::number(m_server.pid())});
        });
        QDBusConnection connection = m_bus.connect(QStringLiteral("stalled"));
        DBusBackend backend(connection);
        backend.setTimeoutMs(300);
        int idles = 0;
        bool cancel = false;
        QList<bool> slow;
        backend.setWaitHooks({[&] {
                                  ++idles;
                                  QThread::msleep(1);
                              },
                              [&] { return cancel; }, [&](bool on) { slow << on; }});
        AutomationRegistry registry;
        backend.registerBackend(registry);
        auto s = DeviceObjectServer::create(registry);
        try {
            s->setEnableExceptions(true);
            QFAIL("a server that does not answer must fail the call");
        } catch (const DeviceError &e) {
            QVERIFY2(e.errorString.startsWith(DBusBackend::noAnswerText()), qPrintable(e.errorString));
            QVERIFY(!e.cancelled);
        }
        QVERIFY(idles > 0);
        QCOMPARE(slow, (QList<bool> {true, false}));
        // ErrorString is still there to read for the message.
        QVERIFY(s->errorString().startsWith(DBusBackend::noAnswerText()));

        backend.setTimeoutMs(60000);
        cancel = true;
        try {
            s->setPhysId(res());
            QFAIL("a cancelled call must fail");
        } catch (const DeviceError &e) {
            QVERIFY(e.cancelled);
            QCOMPARE(e.errorString, DeviceWaiter::cancelText());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("stalled"));
    }

    // A Cancel pressed while the server is slow: the failed access is
    // cancelled, but the reads an error message makes (PhysId, SubPhysId,
    // ErrorString, EnableExceptions) still answer, as they do when the
    // server has gone; a message shown from an error handler must not throw.
    void cancelledWaitKeepsTheMessageReadsAnswering()
    {
        QDBusConnection connection = m_bus.connect(QStringLiteral("cancelled"));
        DBusBackend backend(connection);
        bool cancel = false;
        backend.setWaitHooks({[] { QThread::msleep(1); }, [&] { return cancel; }, {}});
        AutomationRegistry registry;
        backend.registerBackend(registry);
        auto s = DeviceObjectServer::create(registry);
        s->setEnableExceptions(true);
        s->setPhysId(res());

        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-STOP"), QString::number(m_server.pid())});
        auto resume = qScopeGuard([this] {
            QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-CONT"), QString::number(m_server.pid())});
        });
        cancel = true;
        try {
            s->testAndSet();
            QFAIL("a cancelled call must fail");
        } catch (const DeviceError &e) {
            QVERIFY(e.cancelled);
        }
        try {
            QCOMPARE(s->physId(), res());
            QCOMPARE(s->subPhysId(), QString());
            QCOMPARE(s->errorString(), DeviceWaiter::cancelText());
            QVERIFY(s->enableExceptions());
        } catch (const DeviceError &e) {
            QFAIL(qPrintable(QStringLiteral("a read for the message failed: ") + e.message()));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("cancelled"));
    }

private:
    static QString res() { return channel(0) + QStringLiteral(".Reservation"); }
};

QTEST_GUILESS_MAIN(TestDBusServer)
#include "tst_dbus_server.moc"
