// Stores a configuration of 100 channels into an empty 100-channel
// datalogger of the simulated network, then the same configuration again,
// and prints the device calls of both runs and the first run's time
// against the same number of bare device calls.
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/StoreDriver.h"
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
    QStringList variables;
    for (int v = 0; v < kChannels; ++v)
        variables << QStringLiteral(R"({ "name": "V%1", "type": 39, "value": %1 })").arg(v);
    return QStringLiteral(R"({ "name": "Bench", "nets": [ { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC", "number": 31, "variables": [ %1 ] },
        { "name": "DL", "number": 5, "datalogger": { "channels": %2, "configured": [] } } ] } ] })")
        .arg(variables.join(QLatin1Char(',')))
        .arg(kChannels)
        .toUtf8();
}

struct Run {
    double firstMs = 0;
    int firstCalls = 0;
    int unchangedCalls = 0;
    double bareMs = 0;
};

// A fresh network: a first store, a second one, and bare calls as many as
// the first store made.
Run measure()
{
    ScriptedPlatformServices platform;
    SimNetwork net(platform);
    QString error;
    if (!net.loadJson(networkJson(), &error)) {
        std::fprintf(stderr, "bench_store: %s\n", qPrintable(error));
        std::exit(1);
    }
    net.setLogging(false);
    AutomationRegistry registry;
    net.registerBackend(registry);
    DeviceContext device(registry, platform);
    RecordingProgressPanel progress;
    ConfigDocument doc;
    doc.setDatalogger(DL);
    doc.setCapacity(kChannels);
    QVector<QStringList> rows {ConfigDocument::channelTitles()};
    for (int n = 0; n < kChannels; ++n)
        rows.append({QStringLiteral("Active"), QStringLiteral("NET1.PLC.V%1").arg(n), QStringLiteral("0"),
                     QStringLiteral("Default filter")});
    doc.channels().replaceAll(rows);
    DataloggerEnv env {doc, device, platform, progress};

    auto store = [&] {
        platform.answers.enqueue(Answer::Yes);
        net.clearCallLog();
        QElapsedTimer t;
        t.start();
        const bool complete = StoreDriver(env).run() == StoreDriver::Result::Complete;
        const double ms = t.nsecsElapsed() / 1e6;
        if (!complete) {
            std::fprintf(stderr, "bench_store: the store did not complete\n");
            std::exit(1);
        }
        return ms;
    };

    Run run;
    run.firstMs = store();
    run.firstCalls = net.failableCallCount();
    // The user stores again a while later: the datalogger has settled.
    platform.clockMs += 1000;
    store();
    run.unchangedCalls = net.failableCallCount();

    auto server = DeviceObjectServer::create(registry);
    server->setEnableExceptions(true);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < run.firstCalls / 2; ++i) {
        server->setPhysId(DL + QStringLiteral(".Channel_") + QString::number(i % kChannels)
                          + QStringLiteral(".CollectConfig.SamplePreset"));
        server->value();
    }
    run.bareMs = t.nsecsElapsed() / 1e6;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // Both runs: validation 4, reserving 4 per channel, releasing 2 per
    // channel, DataReady on both instances 2.
    const int frame = 4 + 6 * kChannels + 2;
    // First run: loading an empty channel 2; a full write without a
    // condition 73 (eight direct writes 16, three structure writes 23,
    // node address 2, variable reference write 27, the His[4] wait 1 + 4
    // reads while the datalogger takes 300 ms).
    const int firstGoal = frame + (2 + 73) * kChannels;
    // Unchanged run: loading a configured channel 41; an update that
    // writes nothing 4 (the ChIntBuffer wait, already full).
    const int unchangedGoal = frame + (41 + 4) * kChannels;

    // The best of a few fresh runs, for store and bare calls alike.
    Run best = measure();
    for (int i = 0; i < 4; ++i) {
        const Run r = measure();
        best.firstMs = std::min(best.firstMs, r.firstMs);
        best.bareMs = std::min(best.bareMs, r.bareMs);
    }

    std::printf("BENCH store_100ch_first_calls %d calls goal <= %d\n", best.firstCalls, firstGoal);
    std::printf("BENCH store_100ch_unchanged_calls %d calls goal <= %d\n", best.unchangedCalls, unchangedGoal);
    std::printf("BENCH store_100ch_overhead %.2f ratio goal <= 2\n", best.firstMs / best.bareMs);
    return 0;
}
