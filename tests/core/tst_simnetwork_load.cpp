// Loading the simulated network: the demo network built at its first use,
// and paths found in any letter case, non-ASCII names included.

#include "device/DeviceObjectServer.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>
#include <functional>

using namespace hx;

// Checks that a SimNetwork built on ScriptedPlatformServices supplies the demo network lazily once
// loadDemoOnFirstUse has been called, and that it resolves paths in any letter case. Each data row
// of the first check is a different kind of first access: the datalogger list, the object tree, an
// existence check, a variable lookup, or a DeviceObjectServer reading through createObject. Every
// one of them must find demo content without an explicit load. A loadJson before first use must
// drop the pending demo entirely. Loaded names, including Ä, match in upper or lower case but not
// with the accent removed.
class SimNetworkLoadTest : public QObject {
    Q_OBJECT

private slots:
    // Whichever access comes first finds the demo network there.
    void demoLoadedAtFirstUse_data()
    {
        // The column holds a predicate so that one test body can run every kind of first access; a
        // row passes when the predicate returns true.
        QTest::addColumn<std::function<bool(SimNetwork &)>>("access");
        using F = std::function<bool(SimNetwork &)>;
        QTest::newRow("dataloggers") << F([](SimNetwork &n) { return n.dataloggers().contains("NET1.HRV_Main"); });
        QTest::newRow("objectTree") << F([](SimNetwork &n) { return !n.objectTree().isEmpty(); });
        QTest::newRow("exists") << F([](SimNetwork &n) { return n.exists("NET1.HRV_Main.Channel_0.SampleTimer"); });
        QTest::newRow("variable") << F(
            [](SimNetwork &n) { return n.variable("NET1.HRV_Main.Channel_0.SampleTimer").isValid(); });
        // First use here reaches the network only through the object from createObject, so the
        // demo must already be in place when the server reads the physId.
        QTest::newRow("server instance") << F([](SimNetwork &n) {
            DeviceObjectServer s(n.createObject());
            s.setEnableExceptions(true);
            s.setPhysId(QStringLiteral("NET1.HRV_Main.Channel_0.SampleTimer"));
            return s.value().isValid();
        });
    }
    void demoLoadedAtFirstUse()
    {
        QFETCH(std::function<bool(SimNetwork &)>, access);
        ScriptedPlatformServices platform;
        SimNetwork network(platform);
        // This only schedules the demo; the first call made inside access is what must bring it
        // in.
        network.loadDemoOnFirstUse();
        QVERIFY(access(network));
    }

    // A network loaded before the first use replaces the pending demo.
    void laterLoadReplacesPendingDemo()
    {
        ScriptedPlatformServices platform;
        SimNetwork network(platform);
        network.loadDemoOnFirstUse();
        // loadJson reports a failure through this string, which QVERIFY2 prints when the call
        // returns false.
        QString error;
        QVERIFY2(network.loadJson(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":1,"variables":[
                                       {"name":"V","type":39,"value":1}]}]}]})",
                                  &error),
                 qPrintable(error));
        QVERIFY(network.exists("N.P.V"));
        // Neither the demo path nor any demo datalogger remains, so the pending demo is dropped,
        // not merged with the loaded network.
        QVERIFY(!network.exists("NET1.HRV_Main"));
        QVERIFY(network.dataloggers().isEmpty());
    }

    void pathsInAnyLetterCase()
    {
        ScriptedPlatformServices platform;
        SimNetwork network(platform);
        QString error;
        QVERIFY2(network.loadJson(QStringLiteral(R"({"nets":[{"name":"Net","nodes":[{"name":"Kessel","number":1,
                                                    "variables":[{"name":"Temp\u00C4","type":39,"value":1},
                                                                 {"name":"Flow","type":39,"value":2}]}]}]})")
                                      .toUtf8(),
                                  &error),
                 qPrintable(error));
        // Each ASCII name is tried in mixed, lower and upper case, and the non-ASCII name is tried
        // with both U+00C4 and U+00E4. All of them must resolve.
        for (const char16_t *path : {u"net.kessel.flow", u"NET.KESSEL.FLOW", u"Net.Kessel.Temp\u00C4",
                                     u"net.kessel.temp\u00E4", u"NET.KESSEL.TEMP\u00C4"})
            QVERIFY2(network.exists(QString::fromUtf16(path)), qPrintable(QString::fromUtf16(path)));
        // A plain "a" must not match "Ä": matching ignores letter case only, not diacritics.
        QVERIFY(!network.exists(QStringLiteral("net.kessel.tempa")));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(SimNetworkLoadTest)
#include "tst_simnetwork_load.moc"
