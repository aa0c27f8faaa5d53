// The store command and "Check configuration": the store driver and the
// table checks run from the Datalogger menu with the main window's
// document, platform services, device context and progress panel.
#include "app/MainWindow.h"

#include "widgets/GridView.h"
#include "widgets/WidgetProgressPanel.h"
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/StoreDriver.h"
#include "datalogger/core/Validation.h"
#include "dialogs/ComparisonWindow.h"

#include <QPushButton>
#include <QTabWidget>

namespace hx {

void TForm1::Storedatatodatalogger1Click()
{
    // Both tables' pickers close and their buttons hide (Button4, Button2,
    // then Button11, Button9) before the question.
    closeAllPickers();
    DataloggerEnv env {m_doc, m_device, m_platform, *m_progress};
    StoreDriver driver(env);
    const StoreDriver::Result result = driver.run();
    if (driver.duplicatePhysIdShown())
        Button4->hide();
    // What the store did to each row, beside the summary box.
    if (driver.outcome().ran) {
        ComparisonWindow &w = comparisonWindow();
        w.showOutcome(m_doc.datalogger(), driver.outcome(), result == StoreDriver::Result::Complete);
        w.show();
        w.raise();
    }
    storeEnded(driver, int(result));
}

void TForm1::Checkconfiguration1Click()
{
    closeAllPickers();
    DataloggerEnv env {m_doc, m_device, m_platform, *m_progress};
    const ValidationIssue issue = checkConfigurationOnly(env);
    if (!issue.found())
        return;
    // The tab of the problem, with its cell selected.
    const bool filters = issue.where == ValidationIssue::Where::Filters;
    PageControl1->setCurrentWidget(filters ? TabSheet2 : TabSheet1);
    GridView *grid = filters ? StringGrid3 : StringGrid1;
    grid->setFocus();
    grid->setCell(issue.col, issue.row);
    if (issue.duplicatePhysId)
        Button4->hide();
}

} // namespace hx
