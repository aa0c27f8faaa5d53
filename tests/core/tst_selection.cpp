// OK of the selection dialog: the type check, the capacity probe and the
// search for configurations, against the simulated network.

#include "datalogger/core/Selection.h"
#include "tst_readback_fixture.h"

using namespace hx;
using namespace hx::test;

namespace {
// A server that takes every PhysId it is given.
class AcceptsEverything : public AutomationObject {
public:
    // Keeps only a pointer to a counter owned by the test, so the counter has to outlive every
    // instance the registered factory hands out; each instance adds to the same count.
    explicit AcceptsEverything(int *physIds) : m_physIds(physIds) {}
    // Reads and calls answer an empty QVariant, so the probe never sees a refusal and can only
    // stop at its own limit.
    QVariant get(const QString &) override { return {}; }
    void set(const QString &member, const QVariant &) override
    {
        // The member name is compared case-insensitively; only PhysId writes are counted and every
        // other member write is ignored.
        if (member.compare(QStringLiteral("PhysId"), Qt::CaseInsensitive) == 0)
            ++*m_physIds;
    }
    QVariant call(const QString &, const QVariantList & = {}) override { return {}; }

private:
    int *m_physIds;
};

// One configured channel, number 2, collecting Pressure. The search reads channels 0 and 1 (empty)
// before it reaches it, which is where the three reads in configurationFoundOffersUpload come
// from.
const QString Configured = QStringLiteral(R"([{ "channel": 2, "collect": "NET1.PLC_Pump.Pressure" }])");
} // namespace

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void capacityProbe_data()
    {
        QTest::addColumn<QString>("datalogger");
        QTest::addColumn<int>("capacity");
        QTest::newRow("eight channels") << DL << 8;
        QTest::newRow("no channels") << QStringLiteral("NET1.DL0") << 0;
    }
    // The probe names one SampleTimer path per channel until the server refuses one. With 8
    // channels it names Channel_0 to Channel_7, which are accepted, and Channel_8, which is
    // refused. With NET1.DL0 it names Channel_0 only, and that is refused at once.
    void capacityProbe()
    {
        QFETCH(QString, datalogger);
        QFETCH(int, capacity);
        Plant plant(QStringLiteral("[]"), 8);
        QCOMPARE(probeChannelCapacity(*plant.env, datalogger), capacity);
        // One instance of its own; the last path named is the one refused.
        const QStringList names = plant.callsWith(QStringLiteral("PhysId "));
        // Accepted paths plus the refused one, for example 8 + 1 = 9 PhysId lines.
        QCOMPARE(names.size(), capacity + 1);
        QVERIFY(names.last().contains(QStringLiteral(".Channel_%1.SampleTimer").arg(capacity)));
        // " !! " is how the call log marks a failed call, so the last PhysId line has to be a
        // refusal.
        QVERIFY(names.last().contains(QStringLiteral(" !! ")));
    }

    // Against a server that refuses no channel path the probe ends at the
    // most channels a datalogger has.
    void capacityProbeStopsAtTheMaximum()
    {
        Plant plant;
        int physIds = 0;
        // The factory hands out AcceptsEverything objects that all share the counter. The expected
        // counts hold only if the probe's server comes from this registration and not from the
        // simulated network.
        plant.registry.registerClass(QString::fromLatin1(kDeviceServerProgId),
                                     [&physIds] { return std::make_unique<AcceptsEverything>(&physIds); });
        // "ANY.Thing" exists nowhere, yet the probe returns the maximum, so the probe itself does
        // not check that the path is a datalogger.
        QCOMPARE(probeChannelCapacity(*plant.env, QStringLiteral("ANY.Thing")), kMaxDataloggerChannels);
        // Exactly the maximum number of PhysId writes: the probe stops at its limit without naming
        // one more path.
        QCOMPARE(physIds, kMaxDataloggerChannels);
    }

    void noneClosesWithoutDeviceCall()
    {
        Plant plant;
        auto shared = plant.server();
        plant.net.clearCallLog();
        QStringList captions;
        // "NONE" is handled before any device access. The call log stays empty and the caption
        // callback is never invoked.
        const auto outcome = SelectionCore::confirm(*plant.env, *shared, QStringLiteral("NONE"),
                                                    [&](const QString &c) { captions << c; });
        QCOMPARE(outcome, SelectionCore::Outcome::Closed);
        QVERIFY(plant.net.callLog().isEmpty());
        QVERIFY(captions.isEmpty());
        QCOMPARE(plant.doc.datalogger(), QStringLiteral("NONE"));
    }

    void notADataloggerStartsOver()
    {
        Plant plant;
        // The title is rebuilt before it is captured, so the comparison at the end shows that a
        // refused selection leaves the title as it was.
        plant.doc.rebuildTitle();
        const QString title = plant.doc.title();
        auto shared = plant.server();
        // An empty caption callback is passed. NET1.PLC_Pump is a plain process node of the plant,
        // not a datalogger, so the type check refuses it.
        const auto outcome = SelectionCore::confirm(*plant.env, *shared, QStringLiteral("NET1.PLC_Pump"), {});
        QCOMPARE(outcome, SelectionCore::Outcome::TypeError);
        QCOMPARE(plant.platform.texts(QStringLiteral("error")),
                 QStringList {QStringLiteral("Select Datalogger - Selection is not a valid datalogger - type error.")});
        QCOMPARE(plant.doc.datalogger(), QStringLiteral("NONE"));
        QCOMPARE(plant.doc.capacity(), 0);
        QCOMPARE(plant.doc.title(), title);
        // No SampleTimer path appears in the log, so the capacity probe is never reached after the
        // type check fails.
        QVERIFY(plant.callsWith(QStringLiteral("SampleTimer")).isEmpty());
    }

    // Without configurations the datalogger is selected at once; the caption
    // alternates while the search runs and is cleared at the end.
    void nothingFoundSelectsAtOnce()
    {
        Plant plant(QStringLiteral("[]"), 2);
        // The file name set here shows up in the expected title, in quotes, after the datalogger
        // name.
        plant.doc.setFileName(QStringLiteral("C:\\plant\\a.configuration"));
        auto shared = plant.server();
        QStringList captions;
        const auto outcome = SelectionCore::confirm(*plant.env, *shared, DL, [&](const QString &c) { captions << c; });
        QCOMPARE(outcome, SelectionCore::Outcome::Selected);
        QCOMPARE(plant.doc.datalogger(), DL);
        QCOMPARE(plant.doc.capacity(), 2);
        QCOMPARE(plant.doc.title(),
                 QStringLiteral("Harvex Configuration Program - NET1.DL - \"C:\\plant\\a.configuration\""));
        // The caption switches between three dots and one dot while the search runs, and the empty
        // string at the end clears it.
        QCOMPARE(captions,
                 (QStringList {
                     QStringLiteral("Searching for configurations..."), QStringLiteral("Searching for configurations."),
                     QStringLiteral("Searching for configurations..."), QStringLiteral("Searching for configurations."),
                     QStringLiteral("Searching for configurations..."), QString()}));
        QVERIFY(plant.platform.boxes.isEmpty());
    }

    // A datalogger holding a configuration waits for the upload panel: the
    // search stops at the first configured channel.
    void configurationFoundOffersUpload()
    {
        Plant plant(Configured, 8);
        auto shared = plant.server();
        QStringList captions;
        const auto outcome = SelectionCore::confirm(*plant.env, *shared, DL, [&](const QString &c) { captions << c; });
        QCOMPARE(outcome, SelectionCore::Outcome::ConfigurationsFound);
        QCOMPARE(captions.last(), QStringLiteral("Configurations found"));
        // The probe has already stored capacity 8, but the datalogger name stays "NONE" until the
        // upload panel decides.
        QCOMPARE(plant.doc.datalogger(), QStringLiteral("NONE"));
        QCOMPARE(plant.doc.capacity(), 8);
        const QStringList reads = plant.callsWith(QStringLiteral("Value NET1.DL.Channel_"));
        // Reads of Channel_0, Channel_1 and Channel_2; the search stops at channel 2, the first
        // configured one, and does not read channels 3 to 7.
        QCOMPARE(reads.size(), 3);
        QVERIFY(reads.last().startsWith(QStringLiteral(
            "Value NET1.DL.Channel_2.CollectConfig.CollectVariable.PhysId -> \"NET1.PLC_Pump.Pressure\"")));
    }

    // A server error ends OK with one message; the capacity stays that of
    // the datalogger still selected, not the one just probed.
    void deviceErrorIsReportedOnce_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("message");
        // An unknown path fails at its first device call. Only the prefix is checked, because the
        // server's error text follows the last " - ".
        QTest::newRow("unknown path") << QStringLiteral("NET1.Nowhere") << QString() << 3
                                      << QStringLiteral("Select Datalogger - Error - NET1.Nowhere - ");
        // The wildcard fault hits the collect-variable read of channel 1, so channel 0 is searched
        // first and the error names channel 1's PhysId.
        QTest::newRow("search fails")
            << DL << QStringLiteral("NET1.DL.Channel_1.CollectConfig.*") << 3
            << QStringLiteral(
                   "Select Datalogger - Error - NET1.DL.Channel_1.CollectConfig.CollectVariable.PhysId - Line down");
    }
    void deviceErrorIsReportedOnce()
    {
        QFETCH(QString, edit);
        QFETCH(QString, faultPath);
        QFETCH(int, capacity);
        QFETCH(QString, message);
        Plant plant;
        // Stands for the capacity of a datalogger selected earlier. The default plant gives
        // NET1.DL 4 channels, so a value of 3 can only come from this line.
        plant.doc.setCapacity(3); // of the datalogger selected before
        if (!faultPath.isEmpty())
            plant.net.failPath(faultPath, QStringLiteral("Line down"));
        auto shared = plant.server();
        const auto outcome = SelectionCore::confirm(*plant.env, *shared, edit, {});
        QCOMPARE(outcome, SelectionCore::Outcome::Failed);
        const QStringList errors = plant.platform.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));
        QCOMPARE(plant.doc.datalogger(), QStringLiteral("NONE"));
        // It stays 3 even in "search fails", where the probe of NET1.DL would have found 4.
        QCOMPARE(plant.doc.capacity(), capacity);
    }
};

QTEST_GUILESS_MAIN(SelectionTest)
#include "tst_selection.moc"
