// The check of the configuration before a store: the datalogger, every
// filter row, every channel row and duplicate PhysIds, first problem only.

#include "datalogger/core/Validation.h"
#include "tst_store_fixture.h"

#include <QLocale>

using namespace hx;
using namespace hx::test;

namespace {

// A valid configuration: two filters and two channels.
void fillValid(Plant &p)
{
    // Two filter rows that pass every rule. Row 1, Fast, has every function on and a condition on
    // Level. Row 2, Slow, has every function Disabled. The edits address these as F1 and F2, with
    // columns 1 to 14 running from name to Con net.
    p.setFilters({
        {QString(), "Fast", "1", "Standard", "0.5", "Enabled", "60", "Over", "0", "100", "Inside", "0", "10", Level,
         "2"},
        {QString(), "Slow", "10", "Optimise measured line", "0", "Disabled", "0", "Disabled", "0", "0", "Disabled", "0",
         "0", QString(), "0"},
    });
    // Channel 1 uses Fast and channel 2 uses Slow. This lets renaming either filter break a
    // channel's lookup, as the "renamed filter" and "two empty filter names" cases rely on.
    p.setChannels({channelRow(Temp, "0", "Fast"), channelRow(Level, "2", "Slow", "InActive")});
}

// Edits as "<F|C><row>:<col>=<text>" on the filter or the channel table.
void applyEdits(Plant &p, const QStringList &edits)
{
    // The pattern is compiled once for all calls. The text part may be empty, so an edit such as
    // "F1:13=" clears a cell.
    static const QRegularExpression re(QStringLiteral("^([FC])(\\d+):(\\d+)=(.*)$"));
    for (const QString &e : edits) {
        const auto m = re.match(e);
        // A malformed edit fails the test and returns from this helper, so the edits after it are
        // not applied.
        QVERIFY2(m.hasMatch(), qPrintable(e));
        // Only "F" or "C" can match the first group, so anything other than "F" is the channel
        // table.
        TextTable &t = m.captured(1) == u"F" ? p.doc.filters() : p.doc.channels();
        const int row = m.captured(2).toInt();
        // An edit below the filled rows grows the grid first. For example, "C11:0" needs 12 grid
        // rows, which leaves rows 3 to 10 empty.
        if (row >= t.rowCountGrid())
            t.setRowCountGrid(row + 1);
        // setCell takes the column before the row.
        t.setCell(m.captured(3).toInt(), row, m.captured(4));
    }
}

} // namespace

// Tests the check run before a store. It covers the first-problem and every-problem results,
// duplicate PhysIds, locale-dependent reals and the datalogger reads.
class ValidationTest : public QObject {
    Q_OBJECT

private slots:
    // Each case is a set of edits on the valid fill and the one message the check must show for
    // them.
    void tableRules_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message"); // empty: passes

        // Adds one case, with the message read as Latin-1 text.
        auto row = [](const char *name, QStringList edits, const char *message) {
            QTest::newRow(name) << edits << QString::fromLatin1(message);
        };
        // Passing cases.
        row("valid as filled", {}, "");
        // Zero passes for tolerance and HB Secs, and equal threshold bounds pass. An empty Con
        // physID is accepted because the condition function is Disabled.
        row("0 tolerance and HB Secs, TH min == TH max, empty Con physID with Disabled",
            {"F1:4=0", "F1:6=0", "F1:9=0", "F1:10=Disabled", "F1:13="}, "");
        // Nets may be a space-separated list of integers, unlike the comma form in the "Con net
        // with comma" case.
        row("net 1 2", {"F1:14=1 2", "C1:2=1 2"}, "");
        row("Con min == Con max", {"F1:12=0"}, "");
        // The exponent form counts as a real: "1e1" passes as a sample time.
        row("exponent form", {"F1:2=1e1"}, "");

