// Comparing the configuration with what the datalogger holds, and what a
// store then did row by row: the store carries out what the comparison
// showed, and a store cut short says which channels it reached.

#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/StoreDriver.h"
#include "datalogger/core/StorePlan.h"
#include "document/NumberText.h"
#include "tst_store_fixture.h"

#include <QJsonObject>

using namespace hx;
using namespace hx::test;

namespace {

// JSON for one channel the datalogger holds: its number, the collected PhysId and its net, with a
// fixed function, sample preset, compress tolerance and heartbeat time.
QString conf(int channel, const QString &physId, const QString &net = QStringLiteral("0"))
{
    // The PhysId and net are filled in by one arg call, so a % in the PhysId is never taken for a
    // later placeholder.
    return QStringLiteral(R"({ "channel": %1, "collect": "%2", "net": "%3", "function": 1, "samplePreset": 5,
        "compressTolerance": 5, "heartBeatTime": 60 })")
        .arg(channel)
        .arg(physId, net);
}
// Joins channel objects into the JSON array a Plant is built with; an empty list gives [].
QString configured(const QStringList &channels)
{
    return QLatin1Char('[') + channels.join(u',') + QLatin1Char(']');
}

// Compares the plant's document with its datalogger. A failed comparison stops the whole run and
// prints the texts the platform showed.
StorePlan compare(Plant &p)
{
    // A scratch snapshot table with ExCol::Count columns, thrown away after the comparison.
    TextTable snapshot(ExCol::Count);
    const auto plan = compareWithDatalogger(*p.env, snapshot);
    if (!plan)
        qFatal("compare failed: %s", qPrintable(p.platform.texts().join(" | ")));
    return *plan;
}

// The answers are queued before the run because the driver takes them from the platform as it
// asks. Returns the driver's result.
StoreDriver::Result store(Plant &p, StoreDriver &driver, const QList<Answer> &answers)
{
    for (Answer a : answers)
        p.platform.answers.enqueue(a);
    return driver.run();
}

QString actionText(const PlannedRow &r);
// Text of an action as if the reset changed nothing. The after-reset fields are set equal to the
// plain ones, so actionText takes its plain branch and does not recurse a second time.
QString plainActionText(PlannedRow::Action action, const QString &channel)
{
    PlannedRow r;
    r.action = action;
    r.channel = channel;
    r.afterReset = action;
    r.channelAfterReset = channel;
    return actionText(r);
}

QString actionText(const PlannedRow &r)
{
    // A row whose action or channel differs once foreign channels are reset reads as both, for
    // example "new 2, after the reset new 0".
    if (r.afterReset != r.action || r.channelAfterReset != r.channel)
        return plainActionText(r.action, r.channel) + ", after the reset "
            + plainActionText(r.afterReset, r.channelAfterReset);
    switch (r.action) {
    case PlannedRow::Action::Unchanged: return "unchanged " + r.channel;
    case PlannedRow::Action::Update: return "update " + r.channel;
    case PlannedRow::Action::Rewrite: return "rewrite " + r.channel;
    case PlannedRow::Action::New: return "new " + r.channel;
    // No free channel names no channel; it falls out of the switch to the text below.
    case PlannedRow::Action::NoFreeChannel: break;
    }
    return "no free channel";
}

// "<outcome> <channel>" of each entry, rows first in row order.
QStringList outcomeTexts(const StoreOutcome &o)
{
    QStringList out;
    // Entries for rows are prefixed by their row number, and entries with row 0, such as resets,
    // by "ch:". An empty channel adds no trailing space, as in "2: failed".
    for (const OutcomeEntry &e : o.entries)
        out.append((e.row ? QString::number(e.row) + ": " : QStringLiteral("ch: ")) + outcomeKindText(e.kind)
                   + (e.channel.isEmpty() ? QString() : u' ' + e.channel));
    return out;
}

// What each kind of plan becomes when the store carries it out.
QString expectedOutcome(PlannedRow::Action a)
{
    switch (a) {
    case PlannedRow::Action::Unchanged: return "unchanged";
    case PlannedRow::Action::Update: return "updated";
    // Rewrite and New both end as written. NoFreeChannel leaves the switch, because such a row can
    // only fail.
    case PlannedRow::Action::Rewrite:
    case PlannedRow::Action::New: return "written";
    case PlannedRow::Action::NoFreeChannel: break;
    }
    return "failed";
}

} // namespace

