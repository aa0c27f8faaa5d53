// The channel writers: row extraction, node addresses, the full channel
// write and the update that writes only what differs.

#include "datalogger/core/ChannelWriter.h"
#include "datalogger/core/ExistingConfig.h"
#include "tst_store_fixture.h"

using namespace hx;
using namespace hx::test;

namespace {

// Turns the text into one int per UTF-16 code unit, so an address made of control characters can
// be compared element by element; an empty text gives an empty list.
QList<int> codes(const QString &text)
{
    QList<int> out;
    for (QChar c : text)
        out.append(c.unicode());
    return out;
}

// Channel 4 samples Temp locally, threshold "Over" 0..100, as a row with the
// filter "Watch" stores it.
const QString kChannel4 = QStringLiteral(R"([{ "channel": 4, "collect": "NET1.PLC_A.Temp", "net": "0", "function": 1,
    "samplePreset": 5, "compressTolerance": 0.5, "heartBeatTime": 60, "heartBeat": false,
    "threshold": { "function": 2, "min": 0, "max": 100 } }])");

// The "Watch" row as kChannel4 stores it, with threshold "Over" and maximum "100" and every other
// cell as filterRow gives it; an update started from it unedited has nothing to write.
QStringList watchFilter()
{
    QStringList f = filterRow(QStringLiteral("Watch"));
    f[FiCol::Threshold] = QStringLiteral("Over");
    f[FiCol::ThMax] = QStringLiteral("100");
    return f;
}

// Holds a Plant loaded with the configured channels, two servers made by its environment (one to
// read, one to write) and a ChannelWriter for DL over them; s is filled by extract.
struct Writing {
    Plant p;
    std::unique_ptr<DeviceObjectServer> read;
    std::unique_ptr<DeviceObjectServer> write;
    std::unique_ptr<ChannelWriter> writer;
    ChannelSettings s;

    // The body runs once p is built, so p.env can already make both servers.
    explicit Writing(const QString &configured = QStringLiteral("[]")) : p(configured)
    {
        read = p.env->newServer();
        write = p.env->newServer();
        writer = std::make_unique<ChannelWriter>(*p.env, DL, *read, *write);
    }
    // Fills s from the given channel row of the plant's document; mapped cells that match no table
    // keep what an earlier extract left in s.
    void extract(int row = 1) { extractRow(p.doc, row, s); }
};

} // namespace

class WriterTest : public QObject {
    Q_OBJECT

private slots:
    // The net is space-separated elements, then the node, zero-padded to ten: "12 3" with node 7
    // gives {12, 3, 7, 0, ...}; net "0" gives all zeros, and an empty net puts the node first.
    void nodeAddress_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<int>>("elements"); // empty: refused

