// Opens and saves a configuration of 100,000 channel records and 10,000
// filter records and prints the figures as BENCH lines.
#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace hx;

static void fill(ConfigDocument &doc, int channels, int filters)
{
    QVector<QStringList> rows;
    rows.reserve(channels + 1);
    rows.append(ConfigDocument::channelTitles());
    for (int i = 0; i < channels; ++i)
        rows.append({i % 3 ? "Active" : "InActive", QString("NET%1.Node%2.Variable_%3").arg(i % 3).arg(i % 97).arg(i),
                     QString::number(i % 7), QString("Filter %1").arg(i % filters), QString("channel %1").arg(i)});
    doc.channels().replaceAll(rows);
    rows.clear();
    rows.append(ConfigDocument::filterTitles());
    for (int i = 0; i < filters; ++i) {
        QStringList r = ConfigDocument::defaultFilterRow();
        r[1] = QString("Filter %1").arg(i);
        r[2] = QString::number(1 + i % 60);
        rows.append(r);
    }
    doc.filters().replaceAll(rows);
    doc.setComments({"benchmark configuration", "second line"});
}

template <typename F> static double bestMs(int runs, F f)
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

// The peak resident memory of this program since it started. The kernel's
// high-water mark of the process image is read where there is one: the
// resource usage figure keeps the peak of the process it was forked from.
static double peakRssMiB()
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Child mode: open the file once and print the peak resident memory.
static int openOnly(const QString &path)
{
    ConfigDocument doc;
    QString err;
    if (!ConfigFile::load(doc, path, &err))
        return 1;
    std::printf("%.1f\n", peakRssMiB());
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return openOnly(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    const QString big = dir.filePath("big.configuration");
    const QString small = dir.filePath("small.configuration");
    {
        ConfigDocument doc;
        fill(doc, 100000, 10000);
        QString err;
        if (!ConfigFile::save(doc, big, "12.12.2026", &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        ConfigDocument s;
        fill(s, 10000, 1000);
        ConfigFile::save(s, small, "12.12.2026", &err);
    }

    // An open into a fresh document; making and freeing the document is not timed.
    auto timeOpen = [](const QString &path) {
        double best = 1e18;
        for (int i = 0; i < 5; ++i) {
            auto doc = std::make_unique<ConfigDocument>();
            QString err;
            QElapsedTimer t;
            t.start();
            ConfigFile::load(*doc, path, &err);
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        return best;
    };
    const double openBig = timeOpen(big);
    const double openSmall = timeOpen(small);
    const double split = bestMs(5, [&] {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (lines.isEmpty())
            std::abort();
    });

    ConfigDocument doc;
    QString err;
    ConfigFile::load(doc, big, &err);
    const QString out = dir.filePath("out.configuration");
    if (!ConfigFile::save(doc, out, "12.12.2026", &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    const double encode = bestMs(5, [&] { ConfigFile::checkWritable(doc); });
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    // The same bytes written as durably as a save writes them, with plain
    // system calls: a temporary file beside the target, its data flushed
    // to the disk, renamed over the target.
    const QByteArray rawTmp = QFile::encodeName(dir.filePath("raw.bin.tmp"));
    const QByteArray raw = QFile::encodeName(dir.filePath("raw.bin"));
    auto durableWrite = [&] {
        const int fd = ::open(rawTmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            std::abort();
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                std::abort();
            done += n;
        }
        if (::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(rawTmp.constData(), raw.constData()) != 0)
            std::abort();
    };
    // In turns, so that both meet the disk in the same mood.
    double save = 1e18, write = 1e18;
    for (int i = 0; i < 7; ++i) {
        save = std::min(save, bestMs(1, [&] { ConfigFile::save(doc, out, "12.12.2026", &err); }));
        // The replaced file is let go on a worker thread; that work is not
        // the save's, nor may it slow the write timed next.
        QThreadPool::globalInstance()->waitForDone();
        write = std::min(write, bestMs(1, durableWrite));
    }

    // Peak memory of an open, measured in a fresh process of its own. It
    // starts after the timings: the fork leaves every page of this process
    // copy-on-write, and the saves and opens timed after it ran at a third of
    // their speed, a state that a user's program is not in.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--open", big});
    child.waitForFinished(-1);
    const double rssOpen = child.readAllStandardOutput().trimmed().toDouble();

    std::printf("BENCH config_open_vs_split %.2f ratio goal <= 4\n", openBig / split);
    std::printf("BENCH config_open_scaling %.2f ratio goal <= 11\n", openBig / openSmall);
    std::printf("BENCH config_save_vs_durable_write %.2f ratio goal <= 1.3\n", save / write);
    std::printf("BENCH config_open_peak_rss %.1f MiB goal <= 300\n", rssOpen);
    std::fprintf(stderr,
                 "open %.1f ms (10%%: %.1f ms), split %.1f ms, save %.1f ms (of which encoding %.1f ms), durable write "
                 "%.1f ms\n",
                 openBig, openSmall, split, save, encode, write);
    return 0;
}
