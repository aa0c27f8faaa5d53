// Network descriptions as user input: every member checked for type and
// range with a message naming its JSON path, limits that keep a network
// small, and extreme values that load (or are written later) without
// overflowing the simulation.

#include "device/DeviceContext.h"
#include "device/DeviceText.h"
#include "device/SimNetwork.h"
#include "device/sim/SimLoader.h"
#include "platform/ScriptedPlatformServices.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace hx;

namespace {

// A net "N" holding one node "P" (number 1) with these variables.
QByteArray withVariables(const QString &variables)
{
    // The variables text goes inside the one node's array as it stands, so several comma-separated
    // objects may be passed.
    return QStringLiteral(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":1,"variables":[%1]}]}]})")
        .arg(variables)
        .toUtf8();
}

// A net "N" with the variable N.P.V (Real) and a datalogger N.D of 4
// channels configured by `configured`.
QByteArray withChannels(const QString &configured)
{
    return QStringLiteral(R"({"nets":[{"name":"N","nodes":[
        {"name":"P","number":1,"variables":[{"name":"V","type":39,"value":1}]},
        {"name":"D","number":2,"datalogger":{"channels":4,"configured":[%1]}}]}]})")
        .arg(configured)
        .toUtf8();
}

// Structures `levels` deep, the innermost holding one Integer.
QString nested(int levels)
{
    // Each pass wraps the value in a structure S i, so the outermost is S(levels−1) and the
    // Integer X is at the bottom.
    QString v = QStringLiteral(R"({"name":"X","type":36,"value":1})");
    for (int i = 0; i < levels; ++i)
        v = QStringLiteral(R"({"name":"S%1","members":[%2]})").arg(i).arg(v);
    return v;
}

// Arrays with only a name and a count, which leaves every other member to its default.
QString arrays(int count, int elements)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral(R"({"name":"A%1","elements":%2})").arg(i).arg(elements);
    return out.join(u',');
}

// Node numbers start at 1, because a number of 0 is refused.
QString dataloggers(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral(R"({"name":"D%1","number":%2,"datalogger":{"channels":0}})").arg(i).arg(i + 1);
    return QStringLiteral(R"({"nets":[{"name":"N","nodes":[%1]}]})").arg(out.join(u','));
}

} // namespace

class NetworkDescriptionTest : public QObject {
    Q_OBJECT

    ScriptedPlatformServices platform;

private slots:
    // The platform is a member shared by all slots, so the clock is reset before each one to give
    // the clock-based tests the same start.
    void init() { platform.clockMs = 1000; }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Prefixes of the JSON paths that error messages give for the first variable and the first
        // configured channel.
        const QString var = QStringLiteral("nets[0].nodes[0].variables[0].");
        const QString ch = QStringLiteral("nets[0].nodes[1].datalogger.configured[0].");