        // Filter rules, in their order.
        row("duplicate filter name", {"F1:1=Slow"}, "All filters must be assigned a uniqe name!");
        // Empty names still count as duplicates of each other, and the uniqueness rule runs before
        // the empty-name rule.
        row("two empty names", {"F1:1=", "F2:1="}, "All filters must be assigned a uniqe name!");
        row("empty name", {"F2:1="}, "All filters must be assigned a name!");
        row("sample time empty", {"F1:2="}, "Sample Time must be choosen for all filters!");
        row("sample time text", {"F1:2=fast"}, "Sample Time is not a valid Real-value.");
        // A value that is not finite counts as an invalid real, not as a non-positive one.
        row("sample time infinite", {"F1:2=inf"}, "Sample Time is not a valid Real-value.");
        // Sample Time must be above zero, while tolerance and HB Secs pass at zero and fail only
        // when negative.
        row("sample time 0", {"F1:2=0"}, "Sample Time is not a positiv number.");
        // The case "standard" is rejected, so the allowed modes are matched with letter case, as
        // channel status is in the "status" case.
        row("sample mode", {"F1:3=standard"}, "A valid Sample Mode must be selected for all filters!");
        row("tolerance empty", {"F1:4="}, "A value must be selected for compress tolerance for all filters!");
        row("tolerance text", {"F1:4=x"}, "Compress tolerance is not a valid Real-value.");
        row("tolerance negative", {"F1:4=-0.1"}, "Compress tolerance is not a positiv number.");
        row("heartbeat", {"F1:5=On"}, "A valid value for the heartbeat function must be selected for all filters!");
        row("HB Secs empty", {"F1:6="}, "A value for heartbeat time must be selected for all filters!");
        row("HB Secs real", {"F1:6=1.5"}, "HB Secs is not a valid Integer-value.");
        // 2147483648 is one above the largest 32-bit signed integer.
        row("HB Secs beyond 32 bits", {"F1:6=2147483648"}, "HB Secs is not a valid Integer-value.");
        row("HB Secs negative", {"F1:6=-1"}, "HB Secs is not a positiv number.");
        row("threshold function", {"F1:7=Above"},
            "A valid Value for Threshold function must be selected for all filters!");
        row("TH max empty", {"F1:9="}, "Threshold values must be selected for all filters!");
        row("TH min text", {"F1:8=low"}, "Threshold value is not a valid Real-value.");
        // The bounds are compared even when the threshold function is Disabled. Slow's TH min of 1
        // is above its TH max of 0.
        row("TH min above TH max, function Disabled", {"F2:8=1"},
            "TH min must be smaller than TH max for all filters!");
        row("condition function", {"F1:10=Never"}, "A valid condition function must be selected for all filters!");
        row("Con min empty", {"F1:11="}, "A value must be selected for Con. low for all filters!");
        row("Con min text", {"F1:11=a"}, "Con. low is not a valid Real-value.");
        row("Con max empty", {"F1:12="}, "A value must be selected for Con. high for all filters!");
        row("Con max text", {"F1:12=b"}, "Con. high is not a valid Real-value.");
        row("Con min above Con max", {"F1:11=20"}, "Con. low must be smaller than con. high!");
        // The Con physID is required only when the function is not Disabled, as the "valid" case
        // above shows.
        row("Con physID empty, function Inside", {"F1:13="}, "PhysID not selected for condition function!");
        // The Con net is required even when the function is Disabled.
        row("Con net empty, function Disabled", {"F2:14="}, "Net not selected for condition function!");
        row("Con net with comma", {"F1:14=1,2"}, "A Con. net-parameter is not a valid Integer-value.");
        // A minus sign makes a net text invalid as an integer, not a sign-checked number.
        row("Con net negative", {"F1:14=-1"}, "A Con. net-parameter is not a valid Integer-value.");

