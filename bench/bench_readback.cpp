// Loads all configurations of a 100-channel datalogger with every channel
// configured, on the simulated network, and prints the device calls it
// needs and its time against the same number of bare device calls.
#include "datalogger/core/ReadBack.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace hx;

namespace {

constexpr int kChannels = 100;
const QString DL = QStringLiteral("NET1.DL");

QByteArray networkJson()
{
    QStringList configured;
    for (int n = 0; n < kChannels; ++n)
        configured << QStringLiteral(R"({ "channel": %1, "collect": "NET1.PLC.V%2", "function": %3,
            "samplePreset": %4, "threshold": { "function": 2, "min": 0, "max": 6 } })")
                          .arg(n)
                          .arg(n % 10)
                          .arg(1 + n % 3)
                          .arg(1 + n % 7);
    QStringList variables;
    for (int v = 0; v < 10; ++v)
        variables << QStringLiteral(R"({ "name": "V%1", "type": 39, "value": %1 })").arg(v);
    return QStringLiteral(R"({ "name": "Bench", "nets": [ { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC", "number": 31, "variables": [ %1 ] },
        { "name": "DL", "number": 5, "datalogger": { "channels": %2, "configured": [ %3 ] } } ] } ] })")
        .arg(variables.join(QLatin1Char(',')))
        .arg(kChannels)
        .arg(configured.join(QLatin1Char(',')))
        .toUtf8();
}

template <typename F> double bestMs(int runs, F f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedPlatformServices platform;
    SimNetwork net(platform);
    QString error;
    if (!net.loadJson(networkJson(), &error)) {
        std::fprintf(stderr, "bench_readback: %s\n", qPrintable(error));
        return 1;
    }
    AutomationRegistry registry;
    net.registerBackend(registry);
    DeviceContext device(registry, platform);
    RecordingProgressPanel notice;
    auto server = DeviceObjectServer::create(registry);
    server->setEnableExceptions(true);
    net.setLogging(false);

    ConfigDocument doc;
    doc.setCapacity(kChannels);
    auto load = [&] {
        doc.filters().setRowCountGrid(2);
        loadAllConfigurations(*server, doc, DL, notice);
    };

    net.clearCallLog();
    load();
    const int calls = net.failableCallCount();
    // Per channel: the PhysId test (2), CollectConfig (2 + 2 + net 2 + ten
    // members 20 + condition net 2), ChConfig (2 + three bits 6 + Functions
    // 3 + SubPhysId 1): 42, local collect and condition variables.
    const int goal = 42 * kChannels;

    // The same number of bare calls: a path and a value read, in turns.
    auto bare = [&] {
        for (int i = 0; i < calls / 2; ++i) {
            server->setPhysId(DL + QStringLiteral(".Channel_") + QString::number(i % kChannels)
                              + QStringLiteral(".CollectConfig.SamplePreset"));
            server->value();
        }
    };
    const double loadMs = bestMs(15, load);
    const double bareMs = bestMs(15, bare);

    std::printf("BENCH load_configs_100ch_calls %d calls goal <= %d\n", calls, goal);
    std::printf("BENCH load_configs_100ch_overhead %.2f ratio goal <= 2\n", loadMs / bareMs);
    return 0;
}
