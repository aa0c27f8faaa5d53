// "Compare with datalogger": what a store would do to the selected
// datalogger, in the comparison window that also shows what each store did.
#include "app/MainWindow.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/StorePlan.h"
#include "dialogs/ComparisonWindow.h"
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>

namespace hx {

ComparisonWindow &TForm1::comparisonWindow()
{
    if (!m_comparison) {
        m_comparison = new ComparisonWindow(m_platform, this);
        connect(m_comparison, &ComparisonWindow::storeRequested, this, &TForm1::Storedatatodatalogger1Click);
    }
    return *m_comparison;
}

void TForm1::Comparewithdatalogger1Click()
{
    closeAllPickers();
    DataloggerEnv env {m_doc, m_device, m_platform, *m_progress};
    TextTable snapshot(ExCol::Count);
    const auto plan = compareWithDatalogger(env, snapshot);
    if (!plan)
        return;
    ComparisonWindow &w = comparisonWindow();
    w.showPlan(m_doc.datalogger(), *plan);
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace hx
