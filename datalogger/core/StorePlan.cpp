/*
 * Works out, without touching the datalogger, what a store would do with each channel-table row.
 * planRows copies the snapshot's PhysId column and lists foreign PhysIds and lower-channel
 * duplicates. It then gives each row, in row order, a matching channel, a free channel or none,
 * updating its copy as it goes. planStore runs it a second time with foreign channels counted as
 * reset and copies that run's action and channel into the afterReset fields; compareWithDatalogger
 * reads a fresh snapshot and plans against it.
 */
#include "datalogger/core/StorePlan.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "datalogger/core/ExistingConfig.h"
#include "document/ConfigDocument.h"

#include <QSet>

namespace hx {

bool StorePlan::changesNothing() const
{
    // Any foreign or duplicate channel counts as a change, even when every row is Unchanged.
    if (!foreign.isEmpty() || !duplicates.isEmpty())
        return false;
    for (const PlannedRow &r : rows)
        if (r.action != PlannedRow::Action::Unchanged)
            return false;
    return true;
}

namespace {

StorePlan planRows(const ConfigDocument &doc, const TextTable &ex, bool assumeReset)
{
    StorePlan plan;
    const int capacity = doc.capacity();
    // The PhysId column as the store sees it while it runs: a channel taken
    // by a new row is no longer free.
    QStringList held;
    for (int n = 0; n < capacity; ++n)
        held.append(ex.cell(ExCol::PhysId, n));

    const TextTable &channels = doc.channels();
    QSet<QString> configured;
    for (int r = 1; r < channels.rowCountGrid(); ++r)
        configured.insert(channels.cellRef(ChCol::PhysId, r));
    QHash<QString, int> first; // PhysId -> lowest channel holding it
    // Markers and empty cells are skipped. If channels 2 and 5 both hold a configured "A", first
    // gets "A" to 2 and duplicates gets {5, "A"}; with assumeReset a foreign channel turns into
    // Reset in the copy and is not counted for duplicates.
    for (int n = 0; n < capacity; ++n) {
        const QString &id = held[n];
        if (id.isEmpty() || id == ExMarker::Reset || id == ExMarker::ResetFailed || id == ExMarker::EmptyChannel)
            continue;
        if (!configured.contains(id)) {
            plan.foreign.append({n, id});
            if (assumeReset) {
                held[n] = ExMarker::Reset;
                continue;
            }
        }
        if (first.contains(id))
            plan.duplicates.append({n, id});
        else
            first.insert(id, n);
    }

    ChannelSettings settings;
    for (int r = 1; r < channels.rowCountGrid(); ++r) {
        extractRow(doc, r, settings);
        PlannedRow p;
        p.row = r;
        p.physId = settings.physId;
        p.settings = settings;

        // indexOf finds the lowest snapshot index holding the PhysId. Other indices with that
        // PhysId and a different channel cell become this row's duplicates.
        const int matched = held.indexOf(settings.physId);
        if (matched >= 0) {
            p.existingRow = matched;
            p.channel = ex.cell(ExCol::Channel, matched);
            for (int n = 0; n < capacity; ++n)
                if (n != matched && held[n] == settings.physId && ex.cellRef(ExCol::Channel, n) != p.channel)
                    p.duplicates.append(n);
            p.storedNet = ex.cell(ExCol::Net, matched);
            // A different net forces a whole-channel write. The same net compares the settings one
            // by one.
            if (p.storedNet == settings.net) {
                p.changes = channelUpdateChanges(ex, matched, settings);
                p.action = p.changes.isEmpty() ? PlannedRow::Action::Unchanged : PlannedRow::Action::Update;
            } else {
                p.action = PlannedRow::Action::Rewrite;
            }
        } else {
            int n = 0;
            // Only empty or Reset cells are free, and EmptyChannel means an earlier row already
            // took that channel. For example, with held = [A, "", "", B] and new rows X then Y, X
            // gets channel 1 and Y gets channel 2.
            while (n < capacity && !(held[n].isEmpty() || held[n] == ExMarker::Reset))
                ++n;
            if (n < capacity) {
                held[n] = ExMarker::EmptyChannel;
                p.action = PlannedRow::Action::New;
                p.channel = QString::number(n);
            } else {
                p.action = PlannedRow::Action::NoFreeChannel;
            }
        }
        plan.rows.append(p);
    }
    return plan;
}

} // namespace

StorePlan planStore(const ConfigDocument &doc, const TextTable &ex, bool assumeReset)
{
    StorePlan plan = planRows(doc, ex, assumeReset);
    // The second run is skipped when it could not differ: when assumeReset is already set, or when
    // there are no foreign PhysIds. Both runs plan the same document, so their row counts match.
    const StorePlan reset = assumeReset || plan.foreign.isEmpty() ? plan : planRows(doc, ex, true);
    for (int i = 0; i < plan.rows.size(); ++i) {
        plan.rows[i].afterReset = reset.rows[i].action;
        plan.rows[i].channelAfterReset = reset.rows[i].channel;
    }
    return plan;
}

QString foreignChannelsText(const StorePlan &plan)
{
    QStringList lines;
    for (const PlannedChannel &c : plan.foreign)
        lines.append(QStringLiteral("Channel %1: %2").arg(c.channel).arg(c.physId));
    return lines.join(QLatin1Char('\n'));
}

std::optional<StorePlan> compareWithDatalogger(DataloggerEnv &env, TextTable &snapshot)
{
    const QString datalogger = env.doc.datalogger();
    std::unique_ptr<DeviceObjectServer> read;
    try {
        read = env.newServer();
        loadExistingConfigurations(snapshot, env.doc.capacity(), datalogger, *read);
    } catch (const DeviceError &e) {
        // If the server was never created, the error text and the PhysId come from the exception
        // itself.
        const QString error = read ? serverErrorString(*read, e) : e.errorString;
        env.ui.error(kCompareCaption + QStringLiteral(" - Error - ") + (read ? read->physId() : e.physId)
                     + QStringLiteral(" - ") + error);
        return std::nullopt;
    }
    return planStore(env.doc, snapshot);
}

} // namespace hx
