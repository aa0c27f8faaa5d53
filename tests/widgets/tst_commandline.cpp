// The program's command line: options, the configuration file, which
// device object server the program uses, and lines it refuses.

#include "app/CommandLine.h"

#include <QtTest>

using namespace hx;

using Mode = CommandLine::DeviceServer;
// Registering the enum as a metatype lets it serve as a QTest column type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CommandLine::DeviceServer)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a command line with its expected parse result. The last two columns give what
    // useDBus() answers when the D-Bus service is reachable and when it is not. Auto uses D-Bus
    // only while the service is up, Embedded never uses it, and an explicit dbus uses it either
    // way.
    void parses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QString>("network");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("dbusWhenServiceUp");
        QTest::addColumn<bool>("dbusWhenServiceDown");
        QTest::newRow("nothing") << QStringList {} << ""
                                 << "" << Mode::Auto << true << false;
        QTest::newRow("a file") << QStringList {"plant.configuration"} << "plant.configuration"
                                << "" << Mode::Auto << true << false;
        QTest::newRow("dbus") << QStringList {"--device-server", "dbus"} << ""
                              << "" << Mode::DBus << true << true;
        QTest::newRow("embedded, any case")
            << QStringList {"--device-server=Embedded", "a.configuration"} << "a.configuration"
            << "" << Mode::Embedded << false << false;
        // A network file is for the embedded simulator: auto keeps to it.
        QTest::newRow("network") << QStringList {"--network", "plant.json"} << ""
                                 << "plant.json" << Mode::Auto << false << false;
        QTest::newRow("network and dbus") << QStringList {"--network", "plant.json", "--device-server", "dbus"} << ""
                                          << "plant.json" << Mode::DBus << true << true;
    }
    // The parser is fed a full argv, so the program name is put in front of the test's arguments.
    void parses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, configuration);
        QFETCH(QString, network);
        QFETCH(Mode, mode);
        QFETCH(bool, dbusWhenServiceUp);
        QFETCH(bool, dbusWhenServiceDown);
        CommandLine c;
        // On failure the parser's own error text becomes the test's failure message.
        QVERIFY2(c.parse(QStringList {"HarvexConfig"} + args), qPrintable(c.error()));
        QCOMPARE(c.configurationFile(), configuration);
        QCOMPARE(c.networkFile(), network);
        QCOMPARE(c.deviceServer(), mode);
        // useDBus() takes whether the service is up, so one parse is checked against both states.
        QCOMPARE(c.useDBus(true), dbusWhenServiceUp);
        QCOMPARE(c.useDBus(false), dbusWhenServiceDown);
        QVERIFY(!c.helpRequested() && !c.versionRequested());
    }

    // Every row must fail to parse. errorPart is a piece of the error text. mayBeQtOption marks
    // lines that fail only because of an option Qt itself takes, such as "-platform" or
    // "--style=".
    void refuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("errorPart");
        QTest::addColumn<bool>("mayBeQtOption"); // parsed again once QApplication took Qt's own out
        QTest::newRow("unknown server") << QStringList {"--device-server", "corba"} << "corba" << false;
        QTest::newRow("server without value") << QStringList {"--device-server"} << "device-server" << false;
        // "--network=" gives the option an empty value, which is refused like a missing one.
        QTest::newRow("empty network") << QStringList {"--network="} << "--network" << false;
        // Only one configuration file is taken, and the error names the second one.
        QTest::newRow("two files") << QStringList {"a.configuration", "b.configuration"} << "b.configuration" << false;
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << "frobnicate" << false;
        QTest::newRow("Qt's platform") << QStringList {"-platform", "offscreen"} << "Unknown option" << true;
        QTest::newRow("Qt's style, two dashes") << QStringList {"--style=fusion", "a.configuration"} << "style" << true;
    }
    void refuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, errorPart);
        QFETCH(bool, mayBeQtOption);
        CommandLine c;
        QVERIFY(!c.parse(QStringList {"HarvexConfig"} + args));
        QVERIFY2(c.error().contains(errorPart), qPrintable(c.error()));
        QCOMPARE(c.mayBeQtOption(), mayBeQtOption);
    }

    // "--help" and "-v" succeed and only set their flags. Each parse below reuses the same object,
    // so each one sets its own flag again.
    void helpAndVersion()
    {
        CommandLine c;
        QVERIFY(c.parse({"HarvexConfig", "--help"}));
        QVERIFY(c.helpRequested());
        for (const char *option : {"--network", "--device-server", "--version"})
            QVERIFY2(c.helpText().contains(QLatin1String(option)), option);
        // The plain help lists the program's options only. The "--help-all" help further down adds
        // Qt's own options.
        QVERIFY(!c.helpText().contains(QLatin1String("-platform")));
        QVERIFY(c.parse({"HarvexConfig", "-v"}));
        QVERIFY(c.versionRequested());
        // The help that the help itself offers: with Qt's own options.
        QVERIFY(c.parse({"HarvexConfig", "--help-all"}));
        QVERIFY(c.helpRequested());
        for (const char *option : {"--network", "-platform", "-style"})
            QVERIFY2(c.helpText().contains(QLatin1String(option)), option);
    }
};

// The command line needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
