/*
 * Shows a chart of the values of the channels selected in the channel table over the last 1, 10 or
 * 60 minutes, and exports what it shows as CSV or a PNG picture. Samples arrive through collect,
 * which stores them in m_history and redraws unless the window is hidden or paused. refresh is the
 * one path that picks the channels, cuts each series to the window from..end and hands it to
 * TrendChart. Pausing fixes the window's end at the chart's current right edge, so later samples
 * are stored but not drawn until unpaused. Both exports read back from the chart, so they match
 * the view.
 */
#include "dialogs/TrendWindow.h"

#include "document/ConfigDocument.h"
#include "platform/PlatformServices.h"
#include "widgets/CloseKeys.h"
#include "widgets/TrendChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace hx {

namespace {
const QString CsvFilter = QStringLiteral("CSV file (*.csv)|*.csv|All files (*.*)|*.*");
const QString PngFilter = QStringLiteral("PNG picture (*.png)|*.png|All files (*.*)|*.*");
} // namespace

TrendWindow::TrendWindow(const TextTable &channels, PlatformServices &platform, QWidget *parent)
    : QWidget(parent, Qt::Window), m_channels(channels), m_platform(platform)
{
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(QStringLiteral("Trend"));
    m_chart = new TrendChart(this);
    m_chart->setObjectName(QStringLiteral("TrendChart"));
    m_pause = new QCheckBox(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("TrendPause"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("TrendZoom"));
    for (int minutes : {1, 10, 60})
        m_zoom->addItem(minutes == 1 ? QStringLiteral("Last minute") : QStringLiteral("Last %1 minutes").arg(minutes),
                        minutes);
    // Index 1 is the 10-minute view; each item's data is its minutes, which zoomMinutes and
    // setZoomMinutes read and search.
    m_zoom->setCurrentIndex(1);
    m_csv = new QPushButton(QStringLiteral("Export CSV..."), this);
    m_csv->setObjectName(QStringLiteral("TrendExportCsv"));
    m_png = new QPushButton(QStringLiteral("Export picture..."), this);
    m_png->setObjectName(QStringLiteral("TrendExportPicture"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Show:"), this));
    bar->addWidget(m_zoom);
    bar->addWidget(m_pause);
    bar->addStretch();
    bar->addWidget(m_csv);
    bar->addWidget(m_png);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_chart, 1);
    resize(800, 480);
    closeWithKeyboard(this);

    connect(m_pause, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_viewEnd = m_chart->toMs();
        refresh();
    });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &TrendWindow::refresh);
    connect(m_csv, &QPushButton::clicked, this, &TrendWindow::exportCsv);
    connect(m_png, &QPushButton::clicked, this, &TrendWindow::exportPicture);
    connect(&channels, &TextTable::selectionChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    refresh();
}

void TrendWindow::collect(int lastRow, qint64 timeMs)
{
    // Stored even when hidden or paused, so unpausing or showing the window draws the samples
    // collected meanwhile.
    m_history.collect(m_channels, lastRow, timeMs);
    if (isVisible() && !paused())
        refresh();
}

QStringList TrendWindow::shownChannels() const
{
    const QRect sel = m_channels.selection();
    QStringList ids;
    // Row 0 is never read; rows past the grid's row count are skipped even when the selection
    // reaches them.
    for (int r = qMax(1, sel.top()); r <= sel.bottom() && r < m_channels.rowCountGrid(); ++r) {
        const QString id = m_channels.cell(ChCol::PhysId, r);
        // Empty ids, ids repeated in the selection and channels with no samples yet get no series.
        if (!id.isEmpty() && !ids.contains(id) && !m_history.samples(id).isEmpty())
            ids.append(id);
    }
    return ids;
}

int TrendWindow::zoomMinutes() const
{
    return m_zoom->currentData().toInt();
}

void TrendWindow::setZoomMinutes(int minutes)
{
    const int i = m_zoom->findData(minutes);
    if (i >= 0)
        m_zoom->setCurrentIndex(i);
}

bool TrendWindow::paused() const
{
    return m_pause->isChecked();
}

void TrendWindow::setPaused(bool paused)
{
    m_pause->setChecked(paused);
}

void TrendWindow::refresh()
{
    // For example 10 minutes gives 600000 ms; with the newest sample at 1000000 ms the view is
    // 400000..1000000.
    const qint64 span = qint64(zoomMinutes()) * 60 * 1000;
    // With no samples at all the window ends at the current time.
    qint64 end = paused() ? m_viewEnd : m_history.newestMs().value_or(QDateTime::currentMSecsSinceEpoch());
    const qint64 from = end - span;
    QList<TrendChart::Series> series;
    for (const QString &id : shownChannels()) {
        QList<TrendSample> samples = m_history.samplesSince(id, from);
        // Needed while paused: samples collected after the pause are newer than end and must not
        // be drawn.
        while (!samples.isEmpty() && samples.last().timeMs > end)
            samples.removeLast();
        series.append({id, samples});
    }
    m_chart->setSeries(series, from, end);
}

bool TrendWindow::exportCsv()
{
    const QString path = m_platform.saveFileName(QStringLiteral("Export trend data"), CsvFilter);
    if (path.isEmpty())
        return false;
    QStringList ids;
    for (const TrendChart::Series &s : m_chart->series())
        ids.append(s.name);
    // Only what the chart shows: its channels from the left edge of the view.
    TrendHistory shown;
    for (const TrendChart::Series &s : m_chart->series())
        for (const TrendSample &x : s.samples)
            shown.add(s.name, x.timeMs, x.value, x.ok, x.status);
    // QSaveFile writes aside and replaces the target only on commit, so a failed export leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(shown.toCsv(ids, m_chart->fromMs()).toUtf8());
        if (file.commit())
            return true;
    }
    // Reached when open or commit fails; a dialog cancelled with an empty path returns false
    // without a message.
    m_platform.error(QStringLiteral("Export trend data - Error - ") + file.errorString());
    return false;
}

bool TrendWindow::exportPicture()
{
    const QString path = m_platform.saveFileName(QStringLiteral("Export trend picture"), PngFilter);
    if (path.isEmpty())
        return false;
    // The picture is the chart widget as drawn now, at its current size.
    const QImage image = m_chart->grab().toImage();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
        return true;
    m_platform.error(QStringLiteral("Export trend picture - Error - ") + file.errorString());
    return false;
}

} // namespace hx
