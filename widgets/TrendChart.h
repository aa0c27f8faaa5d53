#pragma once

#include "datalogger/core/TrendHistory.h"

#include <QWidget>

namespace hx {

// A line chart of sampled values over time: one line per channel in its own
// colour, the channel's PhysId in the legend, time on the x axis, values on
// the y axis in the user's locale. Samples whose status is not OK are drawn
// as red crosses on the line.
class TrendChart : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QList<TrendSample> samples;
    };

    explicit TrendChart(QWidget *parent = nullptr);

    // The lines and the time range shown, [fromMs, toMs].
    void setSeries(const QList<Series> &series, qint64 fromMs, qint64 toMs);
    const QList<Series> &series() const { return m_series; }
    qint64 fromMs() const { return m_from; }
    qint64 toMs() const { return m_to; }

    // The colour of the i-th line.
    static QColor lineColour(int i);

    QSize sizeHint() const override { return {720, 400}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Series> m_series;
    qint64 m_from = 0;
    qint64 m_to = 1;
};

} // namespace hx
