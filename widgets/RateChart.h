#pragma once

#include "datalogger/core/MemoryStatus.h"

#include <QWidget>

namespace hx {

// Each active filter's share of the sampling rate: a pie with its legend.
class RateChart : public QWidget {
    Q_OBJECT
public:
    explicit RateChart(QWidget *parent = nullptr);

    // unknown: the rate could not be worked out (a Sample Time is not a number).
    void setShares(const QList<MemoryReport::Share> &shares, bool unknown);
    const QList<MemoryReport::Share> &shares() const { return m_shares; }

    // The legend line of one share, as painted.
    static QString legendText(const MemoryReport::Share &share, double totalPerHour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<MemoryReport::Share> m_shares;
    bool m_unknown = false;
};

} // namespace hx
