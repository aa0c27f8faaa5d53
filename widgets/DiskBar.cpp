/*
 * Paints the disk's used and free space as one framed bar: the used part is filled from the left
 * in proportion to the total, the rest in the free colour, with both figures and their percentages
 * centred on top. setSpace() stores the two sizes and schedules a repaint, and paintEvent() draws
 * from them alone. When both sizes are 0 the bar keeps the window colour and shows the
 * unknown-memory text instead of figures.
 */
#include "widgets/DiskBar.h"

#include "datalogger/core/MemoryStatus.h"
#include "widgets/PercentText.h"

#include <QPainter>

namespace hx {

namespace {

const QColor kUsedColour(0x9f, 0xbf, 0xe6);
const QColor kFreeColour(0xd6, 0xea, 0xc6);

} // namespace

DiskBar::DiskBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DiskBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DiskBar::setSpace(qint64 usedMbytes, qint64 freeMbytes)
{
    // Negative sizes are clamped to 0, so a total of 0 happens only when both are 0 and the bar
    // then shows the unknown text.
    m_used = qMax<qint64>(0, usedMbytes);
    m_free = qMax<qint64>(0, freeMbytes);
    update();
}

QSize DiskBar::sizeHint() const
{
    return QSize(400, fontMetrics().height() + 8);
}

void DiskBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The rectangle is one pixel smaller on the right and bottom so that the 1-pixel outline drawn
    // with drawRect stays inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const qint64 total = m_used + m_free;
    p.fillRect(r, total > 0 ? kFreeColour : palette().window().color());
    if (total > 0) {
        // The used width is a share of the bar's width, computed in double so large sizes cannot
        // overflow: with a width of 400, 300 used and 100 free give 300 pixels.
        const int usedWidth = int(double(r.width()) * double(m_used) / double(total));
        p.fillRect(QRect(r.left(), r.top(), usedWidth, r.height()), kUsedColour);
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(Qt::black);
    const QString text = total > 0 ? QStringLiteral("Used %1 Mbytes (%2)      Free %3 Mbytes (%4)")
                                         .arg(m_used)
                                         .arg(percentText(m_used, total))
                                         .arg(m_free)
                                         .arg(percentText(m_free, total))
                                   : MemoryText::Unknown;
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace hx