        // Channel rules, only after every filter passed.
        row("filter problem first", {"F2:2=0", "C1:0=on"}, "Sample Time is not a positiv number.");
        // A twelfth grid row exceeds the fixture's capacity of 10. Only the maximum is reported,
        // ahead of the empty rows 3 to 10.
        row("more rows than channels", {"C11:0=Active", "C11:1=" + Speed, "C11:2=0", "C11:3=Fast"},
            "The maximum number of channels on the datalogger is 10 !");
        row("status", {"C2:0=active"}, "All channels must be set to active or inactive!");
        row("PhysId empty", {"C2:1="}, "PhysID must be selected for all channels!");
        row("net empty", {"C2:2="}, "Net must be choosen for all channels!");
        row("net text", {"C2:2=2 x"}, "A Net-parameter is not a valid Integer-value.");
        row("unknown filter", {"C2:3=Medium"}, "A valid filter must be selected for all channels!");
        // Renaming Fast to Quick leaves channel 1 naming a filter that no longer exists.
        row("renamed filter", {"F1:1=Quick"}, "A valid filter must be selected for all channels!");
        // The message ends with the repeated PhysId.
        row("duplicate PhysId", {"C2:1=" + Temp}, "Two channels cannot have the same physId! - NET1.PLC_A.Temp");
    }
    void tableRules()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        Plant p;
        fillValid(p);
        applyEdits(p, edits);
        // Snapshots every filter cell so the check can be shown to leave the filter table
        // unchanged.
        const QVector<QString> filtersBefore = [&] {
            QVector<QString> all;
            for (int r = 0; r < p.doc.filters().rowCountGrid(); ++r)
                all += p.doc.filters().rowCells(r);
            return all;
        }();

        ValidationIssue issue;
        // validateConfiguration returns true when it found a problem.
        QCOMPARE(validateConfiguration(*p.env, &issue), !message.isEmpty());
        // A failing check shows exactly one message box, and a passing one shows none.
        QCOMPARE(p.platform.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(p.platform.boxes.first().kind, QStringLiteral("error"));
        // The duplicate flag is set only by the duplicate-PhysId rule.
        QCOMPARE(issue.duplicatePhysId, message.startsWith(QLatin1String("Two channels")));
        if (issue.duplicatePhysId)
            QCOMPARE(QPoint(p.doc.channels().col(), p.doc.channels().row()), QPoint(1, 2));
        QVector<QString> filtersAfter;
        for (int r = 0; r < p.doc.filters().rowCountGrid(); ++r)
            filtersAfter += p.doc.filters().rowCells(r);
        QCOMPARE(filtersAfter, filtersBefore);
        // The list of every problem starts with the one the check shows.
        const QList<ValidationIssue> all = collectTableProblems(p.doc);
        QCOMPARE(all.isEmpty() ? QString() : all.first().message, message);
    }

    // Every problem at once: each column of a row with the first of its
    // rules that fails, filter rows not holding back the channel rows, and
    // every later twin of a PhysId. As "<F|C><row>:<col> <message>".
    void everyProblem_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("valid") << QStringList() << QStringList();
        // Row 1 gets one entry per failing column, in column order. The Con low-versus-high rule
        // stays silent while Con low is not a real. Channel problems follow even though filters
        // failed.
        QTest::newRow("one a column, filters then channels")
            << QStringList {"F1:2=", "F1:3=standard", "F1:11=a", "F1:12=", "F2:8=1", "C1:0=on", "C2:2=", "C2:3=Medium"}
            << QStringList {"F1:2 Sample Time must be choosen for all filters!",
                            "F1:3 A valid Sample Mode must be selected for all filters!",
                            "F1:11 Con. low is not a valid Real-value.",
                            "F1:12 A value must be selected for Con. high for all filters!",
                            "F2:8 TH min must be smaller than TH max for all filters!",
                            "C1:0 All channels must be set to active or inactive!",
                            "C2:2 Net must be choosen for all channels!",
                            "C2:3 A valid filter must be selected for all channels!"};
        // The name clash is filed at the later twin, row 2, and the empty name at row 2 as well.
        // Both channels then lose their filter.
        QTest::newRow("two empty filter names")
            << QStringList {"F1:1=", "F2:1="}
            << QStringList {"F2:1 All filters must be assigned a uniqe name!",
                            "F2:1 All filters must be assigned a name!",
                            "C1:3 A valid filter must be selected for all channels!",
                            "C2:3 A valid filter must be selected for all channels!"};
        // Rows 3 to 5 are otherwise valid channels on Fast. Rows 4 and 5 have no PhysId, so they
        // are reported as empty, not as twins of each other. Twin reports come after the per-row
        // ones.
        QTest::newRow("every later twin, an empty PhysId none")
            << QStringList {"C2:1=" + Temp, "C3:0=Active", "C3:1=" + Temp, "C3:2=0", "C3:3=Fast", "C4:0=Active",
                            "C4:2=0",       "C4:3=Fast",   "C5:0=Active",  "C5:2=0", "C5:3=Fast"}
            << QStringList {"C4:1 PhysID must be selected for all channels!",
                            "C5:1 PhysID must be selected for all channels!",
                            "C2:1 Two channels cannot have the same physId! - " + Temp,
                            "C3:1 Two channels cannot have the same physId! - " + Temp};
    }
    // Writes each problem in the same "<F|C><row>:<col> <message>" form as the expected list.
    void everyProblem()
    {
        QFETCH(QStringList, edits);
        Plant p;
        fillValid(p);
        applyEdits(p, edits);
        QStringList problems;
        for (const ValidationIssue &i : collectTableProblems(p.doc))
            problems << QStringLiteral("%1%2:%3 %4")
                            .arg(QLatin1String(i.where == ValidationIssue::Where::Filters ? "F" : "C"))
                            .arg(i.row)
                            .arg(i.col)
                            .arg(i.message);
        // Compares with the "problems" column of the current case.
        QTEST(problems, "problems");
    }

    // The duplicate reported is the first pair a walk of every row against
    // every later row meets, also where another PhysId repeats sooner.
    void duplicatePhysIdPair_data()
    {
        // firstDuplicatePhysId returns grid rows, where row 0 holds the titles, and (0, 0) when no
        // two match.
        QTest::addColumn<QStringList>("physIds"); // rows 1, 2, ...
        QTest::addColumn<int>("j");
        QTest::addColumn<int>("k");
        QTest::newRow("none") << QStringList {"A", "B", "C"} << 0 << 0;
        QTest::newRow("no rows") << QStringList {} << 0 << 0;
        QTest::newRow("A B A B") << QStringList {"A", "B", "A", "B"} << 1 << 3;
        // Row 1's twin at row 4 beats the pair (2, 3), because rows are walked in order of the
        // first row.
        QTest::newRow("A B B A: the earlier first row wins") << QStringList {"A", "B", "B", "A"} << 1 << 4;
        QTest::newRow("A B C B A A") << QStringList {"A", "B", "C", "B", "A", "A"} << 1 << 5;
        QTest::newRow("three alike") << QStringList {"X", "A", "A", "A"} << 2 << 3;
        // Here two empty PhysIds do match, unlike in collectTableProblems.
        QTest::newRow("empty PhysIds are alike") << QStringList {"A", "", ""} << 2 << 3;
        // PhysIds are compared with letter case, so these two differ.
        QTest::newRow("letter case counts") << QStringList {"net1.a", "NET1.A"} << 0 << 0;
    }
    void duplicatePhysIdPair()
    {
        QFETCH(QStringList, physIds);
        QFETCH(int, j);
        QFETCH(int, k);
        ConfigDocument doc;
        // The titles come first, so the first PhysId lands on grid row 1.
        QVector<QStringList> rows {ConfigDocument::channelTitles()};
        for (const QString &id : physIds)
            rows.append(channelRow(id));
        doc.channels().replaceAll(rows);
        QCOMPARE(firstDuplicatePhysId(doc.channels()), std::make_pair(j, k));
    }

    // Against the plain rule, row j against every later row k, on random tables.
    void duplicatePhysIdMatchesPairwiseRule()
    {
        // A fixed seed makes every run build the same tables.
        QRandomGenerator rng(20261212);
        for (int round = 0; round < 400; ++round) {
            // From 0 to 39 rows, drawn from 1 to 60 values. Value 0 gives an empty PhysId, so
            // empties repeat too.
            const int n = int(rng.bounded(40));
            const int distinct = 1 + int(rng.bounded(60));
            ConfigDocument doc;
            QVector<QStringList> rows {ConfigDocument::channelTitles()};
            for (int r = 0; r < n; ++r) {
                const int v = int(rng.bounded(distinct));
                rows.append(channelRow(v == 0 ? QString() : QStringLiteral("NET1.V%1").arg(v)));
            }
            doc.channels().replaceAll(rows);
            // The plain rule: the outer loop stops at the first row that has a later twin, and the
            // break ends the search for its earliest twin.
            std::pair<int, int> expected {0, 0};
            for (int a = 1; a <= n && expected.first == 0; ++a)
                for (int b = a + 1; b <= n; ++b)
                    if (rows[a][ChCol::PhysId] == rows[b][ChCol::PhysId]) {
                        expected = {a, b};
                        break;
                    }
            QCOMPARE(firstDuplicatePhysId(doc.channels()), expected);
        }
    }

    // The names and the lookups by name against the plain rules, on random
    // tables of few names (empty ones included) so that names repeat: each
    // filter row against every later one, each channel's filter against
    // every filter row, then each channel row against every later one. The
    // first problem must be the one these walks meet first.
    void nameRulesMatchPairwiseWalk()
    {
        // A fixed seed, as above, so every run is the same.
        QRandomGenerator rng(20261213);
        // Lengths 1 to 4 and one beyond 65,535 characters: every way a name
        // ends within its last eight bytes, and a name too long for a
        // one-unit length.
        const QStringList names {QString(), "A", "B", "C", "D", "a", "Ab", "AbC", "AbCd", QString(70000, u'x')};
        for (int round = 0; round < 600; ++round) {
            QVector<QStringList> filters {ConfigDocument::filterTitles()};
            // From 0 to 5 filters and 0 to 7 channels. Names come from ten entries and PhysIds
            // from 12, so both often repeat.
            const int nf = int(rng.bounded(6));
            for (int i = 0; i < nf; ++i) {
                QStringList r = ConfigDocument::defaultFilterRow();
                r[FiCol::Name] = names[int(rng.bounded(names.size()))];
                filters.append(r);
            }
            QVector<QStringList> channels {ConfigDocument::channelTitles()};
            const int nc = int(rng.bounded(8));
            for (int j = 0; j < nc; ++j)
                channels.append(channelRow(QStringLiteral("NET1.V%1").arg(rng.bounded(12)), "0",
                                           names[int(rng.bounded(names.size()))]));
            ConfigDocument doc;
            doc.filters().replaceAll(filters);
            doc.channels().replaceAll(channels);

            auto expected = [&]() -> std::tuple<QString, int, int> {
                // For each filter, later twins are checked before its own empty name. The twin is
                // reported at the later row k.
                for (int i = 1; i <= nf; ++i) {
                    for (int k = i + 1; k <= nf; ++k)
                        if (filters[i][FiCol::Name] == filters[k][FiCol::Name])
                            return {"All filters must be assigned a uniqe name!", FiCol::Name, k};
                    if (filters[i][FiCol::Name].isEmpty())
                        return {"All filters must be assigned a name!", FiCol::Name, i};
                }
                // A channel's filter must equal some filter's name. An empty filter name could
                // match only an empty-named filter, which the filter walk already reported.
                for (int j = 1; j <= nc; ++j) {
                    bool known = false;
                    for (int i = 1; i <= nf; ++i)
                        known = known || filters[i][FiCol::Name] == channels[j][ChCol::Filter];
                    if (!known)
                        return {"A valid filter must be selected for all channels!", ChCol::Filter, j};
                }
                // PhysId twins are checked last and reported at the later row, with the message
                // naming the PhysId.
                for (int j = 1; j <= nc; ++j)
                    for (int k = j + 1; k <= nc; ++k)
                        if (channels[j][ChCol::PhysId] == channels[k][ChCol::PhysId])
                            return {"Two channels cannot have the same physId! - " + channels[j][ChCol::PhysId],
                                    ChCol::PhysId, k};
                // No problem: an empty message with column and row -1.
                return {QString(), -1, -1};
            };
            // Both calls pass the same false flag, so the first listed problem can be compared
            // with the single check.
            const ValidationIssue issue = checkTables(doc, false);
            QCOMPARE(std::make_tuple(issue.message, issue.col, issue.row), expected());
            const QList<ValidationIssue> all = collectTableProblems(doc, false);
            // found() must agree with whether any problem was listed, and the first entry must
            // match, duplicate flag included.
            QCOMPARE(all.isEmpty(), !issue.found());
            if (!all.isEmpty())
                QCOMPARE(std::make_tuple(all[0].message, all[0].col, all[0].row, all[0].duplicatePhysId),
                         std::make_tuple(issue.message, issue.col, issue.row, issue.duplicatePhysId));
        }
    }

    // Reals follow the user's locale: a German user writes "0,5"; the point
    // form of a file from elsewhere reads the same. In a point locale a
    // comma is no decimal separator.
    void realsInUserLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");
        QTest::newRow("de: commas") << "de_DE" << QStringList {"F1:4=0,5", "F1:8=1,5", "F1:2=2,5"} << QString();
        QTest::newRow("de: point form") << "de_DE" << QStringList {"F1:4=0.5", "F1:2=0.25"} << QString();
        // In de_DE, the point is a group separator, and grouped numbers are rejected.
        QTest::newRow("de: group separator")
            << "de_DE" << QStringList {"F1:2=1.000,5"} << "Sample Time is not a valid Real-value.";
        // A comma form is not an integer, even with a zero fraction.
        QTest::newRow("de: HB Secs with a comma")
            << "de_DE" << QStringList {"F1:6=5,0"} << "HB Secs is not a valid Integer-value.";
        // In the C locale, a comma is not a decimal separator.
        QTest::newRow("C: comma") << "C" << QStringList {"F1:4=0,5"} << "Compress tolerance is not a valid Real-value.";
    }
    void realsInUserLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, edits);
        // The default locale is restored by the guard, which also runs when a failed comparison
        // returns from the test early.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
        Plant p;
        fillValid(p);
        applyEdits(p, edits);
        // Checks only the tables, so the datalogger plays no part here.
        const ValidationIssue issue = checkTables(p.doc);
        QTEST(issue.message, "message");
    }

    void dataloggerChecks_data()
    {
        QTest::addColumn<QString>("datalogger");
        QTest::addColumn<QString>("variable"); // set before the check
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("failPath");
        QTest::addColumn<QString>("message");

        // With no controller selected, the check fails before any read.
        QTest::newRow("none") << QStringLiteral("NONE") << QString() << QVariant() << QString()
                              << QStringLiteral("Store configurations to datalogger - No controller selected!");
        // State 2 fails, while the ready datalogger reports 3.
        QTest::newRow("program state 2") << DL << QStringLiteral(".KVprogCh.ProgramStatus.State") << QVariant(2)
                                         << QString() << QStringLiteral("Harvex program must be running!");
        // An empty marker string means the datalogger is not ready.
        QTest::newRow("not ready") << DL << QStringLiteral(".MasterResetTestStr") << QVariant(QString()) << QString()
                                   << QStringLiteral("Datalogger not ready.");
        // A failed read reports the full PhysId followed by the error text.
        QTest::newRow("state read fails") << DL << QString() << QVariant() << QStringLiteral("*.State")
                                          << QStringLiteral("NET1.DL.KVprogCh.ProgramStatus.State Line down");
        QTest::newRow("marker read fails") << DL << QString() << QVariant() << QStringLiteral("*.MasterResetTestStr")
                                           << QStringLiteral("NET1.DL.MasterResetTestStr Line down");
    }
    // The datalogger is checked first: with a broken table too, only the
    // datalogger's message shows.
    void dataloggerChecks()
    {
        QFETCH(QString, datalogger);
        QFETCH(QString, variable);
        QFETCH(QVariant, value);
        QFETCH(QString, failPath);
        QFETCH(QString, message);
        Plant p;
        fillValid(p);
        // A broken filter is added on purpose, so the datalogger's message must win over it.
        applyEdits(p, {"F1:2=0"});
        p.doc.setDatalogger(datalogger);
        if (!variable.isEmpty())
            QVERIFY(p.net.setVariable(DL + variable, value));
        if (!failPath.isEmpty())
            p.net.failPath(failPath, QStringLiteral("Line down"), QStringLiteral("Value"));

        // Each case finds a problem, so the check returns true.
        QVERIFY(validateConfiguration(*p.env));
        QCOMPARE(p.platform.texts(QStringLiteral("error")), QStringList {message});
        // Only one box is shown: the table problem is never reached.
        QCOMPARE(p.platform.boxes.size(), 1);
        // With no datalogger, the network is never touched.
        if (datalogger == DocText::NoDatalogger)
            QVERIFY(p.net.callLog().isEmpty());
    }

    // A ready datalogger: two reads on an instance of the check's own.
    void readyDataloggerCalls()
    {
        Plant p;
        fillValid(p);
        // A ready datalogger and valid tables: nothing found.
        QVERIFY(!validateConfiguration(*p.env));
        // One instance, marked "#1", turns on exceptions. It then sets and reads State, then sets
        // and reads the marker, in that order.
        QCOMPARE(p.net.callLog(true),
                 (QStringList {
                     "#1 EnableExceptions  := True",
                     "#1 PhysId NET1.DL.KVprogCh.ProgramStatus.State := \"NET1.DL.KVprogCh.ProgramStatus.State\"",
                     "#1 Value NET1.DL.KVprogCh.ProgramStatus.State -> 3",
                     "#1 PhysId NET1.DL.MasterResetTestStr := \"NET1.DL.MasterResetTestStr\"",
                     "#1 Value NET1.DL.MasterResetTestStr -> \"mertolavikusena\"",
                 }));
        // A passing store check shows no box at all.
        QVERIFY(p.platform.boxes.isEmpty());
    }

    // "Check configuration": the tables only, no datalogger.
    void checkOnly()
    {
        Plant p;
        fillValid(p);
        // The check alone ignores the datalogger, so no controller is needed.
        p.doc.setDatalogger(DocText::NoDatalogger);
        p.doc.setCapacity(0); // no capacity known: the row count is not checked
        // A pass shows the valid-configuration text as an information box.
        QVERIFY(!checkConfigurationOnly(*p.env).found());
        QCOMPARE(p.platform.texts(QStringLiteral("information")), QStringList {kConfigurationValidText});

        // Boxes are cleared between phases so each count holds only the new boxes.
        p.platform.clearBoxes();
        applyEdits(p, {"F2:6=x"});
        const ValidationIssue issue = checkConfigurationOnly(*p.env);
        QCOMPARE(issue.where, ValidationIssue::Where::Filters);
        QCOMPARE(p.platform.texts(QStringLiteral("error")), QStringList {"HB Secs is not a valid Integer-value."});
        QCOMPARE(p.platform.boxes.size(), 1);
        // The filter table's cursor moves to the failing cell: HB Secs on row 2.
        QCOMPARE(QPoint(p.doc.filters().col(), p.doc.filters().row()), QPoint(FiCol::HbSecs, 2));
        // No network calls, even on failure.
        QVERIFY(p.net.callLog().isEmpty());

        p.platform.clearBoxes();
        // Restores HB Secs and breaks channel 1's filter. With a capacity of 1 and two channels,
        // the row count is reported ahead of the unknown filter.
        applyEdits(p, {"F2:6=0", "C1:3=Medium"});
        p.doc.setCapacity(1);
        QCOMPARE(checkConfigurationOnly(*p.env).message,
                 QStringLiteral("The maximum number of channels on the datalogger is 1 !"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ValidationTest)
#include "tst_validation.moc"
