// The configuration against the network description: PhysIds that name no
// variable, and Nets that are not the route to the variable's net.

#include "datalogger/core/NetworkCheck.h"
#include "device/SimNetwork.h"
#include "document/ConfigDocument.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>

using namespace hx;

namespace {

// NET1 is the datalogger's own net, NET2 is reached over node 12, NET3's
// route is not described.
const char *const kNetwork = R"({ "name": "Routes", "nets": [
  { "name": "NET1", "number": 1, "route": "0", "nodes": [
    { "name": "PLC_A", "number": 31, "variables": [
      { "name": "Temp", "type": 39, "value": 20 },
      { "name": "Recipe", "members": [ { "name": "Name", "type": 43, "value": "x" } ] } ] },
    { "name": "DL", "number": 5, "datalogger": { "channels": 4 } } ] },
  { "name": "NET2", "number": 2, "route": "12 40", "nodes": [
    { "name": "PLC_B", "number": 7, "variables": [ { "name": "Level", "type": 39, "value": 50 } ] } ] },
  { "name": "NET3", "number": 3, "nodes": [
    { "name": "PLC_C", "number": 8, "variables": [ { "name": "Flow", "type": 39, "value": 1 } ] } ] } ] })";

} // namespace

// Loads the Routes description into a simulated network, fills a ConfigDocument with channel rows
// and one filter row, and compares the problems networkProblems reports against NetworkVariables
// built from that network.
class NetworkCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Channel rows (PhysId, Net) and one filter's condition variable and
    // net; problems as "<C|F><row>:<col> <message>".
    void problems_data()
    {
        // Each inner list is one channel row's PhysId followed by its Net text.
        QTest::addColumn<QList<QStringList>>("channels");
        QTest::addColumn<QStringList>("condition"); // Con physID, Con net
        QTest::addColumn<QStringList>("problems");
        // No problems expected: names match in any letter case, the Net " 12  40 " with extra
        // spaces still equals NET2's route "12 40", NET3 has no route so any Net such as "99"
        // passes, a channel variable of the datalogger node and a structure member both count as
        // variables.
        QTest::newRow("known variables on their routes, any letter case, spaces between nodes")
            << QList<QStringList> {{"NET1.PLC_A.Temp", "0"},
                                   {"net2.plc_b.LEVEL", " 12  40 "},
                                   {"NET3.PLC_C.Flow", "99"},
                                   {"NET1.DL.Channel_0.SampleTimer", "0"},
                                   {"NET1.PLC_A.Recipe.Name", "0"}}
            << QStringList {"NET2.PLC_B.Level", "12 40"} << QStringList();
        // A structure, a node and a misspelt name are all refused. The column is 1 for a channel
        // PhysId and 13 for the filter's condition PhysId. NET9 is not described at all.
        QTest::newRow("unknown variable, a structure, a node")
            << QList<QStringList> {{"NET1.PLC_A.Tmp", "0"}, {"NET1.PLC_A.Recipe", "0"}, {"NET1.PLC_A", "0"}}
            << QStringList {"NET9.X", "0"}
            << QStringList {"C1:1 PhysID is not a variable on the network! - NET1.PLC_A.Tmp",
                            "C2:1 PhysID is not a variable on the network! - NET1.PLC_A.Recipe",
                            "C3:1 PhysID is not a variable on the network! - NET1.PLC_A",
                            "F1:13 PhysID is not a variable on the network! - NET9.X"};
        // The route must match element for element and in order: "40 12" is refused for NET2, and
        // NET1's variables need "0". The message ends with the expected route, not the typed one.
        QTest::newRow("net not the route")
            << QList<QStringList> {{"NET2.PLC_B.Level", "0"}, {"NET1.PLC_A.Temp", "12"}, {"NET2.PLC_B.Level", "12"}}
            << QStringList {"NET2.PLC_B.Level", "40 12"}
            << QStringList {"C1:2 Net is not the route to the variable's net! - 12 40",
                            "C2:2 Net is not the route to the variable's net! - 0",
                            "C3:2 Net is not the route to the variable's net! - 12 40",
                            "F1:14 Net is not the route to the variable's net! - 12 40"};
        // An empty PhysId or Net, or a Net that is not a list of numbers, gives no problem here.
        QTest::newRow("empty cells and bad net texts are the table checks' business")
            << QList<QStringList> {{"", "5"}, {"NET2.PLC_B.Level", ""}, {"NET2.PLC_B.Level", "1,2"}}
            << QStringList {"", "3"} << QStringList();
    }
    void problems()
    {
        // Data rows follow the title row, so the first channel is reported as row 1.
        QFETCH(QList<QStringList>, channels);
        QFETCH(QStringList, condition);
        ScriptedPlatformServices platform;
        SimNetwork network(platform);
        QString error;
        // If the description fails to load, the case stops and prints the loader's error text.
        QVERIFY2(network.loadJson(kNetwork, &error), qPrintable(error));

        ConfigDocument doc;
        QVector<QStringList> rows {ConfigDocument::channelTitles()};
        for (const QStringList &c : channels)
            rows.append({QStringLiteral("Active"), c[0], c[1], QStringLiteral("Default filter")});
        doc.channels().replaceAll(rows);
        // The default filter row gets the condition "Inside" and this case's condition PhysId and
        // net, so that the filter carries a condition variable and net for the check.
        QStringList filter = ConfigDocument::defaultFilterRow();
        filter[FiCol::Condition] = QStringLiteral("Inside");
        filter[FiCol::ConPhysId] = condition[0];
        filter[FiCol::ConNet] = condition[1];
        doc.filters().replaceAll({ConfigDocument::filterTitles(), filter});

        QStringList problems;
        // Each issue is written as "C" or "F", then row and column, then the message, so a whole
        // case compares as one list.
        for (const ValidationIssue &i : networkProblems(doc, NetworkVariables(network)))
            problems << QStringLiteral("%1%2:%3 %4")
                            .arg(QLatin1String(i.where == ValidationIssue::Where::Filters ? "F" : "C"))
                            .arg(i.row)
                            .arg(i.col)
                            .arg(i.message);
        QTEST(problems, "problems");
    }

    // Without a network description nothing is known, so nothing is a problem.
    void emptyNetwork()
    {
        ConfigDocument doc;
        // "NET1.Nowhere" would be unknown on any described network; with an empty NetworkVariables
        // it still gives no problem.
        doc.channels().replaceAll({ConfigDocument::channelTitles(), {"Active", "NET1.Nowhere", "7", "Default filter"}});
        QVERIFY(networkProblems(doc, NetworkVariables()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(NetworkCheckTest)
#include "tst_networkcheck.moc"
