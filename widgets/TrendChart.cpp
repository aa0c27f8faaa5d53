/*
 * Draws a line chart that is laid out anew on every paint. The y range comes from the samples
 * inside [m_from, m_to], widened to round steps. The margins follow from the widths of the value
 * labels and the number of legend rows. Then come the dotted grid with value and local-time
 * labels, each series as a path with dots or red crosses, and the legend. setSeries only stores
 * the data and schedules a repaint.
 */
#include "widgets/TrendChart.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace hx {

namespace {

// Round steps (1, 2, 5 times a power of ten) for about `count` ticks.
double niceStep(double range, int count)
{
    // For example, a range of 37 over 5 ticks gives raw 7.4 and power 1; none of 1, 2 or 5 reaches
    // 7.4, so the step is 10. The caller keeps range above zero, so log10 gets a positive value.
    const double raw = range / qMax(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

qint64 timeStep(qint64 rangeMs)
{
    // The step is the first one that gives at most six whole intervals. For 10 minutes (600000
    // ms), 60 s gives 10 intervals and 120 s gives 5, so ticks fall every 2 minutes.
    for (qint64 s : {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600})
        if (rangeMs / (s * 1000) <= 6)
            return s * 1000;
    // Two-hour steps are used once the range reaches seven hours, where hourly steps would give
    // more than six intervals.
    return 7200 * 1000;
}

} // namespace

TrendChart::TrendChart(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole rect itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendChart::setSeries(const QList<Series> &series, qint64 fromMs, qint64 toMs)
{
    m_series = series;
    m_from = fromMs;
    // Keeping m_to above m_from keeps xOf from dividing by zero.
    m_to = qMax(toMs, fromMs + 1);
    update();
}

QColor TrendChart::lineColour(int i)
{
    static const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0x17, 0xbe, 0xcf),
                                     QColor(0xbc, 0xbd, 0x22), QColor(0x7f, 0x7f, 0x7f)};
    return colours[i % int(std::size(colours))];
}

void TrendChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    const QLocale locale;

    // The value range of the samples in view.
    double lo = 0, hi = 0;
    bool any = false;
    for (const Series &s : m_series)
        for (const TrendSample &x : s.samples) {
            // Only samples inside the time range set the y scale. Lines still pass through the
            // others, but the clip hides them.
            if (x.timeMs < m_from || x.timeMs > m_to)
                continue;
            lo = any ? qMin(lo, x.value) : x.value;
            hi = any ? qMax(hi, x.value) : x.value;
            any = true;
        }
    if (!any) {
        p.setPen(palette().text().color());
        p.drawText(rect(), Qt::AlignCenter,
                   m_series.isEmpty() ? tr("Select channel rows, then Load data from datalogger")
                                      : tr("No samples in this time range"));
        return;
    }
    // A flat series gets room around it, e.g. all values 20: pad = max(1, 1) = 1, so the range is
    // 19 to 21. All zeros give -1 to 1.
    if (hi - lo < 1e-12 * qMax(1.0, std::abs(hi))) {
        const double pad = qMax(1.0, std::abs(hi) * 0.05);
        lo -= pad;
        hi += pad;
    }
    // For 19 to 21, raw is 0.4 and power 0.1, so the step is 0.5; lo and hi are already multiples
    // of it, which gives five labels.
    const double step = niceStep(hi - lo, 5);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;

    // Value labels decide the left margin; the legend takes the top.
    QStringList yLabels;
    int labelWidth = 0;
    // The extra half step keeps rounding errors in v from dropping the top label.
    for (double v = lo; v <= hi + step / 2; v += step) {
        // A value within a millionth of a step of zero prints as 0 rather than a tiny leftover
        // from repeated additions.
        const QString t = locale.toString(std::abs(v) < step / 1e6 ? 0.0 : v, 'g', 6);
        yLabels.append(t);
        labelWidth = qMax(labelWidth, fm.horizontalAdvance(t));
    }
    // The legend puts three series in a row: 1 to 3 series take one row, 4 to 6 take two.
    const int legendRows = 1 + int(m_series.size() - 1) / 3;
    const QRect plot(labelWidth + 14, 10 + legendRows * (fm.height() + 4), width() - labelWidth - 30,
                     height() - 20 - legendRows * (fm.height() + 4) - 2 * fm.height());
    // A plot smaller than 10 px in either direction leaves only the background.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    auto xOf = [&](qint64 t) { return plot.left() + double(t - m_from) * plot.width() / double(m_to - m_from); };
    auto yOf = [&](double v) { return plot.bottom() - (v - lo) * plot.height() / (hi - lo); };

