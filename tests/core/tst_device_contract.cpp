// The contract of the device object server: every backend behind the ProgID
// (the in-process simulated network, and harvex-device-server on a private
// D-Bus reached through the D-Bus backend) passes this same suite. It speaks to the backend only through the
// registry and the server's members.

#include "dbus/PrivateBus.h"
#include "device/DBusBackend.h"
#include "device/DeviceObjectServer.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace hx;

namespace {

// A backend under test: a registry that creates server objects under
// "ORVA.PRO" on a network that holds the objects named below.
struct ContractBackend {
    // The virtual destructor lets the std::unique_ptr<ContractBackend> returned by a factory
    // destroy the derived backend's own members, such as the simulated network or the server
    // process.
    virtual ~ContractBackend() = default;
    AutomationRegistry registry;
};

// The objects of the backend's network the suite uses.
struct ContractNames {
    // capacityProbe relies on this count: Channel_0 to Channel_7 must exist and Channel_8 must
    // not.
    QString datalogger; // a datalogger of exactly 8 channels
    QString real;       // DataType 39
    QString boolean;    // DataType 34
    QString integer;    // DataType 36
    QString text;       // DataType 43
    QString array;      // DataType 38 (elements [0]..)
    QString structure;  // a structure with a real member ".Low"
    // describingMembers compares it, ignoring case, with the end of the node address.
    QString nodeHex;    // the last two hex digits of real's node number
};

using BackendFactory = std::function<std::unique_ptr<ContractBackend>()>;

} // namespace

class DeviceContract : public QObject {
    Q_OBJECT
public:
    // The factory is kept rather than called here, because init calls it again before every test
    // function.
    DeviceContract(BackendFactory factory, ContractNames names) : m_factory(std::move(factory)), n(std::move(names)) {}

private:
    BackendFactory m_factory;
    ContractNames n;
    std::unique_ptr<ContractBackend> m_backend;

    // Opens a server for the default ProgID on the current backend; with exceptions off, a failing
    // call sets ErrorString instead of throwing DeviceError.
    std::unique_ptr<DeviceObjectServer> server(bool exceptions = true)
    {
        auto s = DeviceObjectServer::create(m_backend->registry);
        s->setEnableExceptions(exceptions);
        return s;
    }
    // With the names given in main, channel(3) is "NET1.DL8.Channel_3".
    QString channel(int c) const { return n.datalogger + QStringLiteral(".Channel_%1").arg(c); }

private slots:
    // Each test function gets a backend built from scratch, and cleanup drops it, so no value
    // written in one test is seen by the next.
    void init() { m_backend = m_factory(); }
    void cleanup() { m_backend.reset(); }

    void progIdComparesWithoutCase()
    {
        // Both spellings must yield a server; the QFAIL after the unknown ProgID is reached only
        // if create returns instead of throwing.
        QVERIFY(DeviceObjectServer::create(m_backend->registry, QStringLiteral("Orva.pro")));
        QVERIFY(DeviceObjectServer::create(m_backend->registry, QStringLiteral("ORVA.PRO")));
        try {
            DeviceObjectServer::create(m_backend->registry, QStringLiteral("Nothing.Here"));
            QFAIL("an unknown ProgID must fail");
        } catch (const DeviceError &e) {
            QVERIFY(!e.errorString.isEmpty());
        }
    }

