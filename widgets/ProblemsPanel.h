#pragma once

#include "datalogger/core/NetworkCheck.h"
#include "datalogger/core/Validation.h"

#include <QDockWidget>
#include <QList>
#include <functional>

class QTableView;
class QTimer;

namespace hx {

class ConfigDocument;
class NetworkDescription;
class ProblemsModel;

// The problems of the configuration at a glance: every problem the table
// checks of "Check configuration" find, not only the first, and where a
// network description is at hand, every PhysId that names no variable on it
// and every Net that is not the route to its variable's net. One line a
// problem: the message, the table, the row and the column.
//
// The list follows the document: every change of either table starts (or
// restarts) a short delay, and the checks run once it ran out, so that
// typing costs nothing but the restart. A double click on a line reports its
// cell through problemActivated().
class ProblemsPanel : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 300;

    ProblemsPanel(ConfigDocument &doc, const NetworkDescription *network, QWidget *parent = nullptr);
    ~ProblemsPanel() override;

    // The problems as listed now.
    const QList<ValidationIssue> &problems() const;
    QTableView *view() const { return m_view; }
    // Is a check waiting for its delay?
    bool refreshPending() const;
    // While held() answers true the tables are not the configuration (an
    // in-cell picker has moved rows down to make room): the list stays as
    // it was, and the change that ends the hold brings the next check.
    void setHeld(std::function<bool()> held);

public slots:
    // Runs the checks now.
    void refresh();

signals:
    void problemActivated(const hx::ValidationIssue &problem);

private:
    void scheduleRefresh();

    ConfigDocument &m_doc;
    const NetworkDescription *m_network;
    NetworkVariables m_variables;
    bool m_variablesRead = false;
    ProblemsModel *m_model;
    QTableView *m_view;
    QTimer *m_delay;
    std::function<bool()> m_held;
};

} // namespace hx
