// "Refresh data every 1 s" for a day: Load data of a 100-channel datalogger
// of the simulated network, every channel sampling a moving variable, once
// a second for 24 hours of the virtual clock, with the network as the
// program runs it. Prints the resident memory the day added.
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/LoadData.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>

using namespace hx;

namespace {

constexpr int kChannels = 100;
// One load per virtual second for a day: 86,400 loads, after the warm-up below.
constexpr int kDaySeconds = 24 * 60 * 60;
const QString DL = QStringLiteral("NET1.DL");

// Ten moving variables V0 to V9 with periods of 60 + 30·v seconds (V0 60 s, V9 330 s), and 100
// configured channels where channel n collects V(n % 10) with function 1 + n % 3 and preset 1 + n
// % 5; channel 7, for example, collects V7 with function 2 and preset 3.
QByteArray networkJson()
{
    QStringList variables;
    for (int v = 0; v < 10; ++v)
        variables << QStringLiteral(R"({ "name": "V%1", "type": 39, "value": %1, "amplitude": 5, "period": %2 })")
                         .arg(v)
                         .arg(60 + 30 * v);
    QStringList configured;
    for (int n = 0; n < kChannels; ++n)
        configured << QStringLiteral(R"({ "channel": %1, "collect": "NET1.PLC.V%2", "function": %3,
            "samplePreset": %4, "compressTolerance": 0.1, "threshold": { "function": 2, "min": 0, "max": 6 } })")
                          .arg(n)
                          .arg(n % 10)
                          .arg(1 + n % 3)
                          .arg(1 + n % 5);
    return QStringLiteral(R"({ "name": "Bench", "nets": [ { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC", "number": 31, "variables": [ %1 ] },
        { "name": "DL", "number": 5, "datalogger": { "channels": %2, "configured": [ %3 ] } } ] } ] })")
        .arg(variables.join(QLatin1Char(',')))
        .arg(kChannels)
        .arg(configured.join(QLatin1Char(',')))
        .toUtf8();
}

// A panel without a window that keeps nothing.
class QuietPanel : public ProgressPanel {
public:
    // Only the visibility is kept, so panelVisible answers what showPanel and hidePanel last set;
    // labels and bar steps are dropped and add nothing to the resident size over the day.
    void showPanel(PanelText) override { m_visible = true; }
    void hidePanel() override { m_visible = false; }
    bool panelVisible() const override { return m_visible; }
    void setLabel(const QString &) override {}
    QString label() const override { return QString(); }
    void createBar(int) override {}
    void stepBar() override {}
    void setBarToMaximum() override {}
    void freeBar() override {}
    void repaint() override {}
    void setCancelEnabled(bool) override {}

private:
    bool m_visible = false;
};

// The second field of /proc/self/statm counts resident pages; it is scaled by the page size to
// MiB, and the result is 0 when the file cannot be read or has fewer than two fields.
double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedPlatformServices platform;
    // The clock starts at 1000 ms and each refresh adds 1000 before loading, so the first load
    // sees 2000 ms.
    platform.clockMs = 1000;
    SimNetwork net(platform);
    QString error;
    if (!net.loadJson(networkJson(), &error)) {
        std::fprintf(stderr, "bench_refresh: %s\n", qPrintable(error));
        return 1;
    }
    AutomationRegistry registry;
    net.registerBackend(registry);
    DeviceContext device(registry, platform);
    QuietPanel panel;
    ConfigDocument doc;
    doc.setDatalogger(DL);
    doc.setCapacity(kChannels);
    // Row 0 holds the titles; each data row is as wide as the titles, with Status, PhysId, Net and
    // ChannelNo set and the other cells left empty, so channel n reads V(n % 10) like the device's
    // configuration.
    QVector<QStringList> rows {ConfigDocument::channelTitles()};
    for (int n = 0; n < kChannels; ++n) {
        QStringList row(ConfigDocument::channelTitles().size());
        row[ChCol::Status] = QStringLiteral("Active");
        row[ChCol::PhysId] = QStringLiteral("NET1.PLC.V%1").arg(n % 10);
        row[ChCol::Net] = QStringLiteral("0");
        row[ChCol::ChannelNo] = QString::number(n);
        rows.append(row);
    }
    doc.channels().replaceAll(rows);
    DataloggerEnv env {doc, device, platform, panel};

    // The clock moves before the load so every load sees the variables one second further on; a
    // failed load prints the platform's collected texts and exits with 1, so no figure is printed.
    auto refresh = [&] {
        platform.clockMs += 1000;
        if (!loadData(env)) {
            std::fprintf(stderr, "bench_refresh: %s\n", qPrintable(platform.texts().join(QLatin1Char('\n'))));
            std::exit(1);
        }
    };
    // The first minutes settle what every refresh reuses (the cells' texts,
    // the allocator's pools); the day is measured from there.
    for (int s = 0; s < 600; ++s)
        refresh();
    const double before = residentMiB();
    QElapsedTimer timer;
    timer.start();
    for (int s = 0; s < kDaySeconds; ++s)
        refresh();
    const double after = residentMiB();

    std::printf("BENCH refresh_24h_rss_growth %.1f MiB goal <= 5\n", after - before);
    // Row 1 is the first channel row, so the IdNo shown is what the day's last load left in that
    // row's cell.
    std::fprintf(stderr, "refresh: %d loads of %d channels in %.1f s, resident %.1f -> %.1f MiB, last IdNo %s\n",
                 kDaySeconds, kChannels, timer.elapsed() / 1000.0, before, after,
                 qPrintable(doc.channels().cell(ChCol::IdNo, 1)));
    return 0;
}
