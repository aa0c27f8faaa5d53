/*
 * Browses an operation log file. Each non-spontaneous show and each Refresh read every entry from
 * the file at m_path into m_all, newest first, and rebuild the datalogger filter from the names
 * found. fillTable copies the entries that pass the filter into m_shown and fills the table from
 * them. Export writes m_shown in oldest-first order, as CSV or as JSON lines.
 */
#include "dialogs/OperationLogWindow.h"

#include "platform/PlatformServices.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace hx {

namespace {
const QString kTitle = QStringLiteral("Operation log");
const QString kExportFilter = QStringLiteral("CSV (*.csv)|*.csv|JSON lines (*.jsonl)|*.jsonl|All files (*.*)|*.*");

// An object with channel 4 and outcome "written" gives "4: written". One with row 2 and outcome
// "failed" but no channel gives "row 2: failed", and channel wins when both are present. Any other
// value, such as the number 5, is shown as the one-element array [5].
QString channelsText(const QJsonArray &channels)
{
    // One "channel: outcome" per channel, "row n: outcome" for a row that
    // got no channel; anything else as compact JSON.
    QStringList parts;
    for (const QJsonValue &v : channels) {
        const QJsonObject o = v.toObject();
        const QString outcome = o.value(QStringLiteral("outcome")).toString();
        if (o.contains(QStringLiteral("channel")) && o.contains(QStringLiteral("outcome")))
            parts.append(o.value(QStringLiteral("channel")).toVariant().toString() + QStringLiteral(": ") + outcome);
        else if (o.contains(QStringLiteral("row")) && o.contains(QStringLiteral("outcome")))
            parts.append(QStringLiteral("row ") + o.value(QStringLiteral("row")).toVariant().toString()
                         + QStringLiteral(": ") + outcome);
        else
            parts.append(QString::fromUtf8(QJsonDocument(QJsonArray {v}).toJson(QJsonDocument::Compact)));
    }
    return parts.join(QStringLiteral("; "));
}
} // namespace

OperationLogWindow::OperationLogWindow(PlatformServices &platform, QString logPath, QWidget *mainWindow)
    : MainWindowDialog(mainWindow), m_platform(platform), m_path(std::move(logPath))
{
    setObjectName(QStringLiteral("OperationLogWindow"));
    setWindowTitle(kTitle);
    resize(860, 420);

    auto *filterLabel = new QLabel(QStringLiteral("Datalogger:"), this);
    DataloggerFilter = new QComboBox(this);
    DataloggerFilter->setObjectName(QStringLiteral("DataloggerFilter"));
    DataloggerFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    RefreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    auto *top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(DataloggerFilter);
    top->addStretch();
    top->addWidget(RefreshButton);

    LogTable = new QTableWidget(0, 5, this);
    LogTable->setObjectName(QStringLiteral("LogTable"));
    LogTable->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Datalogger"),
                                         QStringLiteral("Operation"), QStringLiteral("Outcome"),
                                         QStringLiteral("Channels")});
    LogTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogTable->verticalHeader()->hide();
    LogTable->horizontalHeader()->setStretchLastSection(true);
    LogTable->setWordWrap(false);

    ExportButton = new QPushButton(QStringLiteral("Export..."), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ExportButton);
    bottom->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LogTable);
    layout->addLayout(bottom);

    // Changing the filter refills from m_all without reading the file again.
    connect(DataloggerFilter, &QComboBox::currentIndexChanged, this, [this] { fillTable(); });
    connect(RefreshButton, &QPushButton::clicked, this, &OperationLogWindow::refresh);
    connect(ExportButton, &QPushButton::clicked, this, &OperationLogWindow::exportShown);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

void OperationLogWindow::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void OperationLogWindow::refresh()
{
    // Sort trace: entries read as A at t1, then B and C both at t2, are reversed to C, B, A and
    // stable-sorted on descending time, staying C, B, A. Among equal times, the entry read later
    // therefore comes first.
    m_all = OperationLog(m_path).entries();
    // Newest first; entries of one time keep the order they were written in.
    std::reverse(m_all.begin(), m_all.end());
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const OperationLogEntry &a, const OperationLogEntry &b) { return a.time > b.time; });

    // Distinct names are collected in a linear scan and sorted alphabetically; they follow the
    // fixed first item for all dataloggers.
    QStringList dataloggers;
    for (const OperationLogEntry &e : m_all)
        if (!dataloggers.contains(e.datalogger))
            dataloggers.append(e.datalogger);
    dataloggers.sort();
    // Index 0 is the all-dataloggers item, so only a real choice is remembered, by its text.
    const QString chosen = DataloggerFilter->currentIndex() > 0 ? DataloggerFilter->currentText() : QString();
    {
        // Signals are blocked while the list is rebuilt, so that clear and re-selection do not
        // each run fillTable; the single call follows. A chosen name no longer in the log gives
        // findText -1, which qMax turns into index 0.
        const QSignalBlocker block(DataloggerFilter);
        DataloggerFilter->clear();
        DataloggerFilter->addItem(AllDataloggers);
        DataloggerFilter->addItems(dataloggers);
        const int at = chosen.isEmpty() ? 0 : DataloggerFilter->findText(chosen, Qt::MatchExactly);
        DataloggerFilter->setCurrentIndex(qMax(at, 0));
    }
    fillTable();
}

void OperationLogWindow::fillTable()
{
    // An index of 0, or -1 for an empty box, shows every entry.
    const bool all = DataloggerFilter->currentIndex() <= 0;
    const QString datalogger = DataloggerFilter->currentText();
    m_shown.clear();
    for (const OperationLogEntry &e : m_all)
        if (all || e.datalogger == datalogger)
            m_shown.append(e);

    LogTable->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const OperationLogEntry &e = m_shown[r];
        const QString cells[] = {e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.datalogger,
                                 e.operation, e.outcome, channelsText(e.channels)};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The cell shows local time to the second; the tooltip keeps the entry's own time
            // text.
            if (c == 0)
                item->setToolTip(e.timeText());
            LogTable->setItem(r, c, item);
        }
    }
    LogTable->resizeColumnsToContents();
}

void OperationLogWindow::exportShown()
{
    const QString path = m_platform.saveFileName(QStringLiteral("Export operation log"), kExportFilter);
    if (path.isEmpty())
        return;
    // The format follows the typed suffix, case-insensitively: jsonl or json give JSON lines, and
    // anything else gives CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jsonLines = suffix == QLatin1String("jsonl") || suffix == QLatin1String("json");
    // An existing file is replaced only after a Yes; any other answer ends the export.
    if (QFileInfo::exists(path)
        && m_platform.warningYesNo(QDir::toNativeSeparators(path) + QStringLiteral(" already exists. Replace it?"))
            != Answer::Yes)
        return;
    // Oldest first in the file, as the log itself.
    QList<OperationLogEntry> entries(m_shown.crbegin(), m_shown.crend());
    // QSaveFile replaces the target only on a successful commit; a failed open or commit reports
    // the file's error text with the native path.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(jsonLines ? OperationLog::toJsonLines(entries) : OperationLog::toCsv(entries));
        if (file.commit())
            return;
    }
    m_platform.error(kTitle + QStringLiteral(" - Error - ") + QDir::toNativeSeparators(path) + QStringLiteral(" - ")
                     + file.errorString());
}

} // namespace hx
