/*
 * Looks up a row's entry and turns a store outcome into JSON, one object per entry, using the kind
 * texts from outcomeKindText.
 */
#include "datalogger/core/StoreOutcome.h"

#include <QJsonObject>

namespace hx {

OutcomeEntry *StoreOutcome::row(int r)
{
    // This is a linear search. Channel entries all have row 0, so row(0) returns the first of
    // them, and a missing row gives nullptr.
    for (OutcomeEntry &e : entries)
        if (e.row == r)
            return &e;
    return nullptr;
}

QString outcomeKindText(OutcomeEntry::Kind kind)
{
    switch (kind) {
    case OutcomeEntry::Kind::Unchanged: return QStringLiteral("unchanged");
    case OutcomeEntry::Kind::Updated: return QStringLiteral("updated");
    case OutcomeEntry::Kind::Written: return QStringLiteral("written");
    case OutcomeEntry::Kind::Reset: return QStringLiteral("reset");
    case OutcomeEntry::Kind::Failed: return QStringLiteral("failed");
    // NotReached falls through to the final return, which also covers any value outside the enum.
    case OutcomeEntry::Kind::NotReached: break;
    }
    return QStringLiteral("not reached");
}

QJsonArray outcomeToJson(const StoreOutcome &outcome)
{
    QJsonArray out;
    for (const OutcomeEntry &e : outcome.entries) {
        QJsonObject o;
        // Row 0 marks a channel entry, so "row" is left out for it.
        if (e.row > 0)
            o.insert(QStringLiteral("row"), e.row);
        o.insert(QStringLiteral("physId"), e.physId);
        o.insert(QStringLiteral("outcome"), outcomeKindText(e.kind));
        bool numeric = false;
        // The channel is written as a number only when its text parses. An empty channel, where
        // none was chosen, is left out.
        const int channel = e.channel.toInt(&numeric);
        if (numeric)
            o.insert(QStringLiteral("channel"), channel);
        if (e.kind == OutcomeEntry::Kind::Updated)
            o.insert(QStringLiteral("settings"), QJsonArray::fromStringList(e.settings));
        if (e.kind == OutcomeEntry::Kind::Failed)
            o.insert(QStringLiteral("error"), e.error);
        out.append(o);
    }
    return out;
}

} // namespace hx
