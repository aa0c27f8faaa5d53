#pragma once

#include "datalogger/core/MemoryStatus.h"
#include "dialogs/MainWindowDialog.h"

#include <QWidget>

class QLabel;

namespace hx {

class TForm1;

// The used and free space of the disk as one horizontal bar.
class DiskBar : public QWidget {
    Q_OBJECT
public:
    explicit DiskBar(QWidget *parent = nullptr);

    // In units of 1,024,000 bytes; both 0 when the disk could not be read.
    void setSpace(qint64 usedMbytes, qint64 freeMbytes);
    qint64 usedMbytes() const { return m_used; }
    qint64 freeMbytes() const { return m_free; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_used = 0;
    qint64 m_free = 0;
};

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

// Memory status: the disk the program runs on, how long the configured
// sampling takes to fill it, how long the datalogger runs without the PC and
// how many channels are used. Worked out again each time it is shown.
class TForm5 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm5(TForm1 *mainWindow);

    // Fixed labels Label1, Label3, Label5, Label7, Label9; their values in
    // Label2, Label4, Label6, Label8, Label10.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    DiskBar *diskBar;
    RateChart *rateChart;

    // "" or "PresetStrError" after the last showing.
    QString errorText() const { return m_errorText; }

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    TForm1 *m_main;
    QString m_errorText;
};

} // namespace hx
