// The status bar, which tells the state the window works in (the selected
// datalogger, the device server backend, the datalogger's program, the
// refresh of Load data, unsaved changes), and the operation log with its
// window under Datalogger > "Operation log".
#include "app/MainWindow.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/StoreDriver.h"
#include "dialogs/MasterResetDialog.h"
#include "dialogs/OperationLogWindow.h"
#include "dialogs/SelectionDialog.h"
#include "document/ConfigDocument.h"
#include "widgets/WidgetProgressPanel.h"

#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

namespace hx {

// Five permanent labels with stretch factors 2, 1, 2, 1 and 0, so the datalogger and refresh texts
// get the most width. The labels' text can be selected by mouse for copying.
void TForm1::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto label = [&](QLabel *&l, const char *name, int stretch) {
        l = new QLabel(bar);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bar->addPermanentWidget(l, stretch);
    };
    label(StatusDatalogger, "StatusDatalogger", 2);
    label(StatusProgram, "StatusProgram", 1);
    label(StatusRefresh, "StatusRefresh", 2);
    label(StatusServer, "StatusServer", 1);
    label(StatusModified, "StatusModified", 0);

    Datalogger1->addSeparator();
    Operationlog1 = Datalogger1->addAction(QStringLiteral("Operation log"));
    Operationlog1->setObjectName(QStringLiteral("Operationlog1"));
    connect(Operationlog1, &QAction::triggered, this, &TForm1::Operationlog1Click);

    // Saved state drives both the title's "[*]" marker and the "Modified" label. Both are set once
    // at the end for the document as it is now.
    connect(&m_doc, &ConfigDocument::savedChanged, this, [this](bool saved) {
        setWindowModified(!saved);
        updateStatusBar();
    });
    connect(&m_doc, &ConfigDocument::titleChanged, this, &TForm1::updateStatusBar);
    setWindowModified(!m_doc.saved());
    updateStatusBar();
}

// The dialog connections are only made when the dialogs exist. Each completed operation rereads
// the program status before the bar is redrawn.
void TForm1::connectStatusSources()
{
    if (m_form4) {
        connect(m_form4, &TForm4::operationEnded, this,
                [this](const QString &operation, const QString &datalogger, const QString &outcome) {
                    logOperation(operation, datalogger, outcome);
                    if (outcome == LogOutcome::Complete)
                        readProgramStatus();
                    updateStatusBar();
                });
        // Cancel can give the capacity of the selected datalogger back.
        connect(m_form4, &MainWindowDialog::closed, this, &TForm1::updateStatusBar);
    }
    if (m_form6)
        connect(m_form6, &TForm6::masterResetEnded, this, [this](const QString &datalogger, bool complete) {
            // A reset that did not complete is logged as NotComplete. The program status is reread
            // either way.
            logOperation(Caption::MasterReset, datalogger, complete ? LogOutcome::Complete : LogOutcome::NotComplete);
            readProgramStatus();
            updateStatusBar();
        });
}

void TForm1::showTitle(const QString &title)
{
    // "[*]" is where the modified marker shows; a "[*]" of the title's own
    // is doubled so that it shows as it is.
    QString text = title;
    // Example: the title "A[*]B" becomes "A[*][*]B[*]". The doubled pair shows as "[*]", and the
    // last one is the modified marker.
    text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(text + QStringLiteral("[*]"));
}

void TForm1::setDeviceServerText(const QString &text)
{
    m_serverText = text;
    updateStatusBar();
}

void TForm1::setOperationLogPath(const QString &path)
{
    // An empty path turns the operation log off, so logOperation records nothing and
    // Operationlog1Click reports that no file is set.
    if (path.isEmpty()) {
        m_log.reset();
        return;
    }
    m_log = std::make_unique<OperationLog>(path);
    // Each write failure is reported with the log's path; operations carry on regardless.
    m_log->setFailureHandler([this](const QString &reason) {
        m_platform.error(
            QStringLiteral("The operation log cannot be written: ") + QDir::toNativeSeparators(m_log->path())
            + QStringLiteral(" - ") + reason
            + QStringLiteral(".\r\nOperations go on, but they are not recorded until it can be written again."));
    });
}

