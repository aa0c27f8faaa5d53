// "HarvexConfig --check": the built program run as scripts run it, without
// a display, on files written here; and the rest of the command line that
// needs no display (help, version, a line the program refuses).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file of one channel row and one filter row, in the file's layout; the
// sample time and the channel's net and filter can be broken.
QByteArray configuration(const QByteArray &sampleTime = "5", const QByteArray &net = "0",
                         const QByteArray &filter = "Default filter")
{
    // Twenty-eight lines: a separator and the channel's five lines (status, PhysId, net, filter,
    // comment), the channel end marker, a separator and the fourteen filter lines beginning with
    // the name and the sample time, the filter end marker, an empty comment section closed by its
    // marker, then the date label and the date.
    const QList<QByteArray> lines {"----------",
                                   "Active",
                                   "NET1.PLC_Boiler.Temperature",
                                   net,
                                   filter,
                                   "",
                                   "EndOfChannelOverview",
                                   "----------",
                                   "Default filter",
                                   sampleTime,
                                   "Standard",
                                   "5",
                                   "Disabled",
                                   "60",
                                   "Disabled",
                                   "0",
                                   "0",
                                   "Disabled",
                                   "0",
                                   "0",
                                   "",
                                   "0",
                                   "EndOfFilters",
                                   "----------",
                                   "EndOfComments",
                                   "----------",
                                   "Date:",
                                   "01.02.2026"};
    // Lines are joined with CR LF and the last one gets its own CR LF too, the same line ends the
    // writer puts into a saved file.
    return lines.join("\r\n") + "\r\n";
}

