#pragma once

#include "datalogger/core/ChannelWriter.h"

#include <QList>
#include <QString>
#include <optional>

namespace hx {

class ConfigDocument;
class TextTable;
struct DataloggerEnv;

// What a store does with one channel-table row, worked out from the
// document and the snapshot of the datalogger's channels before anything is
// written. The store driver carries out these decisions; the comparison
// shows them.
struct PlannedRow {
    enum class Action {
        Unchanged,    // the PhysId is on a channel with its net and every setting
        Update,       // the PhysId is on a channel with its net: the differing settings are written
        Rewrite,      // the PhysId is on a channel with another net: the whole channel is written
        New,          // no channel holds the PhysId: the whole lowest free channel is written
        NoFreeChannel // no channel holds the PhysId and none is free: the store ends here
    };

    int row = 0;
    QString physId;
    Action action = Action::New;
    QString channel;      // the channel number, as the "Channel No." cell gets it
    int existingRow = -1; // the snapshot row of a matched channel
    QString storedNet;    // the net the matched channel has
    ChannelSettings settings;
    QList<SettingChange> changes; // Update: what the update writes
    QList<int> duplicates;        // other channels holding the PhysId (the store offers to clear them)
    // What becomes of the row if the user lets the store reset the channels
    // of foreign PhysIds (a new row may take one of them).
    Action afterReset = Action::New;
    QString channelAfterReset;
};

// A datalogger channel the plan has something to say about.
struct PlannedChannel {
    int channel = 0;
    QString physId;
};

struct StorePlan {
    QList<PlannedRow> rows;           // channel-table rows 1 on, in store order
    QList<PlannedChannel> foreign;    // PhysIds in no row: the store offers to reset these channels
    QList<PlannedChannel> duplicates; // channels holding a PhysId a lower channel holds too

    bool changesNothing() const;
};

// The plan of a store of doc into the datalogger whose snapshot is existing
// (one row per channel, as loadExistingConfigurations fills it, markers
// included). Rows are planned in order with one set of settings, as the
// store extracts them; a new row takes the lowest free channel not taken by
// an earlier row.
// With assumeReset the channels of foreign PhysIds count as reset (free).
// afterReset and channelAfterReset are those of the plan with the reset.
StorePlan planStore(const ConfigDocument &doc, const TextTable &existing, bool assumeReset = false);

// The reset question's details: "Channel <n>: <PhysId>", one a line.
QString foreignChannelsText(const StorePlan &plan);

inline const QString kCompareCaption = QStringLiteral("Compare with datalogger");

// Reads the snapshot of the selected datalogger with a server of its own
// (reads only: no reservation, no write) into snapshot and plans the store
// of the document against it. A server error is shown (caption " - Error - "
// PhysId " - " ErrorString) and gives nothing.
std::optional<StorePlan> compareWithDatalogger(DataloggerEnv &env, TextTable &snapshot);

} // namespace hx