        QTest::newRow("top level an array")
            << QByteArray("[]") << "The description must be a JSON object with a \"nets\" array";
        QTest::newRow("nets a number") << QByteArray(R"({"nets":5})") << "nets: must be an array";
        QTest::newRow("no nets") << QByteArray("{}") << "nets: must be an array";
        QTest::newRow("net not an object") << QByteArray(R"({"nets":[7]})") << "nets[0]: must be an object";
        QTest::newRow("misspelt member") << QByteArray(R"({"nets":[{"name":"N","nodse":[]}]})")
                                         << "nets[0].nodse: unknown member";
        QTest::newRow("node number as text")
            << QByteArray(R"({"nets":[{"name":"N","nodes":[{"name":"P","number":"5"}]}]})")
            << "nets[0].nodes[0].number: must be an integer from 1 to 255";
        QTest::newRow("node number missing") << QByteArray(R"({"nets":[{"name":"N","nodes":[{"name":"P"}]}]})")
                                             << "nets[0].nodes[0].number: must be an integer from 1 to 255";
        QTest::newRow("name with a dot") << withVariables(R"({"name":"a.b","type":36,"value":1})")
                                         << var
                + "name: must be a name of 1 to 64 characters without \".\", "
                  "\"[\" or \"]\"";
        QTest::newRow("name too long") << withVariables(
            QStringLiteral(R"({"name":"%1","type":36,"value":1})").arg(QString(65, u'n')))
                                       << var
                + "name: must be a name of 1 to 64 characters without \".\", "
                  "\"[\" or \"]\"";
        // Names clash regardless of case, and the message gives the full name of the second one.
        QTest::newRow("duplicate, other case")
            << withVariables(R"({"name":"V","type":36,"value":1},{"name":"v","type":36,"value":2})")
            << "nets[0].nodes[0].variables[1].name: N.P.v exists already";
        QTest::newRow("two billion elements") << withVariables(R"({"name":"A","elements":2000000000})")
                                              << var + "elements: must be an integer from 1 to 100000";
        // Two elements starting at 2147483647 would put the last index at 2147483648, so the
        // largest first index allowed is 2147483646.
        QTest::newRow("last index past 32 bits")
            << withVariables(R"({"name":"A","elements":2,"firstIndex":2147483647})")
            << var + "firstIndex: must be an integer from -2147483648 to 2147483646";
        QTest::newRow("element type not simple") << withVariables(R"({"name":"A","elements":2,"elementType":38})")
                                                 << var
                + "elementType: must be a simple data type "
                  "(34, 35, 36, 37, 39, 43, 49 or 50)";
        QTest::newRow("Byte out of range") << withVariables(R"({"name":"B","type":35,"value":300})")
                                           << var + "value: must be an integer from 0 to 255 (type Byte)";
        QTest::newRow("array value out of range")
            << withVariables(R"({"name":"A","elements":2,"elementType":49,"value":-1})")
            << var + "value: must be an integer from 0 to 65535 (type Word)";
        // 1e39 is larger than the largest value that fits in a four-byte float.
        QTest::newRow("Real past four bytes") << withVariables(R"({"name":"R","type":39,"value":1e39})")
                                              << var
                + "value: must be a number from -3.402823466e+38 to "
                  "3.402823466e+38 (type Real)";
        QTest::newRow("value missing") << withVariables(R"({"name":"V","type":36})")
                                       << var + "value: missing (type Integer)";
        // A period of 0 is allowed, but any other value must be at least 0.001.
        QTest::newRow("period too short") << withVariables(R"({"name":"V","type":39,"value":1,"period":1e-300})")
                                          << var + "period: must be 0 or a number from 0.001 to 1000000000";
        // Seventeen wraps: the path goes through 16 members[0] steps before the refused members at
        // depth 17.
        QTest::newRow("structures 17 deep") << withVariables(nested(17))
                                            << QStringLiteral("nets[0].nodes[0].variables[0]")
                + QStringLiteral(".members[0]").repeated(16) + ".members: structures nest at most 16 deep";
        // Three arrays of 100000 still load (see limitsThemselvesLoad); the fourth takes the
        // network past 400000 objects.
        QTest::newRow("more objects than allowed")
            << withVariables(arrays(4, 100000))
            << "nets[0].nodes[0].variables[3].elements: the network would hold more than 400000 objects, "
               "the most a description may hold";
        // The 17th datalogger, at node index 16, is the one refused.
        QTest::newRow("17 dataloggers") << dataloggers(17).toUtf8()
                                        << "nets[0].nodes[16].datalogger: a description holds at most 16 dataloggers";
        QTest::newRow("1001 channels") << QByteArray(
            R"({"nets":[{"name":"N","nodes":[{"name":"D","number":1,"datalogger":{"channels":1001}}]}]})")
                                       << "nets[0].nodes[0].datalogger.channels: must be an integer from 0 to 1000";
        QTest::newRow("sample preset 1e308") << withChannels(R"({"channel":0,"collect":"N.P.V","samplePreset":1e308})")
                                             << ch + "samplePreset: must be a number from 0 to 1000000000";
        // The datalogger has 4 channels, so channel numbers run from 0 to 3.
        QTest::newRow("no such channel") << withChannels(R"({"channel":4,"collect":"N.P.V"})")
                                         << ch + "channel: must be an integer from 0 to 3";
        QTest::newRow("unknown collect variable")
            << withChannels(R"({"channel":0,"collect":"N.X.Y"})") << ch + "collect: no object N.X.Y on the network";
        QTest::newRow("route not numbers") << withChannels(R"({"channel":0,"collect":"N.P.V","net":"1 x"})")
                                           << ch
                + "net: must be a route: node numbers from 0 to 255 "
                  "separated by spaces";
        QTest::newRow("threshold function")
            << withChannels(R"({"channel":0,"collect":"N.P.V","threshold":{"function":4}})")
            << ch + "threshold.function: must be an integer from 0 to 3";
        QTest::newRow("condition without physId")
            << withChannels(R"({"channel":0,"collect":"N.P.V","condition":{"function":1}})")
            << ch + "condition.physId: must be a text";
    }
    void refused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        SimNetwork net(platform);
        QVERIFY(net.loadJson(withVariables(R"({"name":"Old","type":36,"value":1})")));
        QString got;
        QVERIFY(!net.loadJson(json, &got));
        QCOMPARE(got, error);
        QVERIFY(net.objectTree().isEmpty()); // nothing of the old network or of a part of the new
    }

    // A bad file names the file before the JSON path; an oversized one is
    // refused without being parsed.
    void fileNamedInMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plant.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"nets":5})");
        f.close();
        SimNetwork net(platform);
        QString error;
        QVERIFY(!net.loadFile(path, &error));
        QCOMPARE(error, path + QStringLiteral(": nets: must be an array"));

        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte past the limit, made of spaces, which are not valid JSON; getting the size
        // message proves the file was refused before any parsing.
        f.write(QByteArray(sim::NetworkLimits::kMaxBytes + 1, ' '));
        f.close();
        QVERIFY(!net.loadFile(path, &error));
        QCOMPARE(error, path + QStringLiteral(": The description is larger than 16777216 bytes"));
    }

    // Every limit reached but none passed: the description loads.
    void limitsThemselvesLoad()
    {
        SimNetwork net(platform);
        QString error;
        // The 64-character name, the first index at each end of the 32-bit range, the 16-deep
        // structure and the three full arrays all load together.
        QVERIFY2(net.loadJson(withVariables(nested(16)
                                            + QStringLiteral(R"(,
                     {"name":"Last","elements":1,"elementType":35,"value":255,"firstIndex":2147483647},
                     {"name":"First","elements":1,"firstIndex":-2147483648},
                     {"name":"%1","type":50,"value":1e308}, )")
                                                  .arg(QString(64, u'n'))
                                            + arrays(3, 100000)),
                              &error),
                 qPrintable(error));
        // The one Byte element is readable at index 2147483647 without the index overflowing.
        QCOMPARE(net.variable(QStringLiteral("N.P.Last[2147483647]")), QVariant(255));
        // An element given no value reads as 0.
        QCOMPARE(net.variable(QStringLiteral("N.P.First[-2147483648]")), QVariant(0));
        QString deepest = QStringLiteral("N.P");
        // The path runs from the outermost structure S15 down to S0, as nested() builds it.
        for (int i = 15; i >= 0; --i)
            deepest += QStringLiteral(".S%1").arg(i);
        QCOMPARE(net.variable(deepest + QStringLiteral(".X")), QVariant(1));

        QVERIFY2(net.loadJson(dataloggers(16).toUtf8(), &error), qPrintable(error));
        QCOMPARE(net.dataloggers().size(), 16);
    }

    // The largest sample time a description allows, left running for
    // years of clock: no sample falls due before its time.
    void longestSamplePresetRuns()
    {
        SimNetwork net(platform);
        QString error;
        QVERIFY2(net.loadJson(withChannels(R"({"channel":0,"collect":"N.P.V","samplePreset":1e9})"), &error),
                 qPrintable(error));
        // qint64 keeps 1e9 s in milliseconds (1e12) from overflowing; one millisecond short of the
        // preset, no sample has been taken.
        platform.clockMs += qint64(1e9) * 1000 - 1;
        QCOMPARE(net.variable(QStringLiteral("N.D.Channel_0.LastValue.Std.IdNo")), QVariant(0));
        platform.clockMs += 1;
        QCOMPARE(net.variable(QStringLiteral("N.D.Channel_0.LastValue.Std.IdNo")), QVariant(1));
    }

    // A client may write any Real into SamplePreset: a huge one means no
    // sample for a long time, not one every 0.1 s.
    void hugeSamplePresetWritten()
    {
        SimNetwork net(platform);
        QVERIFY(net.loadJson(withChannels(QString())));
        AutomationRegistry registry;
        net.registerBackend(registry);
        DeviceContext ctx(registry, platform);
        auto s = ctx.createServer();
        s->setEnableExceptions(true);
        s->setPhysId(QStringLiteral("N.D.Channel_0.CollectConfig.SamplePreset"));
        // 1e308 is far above the 1e9 a description may hold, but a client can still write it
        // through the server.
        s->setValue(1e308);
        s->setPhysId(QStringLiteral("N.D.Channel_0.ChConfig.Functions"));
        s->setValue(1);
        // Even after an hour of clock the channel has taken no sample.
        platform.clockMs += 3600 * 1000;
        QCOMPARE(net.variable(QStringLiteral("N.D.Channel_0.LastValue.Std.IdNo")), QVariant(0));
    }

    // A process variable whose swing goes past its type's range reads as
    // the end of the range it swings towards.
    void swingPastTheTypeStaysInRange()
    {
        SimNetwork net(platform);
        QString error;
        QVERIFY2(
            net.loadJson(withVariables(R"({"name":"B","type":35,"value":200,"amplitude":1e30,"period":8})"), &error),
            qPrintable(error));
        // The period of 8 s puts the top of the sine at 2000 ms and its bottom at 6000 ms, so the
        // huge amplitude is clamped to 255 and then to 0.
        platform.clockMs = 2000; // a quarter period: the sine at its top
        QCOMPARE(net.variable(QStringLiteral("N.P.B")), QVariant(255));
        platform.clockMs = 6000;
        QCOMPARE(net.variable(QStringLiteral("N.P.B")), QVariant(0));
    }

    void integerConversionAtTheEdges_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("converted");
        // 2^63 does not fit in a qint64, so the conversion gives an invalid QVariant instead of a
        // wrapped value.
        QTest::newRow("2^63 to a long") << QVariant(9223372036854775808.0) << int(QMetaType::LongLong) << QVariant();
        // 2^63 − 1024 is the largest double below 2^63, and it converts exactly.
        QTest::newRow("just below 2^63") << QVariant(9223372036854774784.0) << int(QMetaType::LongLong)
                                         << QVariant(qint64(9223372036854774784));
        // −2^63 is exactly representable and is the qint64 minimum.
        QTest::newRow("-2^63") << QVariant(-9223372036854775808.0) << int(QMetaType::LongLong)
                               << QVariant(std::numeric_limits<qint64>::min());
        // NaN has no integer value, so the result is invalid.
        QTest::newRow("NaN") << QVariant(std::nan("")) << int(QMetaType::Int) << QVariant();
    }
    void integerConversionAtTheEdges()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QTEST(convertDeviceValue(value, type), "converted");
    }
};

QTEST_GUILESS_MAIN(NetworkDescriptionTest)
#include "tst_netdesc.moc"