// What one finished run left behind: the exit code, or -1 when the process did not exit normally,
// and its standard output and error decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Runs the built program in a child process with --check and other command lines, then checks its
// exit code and the text on stdout and stderr. Every file it checks is written into one temporary
// folder that all tests share.
class CheckCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes under name in the shared folder and returns the full path. A failed or
    // short write ends the whole run with qFatal, so no test ever checks a partial file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The program without a display: no DISPLAY, no Wayland, no platform
    // plugin chosen. A window would fail to start there.
    static Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Starts from the test's own environment and removes the three variables through which a
        // Qt program finds a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        // The program is looked for one folder above the folder of the test binary.
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../HarvexConfig"), args);
        // Waits at most 60 seconds. A run that hangs ends the whole test run instead of blocking
        // it.
        if (!p.waitForFinished(60000))
            qFatal("HarvexConfig --check did not finish");
        // A crash or kill gives -1 in place of the exit code, so such a run never matches an
        // expected 0, 1 or 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    // Every test writes into m_dir, so a folder that could not be made stops them all here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void exitCodesAndLines_data()
    {
        // Each name is written with the bytes the test holds for it; a name without bytes only
        // gets a path, and nothing is ever written there.
        QTest::addColumn<QStringList>("files"); // names made in the test
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out"); // lines; FILE for the path of the named file
        QTest::addColumn<QString>("err");     // a part of stderr
        // A valid file prints nothing and exits 0.
        QTest::newRow("valid") << QStringList {"good"} << 0 << QStringList() << QString();
        // One file reports all of its problems, each as path:table:row:column: message, the filter
        // problem before the channel problems. Any problem gives exit code 1.
        QTest::newRow("every problem of a file")
            << QStringList {"broken"} << 1
            << QStringList {"broken:filters:1:2: Sample Time is not a positiv number.",
                            "broken:channels:1:2: A Net-parameter is not a valid Integer-value.",
                            "broken:channels:1:3: A valid filter must be selected for all channels!"}
            << QString();
        // The valid file given first adds no line of its own and does not lower the exit code.
        QTest::newRow("a valid file and a broken one")
            << QStringList {"good", "broken"} << 1
            << QStringList {"broken:filters:1:2: Sample Time is not a positiv number.",
                            "broken:channels:1:2: A Net-parameter is not a valid Integer-value.",
                            "broken:channels:1:3: A valid filter must be selected for all channels!"}
            << QString();
        // A file that cannot be read gives exit code 2 even after a broken file. The broken file's
        // lines are still printed, while the read failure goes to stderr under the path.
        QTest::newRow("unreadable beats broken")
            << QStringList {"broken", "missing", "good"} << 2
            << QStringList {"broken:filters:1:2: Sample Time is not a positiv number.",
                            "broken:channels:1:2: A Net-parameter is not a valid Integer-value.",
                            "broken:channels:1:3: A valid filter must be selected for all channels!"}
            << "missing: Cannot read the file";
        // A file cut before its filter section is refused as a whole, like an unreadable one: exit
        // code 2, nothing on stdout, and a stderr line that begins with its path.
        QTest::newRow("no filter record") << QStringList {"nofilter"} << 2 << QStringList() << "nofilter: ";
    }
    void exitCodesAndLines()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, out);
        // broken has sample time 0, net "1;2" and a filter name that no filter row has. nofilter
        // is the good file cut just before the separator that opens the filter record.
        const QHash<QString, QByteArray> bytes {
            {"good", configuration()},
            {"broken", configuration("0", "1;2", "Fast")},
            {"nofilter", configuration().left(configuration().indexOf("----------\r\nDefault filter"))},
        };
        QStringList args {"--check"};
        QHash<QString, QString> paths;
        for (const QString &name : files) {
            paths[name] = bytes.contains(name) ? write(name + ".configuration", bytes[name])
                                               : m_dir.filePath(name + ".configuration");
            args << paths[name];
        }
        // Swaps the name at the start of each expected line, up to its first colon, for that
        // file's path; for example broken:filters:1:2 becomes
        // <dir>/broken.configuration:filters:1:2.
        for (QString &line : out) {
            const QString name = line.section(u':', 0, 0);
            line.replace(0, name.size(), paths[name]);
        }
        const Run r = run(args);
        QTEST(r.exitCode, "exitCode");
        // Empty pieces are dropped, so the final newline of the output does not count as a line.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), out);
        QFETCH(QString, err);
        // An empty expectation means stderr must be wholly empty. Otherwise the name at its start
        // is replaced by the path, and that text must appear somewhere in stderr.
        if (err.isEmpty()) {
            QCOMPARE(r.err, QString());
        } else {
            const QString name = err.section(u':', 0, 0);
            QVERIFY2(r.err.contains(paths[name] + err.mid(name.size())), qPrintable(r.err));
        }
    }

    // With --json, stdout is one JSON object. Its status holds the exit code, and files holds one
    // entry per argument in argument order. A file that was read lists its problems; a file that
    // could not be read has an error and no problems key.
    void json()
    {
        const QString good = write("j-good.configuration", configuration());
        // A sample time of x is not a number at all, and it is reported with a different message
        // than the 0 of the other tests.
        const QString broken = write("j-broken.configuration", configuration("x"));
        const QString missing = m_dir.filePath("j-missing.configuration");
        const Run r = run({"--check", "--json", good, broken, missing});
        // The path that was never written makes the exit code 2, and the status field carries the
        // same value.
        QCOMPARE(r.exitCode, 2);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
        QCOMPARE(root.value("status").toInt(), 2);
        const QJsonArray files = root.value("files").toArray();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].toObject().value("file").toString(), good);
        QCOMPARE(files[0].toObject().value("problems").toArray(), QJsonArray());
        const QJsonObject problem = files[1].toObject().value("problems").toArray().first().toObject();
        QCOMPARE(problem,
                 (QJsonObject {{"table", "filters"},
                               {"row", 1},
                               {"column", 2},
                               {"message", "Sample Time is not a valid Real-value."}}));
        QVERIFY(files[2].toObject().value("error").toString().startsWith("Cannot read the file"));
        QVERIFY(!files[2].toObject().contains("problems"));
    }

    // --check with no file is a usage error: exit code 2 and a message on stderr.
    void noFileIsAnError()
    {
        const Run r = run({"--check"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("No file to check."));
    }

    // Answered without a window: a display is never asked for.
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a part of stdout
        QTest::addColumn<QString>("err"); // a part of stderr
        // The version is printed on stdout and the program exits 0.
        QTest::newRow("version") << QStringList {"--version"} << 0 << "HarvexConfig 1.0"
                                 << "";
        // --help-all lists Qt's own options, such as -platform, and still needs no display.
        QTest::newRow("help with Qt's options") << QStringList {"--help-all"} << 0 << "-platform"
                                                << "";
        // After --check, the help describes the check mode, and --json appears in it.
        QTest::newRow("check's help with Qt's options") << QStringList {"--check", "--help-all"} << 0 << "--json"
                                                        << "";
        // An unknown long option exits 1, and the message names the option without its dashes.
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << 1 << ""
                                        << "Unknown option 'frobnicate'";
        // A short option is refused in the same way, even when a file name follows it.
        QTest::newRow("unknown short option") << QStringList {"-x", "a.configuration"} << 1 << ""
                                              << "Unknown option 'x'";
    }
    // An empty expected part matches any output, because every text contains the empty text.
    void withoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = run(args);
        QVERIFY2(r.out.contains(out), qPrintable(r.out));
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QTEST(r.exitCode, "exitCode");
    }
};

// Uses a QCoreApplication and no GUI application, so the tests themselves need no display either.
QTEST_GUILESS_MAIN(CheckCommandTest)
#include "tst_checkcommand.moc"
