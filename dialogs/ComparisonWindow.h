#pragma once

#include "datalogger/core/StoreOutcome.h"
#include "datalogger/core/StorePlan.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace hx {

class PlatformServices;

// What a store would do to the selected datalogger, or what the last store
// did, one line per channel-table row and per channel of note: row,
// channel, action, details. Not modal: the user keeps it open beside the
// tables, stores from it and sees the store's outcome in it.
class ComparisonWindow : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString row;
        QString channel;
        QString action;
        QString details;
        bool change = true; // shown with "Changes only"
    };

    ComparisonWindow(PlatformServices &platform, QWidget *mainWindow);

    void showPlan(const QString &datalogger, const StorePlan &plan);
    void showOutcome(const QString &datalogger, const StoreOutcome &outcome, bool complete);

    static QList<Line> planLines(const StorePlan &plan);
    static QList<Line> outcomeLines(const StoreOutcome &outcome);
    // The lines as CSV: a title line, then one line each, fields quoted
    // where they need it.
    static QString csv(const QList<Line> &lines);

    QLabel *heading;
    QTableWidget *table;
    QCheckBox *changesOnly;
    QPushButton *storeButton;
    QPushButton *exportButton;

    // Asks for a file and writes the lines shown (all of them) as CSV.
    void exportCsv();

signals:
    // "Store...": the main window runs its store command.
    void storeRequested();

private:
    void setLines(const QString &title, const QList<Line> &lines);
    void fill();

    PlatformServices &m_platform;
    QList<Line> m_lines;
};

} // namespace hx