        QTest::newRow("local") << "0"
                               << "31" << QList<int> {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("one hop") << "5"
                                 << "31" << QList<int> {5, 31, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("empty net") << ""
                                   << "31" << QList<int> {31, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("two hops") << "12 3"
                                  << "7" << QList<int> {12, 3, 7, 0, 0, 0, 0, 0, 0, 0};
        // Nine elements leave exactly the tenth slot for the node, so "1 ... 9" with node 7 gives
        // {1, ..., 9, 7}.
        QTest::newRow("nine elements") << "1 2 3 4 5 6 7 8 9"
                                       << "7" << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 7};
        // No room left for the node number: written, it would name node 10.
        QTest::newRow("ten elements") << "1 2 3 4 5 6 7 8 9 10"
                                      << "7" << QList<int>();
        // More than ten elements are refused the same way as ten.
        QTest::newRow("eleven elements") << "1 2 3 4 5 6 7 8 9 10 11"
                                         << "7" << QList<int>();
        // Each element must fit in one byte, so 300 is refused.
        QTest::newRow("element beyond a byte") << "300"
                                               << "7" << QList<int>();
        // A non-numeric element refuses the whole net rather than being skipped.
        QTest::newRow("not a number") << "1 x"
                                      << "7" << QList<int>();
    }
    // Either a text comes back and the row must expect elements, or StoreError is thrown and the
    // row must expect refusal; the message has to quote the offending net.
    void nodeAddress()
    {
        QFETCH(QString, net);
        QFETCH(QString, node);
        QFETCH(QList<int>, elements);
        try {
            const QString text = nodeAddressText(net, node);
            QVERIFY2(!elements.isEmpty(), "must be refused");
            QCOMPARE(codes(text), elements);
        } catch (const StoreError &e) {
            QVERIFY2(elements.isEmpty(), qPrintable(e.message()));
            QVERIFY(e.message().contains(net));
        }
    }

    // The node number comes from the trailing hex digits: "1F" gives 31 and "07" gives 7; text
    // that is not hex throws.
    void nodeNumberFromNodeAddress()
    {
        QCOMPARE(nodeNumber(QStringLiteral("0001001F")), QStringLiteral("31"));
        QCOMPARE(nodeNumber(QStringLiteral("00020007")), QStringLiteral("7"));
        QVERIFY_THROWS_EXCEPTION(StoreError, nodeNumber(QStringLiteral("0001zz")));
    }

    // The three filter rows have sample times 1, 2 and 3, so sampleTime shows which row was read;
    // the function code follows the filter kind, and is 0 for InActive although the filter is
    // still used.
    void extraction_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("filter"); // the row's "Filter"
        QTest::addColumn<int>("functionCode");
        QTest::addColumn<QString>("sampleTime"); // tells which filter row was used

        QTest::newRow("active standard") << "Active"
                                         << "Std" << 1 << "1";
        QTest::newRow("active calculated line") << "Active"
                                                << "Calc" << 2 << "2";
        QTest::newRow("active measured line") << "Active"
                                              << "Meas" << 3 << "3";
        QTest::newRow("inactive measured line") << "InActive"
                                                << "Meas" << 0 << "3";
        QTest::newRow("unknown filter uses the last row") << "Active"
                                                          << "Gone" << 3 << "3";
    }
    void extraction()
    {
        QFETCH(QString, status);
        QFETCH(QString, filter);
        QFETCH(int, functionCode);
        QFETCH(QString, sampleTime);
        Writing w;
        // The order matters: an unknown filter name expects the last row, "Meas".
        w.p.setFilters({filterRow("Std", "1"), filterRow("Calc", "2", "Optimise calculated line"),
                        filterRow("Meas", "3", "Optimise measured line")});
        w.p.setChannels({channelRow(Temp, "0", filter, status)});
        w.extract();
        QCOMPARE(w.s.functionCode, functionCode);
        QCOMPARE(w.s.sampleTime, sampleTime);
    }

    // Function table, and a mapped cell outside its table keeps the
    // previous row's value.
    void extractionMappedFields()
    {
        Writing w;
        QStringList a = filterRow("A");
        a[FiCol::Heartbeat] = "Enabled";
        a[FiCol::Threshold] = "Under";
        a[FiCol::Condition] = "Outside";
        QStringList b = filterRow("B", "5", "Fancy");
        b[FiCol::Heartbeat] = "Sometimes";
        b[FiCol::Threshold] = "Disabled";
        b[FiCol::Condition] = "Beside";
        w.p.setFilters({a, b});
        w.p.setChannels({channelRow(Temp, "0", "A"), channelRow(Flow, "0", "B")});
        // Row A's cells are all in their tables: Under gives threshold code 3, Outside gives
        // condition code 1, and all three enables are True.
        w.extract(1);
        QCOMPARE((QStringList {w.s.thresholdEnable, w.s.conditionEnable, w.s.heartbeatEnable}),
                 (QStringList {"True", "True", "True"}));
        QCOMPARE((QList<int> {w.s.thresholdCode, w.s.conditionCode}), (QList<int> {3, 1}));
        // Row B's "Disabled" threshold is in the table (False, code 0), while "Beside" and
        // "Sometimes" are not, so the condition code 1 and the True enables carry over from row A.
        w.extract(2);
        QCOMPARE((QStringList {w.s.thresholdEnable, w.s.conditionEnable, w.s.heartbeatEnable}),
                 (QStringList {"False", "True", "True"}));
        QCOMPARE((QList<int> {w.s.thresholdCode, w.s.conditionCode, w.s.sampleModeCode}), (QList<int> {0, 1, 0}));
    }

