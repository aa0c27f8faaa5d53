// "Check configuration" on a channel table of 100,000 rows and on one of
// 10,000, every row valid and every PhysId unique (the whole table is
// walked), and prints how the time grows with the rows: with 10 filters,
// and with ten times as many filters as rows.
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/Validation.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <unistd.h>

using namespace hx;

namespace {

void fill(ConfigDocument &doc, int channels, int kFilters)
{
    QVector<QStringList> filters {ConfigDocument::filterTitles()};
    for (int i = 0; i < kFilters; ++i) {
        QStringList r = ConfigDocument::defaultFilterRow();
        r[FiCol::Name] = QStringLiteral("Filter %1").arg(i);
        filters.append(r);
    }
    doc.filters().replaceAll(filters);
    QVector<QStringList> rows {ConfigDocument::channelTitles()};
    rows.reserve(channels + 1);
    for (int i = 0; i < channels; ++i)
        rows.append({i % 3 ? QStringLiteral("Active") : QStringLiteral("InActive"),
                     QStringLiteral("NET%1.Node%2.Variable_%3").arg(i % 3).arg(i % 97).arg(i), QString::number(i % 7),
                     QStringLiteral("Filter %1").arg(i % kFilters)});
    doc.channels().replaceAll(rows);
}

// The user starts the check on a document that has long left the caches:
// each run begins cold, whatever the size of the table. That takes writing
// more than the last-level cache holds: a virtual machine may report (and
// have) hundreds of MB of it, and a scratch smaller than that leaves the
// small table in the cache on some runs and not on others.
size_t scratchBytes()
{
    const long lastLevel = std::max({sysconf(_SC_LEVEL2_CACHE_SIZE), sysconf(_SC_LEVEL3_CACHE_SIZE),
                                     sysconf(_SC_LEVEL4_CACHE_SIZE), 0L});
    return std::clamp(size_t(lastLevel) + (size_t(64) << 20), size_t(64) << 20, size_t(1) << 30);
}

void evictCaches()
{
    static std::vector<char> scratch(scratchBytes());
    static char sink = 0;
    for (size_t i = 0; i < scratch.size(); i += 64)
        scratch[i] = char(scratch[i] + 1);
    for (size_t i = 0; i < scratch.size(); i += 4096)
        sink = char(sink ^ scratch[i]);
}

// The time the calling thread ran, in milliseconds: the check runs on one
// thread and never waits, so this is its cost, without the time other
// programs on a shared machine ran in between.
double threadMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double checkMs(int channels, int filters)
{
    ScriptedPlatformServices platform;
    AutomationRegistry registry;
    DeviceContext device(registry, platform);
    RecordingProgressPanel progress;
    ConfigDocument doc;
    fill(doc, channels, filters);
    DataloggerEnv env {doc, device, platform, progress};
    double best = 1e18;
    for (int i = 0; i < 15; ++i) {
        platform.clearBoxes();
        evictCaches();
        const double start = threadMs();
        const ValidationIssue issue = checkConfigurationOnly(env);
        best = std::min(best, threadMs() - start);
        if (issue.found()) {
            std::fprintf(stderr, "bench_validation: %s\n", qPrintable(issue.message));
            std::exit(1);
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double small = checkMs(10000, 10);
    const double big = checkMs(100000, 10);
    std::printf("BENCH check_100k_rows_vs_10k %.2f ratio goal <= 11\n", big / small);
    std::fprintf(stderr, "check: 100,000 rows %.1f ms, 10,000 rows %.2f ms\n", big, small);
    const double smallF = checkMs(10000, 1000);
    const double bigF = checkMs(100000, 10000);
    std::printf("BENCH check_100k_rows_10k_filters_vs_10k_rows_1k_filters %.2f ratio goal <= 11\n", bigF / smallF);
    std::fprintf(stderr, "check: 100,000 rows, 10,000 filters %.1f ms; 10,000 rows, 1,000 filters %.2f ms\n", bigF,
                 smallF);
    return 0;
}
