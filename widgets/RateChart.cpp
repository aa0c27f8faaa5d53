/*
 * Draws how the sampling rate is shared among filters: a pie on the left with one slice for each
 * share, and a legend beside it. setShares() stores the shares and the unknown flag and schedules
 * a repaint; paintEvent() draws only from them. With no shares, a single line of text says whether
 * the rate is unknown or nothing is sampled.
 */
#include "widgets/RateChart.h"

#include "widgets/PercentText.h"

#include <QPainter>

#include <cmath>

namespace hx {

namespace {

// Colours of the chart's slices, in turn.
const QColor kSliceColours[] = {
    QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f), QColor(0xe1, 0x57, 0x59),
    QColor(0x76, 0xb7, 0xb2), QColor(0xed, 0xc9, 0x48), QColor(0xb0, 0x7a, 0xa1), QColor(0x9c, 0x75, 0x5f),
};
// Slice and legend colours repeat after this many shares, by index modulo the count.
constexpr int kColourCount = int(sizeof kSliceColours / sizeof kSliceColours[0]);

} // namespace

RateChart::RateChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RateChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RateChart::setShares(const QList<MemoryReport::Share> &shares, bool unknown)
{
    m_shares = shares;
    m_unknown = unknown;
    update();
}

QSize RateChart::sizeHint() const
{
    // Tall enough for five legend lines of font height plus 2, with 10 pixels of margin.
    return QSize(400, 5 * (fontMetrics().height() + 2) + 10);
}

QString RateChart::legendText(const MemoryReport::Share &share, double totalPerHour)
{
    // An empty filter name is shown as "(no filter)".
    const QString name = share.filter.isEmpty() ? QStringLiteral("(no filter)") : share.filter;
    const double rate = share.samplesPerHour;
    // Rates of 100 or more are shown with no decimals and lower rates with two, in the user's
    // locale; "s" is added for any channel count other than 1, including 0.
    const QString perHour = NumberText::fixed(rate, rate >= 100 ? 0 : 2);
    return QStringLiteral("%1: %2 (%3 channel%4, %5 samples/h)")
        .arg(name, percentText(rate, totalPerHour))
        .arg(share.channels)
        .arg(share.channels == 1 ? QString() : QStringLiteral("s"))
        .arg(perHour);
}

void RateChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::WindowText));
    if (m_shares.isEmpty()) {
        p.drawText(r, Qt::AlignCenter,
                   m_unknown ? QStringLiteral("Sampling rate: ") + MemoryText::Unknown
                             : QStringLiteral("No active channel: nothing is sampled."));
        return;
    }

    // Slice sizes and legend percentages both use this sum of all shares.
    double total = 0;
    for (const auto &s : m_shares)
        total += s.samplesPerHour;

    // The pie on the left.
    const int diameter = r.height() - 8;
    const QRectF pie(r.left() + 4, r.top() + 4, diameter, diameter);
    // Angles are in sixteenths of a degree: 90 * 16 starts at the top, and negative spans run
    // clockwise, 5760 being a full turn.
    int start = 90 * 16;
    for (int i = 0; i < m_shares.size(); ++i) {
        int span = int(std::lround(-5760.0 * m_shares[i].samplesPerHour / total));
        // Rounded spans could leave a gap or overlap, so the last one is whatever remains of the
        // turn: with shares 1 and 3, the first span is -1440 and the last -(5760 - 1440), that is
        // -4320.
        if (i == m_shares.size() - 1) // the last slice closes the circle
            span = -(5760 - (90 * 16 - start));
        p.setBrush(kSliceColours[i % kColourCount]);
        p.setPen(QPen(palette().color(QPalette::Window), 1));
        // A single share is drawn as a full circle rather than as a slice.
        if (m_shares.size() == 1)
            p.drawEllipse(pie);
        else
            p.drawPie(pie, start, span);
        start += span;
    }

    // The legend: two columns beside it; what does not fit is counted.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height() + 2;
    // As many legend lines as fit in the height, and at least one.
    const int rows = qMax(1, (r.height() - 4) / line);
    const int left = int(pie.right()) + 16;
    // A second column is used only when there are more shares than lines; shares that still do not
    // fit are summed up in the last place.
    const int columns = m_shares.size() > rows ? 2 : 1;
    const int columnWidth = (r.right() - left) / columns;
    const int places = rows * columns;
    for (int i = 0; i < m_shares.size() && i < places; ++i) {
        const int x = left + (i / rows) * columnWidth;
        const int y = r.top() + 4 + (i % rows) * line;
        QString text = legendText(m_shares[i], total);
        if (i == places - 1 && m_shares.size() > places) {
            // The last place stands for itself and every share after it: with 10 places and 13
            // shares it reads "... and 4 more filters" and gets no colour box.
            text = QStringLiteral("... and %1 more filters").arg(m_shares.size() - places + 1);
        } else {
            p.fillRect(QRect(x, y + (line - 10) / 2, 10, 10), kSliceColours[i % kColourCount]);
        }
        p.setPen(palette().color(QPalette::WindowText));
        // Text that is too long is cut with an ellipsis to fit its column, beside the 10-pixel
        // colour box.
        p.drawText(QRect(x + 14, y, columnWidth - 18, line), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(text, Qt::ElideRight, columnWidth - 18));
    }
}

} // namespace hx