    // The fourteen steps of a full write, with a condition on another net.
    void fullWriteSequence()
    {
        Writing w;
        QStringList f = filterRow("Cond", "2.5", "Optimise calculated line");
        f[FiCol::Condition] = "Over";
        f[FiCol::ConMin] = "1";
        f[FiCol::ConMax] = "9";
        f[FiCol::ConPhysId] = Level;
        f[FiCol::ConNet] = "2";
        f[FiCol::Heartbeat] = "Enabled";
        w.p.setFilters({f});
        // Speed with an empty net, so its address starts with its node, 31.
        w.p.setChannels({channelRow(Speed, "", "Cond")});
        w.extract();
        // Only the calls made by the write itself are counted below.
        w.p.net.clearCallLog();
        w.writer->writeChannel("3", w.s);

        const QString c = ch(3);
        auto set = [](const QString &member, const QString &path, const QString &v) {
            return member + " " + path + " := " + v;
        };
        auto ref = [&](const QString &target, const QString &physId, const QString &addr, int type, int sw, int bit) {
            return QStringList {
                set("InValue", target + ".PhysID", '"' + physId + '"'),
                set("InValue", target + ".Node.Code", QString::number(0x4C21)), // both nodes' capabilities
                set("InValue", target + ".Node.StdChannel", "\"False\""),
                set("InValue", target + ".Node.DeviceType", "0"),
                set("InValue", target + ".Node.NodeAddr", '"' + addr + '"'),
                set("InValue", target + ".Variable.VarDataType", QString::number(type)),
                set("InValue", target + ".Variable.VarSWNo", QString::number(sw)),
                set("InValue", target + ".Variable.VarOffset", "0"),
                set("InValue", target + ".Variable.VarBit", QString::number(bit)),
                "DoWrite " + target + " () -> Empty"};
        };
        // Switch and bit numbers are taken from the read server for each PhysId, so the expected
        // references match whatever the network assigns.
        w.read->setPhysId(Level);
        const int levelSw = w.read->internalAddress(), levelBit = w.read->bitNo();
        w.read->setPhysId(Speed);
        const int speedSw = w.read->internalAddress(), speedBit = w.read->bitNo();

        // Functions is set to 0 first, so the channel is off while settings and references change,
        // and it is turned back on last; EnableBit[1..3] follow threshold (none), condition (Over)
        // and heartbeat (Enabled).
        QStringList expected {
            set("Value", c + ".ChConfig.Functions", "0"),
            set("Value", c + ".CollectConfig.SamplePreset", "2.5"),
            set("Value", c + ".CollectConfig.CompressTolerance", "0.5"),
            set("Value", c + ".CollectConfig.ThresholdFunction", "0"),
            set("InValue", c + ".CollectConfig.ThresholdValues[0]", "0"),
            set("InValue", c + ".CollectConfig.ThresholdValues[1]", "0"),
            "DoWrite " + c + ".CollectConfig.ThresholdValues () -> Empty",
            set("Value", c + ".CollectConfig.ConditionFunction", "2"),
            set("InValue", c + ".CollectConfig.ConditionValues[0]", "1"),
            set("InValue", c + ".CollectConfig.ConditionValues[1]", "9"),
            "DoWrite " + c + ".CollectConfig.ConditionValues () -> Empty",
            set("Value", c + ".CollectConfig.HeartBeatTime", "60"),
            set("InValue", c + ".ChConfig.EnableBit[1]", "\"False\""),
            set("InValue", c + ".ChConfig.EnableBit[2]", "\"True\""),
            set("InValue", c + ".ChConfig.EnableBit[3]", "\"True\""),
            "DoWrite " + c + ".ChConfig.EnableBit () -> Empty",
        };
        // Level on NET2 node 7 over net 2; Speed on NET1 node 31 over the empty net.
        expected += ref(c + ".CollectConfig.Condition", Level, "\\x02\\x07\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00", 7,
                        levelSw, levelBit);
        // His[4] is cleared between the two references; the writer then waits until the datalogger
        // sets it again.
        expected += set("Value", c + ".ChError.His[4]", "False");
        expected += ref(c + ".CollectConfig.CollectVariable", Speed,
                        "\\x1F\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00", 4, speedSw, speedBit);
        // Function code 2 comes from the filter's "Optimise calculated line", as in extraction.
        expected += set("Value", c + ".ChConfig.Functions", "2");
        QCOMPARE(w.p.writes(), expected);

        // The wait on His[4] read it until the datalogger set it again.
        const QStringList log = w.p.net.callLog();
        // His[4] is read errorHistoryDelayMs / 100 + 1 times, for example six reads for a delay of
        // 500 ms.
        const int waits = log.filter("Value " + c + ".ChError.His[4] -> ").size();
        QCOMPARE(waits, w.p.net.errorHistoryDelayMs / 100 + 1);
        // Exactly two Size := 126 calls appear, the same count as the references written.
        QCOMPARE(log.filter(QRegularExpression("^Size .* := 126$")).size(), 2);
        // Checks the state the datalogger ends in, not only the calls that were made.
        QCOMPARE(w.p.value(c + ".ChConfig.Functions"), QStringLiteral("2"));
        QCOMPARE(w.p.value(c + ".CollectConfig.CollectVariable.PhysId"), Speed);
    }