    // Direct read: values keep their types.
    void directRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        // Each row pairs a path with the QMetaType id its value must carry; array and structure
        // rows index into the object by path.
        QTest::newRow("real") << n.real << int(QMetaType::Double);
        QTest::newRow("boolean") << n.boolean << int(QMetaType::Bool);
        QTest::newRow("integer") << n.integer << int(QMetaType::Int);
        QTest::newRow("text") << n.text << int(QMetaType::QString);
        QTest::newRow("array element") << n.array + QStringLiteral("[1]") << int(QMetaType::Int);
        QTest::newRow("structure member") << n.structure + QStringLiteral(".Low") << int(QMetaType::Double);
    }
    void directRead()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        // Exceptions are on, so any failure in setPhysId or value() ends the test with an
        // exception rather than a wrong comparison.
        auto s = server();
        s->setPhysId(path);
        QCOMPARE(s->physId(), path);
        QCOMPARE(s->value().typeId(), type);
        QCOMPARE(s->errorString(), QString());
    }

    // Direct write: a text converts as an automation server converts it.
    void directWrite_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<int>("type");
        // Rows give the value written, the text it must read back as and the read type; for
        // example the text "7" written to the real reads back as a Double shown as "7".
        QTest::newRow("text to integer") << n.integer << QVariant(QStringLiteral("5")) << "5" << int(QMetaType::Int);
        QTest::newRow("text to real") << n.real << QVariant(QStringLiteral("2.5")) << "2.5" << int(QMetaType::Double);
        QTest::newRow("whole text to real") << n.real << QVariant(QStringLiteral("7")) << "7" << int(QMetaType::Double);
        QTest::newRow("True to boolean") << n.boolean << QVariant(QStringLiteral("True")) << "True"
                                         << int(QMetaType::Bool);
        QTest::newRow("false to boolean") << n.boolean << QVariant(false) << "False" << int(QMetaType::Bool);
        QTest::newRow("number to text") << n.text << QVariant(600) << "600" << int(QMetaType::QString);
        QTest::newRow("empty text") << n.text << QVariant(QString()) << "" << int(QMetaType::QString);
        QTest::newRow("integer to real") << n.real << QVariant(3) << "3" << int(QMetaType::Double);
    }
    void directWrite()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, written);
        QFETCH(QString, readBack);
        QFETCH(int, type);
        auto writer = server();
        writer->setPhysId(path);
        writer->setValue(written);
        // The read goes through a second instance that has only the backend in common with the
        // writer.
        auto reader = server();
        reader->setPhysId(path);
        const QVariant v = reader->value();
        QCOMPARE(v.typeId(), type);
        QCOMPARE(deviceText(v), readBack);
    }

    // A text written to the device is read in the device's own form,
    // whatever the user's locale: a point, no group separators. Cells are
    // turned into numbers before they are sent.
    void textToRealInDeviceForm()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The guard restores the default locale on every exit, including the early return of a
        // failing QCOMPARE, so later tests do not run in German.
        auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        auto s = server();
        s->setPhysId(n.real);
        s->setValue(QStringLiteral("1.5"));
        QCOMPARE(deviceText(s->value()), QStringLiteral("1.5"));
        // Both texts are German number forms that must be refused; the exceptions are switched off
        // only for the write, and after each refusal the stored value must still read "1.5".
        for (const char *text : {"0,5", "1,500"}) {
            s->setEnableExceptions(false);
            s->setValue(QString::fromLatin1(text));
            QVERIFY2(!s->errorString().isEmpty(), text);
            s->setEnableExceptions(true);
            QCOMPARE(deviceText(s->value()), QStringLiteral("1.5"));
        }
    }

    // A failing call: exceptions carry PhysId and ErrorString; without them
    // only ErrorString is set, and the next good call clears it.
    void failingWrite()
    {
        auto s = server();
        s->setPhysId(n.integer);
        try {
            s->setValue(QStringLiteral("abc"));
            QFAIL("a text that does not convert must fail");
        } catch (const DeviceError &e) {
            QCOMPARE(e.physId, n.integer);
            QVERIFY(e.errorString.contains(n.integer));
            QCOMPARE(e.errorString, s->errorString());
            QCOMPARE(e.message(), n.integer + QStringLiteral(" - ") + e.errorString);
            QVERIFY(!e.cancelled);
        }

        // Without exceptions, the failing write only sets ErrorString, and the value() call that
        // follows succeeds and must leave ErrorString empty again.
        auto quiet = server(false);
        quiet->setPhysId(n.integer);
        quiet->setValue(QStringLiteral("abc"));
        QVERIFY(!quiet->errorString().isEmpty());
        QVERIFY(!quiet->value().isNull());
        QCOMPARE(quiet->errorString(), QString());
    }

    void unknownPath()
    {
        const QString bad = n.datalogger + QStringLiteral(".NoSuchThing");
        auto s = server();
        try {
            s->setPhysId(bad);
            QFAIL("assigning an unknown path must fail");
        } catch (const DeviceError &e) {
            QCOMPARE(e.physId, bad);
            QVERIFY2(e.errorString.contains(bad), qPrintable(e.errorString));
        }
        // The PhysId is kept even though the assignment failed.
        QCOMPARE(s->physId(), bad);

        auto quiet = server(false);
        quiet->setPhysId(bad);
        QVERIFY(quiet->errorString().contains(bad));
        // Reading the unknown path fails again, so the value is invalid and ErrorString still
        // names the path.
        QVERIFY(!quiet->value().isValid());
        QVERIFY(quiet->errorString().contains(bad));
    }

    // Member names compare without case; PhysID is PhysId.
    void membersInAnyCase()
    {
        auto s = server();
        // object() reaches the server's members by name, as an automation client does; the mixed
        // spellings below must all resolve to the same members.
        AutomationObject &o = s->object();
        o.set(QStringLiteral("PhysID"), n.structure);
        QCOMPARE(o.get(QStringLiteral("physid")).toString(), n.structure);
        // A structure read of the Setpoints object, after which SubPhysID selects its ".Low"
        // member through InValue.
        o.call(QStringLiteral("doread"));
        o.set(QStringLiteral("SubPhysID"), QStringLiteral(".Low"));
        QCOMPARE(o.get(QStringLiteral("INVALUE")).typeId(), int(QMetaType::Double));
        // The member selection is cleared before a plain variable is assigned, so Value reads the
        // boolean itself.
        o.set(QStringLiteral("subphysid"), QString());
        o.set(QStringLiteral("PHYSID"), n.boolean);
        QCOMPARE(o.get(QStringLiteral("value")).typeId(), int(QMetaType::Bool));
        QCOMPARE(o.get(QStringLiteral("errorstring")).toString(), QString());
        try {
            o.get(QStringLiteral("NoSuchMember"));
            QFAIL("an unknown member must fail");
        } catch (const DeviceError &e) {
            QVERIFY(e.errorString.contains(QStringLiteral("NoSuchMember")));
        }
    }

    // Structure write, then structure read and direct reads of the same
    // members: the write patterns of the channel writers and the read
    // patterns of reading back.
    void structureWriteThenRead()
    {
        // With the fixture names this is "NET1.DL8.Channel_3.CollectConfig".
        const QString cc = channel(3) + QStringLiteral(".CollectConfig");
        auto w = server();
        // Write pattern: SubPhysId picks an element, setInValue stages a value for it, and a
        // single doWrite sends all staged values.
        w->setPhysId(cc + QStringLiteral(".ThresholdValues"));
        w->setSubPhysId(QStringLiteral("[0]"));
        w->setInValue(QStringLiteral("1.5"));
        w->setSubPhysId(QStringLiteral("[1]"));
        w->setInValue(QStringLiteral("9"));
        w->doWrite();
        // The member selection is cleared before the next structure is addressed.
        w->setSubPhysId(QString());

        w->setPhysId(channel(3) + QStringLiteral(".ChConfig.EnableBit"));
        // Bits [1] to [3] of EnableBit are staged as texts and written together by the doWrite
        // below.
        for (auto [sub, v] : {std::pair {"[1]", "True"}, {"[2]", "False"}, {"[3]", "True"}}) {
            w->setSubPhysId(QLatin1String(sub));
            w->setInValue(QLatin1String(v));
        }
        w->doWrite();
        w->setSubPhysId(QString());

        // A variable reference, the node address as a ten-character text.
        w->setPhysId(cc + QStringLiteral(".CollectVariable"));
        // The size of the CollectVariable structure is set to 126 before its members are staged.
        w->setSize(126);
        // One char 12, one char 3, one char 7, then seven zero chars: ten characters, read back
        // below as NodeAddr[1] to NodeAddr[10].
        const QString addr = QString(QChar(12)) + QChar(3) + QChar(7) + QString(7, QChar(0));
        for (auto [sub, v] : {std::pair {".PhysID", QVariant(n.real)},
                              {".Node.NodeAddr", QVariant(addr)},
                              {".Node.StdChannel", QVariant(QStringLiteral("False"))},
                              {".Variable.VarDataType", QVariant(7)}}) {
            w->setSubPhysId(QLatin1String(sub));
            w->setInValue(v);
        }
        w->doWrite();

        // A fresh instance reads the whole CollectConfig structure once; each SubPhysId below then
        // selects one member of that read.
        auto r = server();
        r->setPhysId(cc);
        r->doRead();
        // The PhysID member written above is read here as ".CollectVariable.PhysId": member names
        // compare without case.
        const QList<std::pair<QString, QString>> expected = {
            {".ThresholdValues[0]", "1.5"},
            {".ThresholdValues[1]", "9"},
            {".CollectVariable.PhysId", n.real},
            {".CollectVariable.Node.NodeAddr[1]", "12"},
            {".CollectVariable.Node.NodeAddr[2]", "3"},
            {".CollectVariable.Node.NodeAddr[3]", "7"},
            {".CollectVariable.Node.NodeAddr[4]", "0"},
            {".CollectVariable.Node.NodeAddr[10]", "0"},
            {".CollectVariable.Variable.VarDataType", "7"},
        };
        for (const auto &[sub, text] : expected) {
            r->setSubPhysId(sub);
            QCOMPARE(r->inValueText(), text);
        }
        r->setSubPhysId(QString());

        r->setPhysId(channel(3) + QStringLiteral(".ChConfig"));
        r->doRead();
        r->setSubPhysId(QStringLiteral(".EnableBit[1]"));
        QCOMPARE(r->inValue().toBool(), true);
        r->setSubPhysId(QStringLiteral(".EnableBit[2]"));
        QCOMPARE(r->inValueText(), QStringLiteral("False"));
        r->setSubPhysId(QStringLiteral(".EnableBit[3]"));
        // EnableBit[3] was written as "True" and must read as 1 when taken as an integer.
        QCOMPARE(r->inValue().toInt(), 1); // a set bit read as an integer

        // The same members directly by their full paths.
        r->setPhysId(cc + QStringLiteral(".collectvariable.node.nodeaddr[2]"));
        QCOMPARE(r->valueText(), QStringLiteral("3"));
        r->setPhysId(cc + QStringLiteral(".ThresholdValues[0]"));
        QCOMPARE(r->valueText(), QStringLiteral("1.5"));
    }

    // A structure read of a single variable with an empty SubPhysId.
    void structureReadOfOneVariable()
    {
        // The variable is written directly; the reader then reads the same variable through doRead
        // with no SubPhysId, and InValue must give that variable itself.
        auto w = server();
        w->setPhysId(channel(1) + QStringLiteral(".ChConfig.Functions"));
        w->setValue(0);
        auto r = server();
        r->setPhysId(channel(1) + QStringLiteral(".ChConfig.Functions"));
        r->doRead();
        QCOMPARE(r->inValueText(), QStringLiteral("0"));
    }

    // Members of a structure: unknown members fail and name themselves.
    void structureMemberErrors()
    {
        auto s = server();
        s->setPhysId(channel(0) + QStringLiteral(".CollectConfig"));
        s->doRead();
        s->setSubPhysId(QStringLiteral(".NoSuchMember"));
        try {
            s->inValue();
            QFAIL("an unknown member must fail");
        } catch (const DeviceError &e) {
            QVERIFY2(e.errorString.contains(QStringLiteral(".NoSuchMember")), qPrintable(e.errorString));
        }
        s->setSubPhysId(QStringLiteral(".SamplePreset"));
        // "fast" is a text the SamplePreset member refuses, so staging it must throw.
        QVERIFY_THROWS_EXCEPTION(DeviceError, s->setInValue(QStringLiteral("fast")));
    }

    // The reservation: one TestAndSet wins, across instances.
    void testAndSetBetweenInstances()
    {
        const QString res = channel(4) + QStringLiteral(".Reservation");
        auto a = server();
        auto b = server();
        a->setPhysId(res);
        b->setPhysId(res);
        // TestAndSet returns the reservation's earlier state: a finds it free (false) and takes
        // it; b and then a again find it held (true).
        QCOMPARE(a->testAndSet(), false);
        QCOMPARE(b->testAndSet(), true);
        QCOMPARE(a->testAndSet(), true);
        b->setPhysId(channel(4) + QStringLiteral(".ReserveTimer"));
        b->setValue(600);
        // Writing false through a frees the reservation, so b's next TestAndSet finds it free
        // again and returns false.
        a->setValue(false);
        QCOMPARE(b->errorString(), QString());
        b->setPhysId(res);
        QCOMPARE(b->testAndSet(), false);
    }

    // The capacity probe: "Channel_<n>.SampleTimer" exists below the
    // channel count and the first assignment beyond fails.
    void capacityProbe()
    {
        auto s = server();
        s->setPhysId(n.datalogger);
        // A datalogger reports object type 6000, which describingMembers requires a plain variable
        // not to report.
        QCOMPARE(s->objectType(), 6000);
        int count = 0;
        try {
            // count is raised after each successful assignment, so when Channel_8 throws, count
            // equals the number of channels, 8.
            for (;; ++count)
                s->setPhysId(channel(count) + QStringLiteral(".SampleTimer"));
        } catch (const DeviceError &e) {
            QCOMPARE(e.physId, channel(8) + QStringLiteral(".SampleTimer"));
        }
        QCOMPARE(count, 8);
        // The last channel must still be reachable after the failed assignment.
        s->setPhysId(channel(7) + QStringLiteral(".SampleTimer"));
        QCOMPARE(s->value().typeId(), int(QMetaType::Int));
    }

    void describingMembers()
    {
        auto s = server();
        s->setPhysId(n.real);
        QCOMPARE(s->dataType(), 39);
        QVERIFY(s->objectType() != 6000);
        QVERIFY(s->nodeAddress().endsWith(n.nodeHex, Qt::CaseInsensitive));
        bool ok = false;
        // Only checks that the node capabilities are a hexadecimal number.
        s->nodeCapabilities().toUInt(&ok, 16);
        QVERIFY(ok);
        // These four are called only to show that they do not throw, since exceptions are on.
        s->size();
        s->bitNo();
        s->internalAddress();
        s->offSet();
        s->setPhysId(n.array);
        QCOMPARE(s->dataType(), 38);
        s->setPhysId(n.structure);
        QVERIFY(s->dataType() != 38);
        // A structure must report none of the variable types the suite knows.
        for (int t : {34, 35, 36, 37, 39, 43, 49, 50})
            QVERIFY(s->dataType() != t);

        // DataType, Size and OffSet can be set; a new PhysId drops them.
        s->setPhysId(n.datalogger + QStringLiteral(".ChIntBuffer"));
        s->setDataType(50);
        s->setOffSet(-6);
        s->setSize(2);
        QCOMPARE(s->dataType(), 50);
        QCOMPARE(s->offSet(), -6);
        QCOMPARE(s->size(), 2);
        // Assigning the same PhysId again still resets OffSet to the backend's own value.
        s->setPhysId(n.datalogger + QStringLiteral(".ChIntBuffer"));
        QVERIFY(s->offSet() != -6);
    }

    void dataReadyBecomesNonZero()
    {
        auto s = server();
        int polls = 0;
        // Polls until the backend reports data; more than a thousand polls fails the test.
        while (s->dataReady() == 0)
            QVERIFY(++polls < 1000);
    }
};

