/*
 * Keeps a rolling history of sampled values per PhysId. collect passes each channel-table row's
 * value and status to add, which appends to that PhysId's list, caps its length and prunes
 * everything older than the span. The span is measured back from the newest time across all
 * channels. Lists stay sorted by time because add never lets a channel's time go backwards, which
 * samplesSince's binary search relies on; m_order keeps the PhysIds in first-seen order and drops
 * one when its list empties, and toCsv merges the chosen channels into one time-ordered table.
 */
#include "datalogger/core/TrendHistory.h"

#include "datalogger/core/LoadData.h"
#include "document/ConfigDocument.h"
#include "document/Csv.h"
#include "document/NumberText.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace hx {

// Both the span and the sample cap are at least 1, so a zero or negative argument still keeps the
// newest sample.
TrendHistory::TrendHistory(qint64 spanMs, int maxSamplesPerChannel)
    : m_spanMs(qMax<qint64>(spanMs, 1)), m_maxSamples(qMax(maxSamplesPerChannel, 1))
{}

void TrendHistory::add(const QString &physId, qint64 timeMs, double value, bool ok, const QString &status)
{
    QList<TrendSample> &list = m_samples[physId];
    if (list.isEmpty() && !m_order.contains(physId))
        m_order.append(physId);
    // A time earlier than the channel's last sample is raised to it. For example, with a last
    // sample at 1000 ms, a new one at 900 ms is stored at 1000 ms.
    if (!list.isEmpty())
        timeMs = qMax(timeMs, list.last().timeMs);
    list.append(TrendSample {timeMs, value, ok, status});
    // The oldest samples go first: with a cap of 3 and 4 samples, the first one is removed.
    if (list.size() > m_maxSamples)
        list.remove(0, list.size() - m_maxSamples);
    m_newest = m_newest ? qMax(*m_newest, timeMs) : timeMs;
    // Pruning covers every channel, so a channel not sampled lately empties once any channel's
    // newest time moves a full span past it.
    prune();
}

int TrendHistory::collect(const TextTable &channels, int lastRow, qint64 timeMs)
{
    int added = 0;
    // lastRow is clamped to the table's last row. Rows start at 1.
    lastRow = qMin(lastRow, channels.rowCountGrid() - 1);
    for (int r = 1; r <= lastRow; ++r) {
        const QString physId = channels.cell(ChCol::PhysId, r);
        // Id No. 0: the channel holds no sample (not yet, or since a master
        // reset), and its "0" is no measurement.
        if (physId.isEmpty() || channels.cellRef(ChCol::IdNo, r) == QLatin1String("0"))
            continue;
        // Cells that do not parse as numbers are skipped and not counted in the return value.
        const std::optional<double> value = NumberText::toReal(channels.cell(ChCol::Value, r));
        if (!value)
            continue;
        const QString status = channels.cell(ChCol::SampleStatus, r);
        add(physId, timeMs, *value, sampleStatusOk(status), status);
        ++added;
    }
    return added;
}

void TrendHistory::prune()
{
    if (!m_newest)
        return;
    // Samples exactly at newest - span are kept: with newest 10000 and span 5000, a sample at 5000
    // stays.
    const qint64 oldest = *m_newest - m_spanMs;
    for (auto it = m_samples.begin(); it != m_samples.end();) {
        QList<TrendSample> &list = it.value();
        const auto keep =
            std::find_if(list.cbegin(), list.cend(), [oldest](const TrendSample &s) { return s.timeMs >= oldest; });
        list.remove(0, keep - list.cbegin());
        if (list.isEmpty()) {
            m_order.removeAll(it.key());
            it = m_samples.erase(it);
        } else {
            ++it;
        }
    }
}

QStringList TrendHistory::channels() const
{
    return m_order;
}

QList<TrendSample> TrendHistory::samples(const QString &physId) const
{
    return m_samples.value(physId);
}

QList<TrendSample> TrendHistory::samplesSince(const QString &physId, qint64 fromMs) const
{
    const QList<TrendSample> list = m_samples.value(physId);
    // lower_bound finds the first sample at or after fromMs. It needs the list sorted by time,
    // which add keeps.
    const auto from = std::lower_bound(list.cbegin(), list.cend(), fromMs,
                                       [](const TrendSample &s, qint64 t) { return s.timeMs < t; });
    return QList<TrendSample>(from, list.cend());
}

int TrendHistory::sampleCount() const
{
    int n = 0;
    for (const QList<TrendSample> &list : m_samples)
        n += list.size();
    return n;
}

void TrendHistory::clear()
{
    m_samples.clear();
    m_order.clear();
    m_newest.reset();
}

QString TrendHistory::toCsv(const QStringList &physIds, qint64 fromMs) const
{
    struct Line {
        qint64 time;
        int channel;
        TrendSample sample;
    };
    QList<Line> lines;
    for (int c = 0; c < physIds.size(); ++c)
        for (const TrendSample &s : samplesSince(physIds[c], fromMs))
            lines.append(Line {s.timeMs, c, s});
    // Ties in time are ordered by position in physIds.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return a.time < b.time || (a.time == b.time && a.channel < b.channel);
    });
    QString out = QStringLiteral("Time,PhysId,Value,Status\r\n");
    for (const Line &l : lines) {
        // Times are written as ISO text with milliseconds from QDateTime's local time. Values use
        // the shortest round-trip form, which does not depend on the locale.
        out += QDateTime::fromMSecsSinceEpoch(l.time).toString(Qt::ISODateWithMs) + QLatin1Char(',');
        out += Csv::field(physIds[l.channel]) + QLatin1Char(',');
        out += QString::number(l.sample.value, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',');
        out += Csv::field(l.sample.status) + QLatin1String("\r\n");
    }
    return out;
}

bool sampleStatusOk(const QString &cell)
{
    // Built once from the status texts of bits 0 to 3 and 7. A cell containing any of them counts
    // as not OK.
    static const QStringList warnings = [] {
        QStringList texts;
        for (int bit : {0, 1, 2, 3, 7})
            texts.append(decodeStatusWord(qint64(1) << bit));
        return texts;
    }();
    for (const QString &w : warnings)
        if (cell.contains(w))
            return false;
    return true;
}

QString roundedValueText(const QString &cell)
{
    const std::optional<double> value = NumberText::toReal(cell);
    // A cell that does not parse gives an empty string. Otherwise the current locale formats the
    // value with six significant digits.
    if (!value)
        return {};
    return QLocale().toString(*value, 'g', 6);
}

} // namespace hx