void TForm1::logOperation(const QString &operation, const QString &datalogger, const QString &outcome,
                          const QJsonArray &channels)
{
    if (m_log)
        m_log->append(datalogger, operation, outcome, channels);
}

void TForm1::storeEnded(const StoreDriver &driver, int result)
{
    const QString datalogger = m_doc.datalogger();
    const StoreDriver::ResetReport &reset = driver.resetReport();
    // The unused-channel reset is logged before the store itself, and only when it was offered. A
    // refused offer is logged as Declined.
    if (reset.offered) {
        const QJsonArray channels = outcomeToJson(reset.channels);
        const QString outcome = !reset.accepted ? LogOutcome::Declined
            : reset.complete                    ? LogOutcome::Complete
                                                : LogOutcome::NotComplete;
        logOperation(QStringLiteral("Reset unused channels"), datalogger, outcome, channels);
    }
    QString outcome;
    switch (StoreDriver::Result(result)) {
    case StoreDriver::Result::Declined: outcome = LogOutcome::Cancelled; break;
    case StoreDriver::Result::Invalid: outcome = LogOutcome::NotValid; break;
    case StoreDriver::Result::Complete: outcome = LogOutcome::Complete; break;
    case StoreDriver::Result::NotComplete: outcome = LogOutcome::NotComplete; break;
    }
    logOperation(Caption::Store, datalogger, outcome, outcomeToJson(driver.outcome()));
    // Only a declined store leaves the program status as it was. An invalid, complete or
    // incomplete store rereads it.
    if (StoreDriver::Result(result) != StoreDriver::Result::Declined)
        readProgramStatus();
    updateStatusBar();
}

void TForm1::readProgramStatus()
{
    const QString datalogger = m_doc.datalogger();
    DataloggerEnv env {m_doc, m_device, m_platform, *m_progress};
    m_programStatus = hx::readProgramStatus(env, datalogger);
    // The status is remembered together with the datalogger it was read from, so updateStatusBar
    // does not show it for a different datalogger.
    m_programStatusOf = datalogger;
}

void TForm1::updateStatusBar()
{
    // This can be called before createStatusBar has made the labels, for example from
    // setDeviceServerText; it does nothing until then.
    if (!StatusDatalogger)
        return;
    const QString datalogger = m_doc.datalogger();
    if (datalogger == DocText::NoDatalogger)
        StatusDatalogger->setText(QStringLiteral("Datalogger: none selected"));
    else
        StatusDatalogger->setText(QStringLiteral("Datalogger: ") + datalogger + QStringLiteral(" (")
                                  + QString::number(m_doc.capacity()) + QStringLiteral(" channels)"));

    // After the selected datalogger changes, the default status is shown until a new read for that
    // datalogger.
    const ProgramStatus status = m_programStatusOf == datalogger ? m_programStatus : ProgramStatus {};
    StatusProgram->setText(QStringLiteral("Program: ") + status.text());

    QString refresh = QStringLiteral("Auto-refresh: ");
    if (Timer4 && Timer4->isActive())
        refresh += QStringLiteral("every ") + QString::number(Timer4->interval() / 1000) + QStringLiteral(" s");
    else
        refresh += QStringLiteral("off");
    refresh += QStringLiteral(", last data: ");
    refresh += m_lastRefresh.isValid() ? m_lastRefresh.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("none");
    StatusRefresh->setText(refresh);

    // The device context's own words ("Device server: embedded simulator (...)").
    StatusServer->setText(m_serverText.isEmpty() ? QStringLiteral("Device server: not set") : m_serverText);
    StatusModified->setText(m_doc.saved() ? QStringLiteral("No unsaved changes") : QStringLiteral("Modified"));
}

void TForm1::Operationlog1Click()
{
    closeAllPickers();
    if (!m_log) {
        m_platform.error(QStringLiteral("Operation log - no log file is set."));
        return;
    }
    // The window is made once and kept. If it is already showing, it is refreshed so it picks up
    // new entries.
    if (!m_logWindow)
        m_logWindow = new OperationLogWindow(m_platform, m_log->path(), this);
    if (m_logWindow->isVisible())
        m_logWindow->refresh();
    // The main window stays usable beside it.
    showDialog(m_logWindow, false);
}

} // namespace hx
