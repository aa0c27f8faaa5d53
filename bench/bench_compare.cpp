// Compares the 100-channel datalogger of the demo network with its own
// configurations read back, then stores them unchanged, and prints the
// device writes and calls of the comparison against the unchanged store's
// calls.
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/ReadBack.h"
#include "datalogger/core/StoreDriver.h"
#include "datalogger/core/StorePlan.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>

#include <cstdio>

using namespace hx;

// Reads the 100-channel datalogger's configurations back into the document, then measures a
// comparison against the datalogger and an unchanged store of the same document, each on a call
// log cleared just before it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedPlatformServices platform;
    SimNetwork net(platform);
    QString error;
    if (!net.loadDemo(&error)) {
        std::fprintf(stderr, "bench_compare: %s\n", qPrintable(error));
        return 1;
    }
    QString dl;
    // If more than one datalogger name ends in ".HRV_Main", the last one listed is used.
    for (const QString &d : net.dataloggers())
        if (d.endsWith(QLatin1String(".HRV_Main")))
            dl = d;
    if (dl.isEmpty()) {
        std::fprintf(stderr, "bench_compare: no 100-channel datalogger in the demo network\n");
        return 1;
    }
    // Without logging the call log stays empty, and both write counts below would be zero.
    net.setLogging(true);
    AutomationRegistry registry;
    net.registerBackend(registry);
    DeviceContext device(registry, platform);
    RecordingProgressPanel progress;
    ConfigDocument doc;
    doc.setDatalogger(dl);
    doc.setCapacity(100);
    DataloggerEnv env {doc, device, platform, progress};
    {
        // The server lives only for the read-back: it is released at the end of this block, before
        // the comparison makes its own.
        auto server = env.newServer();
        loadAllConfigurations(*server, doc, dl, progress);
    }

    // A write is a DoWrite or TestAndSet line, or a Value or InValue line holding " := ", which
    // marks an assignment; a plain read of Value is not counted.
    auto writes = [&] {
        int n = 0;
        for (const QString &line : net.callLog())
            if (line.startsWith(QLatin1String("DoWrite ")) || line.startsWith(QLatin1String("TestAndSet"))
                || ((line.startsWith(QLatin1String("Value ")) || line.startsWith(QLatin1String("InValue ")))
                    && line.contains(QLatin1String(" := "))))
                ++n;
        return n;
    };

    net.clearCallLog();
    TextTable snapshot(ExCol::Count);
    const auto plan = compareWithDatalogger(env, snapshot);
    if (!plan) {
        std::fprintf(stderr, "bench_compare: the comparison failed\n");
        return 1;
    }
    const int compareWrites = writes();
    const int compareCalls = net.failableCallCount();

    // The scripted store asks one question, answered Yes from this queue; the scripted clock is
    // moved on a second first.
    platform.clockMs += 1000;
    platform.answers.enqueue(Answer::Yes);
    net.clearCallLog();
    // Any result other than Complete fails the run, printing every text the platform was shown,
    // joined by " | ".
    if (StoreDriver(env).run() != StoreDriver::Result::Complete) {
        std::fprintf(stderr, "bench_compare: the store did not complete: %s\n",
                     qPrintable(platform.texts().join(QStringLiteral(" | "))));
        return 1;
    }
    const int storeCalls = net.failableCallCount();

    // An unchanged configuration should compare without a single write, and in no more calls than
    // the unchanged store makes.
    std::printf("BENCH compare_100ch_writes %d writes goal <= 0\n", compareWrites);
    std::printf("BENCH compare_100ch_calls %d calls goal <= %d\n", compareCalls, storeCalls);
    return 0;
}
