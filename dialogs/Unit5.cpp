/*
 * Draws the Memory status dialog: a grid of fixed labels and their values, a bar of used and free
 * disk space, and a pie of each filter's share of the sampling rate. FormCreate builds and lays
 * out every widget once. Each show the program asks for calls FormShow, which gets a fresh
 * MemoryReport from MemoryStatus::compute for the main window's document and platform. FormShow
 * then hands the report's strings to the value labels, its megabyte counts to DiskBar and its
 * shares to RateChart. Both painters keep only the last values given and paint from them.
 */
#include "dialogs/Unit5.h"

#include "app/Unit1.h"
#include "document/NumberText.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

namespace hx {

namespace {

// Colours of the chart's slices, in turn.
const QColor kSliceColours[] = {
    QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f), QColor(0xe1, 0x57, 0x59),
    QColor(0x76, 0xb7, 0xb2), QColor(0xed, 0xc9, 0x48), QColor(0xb0, 0x7a, 0xa1), QColor(0x9c, 0x75, 0x5f),
};
// Number of entries in kSliceColours. Share i uses colour i modulo this count, so the colours
// repeat from the ninth share on.
constexpr int kColourCount = int(sizeof kSliceColours / sizeof kSliceColours[0]);

// Fill of the used part of the disk bar; the free colour below fills the rest.
const QColor kUsedColour(0x9f, 0xbf, 0xe6);
const QColor kFreeColour(0xd6, 0xea, 0xc6);

QString percent(double part, double whole)
{
    // A whole of zero or less gives 0 instead of dividing. For example, part 25 of whole 200 gives
    // 12.5, shown to one decimal and followed by " %".
    return NumberText::fixed(whole > 0 ? 100.0 * part / whole : 0.0, 1) + QStringLiteral(" %");
}

} // namespace

// DiskBar ------------------------------------------------------------------

DiskBar::DiskBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DiskBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DiskBar::setSpace(qint64 usedMbytes, qint64 freeMbytes)
{
    // Negative counts are clamped to zero, so the total and the used width never go negative.
    m_used = qMax<qint64>(0, usedMbytes);
    m_free = qMax<qint64>(0, freeMbytes);
    update();
}

QSize DiskBar::sizeHint() const
{
    // One text line tall plus 8 pixels of padding. The width is only a hint, since the bar expands
    // sideways.
    return QSize(400, fontMetrics().height() + 8);
}

void DiskBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shrunk by one pixel on the right and bottom so that drawRect's outline stays inside the
    // widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const qint64 total = m_used + m_free;
    // When both counts are zero, the bar shows only the window colour with the unknown text on it.
    p.fillRect(r, total > 0 ? kFreeColour : palette().window().color());
    if (total > 0) {
        // The used width is proportional and truncated: with r 400 wide and 300 used of 1200 in
        // all, it is 100 pixels.
        const int usedWidth = int(double(r.width()) * double(m_used) / double(total));
        p.fillRect(QRect(r.left(), r.top(), usedWidth, r.height()), kUsedColour);
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(Qt::black);
    const QString text = total > 0
        ? QStringLiteral("Used %1 Mbytes (%2)      Free %3 Mbytes (%4)")
              .arg(m_used).arg(percent(m_used, total)).arg(m_free).arg(percent(m_free, total))
        : MemoryText::Unknown;
    p.drawText(r, Qt::AlignCenter, text);
}

// RateChart ----------------------------------------------------------------

RateChart::RateChart(QWidget *parent)
    : QWidget(parent)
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
    // Room for five legend lines, each one text line plus 2 pixels, plus a 10-pixel margin.
    return QSize(400, 5 * (fontMetrics().height() + 2) + 10);
}

