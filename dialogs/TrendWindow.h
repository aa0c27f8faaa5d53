#pragma once

#include "datalogger/core/TrendHistory.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace hx {

class PlatformServices;
class TrendChart;

// Datalogger > Trend: the values Load data and its refresh read, over time,
// for the channel rows selected in the channel table. The window keeps the
// history (the last hour of every channel read, whether the window is shown
// or not); Pause freezes the view while samples keep coming in; the zoom
// shows the last 1, 10 or 60 minutes; the shown data exports to CSV and the
// picture to PNG.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    TrendWindow(const TextTable &channels, PlatformServices &platform, QWidget *parent = nullptr);

    TrendHistory &history() { return m_history; }
    TrendChart *chart() const { return m_chart; }

    // Takes the samples of rows 1 to lastRow of the channel table, read at
    // timeMs (wall clock), and redraws unless paused.
    void collect(int lastRow, qint64 timeMs);

    // The PhysIds of the selected channel rows that have samples, in row order.
    QStringList shownChannels() const;
    // The minutes the view spans: 1, 10 or 60.
    int zoomMinutes() const;
    void setZoomMinutes(int minutes);
    bool paused() const;
    void setPaused(bool paused);

    // Export of the shown data and of the picture; false when cancelled or
    // failed (a failure is reported in an error box).
    bool exportCsv();
    bool exportPicture();

public slots:
    void refresh();

private:
    const TextTable &m_channels;
    PlatformServices &m_platform;
    TrendHistory m_history;
    TrendChart *m_chart;
    QCheckBox *m_pause;
    QComboBox *m_zoom;
    QPushButton *m_csv;
    QPushButton *m_png;
    qint64 m_viewEnd = 0; // the right edge of the view while paused
};

} // namespace hx
