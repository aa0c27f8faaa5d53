#pragma once

#include "document/TextTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hx {

// One value of a channel as Load data read it.
struct TrendSample {
    qint64 timeMs = 0; // wall-clock milliseconds since the epoch
    double value = 0;
    bool ok = true; // the status reports no warning (sampleStatusOk)
    QString status; // the "Sample status" cell as read
};

// The values that Load data and its refresh read, per channel (keyed by
// PhysId), over the last hour. Bounded on both counts: samples older than
// the span behind the newest sample are dropped, a channel keeps at most
// maxSamplesPerChannel samples, and a channel without samples is forgotten,
// so that a program left running for weeks keeps a fixed amount.
class TrendHistory {
public:
    static constexpr qint64 kDefaultSpanMs = 60 * 60 * 1000;
    static constexpr int kDefaultMaxSamples = 4 * 3600; // four per second over an hour

    explicit TrendHistory(qint64 spanMs = kDefaultSpanMs, int maxSamplesPerChannel = kDefaultMaxSamples);

    // Adds one sample; a time before the channel's last sample is taken as
    // the last one's (a clock set back must not reorder the line).
    void add(const QString &physId, qint64 timeMs, double value, bool ok, const QString &status = QString());

    // Adds the samples of channel-table rows 1 to lastRow (those Load data
    // has just read): rows with a PhysId and a "Value" that is a number in
    // the user's locale, whose channel holds a sample ("Id No." not 0).
    // Other rows add nothing. Returns the samples added.
    int collect(const TextTable &channels, int lastRow, qint64 timeMs);

    // Channels with samples, in the order they first appeared.
    QStringList channels() const;
    QList<TrendSample> samples(const QString &physId) const;
    // The samples at or after fromMs.
    QList<TrendSample> samplesSince(const QString &physId, qint64 fromMs) const;
    int sampleCount() const;
    // The newest sample time of all channels, or nothing when empty.
    std::optional<qint64> newestMs() const { return m_newest; }

    void clear();

    // The samples of the given channels at or after fromMs as CSV: a header
    // "Time,PhysId,Value,Status" and one line per sample in time order;
    // times in ISO 8601 (local time, milliseconds), values with a point
    // decimal separator and all digits, texts quoted where needed.
    QString toCsv(const QStringList &physIds, qint64 fromMs) const;

private:
    void prune();

    qint64 m_spanMs;
    int m_maxSamples;
    std::optional<qint64> m_newest;
    QStringList m_order;
    QHash<QString, QList<TrendSample>> m_samples;
};

// Whether a "Sample status" cell vouches for its value: it reports none of
// the warnings (hard, soft, condition, PC AQ, internal). Action bits and
// "[Compress enabled.]" are part of normal sampling.
bool sampleStatusOk(const QString &cell);

// The "Value" cell's value as a tooltip shows it: rounded to six significant
// digits in the user's locale; the empty text when the cell holds no number.
QString roundedValueText(const QString &cell);

} // namespace hx
