// The cost of the D-Bus backend over the bare transport, in one run against
// one harvex-device-server on a private bus:
//   dbus_call_overhead          time per automation call through the backend
//                               / a bare QtDBus round trip of the same request
//   store_100ch_dbus_overhead   a store of a 100-channel datalogger through
//                               the backend (less the store's own waits)
//                               / (its call count x the bare round trip)
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/StoreDriver.h"
#include "dbus/PrivateBus.h"
#include "device/DBusBackend.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace hx;

namespace {

// Channels per datalogger, and also the number of PLC variables, V0 to V99.
constexpr int kChannels = 100;
// Calls per measurement: 2000 Set and Get pairs, so the time per call divides by 4000.
constexpr int kCalls = 4000;
// Three rounds keep the median meaningful: the middle of three sorted ratios.
constexpr int kStoreRounds = 3;
const QString DL = QStringLiteral("NET1.DL0");

// The PLC node holds 100 variables, each of type 39 with its index as value; dataloggers DL0 to
// DL2 get node numbers 5 to 7, 100 channels each and an empty configured list.
QByteArray networkJson()
{
    QStringList variables;
    for (int v = 0; v < kChannels; ++v)
        variables << QStringLiteral(R"({ "name": "V%1", "type": 39, "value": %1 })").arg(v);
    // One datalogger per store round, so that every round stores to an empty one.
    QStringList dataloggers;
    for (int d = 0; d < kStoreRounds; ++d)
        dataloggers << QStringLiteral(
                           R"({ "name": "DL%1", "number": %2, "datalogger": { "channels": %3, "configured": [] } })")
                           .arg(d)
                           .arg(5 + d)
                           .arg(kChannels);
    return QStringLiteral(R"({ "name": "Bench", "nets": [ { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC", "number": 31, "variables": [ %1 ] },
        %2 ] } ] })")
        .arg(variables.join(QLatin1Char(',')), dataloggers.join(QLatin1Char(',')))
        .toUtf8();
}

[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "bench_dbus: %s\n", qPrintable(why));
    std::exit(1);
}

// Counts the member accesses of the objects it wraps and the time they take.
class CountingObject : public AutomationObject {
public:
    // The counter and the time are references to variables of main(), which resets them before
    // each store round.
    CountingObject(std::unique_ptr<AutomationObject> inner, int &count, qint64 &ns)
        : m_inner(std::move(inner)), m_count(count), m_ns(ns)
    {}
    QVariant get(const QString &m) override
    {
        return timed([&] { return m_inner->get(m); });
    }
    void set(const QString &m, const QVariant &v) override
    {
        timed([&] {
            m_inner->set(m, v);
            return QVariant();
        });
    }
    QVariant call(const QString &m, const QVariantList &a) override
    {
        return timed([&] { return m_inner->call(m, a); });
    }

private:
    std::unique_ptr<AutomationObject> m_inner;
    int &m_count;
    qint64 &m_ns;

    // The call is counted before it runs, and the scope guard adds its time even when the inner
    // call throws, as it may with exceptions enabled.
    template <typename F> QVariant timed(F f)
    {
        ++m_count;
        QElapsedTimer t;
        t.start();
        auto end = qScopeGuard([&] { m_ns += t.nsecsElapsed(); });
        return f();
    }
};

// The datalogger runs in real time; the store's own waits are timed apart.
class RealTimeServices : public ScriptedPlatformServices {
public:
    // The clock runs from construction, so nowMs() is real elapsed time, as a real datalogger
    // needs.
    RealTimeServices() { m_clock.start(); }
    void sleepMs(int ms) override
    {
        QElapsedTimer t;
        t.start();
        // A negative wait is slept as zero; every sleep, however short, is added to waitedNs.
        QThread::msleep(static_cast<unsigned long>(qMax(ms, 0)));
        waitedNs += t.nsecsElapsed();
    }
    qint64 nowMs() const override { return m_clock.elapsed(); }
    qint64 waitedNs = 0;

private:
    QElapsedTimer m_clock;
};

