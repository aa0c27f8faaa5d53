#pragma once

#include "datalogger/core/OperationLog.h"
#include "dialogs/MainWindowDialog.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace hx {

class PlatformServices;

// Datalogger > "Operation log": what was done to which datalogger, newest
// first, filtered to one datalogger or all, exported as CSV or JSON lines.
// It reads the log file each time it is shown or refreshed; the main window
// stays usable beside it.
class OperationLogWindow : public MainWindowDialog {
    Q_OBJECT
public:
    OperationLogWindow(PlatformServices &platform, QString logPath, QWidget *mainWindow = nullptr);

    static inline const QString AllDataloggers = QStringLiteral("All dataloggers");

    // Reads the log again; keeps the chosen datalogger when it is still there.
    void refresh();
    // The entries shown, newest first.
    const QList<OperationLogEntry> &shown() const { return m_shown; }
    // Asks for a file and writes the entries shown: JSON lines for a name
    // ending in ".jsonl" or ".json", CSV otherwise.
    void exportShown();

    QComboBox *DataloggerFilter;
    QTableWidget *LogTable;
    QPushButton *RefreshButton;
    QPushButton *ExportButton;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTable();

    PlatformServices &m_platform;
    QString m_path;
    QList<OperationLogEntry> m_all; // newest first
    QList<OperationLogEntry> m_shown;
};

} // namespace hx