QString RateChart::legendText(const MemoryReport::Share &share, double totalPerHour)
{
    const QString name = share.filter.isEmpty() ? QStringLiteral("(no filter)") : share.filter;
    const double rate = share.samplesPerHour;
    // Rates of 100 or more per hour show no decimals and smaller ones show two; 720 shows no
    // decimals, 3.5 shows two.
    const QString perHour = NumberText::fixed(rate, rate >= 100 ? 0 : 2);
    return QStringLiteral("%1: %2 (%3 channel%4, %5 samples/h)")
        .arg(name, percent(rate, totalPerHour))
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
    // With nothing to draw, the unknown flag decides whether the unknown text or the
    // no-active-channel text is shown.
    if (m_shares.isEmpty()) {
        p.drawText(r, Qt::AlignCenter,
                   m_unknown ? QStringLiteral("Sampling rate: ") + MemoryText::Unknown
                             : QStringLiteral("No active channel: nothing is sampled."));
        return;
    }

    // The sum of all rates is the denominator of every slice angle and every legend percentage.
    double total = 0;
    for (const auto &s : m_shares)
        total += s.samplesPerHour;

    // The pie on the left.
    const int diameter = r.height() - 8;
    const QRectF pie(r.left() + 4, r.top() + 4, diameter, diameter);
    // Qt angles are in sixteenths of a degree, so 5760 is a full circle. The first slice starts at
    // 90*16, twelve o'clock, and negative spans run clockwise.
    int start = 90 * 16;
    for (int i = 0; i < m_shares.size(); ++i) {
        // For example, a share of 1 in a total of 4 gives -1440, a clockwise quarter.
        int span = int(std::lround(-5760.0 * m_shares[i].samplesPerHour / total));
        // Rounding could leave a gap or an overlap, so the last span is whatever is left of the
        // circle. With three shares of -1920, start is -2400 after two slices, so the last span is
        // -(5760-3840) = -1920.
        if (i == m_shares.size() - 1) // the last slice closes the circle
            span = -(5760 - (90 * 16 - start));
        p.setBrush(kSliceColours[i % kColourCount]);
        // A thin pen in the window colour separates neighbouring slices.
        p.setPen(QPen(palette().color(QPalette::Window), 1));
        // A lone share fills the whole circle, so it is drawn as an ellipse rather than as a pie.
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
    // The number of legend lines that fit in the height, never fewer than one.
    const int rows = qMax(1, (r.height() - 4) / line);
    const int left = int(pie.right()) + 16;
    // A second column is used only when there are more shares than lines; shares beyond two
    // columns are summed up in the last place.
    const int columns = m_shares.size() > rows ? 2 : 1;
    const int columnWidth = (r.right() - left) / columns;
    const int places = rows * columns;
    for (int i = 0; i < m_shares.size() && i < places; ++i) {
        // The legend fills column by column: share i goes in column i / rows, at line i % rows.
        const int x = left + (i / rows) * columnWidth;
        const int y = r.top() + 4 + (i % rows) * line;
        QString text = legendText(m_shares[i], total);
        // When shares outnumber places, the last place counts the unlisted shares, itself
        // included. With 20 places and 25 shares it reads "... and 6 more filters" and has no
        // swatch.
        if (i == places - 1 && m_shares.size() > places) {
            text = QStringLiteral("... and %1 more filters").arg(m_shares.size() - places + 1);
        } else {
            // A 10-pixel colour swatch, centred vertically in its line.
            p.fillRect(QRect(x, y + (line - 10) / 2, 10, 10), kSliceColours[i % kColourCount]);
        }
        p.setPen(palette().color(QPalette::WindowText));
        // The text sits to the right of the swatch and is elided to fit the rest of the column.
        p.drawText(QRect(x + 14, y, columnWidth - 18, line), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(text, Qt::ElideRight, columnWidth - 18));
    }
}

// TForm5 -------------------------------------------------------------------

TForm5::TForm5(TForm1 *mainWindow)
    : MainWindowDialog(mainWindow)
    , m_main(mainWindow)
{
    // Only the widgets are built here; their figures are filled in when the dialog is shown.
    FormCreate();
}

void TForm5::FormCreate()
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Memory status"));
    // System menu only: no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Total space on disk: "));
    Label2 = label("Label2", MemoryText::Unknown);
    Label3 = label("Label3", QStringLiteral("Free space  on disk: "));
    Label4 = label("Label4", MemoryText::Unknown);
    Label5 = label("Label5", QStringLiteral("Worst case time until disk full: "));
    Label6 = label("Label6", MemoryText::Unknown);
    Label7 = label("Label7", QStringLiteral("Time without PC before earliest data overwritten"));
    Label8 = label("Label8", MemoryText::Unknown);
    Label9 = label("Label9", QStringLiteral("Number of channels used in controller"));
    Label10 = label("Label10", MemoryText::Unknown);
    diskBar = new DiskBar(this);
    rateChart = new RateChart(this);

    // The disk figures with their bar, the estimates with the chart of the
    // sampling rate, then the channel count.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 12, 24, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 340);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Each pair takes one row, with the fixed text in column 0 and its value in column 1. The bar
    // and the chart span both columns.
    for (auto [fixed, value] : {std::pair {Label1, Label2}, std::pair {Label3, Label4}}) {
        grid->addWidget(fixed, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->addWidget(diskBar, row++, 0, 1, 2);
    // Spacer rows 6 pixels high separate the disk, estimate and channel groups.
    grid->setRowMinimumHeight(row++, 6);
    for (auto [fixed, value] : {std::pair {Label5, Label6}, std::pair {Label7, Label8}}) {
        grid->addWidget(fixed, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->addWidget(rateChart, row++, 0, 1, 2);
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(Label9, row, 0);
    grid->addWidget(Label10, row++, 1);

    // 603 wide as designed; the bar and the chart make it taller than 140.
    setFixedSize(603, qMax(140, grid->sizeHint().height()));
    move(311, 256);
}

void TForm5::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    // Only a show the program asks for works the figures out again. A spontaneous show from the
    // window system keeps the figures already shown.
    if (!event->spontaneous())
        FormShow();
}

void TForm5::FormShow()
{
    const MemoryReport report = MemoryStatus::compute(m_main->document(), m_main->platform());
    m_errorText = report.errorText;
    Label2->setText(report.totalSpace);
    Label4->setText(report.freeSpace);
    Label6->setText(report.diskFullTime);
    // When the report has no time without the PC, Label8 keeps its earlier text, which at first is
    // the unknown text.
    if (report.timeWithoutPc)
        Label8->setText(*report.timeWithoutPc);
    Label10->setText(report.channelsUsed);
    diskBar->setSpace(report.usedMbytes, report.freeMbytes);
    // A non-empty error text marks the rate as unknown, so an empty share list shows the unknown
    // text instead of "no active channel".
    rateChart->setShares(report.shares, !report.errorText.isEmpty());
}

} // namespace hx