    // Grid and axes.
    const QColor gridColour = palette().mid().color();
    const QColor textColour = palette().text().color();
    p.setPen(QPen(gridColour, 0, Qt::DotLine));
    for (int i = 0; i < yLabels.size(); ++i) {
        const double y = yOf(lo + i * step);
        p.setPen(QPen(gridColour, 0, Qt::DotLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(textColour);
        p.drawText(QRectF(2, y - fm.height() / 2.0, labelWidth + 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   yLabels[i]);
    }
    const qint64 tStep = timeStep(m_to - m_from);
    // Ticks fall on local-time multiples of tStep, using the UTC offset at m_from for the whole
    // range. The +1 puts the first tick after m_from: with one-minute steps and m_from at 10:00:30
    // local time, the first tick is at 10:01:00.
    const qint64 offset = QDateTime::fromMSecsSinceEpoch(m_from).offsetFromUtc() * 1000LL;
    for (qint64 t = ((m_from + offset) / tStep + 1) * tStep - offset; t <= m_to; t += tStep) {
        const double x = xOf(t);
        p.setPen(QPen(gridColour, 0, Qt::DotLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(textColour);
        const QString label = QDateTime::fromMSecsSinceEpoch(t).time().toString(
            tStep < 60000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        p.drawText(QRectF(x - 40, plot.bottom() + 4, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    p.setPen(textColour);
    p.drawRect(plot);

    // Lines, clipped to the plot; marks on samples that are not OK.
    p.save();
    // The clip reaches 4 px past the frame, so marks on the border are not cut in half.
    p.setClipRect(plot.adjusted(-4, -4, 4, 4));
    for (int i = 0; i < m_series.size(); ++i) {
        const Series &s = m_series[i];
        QPainterPath path;
        bool started = false;
        for (const TrendSample &x : s.samples) {
            const QPointF pt(xOf(x.timeMs), yOf(x.value));
            if (started)
                path.lineTo(pt);
            else
                path.moveTo(pt);
            started = true;
        }
        p.setPen(QPen(lineColour(i), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        for (const TrendSample &x : s.samples) {
            if (x.timeMs < m_from - 1 || x.timeMs > m_to)
                continue;
            const QPointF pt(xOf(x.timeMs), yOf(x.value));
            if (x.ok) {
                // Dots are drawn only for a series with fewer than 120 samples in total; red
                // crosses are always drawn.
                if (s.samples.size() < 120) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(lineColour(i));
                    p.drawEllipse(pt, 2.5, 2.5);
                }
            } else {
                p.setPen(QPen(Qt::red, 2));
                p.drawLine(pt + QPointF(-4, -4), pt + QPointF(4, 4));
                p.drawLine(pt + QPointF(-4, 4), pt + QPointF(4, -4));
            }
        }
    }
    p.restore();

    // Legend: a swatch and the PhysId of each line, three to a row.
    const int column = (width() - 20) / 3;
    for (int i = 0; i < m_series.size(); ++i) {
        const int x = 10 + (i % 3) * column;
        const int y = 6 + (i / 3) * (fm.height() + 4);
        p.fillRect(QRect(x, y + fm.height() / 2 - 2, 18, 4), lineColour(i));
        p.setPen(textColour);
        p.drawText(QRect(x + 24, y, column - 28, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(m_series[i].name, Qt::ElideMiddle, column - 28));
    }
    // The mark of a sample that is not OK, explained once, bottom right.
    const QString bad = tr("x  status not OK");
    p.setPen(Qt::red);
    p.drawText(QRect(plot.right() - fm.horizontalAdvance(bad) - 4, height() - fm.height() - 2,
                     fm.horizontalAdvance(bad) + 4, fm.height()),
               Qt::AlignRight, bad);
}

} // namespace hx
