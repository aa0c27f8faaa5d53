// The problems panel on a channel table of 1,000 rows, every third row with
// problems, against the demo network: the time of one renewal of the list
// (all checks and the list's model), which the user waits for once the
// typing paused, and the time an edit costs while typing (the restart of
// the delay).
#include "device/SimNetwork.h"
#include "document/ConfigDocument.h"
#include "platform/ScriptedPlatformServices.h"
#include "widgets/ProblemsPanel.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace hx;

namespace {

double threadMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void fill(ConfigDocument &doc, int rows)
{
    QVector<QStringList> channels {ConfigDocument::channelTitles()};
    for (int i = 0; i < rows; ++i) {
        const bool broken = i % 3 == 0;
        channels.append({broken ? QStringLiteral("on") : QStringLiteral("Active"),
                         broken ? QStringLiteral("NET1.PLC_Boiler.Nowhere%1").arg(i)
                                : QStringLiteral("NET1.PLC_Boiler.Temperature"),
                         broken ? QStringLiteral("1,2") : QStringLiteral("0"),
                         broken ? QStringLiteral("Fast") : QStringLiteral("Default filter")});
    }
    doc.channels().replaceAll(channels);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScriptedPlatformServices platform;
    SimNetwork network(platform);
    QString error;
    if (!network.loadDemo(&error)) {
        std::fprintf(stderr, "bench_problems: %s\n", qPrintable(error));
        return 1;
    }
    ConfigDocument doc;
    fill(doc, 1000);
    ProblemsPanel panel(doc, &network);
    panel.resize(900, 300);
    panel.show();

    double refresh = 1e18;
    for (int i = 0; i < 15; ++i) {
        const double start = threadMs();
        panel.refresh();
        QCoreApplication::processEvents(); // the view takes the new list
        refresh = std::min(refresh, threadMs() - start);
    }
    std::fprintf(stderr, "problems panel: %lld problems listed\n", (long long)panel.problems().size());

    double edit = 1e18; // microseconds an edit
    for (int i = 0; i < 15; ++i) {
        const double start = threadMs();
        for (int k = 0; k < 100; ++k)
            doc.channels().setCell(ChCol::Comments, 1 + k, QStringLiteral("typed %1").arg(k + i));
        edit = std::min(edit, (threadMs() - start) * 1000 / 100);
    }
    std::printf("BENCH problems_refresh_1000_rows %.2f ms goal <= 50\n", refresh);
    std::printf("BENCH problems_edit_while_typing_1000_rows %.1f us goal <= 100\n", edit);
    return 0;
}