// Each test builds a Plant with a document and a simulated datalogger. It compares or stores
// through the plant's environment, then reads back the plan, the outcome entries, the boxes shown
// and the values left on the device.
class CompareTest : public QObject {
    Q_OBJECT

private slots:
    // A configuration just stored compares unchanged, row by row; after one
    // filter's tolerance is edited exactly the rows using it show an update
    // of that one setting, old -> new. Comparing reads only.
    void unchangedThenOneFilterEdited()
    {
        Plant p;
        // Two filters and three channels: rows 1 and 3 use filter A, and row 2 uses filter B.
        p.setFilters({filterRow("A"), filterRow("B", "2")});
        p.setChannels({channelRow(Temp, "0", "A"), channelRow(Level, "2", "B"), channelRow(Flow, "0", "A")});
        // The single Yes answers the store's confirmation.
        p.platform.answers.enqueue(Answer::Yes);
        QCOMPARE(StoreDriver(*p.env).run(), StoreDriver::Result::Complete);

        // The call log is cleared after the store, so only the comparison's calls are left in it
        // to check.
        p.net.clearCallLog();
        StorePlan plan = compare(p);
        QStringList actions;
        for (const PlannedRow &r : plan.rows)
            actions.append(actionText(r));
        QCOMPARE(actions, (QStringList {"unchanged 0", "unchanged 1", "unchanged 2"}));
        QVERIFY(plan.changesNothing());
        // No writes and no reservation call: comparing leaves the device untouched.
        QCOMPARE(p.writes(), QStringList());
        QVERIFY(p.net.callLog().filter(QStringLiteral("Reservation")).isEmpty());
        QCOMPARE(p.platform.boxes.size(), 2); // only the store's question and summary so far

        // Filter row 1 is filter A, so only rows 1 and 3 (channels 0 and 2) show the change.
        p.doc.filters().setCell(FiCol::Tolerance, 1, QStringLiteral("2"));
        plan = compare(p);
        actions.clear();
        for (const PlannedRow &r : plan.rows)
            actions.append(actionText(r));
        QCOMPARE(actions, (QStringList {"update 0", "unchanged 1", "update 2"}));
        for (int i : {0, 2}) {
            QCOMPARE(plan.rows[i].changes.size(), 1);
            const SettingChange &c = plan.rows[i].changes.first();
            QCOMPARE(c.setting, QStringLiteral("Deviation Tolerance"));
            // The old text comes from the device, and sameValue compares it as a number, so it may
            // be written differently from 0.5.
            QVERIFY(NumberText::sameValue(c.oldText, "0.5"));
            QCOMPARE(c.newText, QStringLiteral("2"));
        }
    }

    // Every kind of action: what the comparison shows, the store does.
    // (configured channels, capacity, rows, answers after the confirmation,
    // planned actions, outcome entries)
    void storeDoesWhatCompareShowed_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("planned");
        QTest::addColumn<QStringList>("outcome");

