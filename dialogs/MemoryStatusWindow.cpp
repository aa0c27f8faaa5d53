/*
 * Memory-status window that lays out five label pairs, a disk bar and a sampling-rate chart in a
 * fixed-size grid. On each non-spontaneous show it fills them from one MemoryStatus::compute over
 * the document and platform. The report's error text is kept for errorText and is also passed to
 * the chart as a flag that is true when the text is not empty.
 */
#include "dialogs/MemoryStatusWindow.h"

#include "document/NumberText.h"
#include "widgets/DiskBar.h"
#include "widgets/RateChart.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

namespace hx {

TForm5::TForm5(const DialogContext &context, QWidget *mainWindow)
    : MainWindowDialog(mainWindow), m_doc(context.document), m_platform(context.platform)
{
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
    // Column 0 keeps the fixed texts at least 340 wide; column 1, with the values, takes any extra
    // width.
    grid->setColumnMinimumWidth(0, 340);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (auto [fixed, value] : {std::pair {Label1, Label2}, std::pair {Label3, Label4}}) {
        grid->addWidget(fixed, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->addWidget(diskBar, row++, 0, 1, 2);
    // Empty 6-pixel rows separate the disk group, the estimate group and the channel count.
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
    if (!event->spontaneous())
        FormShow();
}

void TForm5::FormShow()
{
    // Every figure is recomputed on each showing, so nothing carries over between openings except
    // Label8 below.
    const MemoryReport report = MemoryStatus::compute(m_doc, m_platform);
    m_errorText = report.errorText;
    Label2->setText(report.totalSpace);
    Label4->setText(report.freeSpace);
    Label6->setText(report.diskFullTime);
    // Without a value, Label8 keeps what it showed before: the unknown text at first, or the last
    // computed time.
    if (report.timeWithoutPc)
        Label8->setText(*report.timeWithoutPc);
    Label10->setText(report.channelsUsed);
    // The bar takes the used and free megabytes from the same report as the text fields.
    diskBar->setSpace(report.usedMbytes, report.freeMbytes);
    rateChart->setShares(report.shares, !report.errorText.isEmpty());
}

} // namespace hx