    // A net with no place in a node address is refused before the channel
    // is touched.
    void tooLongNetRefusedBeforeAnyWrite_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("conNet");
        QTest::newRow("collect net") << "1 2 3 4 5 6 7 8 9 10 11"
                                     << "0";
        QTest::newRow("condition net") << "0"
                                       << "1 1 1 1 1 1 1 1 1 1 1 1";
    }
    // The net of the collect variable or of the condition is too long for a node address.
    void tooLongNetRefusedBeforeAnyWrite()
    {
        QFETCH(QString, net);
        QFETCH(QString, conNet);
        Writing w;
        QStringList f = filterRow("Cond");
        f[FiCol::Condition] = "Inside";
        f[FiCol::ConPhysId] = Level;
        f[FiCol::ConNet] = conNet;
        w.p.setFilters({f});
        w.p.setChannels({channelRow(Speed, net, "Cond")});
        w.extract();
        w.p.net.clearCallLog();
        QVERIFY_THROWS_EXCEPTION(StoreError, w.writer->writeChannel("3", w.s));
        // An empty call log shows the refusal came before anything, even Functions := 0, reached
        // the network.
        QVERIFY(w.p.net.callLog().isEmpty());
    }

    // Each edit is either "status=..." or a numeric filter column with its new text; writes lists
    // the calls expected, in order.
    void update_data()
    {
        QTest::addColumn<QStringList>("edits"); // "<filter column>=<text>"
        QTest::addColumn<QStringList>("writes");

        const QString c = ch(4);
        QTest::newRow("all equal") << QStringList() << QStringList();
        // The datalogger holds 5, 0.5, 0 and 100: the same numbers written
        // otherwise are no change.
        QTest::newRow("equal numbers in other forms")
            << QStringList {"2=5.0", "4=0.50", "8=0e0", "9=1e2", "6=060"} << QStringList();
        // Only the threshold function changes, from 2 (Over) to 3 (Under).
        QTest::newRow("Over to Under") << QStringList {"7=Under"}
                                       << QStringList {"Value " + c + ".CollectConfig.ThresholdFunction := 3"};
        // A changed heartbeat rewrites the whole EnableBit group and its DoWrite, not only the bit
        // that changed.
        QTest::newRow("sample time and heartbeat")
            << QStringList {"2=10", "5=Enabled"}
            << QStringList {"Value " + c + ".CollectConfig.SamplePreset := 10",
                            "InValue " + c + ".ChConfig.EnableBit[1] := \"True\"",
                            "InValue " + c + ".ChConfig.EnableBit[2] := \"False\"",
                            "InValue " + c + ".ChConfig.EnableBit[3] := \"True\"",
                            "DoWrite " + c + ".ChConfig.EnableBit () -> Empty"};
        // A disabled condition without a variable has no reference to write,
        // whatever its net.
        QTest::newRow("disabled condition, other net") << QStringList {"14=1"} << QStringList();
        // An InActive status only writes Functions := 0.
        QTest::newRow("status InActive") << QStringList {"status=InActive"}
                                         << QStringList {"Value " + c + ".ChConfig.Functions := 0"};
    }
    void update()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, writes);
        Writing w(kChannel4);
        QStringList f = watchFilter();
        QString status = QStringLiteral("Active");
        // Any key other than "status" is parsed as a column index into f.
        for (const QString &e : edits) {
            const QString key = e.section('=', 0, 0);
            if (key == "status")
                status = e.section('=', 1);
            else
                f[key.toInt()] = e.section('=', 1);
        }
        w.p.setFilters({f});
        w.p.setChannels({channelRow(Temp, "0", "Watch", status)});
        // Loads what the datalogger holds now, so updateChannel compares the row against channel 4
        // as stored.
        loadExistingConfigurations(*w.p.env, DL, *w.read);
        w.extract();
        w.p.net.clearCallLog();
        w.writer->updateChannel(w.p.doc.existing(), 4, "4", w.s);
        QCOMPARE(w.p.writes(), writes);
        // Always last: the wait until the datalogger took the change.
        const QStringList log = w.p.net.callLog();
        // The wait runs even when nothing was written: the buffer is addressed with PhysId,
        // DataType and OffSet in that order, and the last call reads it back as a value from 10 to
        // 19.
        const int at = log.indexOf("PhysId NET1.DL.ChIntBuffer := \"NET1.DL.ChIntBuffer\"");
        QVERIFY(at >= 0);
        QCOMPARE(log.mid(at + 1, 2),
                 (QStringList {"DataType NET1.DL.ChIntBuffer := 50", "OffSet NET1.DL.ChIntBuffer := -6"}));
        QVERIFY(QRegularExpression("^Value NET1.DL.ChIntBuffer -> (1\\d)$").match(log.last()).hasMatch());
    }

    // A changed condition variable is written anew with its node address.
    void updateWritesChangedCondition()
    {
        // Level on net "2" is written into NodeAddr as 2 and then 7, its node; EnableBit[2] stays
        // False because the filter still names no condition kind.
        Writing w(kChannel4);
        QStringList f = watchFilter();
        f[FiCol::ConPhysId] = Level;
        f[FiCol::ConNet] = "2";
        w.p.setFilters({f});
        w.p.setChannels({channelRow(Temp, "0", "Watch")});
        loadExistingConfigurations(*w.p.env, DL, *w.read);
        w.extract();
        w.writer->updateChannel(w.p.doc.existing(), 4, "4", w.s);
        QCOMPARE(w.p.value(ch(4, ".CollectConfig.Condition.PhysId")), Level);
        QCOMPARE(w.p.value(ch(4, ".CollectConfig.Condition.Node.NodeAddr[1]")), QStringLiteral("2"));
        QCOMPARE(w.p.value(ch(4, ".CollectConfig.Condition.Node.NodeAddr[2]")), QStringLiteral("7"));
        QCOMPARE(w.p.value(ch(4, ".ChConfig.EnableBit[2]")), QStringLiteral("False"));
    }
};

QTEST_GUILESS_MAIN(WriterTest)
#include "tst_writer.moc"