        // Temp on channel 4 matches what is stored. Flow uses the Tight filter, so only one
        // setting of channel 5 is updated. Speed's net changed, so channel 6 is rewritten. Level
        // is on no channel and goes to 0, the lowest free one. Nothing is foreign, so no further
        // answer is needed.
        QTest::newRow("unchanged, update, rewrite on another net, new")
            << QStringList {conf(4, Temp), conf(5, Flow), conf(6, Speed)} << 10
            << QList<QStringList> {channelRow(Temp), channelRow(Flow, "0", "Tight"), channelRow(Speed, "5"),
                                   channelRow(Level, "2")}
            << QList<Answer>() << QStringList {"unchanged 4", "update 5", "rewrite 6", "new 0"}
            << QStringList {"1: unchanged 4", "2: updated 5", "3: written 6", "4: written 0"};
        // Channel 0 holds Flow, which no row uses. Before the reset, Level would take channel 2,
        // the first free one. With the reset answered Yes, channel 0 is freed and Level is written
        // there, and the reset follows as a channel entry after the rows.
        QTest::newRow("foreign PhysId reset, its channel taken by a new row")
            << QStringList {conf(0, Flow), conf(1, Temp)} << 10
            << QList<QStringList> {channelRow(Temp), channelRow(Level, "2")} << QList<Answer> {Answer::Yes}
            << QStringList {"unchanged 1", "new 2, after the reset new 0"}
            << QStringList {"1: unchanged 1", "2: written 0", "ch: reset 0"};
        // Temp is held on channels 2 and 6. The row keeps channel 2, and the second copy on 6 is
        // reset.
        QTest::newRow("duplicate PhysId cleared")
            << QStringList {conf(2, Temp), conf(6, Temp)} << 10 << QList<QStringList> {channelRow(Temp)}
            << QList<Answer> {Answer::Yes} << QStringList {"unchanged 2"}
            << QStringList {"1: unchanged 2", "ch: reset 6"};
        // Capacity 2 with both channels taken and the reset refused: Level finds no channel and
        // fails, and no reset entry appears.
        QTest::newRow("no free channel") << QStringList {conf(0, Speed), conf(1, Flow)} << 2
                                         << QList<QStringList> {channelRow(Speed), channelRow(Level, "2")}
                                         << QList<Answer> {Answer::No}
                                         << QStringList {"unchanged 0", "no free channel, after the reset new 1"}
                                         << QStringList {"1: unchanged 0", "2: failed"};
    }
    void storeDoesWhatCompareShowed()
    {
        QFETCH(QStringList, channels);
        QFETCH(int, capacity);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, planned);
        QFETCH(QStringList, outcome);
        // The datalogger starts out holding the row's channels and has the row's number of
        // channels.
        Plant p(configured(channels), capacity);
        // Tight differs from the default filter in its tolerance only, so a Flow row on Tight
        // differs from what conf() stores in Deviation Tolerance alone, as the update row expects.
        QStringList tight = filterRow("Tight");
        tight[FiCol::Tolerance] = "1";
        p.setFilters({ConfigDocument::defaultFilterRow(), tight});
        p.setChannels(rows);

        const StorePlan plan = compare(p);
        QStringList actions;
        for (const PlannedRow &r : plan.rows)
            actions.append(actionText(r));
        QCOMPARE(actions, planned);

        StoreDriver driver(*p.env);
        // Yes confirms the store, and the row's own answers then go to any later question, such as
        // the reset question.
        store(p, driver, QList<Answer> {Answer::Yes} + answers);
        QCOMPARE(outcomeTexts(driver.outcome()), outcome);
        // Each reached row is checked against its plan. The after-reset plan applies when a reset
        // entry ends the outcome and there were foreign channels; otherwise the plain plan
        // applies.
        for (const PlannedRow &r : plan.rows) {
            // Row entries come first and in row order, so row r is entry r - 1.
            const OutcomeEntry &e = driver.outcome().entries[r.row - 1];
            if (e.kind == OutcomeEntry::Kind::NotReached)
                continue;
            const bool reset =
                driver.outcome().entries.last().kind == OutcomeEntry::Kind::Reset && !plan.foreign.isEmpty();
            QCOMPARE(outcomeKindText(e.kind), expectedOutcome(reset ? r.afterReset : r.action));
            QCOMPARE(e.channel, reset ? r.channelAfterReset : r.channel);
            if (r.action == PlannedRow::Action::Update)
                QCOMPARE(e.settings, QStringList {"Deviation Tolerance"});
        }
    }

    // The reset question keeps its text and names the channels it resets.
    void resetQuestionNamesChannels()
    {
        // Channels 3 and 8 hold PhysIds that no row uses, and channel 5 holds the row's Temp.
        Plant p(configured({conf(3, Speed), conf(5, Temp), conf(8, Flow)}));
        p.setChannels({channelRow(Temp)});
        StoreDriver driver(*p.env);
        // Yes to the store, No to the reset.
        store(p, driver, {Answer::Yes, Answer::No});
        // boxes[0] is the store's confirmation and boxes[1] the reset question. Its details give
        // each foreign channel and its PhysId on a line of its own.
        const auto &box = p.platform.boxes[1];
        QCOMPARE(box.text, kResetQuestion);
        QCOMPARE(box.details, QStringLiteral("Channel 3: %1\nChannel 8: %2").arg(Speed, Flow));
        QCOMPARE(outcomeTexts(driver.outcome()), QStringList {"1: unchanged 5"}); // No: nothing reset
    }

    // A fault at call k of a store of three new rows: the rows whose
    // channels were written before k say "written" and hold their PhysId,
    // the row being written says "failed" with the device's error, and the
    // rest "not reached" with their channels untouched.
    void faultAtCallK()
    {
        // Every plant gets the same three new rows, and its call log is cleared so that call
        // numbers count from the store.
        auto prepare = [](Plant &p) {
            p.setChannels({channelRow(Temp), channelRow(Flow), channelRow(Level, "2")});
            p.net.clearCallLog();
        };
        // A store without faults comes first, to learn how many calls can fail and which call is
        // the first Set of channel 1's functions.
        Plant clean;
        prepare(clean);
        StoreDriver cleanDriver(*clean.env);
        QCOMPARE(store(clean, cleanDriver, {Answer::Yes}), StoreDriver::Result::Complete);
        // The first write on channel 1 (row 2's): row 1 is written, row 2 fails.
        int firstOnChannel1 = 0;
        for (const auto &c : clean.net.calls())
            if (c.number > 0 && c.path == ch(1, ".ChConfig.Functions") && c.op == SimNetwork::Call::Set) {
                firstOnChannel1 = c.number;
                break;
            }
        QVERIFY(firstOnChannel1 > 0);

        const int total = clean.net.failableCallCount();
        for (int k = 1; k <= total; ++k) {
            Plant p;
            prepare(p);
            // Each plant fails once, at call k, and k runs through every call that can fail.
            p.net.failCallAt(k, QStringLiteral("Injected fault"));
            StoreDriver driver(*p.env);
            store(p, driver, {Answer::Yes});
            const QString at = QStringLiteral("k = %1: ").arg(k);
            const QList<OutcomeEntry> &entries = driver.outcome().entries;
            if (!driver.outcome().ran)
                continue; // the validation failed: nothing began
            QCOMPARE(entries.size(), 3);
            // written*, at most one failed, then not reached
            int stage = 0;
            for (int i = 0; i < entries.size(); ++i) {
                const OutcomeEntry &e = entries[i];
                const int s = e.kind == OutcomeEntry::Kind::Written ? 0 : e.kind == OutcomeEntry::Kind::Failed ? 1 : 2;
                QVERIFY2(s >= stage && (s != 1 || stage != 1),
                         qPrintable(at + outcomeTexts(driver.outcome()).join(", ")));
                stage = s == 1 ? 2 : s;
                const QString held =
                    p.value(ch(i, ".CollectConfig.CollectVariable.PhysId")); // row i + 1 goes to channel i
                if (e.kind == OutcomeEntry::Kind::Written) {
                    // A written row's channel holds its PhysId, and its functions are set to 1.
                    QVERIFY2(held == e.physId, qPrintable(at));
                    QVERIFY2(p.value(ch(e.channel.toInt(), ".ChConfig.Functions")) == "1", qPrintable(at));
                } else if (e.kind == OutcomeEntry::Kind::NotReached) {
                    // A row that was never reached has an empty PhysId on its channel.
                    QVERIFY2(held.isEmpty(), qPrintable(at));
                } else {
                    // The failed row carries the device's error text.
                    QVERIFY2(e.error.contains("Injected fault"), qPrintable(at + e.error));
                }
            }
            // At the first write on channel 1, row 1 is already written, row 2 fails and row 3 was
            // never started. The JSON says the same: the failed row's error is the path that
            // failed followed by the device's error, and the row that was not reached has no
            // channel.
            if (k == firstOnChannel1) {
                QCOMPARE(outcomeTexts(driver.outcome()),
                         (QStringList {"1: written 0", "2: failed 1", "3: not reached"}));
                const QJsonArray json = outcomeToJson(driver.outcome());
                QCOMPARE(json.size(), 3);
                QCOMPARE(json[0].toObject(),
                         (QJsonObject {{"row", 1}, {"physId", Temp}, {"outcome", "written"}, {"channel", 0}}));
                QCOMPARE(json[1].toObject().value("outcome").toString(), QStringLiteral("failed"));
                QCOMPARE(json[1].toObject().value("error").toString(),
                         ch(1, ".ChConfig.Functions") + " - Injected fault");
                QCOMPARE(json[2].toObject(), (QJsonObject {{"row", 3}, {"physId", Level}, {"outcome", "not reached"}}));
            }
        }
    }
};

// Runs on a QCoreApplication; the simulated plant needs no display.
QTEST_GUILESS_MAIN(CompareTest)
#include "tst_compare.moc"