namespace {

struct SimBackend : ContractBackend {
    // Declared before network, so the platform services exist while the network is built on them
    // and outlive it.
    ScriptedPlatformServices platform;
    SimNetwork network {platform};
};

// A fresh server process on the test's bus for every test: each starts
// from the network file as the simulated backend does.
struct DBusContractBackend : ContractBackend {
    ServerProcess server;
    // The D-Bus backend is destroyed before the server process, in reverse order of declaration.
    std::unique_ptr<DBusBackend> backend;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString fixture = QStringLiteral(HX_TEST_FIXTURES "/sim-network.json");
    // Each call loads the same fixture into a new simulated network, so every test starts from the
    // file; a fixture that fails to load ends the run.
    BackendFactory simulated = [fixture] {
        auto b = std::make_unique<SimBackend>();
        QString error;
        if (!b->network.loadFile(fixture, &error))
            qFatal("fixture network: %s", qPrintable(error));
        b->network.registerBackend(b->registry);
        return std::unique_ptr<ContractBackend>(std::move(b));
    };
    ContractNames names;
    names.datalogger = QStringLiteral("NET1.DL8");
    names.real = QStringLiteral("NET1.PLC_Pump.Pressure");
    names.boolean = QStringLiteral("NET1.PLC_Pump.Running");
    names.integer = QStringLiteral("NET1.PLC_Pump.Speed");
    names.text = QStringLiteral("NET1.PLC_Pump.Label");
    names.array = QStringLiteral("NET1.PLC_Pump.Levels");
    names.structure = QStringLiteral("NET1.PLC_Pump.Setpoints");
    // The same names are used for both backends, since the server process is started with the same
    // fixture file.
    names.nodeHex = QStringLiteral("1F");

    DeviceContract simulatedContract(simulated, names);
    // The simulated backend runs first; the failures of both runs are added up and returned as the
    // exit code.
    int failures = QTest::qExec(&simulatedContract, argc, argv);

    PrivateBus bus;
    // Without a private bus the D-Bus backend cannot run at all, so the whole program stops.
    if (!bus.ok())
        qFatal("private bus: %s", qPrintable(bus.error()));
    const QDBusConnection connection = bus.connect(QStringLiteral("contract"));
    // The bus and the connection are captured by reference; both live until main returns, after
    // the last test.
    BackendFactory overDBus = [&bus, &connection, fixture] {
        auto b = std::make_unique<DBusContractBackend>();
        QString error;
        if (!b->server.start(bus.address(), fixture, &error))
            qFatal("device server: %s", qPrintable(error));
        // The backend talks to the freshly started server over the shared test connection.
        b->backend = std::make_unique<DBusBackend>(connection);
        b->backend->registerBackend(b->registry);
        return std::unique_ptr<ContractBackend>(std::move(b));
    };
    DeviceContract dbusContract(overDBus, names);
    failures += QTest::qExec(&dbusContract, argc, argv);
    return failures;
}

#include "tst_device_contract.moc"
