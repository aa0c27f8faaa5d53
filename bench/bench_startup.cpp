// Start-up: from process start to the first paint of the main window with
// the datalogger selection dialog it opens, against the same for an empty
// QMainWindow, both started as processes in this run. Each side is started
// several times, alternately; the medians are compared.
//   bench_startup               the benchmark (HarvexConfig beside it in the build)
//   bench_startup --empty-window  the empty window that quits after its first paint
//   bench_startup --label-window  the same window showing one word: printed
//                                 beside the figure as the least any window
//                                 with text costs here (no goal of its own)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

class QuitOnPaint : public QObject {
    bool m_done = false;

public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

int referenceWindow(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (withText)
        window.setCentralWidget(new QLabel(QStringLiteral("Harvex")));
    QuitOnPaint quit;
    window.installEventFilter(&quit);
    window.showMaximized();
    return app.exec();
}

// Milliseconds from the start of a process to the line it prints at its
// first paint (its exit is not counted); negative when it failed.
double runMs(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HARVEX_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    double ms = -1;
    while (p.waitForReadyRead(60000)) {
        out += p.readAllStandardOutput();
        if (out.contains("first-paint\n")) {
            ms = t.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return ms;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (QByteArray(argv[1]) == "--empty-window" || QByteArray(argv[1]) == "--label-window"))
        return referenceWindow(argc, argv, QByteArray(argv[1]) == "--label-window");

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = QStringLiteral(HX_PROGRAM);
    // One start each first, so that both run from a warm disk cache.
    runMs(program, {});
    runMs(self, {QStringLiteral("--empty-window")});
    runMs(self, {QStringLiteral("--label-window")});
    QList<double> full, empty, label;
    for (int i = 0; i < kRuns; ++i) {
        full.append(runMs(program, {}));
        empty.append(runMs(self, {QStringLiteral("--empty-window")}));
        label.append(runMs(self, {QStringLiteral("--label-window")}));
        if (full.last() < 0 || empty.last() < 0 || label.last() < 0) {
            std::fprintf(stderr, "bench_startup: a start failed (%s)\n",
                         full.last() < 0 ? "program" : empty.last() < 0 ? "empty window" : "one-word window");
            return 1;
        }
    }
    const double ratio = median(full) / median(empty);
    std::printf("startup: program %.1f ms, empty window %.1f ms, window with one word %.1f ms (%.2f of the empty "
                "window) (medians of %d)\n",
                median(full), median(empty), median(label), median(label) / median(empty), kRuns);
    std::printf("BENCH startup_vs_empty_window %.2f ratio goal <= 1.5\n", ratio);
    return ratio <= 1.5 ? 0 : 1;
}
