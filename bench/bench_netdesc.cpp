// The peak memory of the largest networks a description may build: each
// shape runs in a process of its own (this program started again with the
// shape's name) and reports its peak resident size; the largest is the
// figure.
//   dataloggers  as many dataloggers of 1000 channels as the object limit
//                allows, under names as long as the PhysId limit allows
//   arrays       arrays of texts at the end of the deepest structures,
//                every PhysId as long as allowed, up to the object limit
#include "device/Protocol.h"
#include "device/SimNetwork.h"
#include "device/sim/SimLoader.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

using namespace hx;
using namespace hx::sim::NetworkLimits;

namespace {

constexpr double kGoalMb = 500;

QString name(QChar c, int length)
{
    return QString(length, c);
}

// `count` dataloggers of 1000 channels, the net's and the datalogger's
// names together `names` characters long.
QByteArray dataloggersJson(int count, int names)
{
    const QString net = name(u'n', qMin(kMaxNameLength, names / 2));
    QStringList nodes;
    for (int i = 0; i < count; ++i)
        nodes << QStringLiteral(R"({"name":"%1%2","number":%3,"datalogger":{"channels":%4}})")
                     .arg(name(u'd', qMin(kMaxNameLength - 2, names - net.size() - 2)))
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i + 1)
                     .arg(kMaxDataloggerChannels);
    return QStringLiteral(R"({"nets":[{"name":"%1","nodes":[%2]}]})").arg(net, nodes.join(u',')).toUtf8();
}

QByteArray arraysJson()
{
    // Structures as deep as allowed, the PhysId of the innermost leaving
    // room for the array's name and an index of six digits.
    const int levels = kMaxDepth;
    const int room = kMaxPathLength - 3 - 4 - 8; // "N.P", ".A0" and "[999999]"
    const int each = qMin(kMaxNameLength, room / levels - 1);
    QStringList arrays;
    const int full = (kMaxObjects - 2 - levels) / (kMaxElements + 1);
    const int rest = kMaxObjects - 2 - levels - full * (kMaxElements + 1) - 1;
    for (int i = 0; i <= full; ++i)
        arrays << QStringLiteral(R"({"name":"A%1","elements":%2,"elementType":43,"value":"%3","firstIndex":900000})")
                      .arg(i)
                      .arg(i < full ? kMaxElements : rest)
                      .arg(name(u'v', 126));
    QString v = arrays.join(u',');
    for (int l = 0; l < levels; ++l)
        v = QStringLiteral(R"({"name":"%1%2","members":[%3]})")
                .arg(name(u's', each - 2))
                .arg(l, 2, 10, QLatin1Char('0'))
                .arg(v);
    return QStringLiteral(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":1,"variables":[%1]}]}]})")
        .arg(v)
        .toUtf8();
}

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int runShape(const QString &shape)
{
    ScriptedPlatformServices platform;
    SimNetwork net(platform);
    QString error;
    QByteArray json;
    if (shape == QLatin1String("dataloggers")) {
        // The longest names that fit, then the most dataloggers that do (a
        // refused description is refused before it builds what is too much).
        int names = 2 * kMaxNameLength;
        while (names > 4 && !net.loadJson(dataloggersJson(1, names)))
            --names;
        int count = kMaxDataloggers;
        while (count > 1 && !net.loadJson(json = dataloggersJson(count, names), &error))
            --count;
        std::fprintf(stderr, "bench_netdesc: %d dataloggers, names of %d characters\n", count, names);
    } else {
        json = arraysJson();
    }
    if (!net.loadJson(json, &error)) {
        std::fprintf(stderr, "bench_netdesc %s: %s\n", qPrintable(shape), qPrintable(error));
        return 1;
    }
    std::printf("%ld %lld\n", peakKb(), qint64(json.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        return runShape(QString::fromLocal8Bit(argv[1]));
    double worstMb = 0;
    for (const QString &shape : {QStringLiteral("dataloggers"), QStringLiteral("arrays")}) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {shape});
        p.waitForFinished(-1);
        const QStringList out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u' ');
        if (p.exitCode() != 0 || out.size() != 2) {
            std::fprintf(stderr, "%s", p.readAllStandardError().constData());
            return 1;
        }
        const double mb = out[0].toDouble() / 1024;
        std::printf("netdesc %s: description %s bytes, peak %.0f MB\n", qPrintable(shape), qPrintable(out[1].trimmed()),
                    mb);
        worstMb = qMax(worstMb, mb);
    }
    std::printf("BENCH netdesc_largest_peak_rss %.0f MB goal <= %.0f\n", worstMb, kGoalMb);
    return worstMb <= kGoalMb ? 0 : 1;
}
