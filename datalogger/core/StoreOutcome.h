#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace hx {

// What one store run did, row by row, and to the channels it reset or
// cleared. Rows the run never got to are "not reached": their channels
// hold what they held before.
struct OutcomeEntry {
    enum class Kind { Unchanged, Updated, Written, Reset, Failed, NotReached };

    Kind kind = Kind::NotReached;
    int row = 0; // the channel-table row; 0 for a channel reset or cleared
    QString physId;
    QString channel;      // the channel written, updated, reset or failed on; "" if none was chosen
    QStringList settings; // Updated: the settings written
    QString error;        // Failed: the device's error, or why the row was not stored
};

struct StoreOutcome {
    bool ran = false; // the run got past the confirmation and the validation
    QList<OutcomeEntry> entries;

    OutcomeEntry *row(int r);
};

// "unchanged", "updated", "written", "reset", "failed", "not reached"
QString outcomeKindText(OutcomeEntry::Kind kind);

// One object per entry: "row" (absent for a channel), "physId", "outcome"
// (the text above), "channel" (a number, absent if none), "settings" (for
// updated rows) and "error" (for failed ones).
QJsonArray outcomeToJson(const StoreOutcome &outcome);

} // namespace hx