QDBusMessage request(const QString &destination, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(destination, DBusProtocol::Path, DBusProtocol::Interface, method);
    m.setArguments(args);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryFile network;
    if (!network.open() || network.write(networkJson()) < 0 || !network.flush())
        die(QStringLiteral("cannot write the network"));
    PrivateBus bus;
    if (!bus.ok())
        die(bus.error());
    ServerProcess server;
    QString error;
    if (!server.start(bus.address(), network.fileName(), &error,
                      {QStringLiteral("--timing"), QStringLiteral("errorHistoryDelay=0,intBufferStep=1")}))
        die(error);
    QDBusConnection connection = bus.connect(QStringLiteral("bench"));

    // The bare round trip: the same requests as below, as blocking QtDBus calls.
    const QDBusMessage created = connection.call(request(DBusProtocol::Service, DBusProtocol::CreateObject, {}));
    if (created.type() != QDBusMessage::ReplyMessage)
        die(created.errorMessage());
    // The object handle from the CreateObject reply.
    const uint handle = created.arguments().value(0).toUInt();
    // The reply's sender, so that the bare calls address the service's own connection directly.
    const QString owner = created.service();
    const QString path = DL + QStringLiteral(".Channel_0.CollectConfig.SamplePreset");
    // The path goes over the wire packed just as DBusWire::pack packs it, so that both sides send
    // the same request.
    const QVariant wirePath = QVariant::fromValue(DBusWire::pack(path));
    // Each loop turn is one Set of PhysId and one Get of Value, two blocking round trips; the
    // result is nanoseconds per call.
    auto bare = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kCalls / 2; ++i) {
            connection.call(request(owner, DBusProtocol::Set, {handle, QStringLiteral("PhysId"), wirePath}));
            connection.call(request(owner, DBusProtocol::Get, {handle, QStringLiteral("Value")}));
        }
        return double(t.nsecsElapsed()) / kCalls;
    };

    DBusBackend backend(connection);
    int calls = 0;
    qint64 callNs = 0;
    AutomationRegistry registry;
    // Every object created under the device server's ProgID is a backend object wrapped in a
    // counter, so each of the store's member accesses is counted and timed.
    registry.registerClass(QString::fromLatin1(kDeviceServerProgId),
                           [&] { return std::make_unique<CountingObject>(backend.createObject(), calls, callNs); });
    auto throughBackend = [&] {
        // The server is created before the timer starts, so its creation is left out of the
        // per-call time.
        auto s = DeviceObjectServer::create(registry);
        s->setEnableExceptions(true);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kCalls / 2; ++i) {
            s->setPhysId(path);
            s->value();
        }
        return double(t.nsecsElapsed()) / kCalls;
    };

    // One untimed pass of each warms up the connection and the service before the measured rounds.
    bare(); // warm-up
    throughBackend();
    double bareNs = 0, backendNs = 0;
    // Each round times the bare transport right before the backend, and only the fastest figure of
    // each is kept.
    for (int round = 0; round < 3; ++round) { // interleaved, the best of each
        const double b = bare();
        const double d = throughBackend();
        bareNs = round == 0 ? b : qMin(bareNs, b);
        backendNs = round == 0 ? d : qMin(backendNs, d);
    }

    // The store: several rounds, each between two bare measurements so that
    // both sides of the ratio see the same load; the median round counts.
    RealTimeServices platform;
    DeviceContext device(registry, platform);
    RecordingProgressPanel progress;
    ConfigDocument doc;
    doc.setCapacity(kChannels);
    QVector<QStringList> rows {ConfigDocument::channelTitles()};
    // Each channel is active, samples NET1.PLC.Vn and uses "Default filter"; the store sends one
    // channel per variable.
    for (int n = 0; n < kChannels; ++n)
        rows.append({QStringLiteral("Active"), QStringLiteral("NET1.PLC.V%1").arg(n), QStringLiteral("0"),
                     QStringLiteral("Default filter")});
    doc.channels().replaceAll(rows);
    DataloggerEnv env {doc, device, platform, progress};
    struct StoreRound {
        double ratio, ms, waitedMs, bareUs, callUs;
        int calls;
    };
    QList<StoreRound> rounds;
    for (int round = 0; round < kStoreRounds; ++round) {
        const double bareBefore = bare();
        // Each round stores to its own empty datalogger, DL0 to DL2.
        doc.setDatalogger(QStringLiteral("NET1.DL%1").arg(round));
        // The queue is emptied first so that an answer left over from an earlier round is never
        // used; the single Yes answers the store's question.
        platform.answers.clear();
        platform.answers.enqueue(Answer::Yes);
        platform.waitedNs = 0;
        calls = 0;
        callNs = 0;
        QElapsedTimer t;
        t.start();
        if (StoreDriver(env).run() != StoreDriver::Result::Complete)
            die(QStringLiteral("the store did not complete"));
        // The store's own sleeps, summed by the platform, are taken out of its elapsed time.
        const double storeNs = double(t.nsecsElapsed() - platform.waitedNs);
        // The bare round trip averaged from before and after this store, so both sides of the
        // ratio see the same load.
        const double roundBare = (bareBefore + bare()) / 2;
        // The ratio divides the store's time by its call count times the bare round trip: 200 ms
        // for 1000 calls at 150 us gives 200e6 / (1000 x 150e3) = 1.33.
        rounds.append({storeNs / (calls * roundBare), storeNs / 1e6, platform.waitedNs / 1e6, roundBare / 1000,
                       callNs / 1e3 / calls, calls});
    }
    // Sorted by ratio; with three rounds, index 1 is the median round.
    std::sort(rounds.begin(), rounds.end(), [](const StoreRound &a, const StoreRound &b) { return a.ratio < b.ratio; });
    const StoreRound &store = rounds.at(rounds.size() / 2);

    std::printf("bare round trip %.1f us, backend call %.1f us; store %.1f ms (%.1f ms waiting left out), %d calls, "
                "%.1f us each; bare round trip then %.1f us\n",
                bareNs / 1000, backendNs / 1000, store.ms, store.waitedMs, store.calls, store.callUs, store.bareUs);
    // Both goals allow the backend at most 30 percent over the bare transport.
    std::printf("BENCH dbus_call_overhead %.2f ratio goal <= 1.3\n", backendNs / bareNs);
    std::printf("BENCH store_100ch_dbus_overhead %.2f ratio goal <= 1.3\n", store.ratio);
    return 0;
}
