// The problems panel of the main window: a dock under the tables that lists
// every problem of the configuration; a double click selects its cell.
#include "app/MainWindow.h"

#include "document/ConfigDocument.h"
#include "widgets/GridView.h"
#include "widgets/ProblemsPanel.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace hx {

void TForm1::createProblemsPanel()
{
    Problems1 = new ProblemsPanel(m_doc, m_network, this);
    Problems1->setObjectName(QStringLiteral("Problems1"));
    Problems1->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                           | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::BottomDockWidgetArea, Problems1);
    resizeDocks({Problems1}, {140}, Qt::Vertical);
    // Shown or hidden from the Datalogger menu, under "Check configuration".
    // An action of its own: the dock's toggle action follows the dock's
    // title ("Problems (3)") and would lose its mnemonic with every change.
    QAction *toggle = new QAction(QStringLiteral("&Problems"), this);
    toggle->setObjectName(QStringLiteral("Problems1Toggle"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    connect(toggle, &QAction::triggered, Problems1, &QWidget::setVisible);
    // Another tab of a tabbed dock area hides it without closing it. The
    // dock also reports as the window is taken down: nothing of the window
    // is used here.
    connect(Problems1, &QDockWidget::visibilityChanged, toggle,
            [dock = Problems1, toggle](bool) { toggle->setChecked(!dock->isHidden()); });
    Datalogger1->insertAction(Loadconfigurationsfromdatalogger1, toggle);
    connect(Problems1, &ProblemsPanel::problemActivated, this, &TForm1::Problems1DblClick);
    // The empty rows an open picker makes room with are no channels or
    // filters, and the rows under them are not in their place.
    Problems1->setHeld([this] { return channelPickerOpen() || filterPopupOpen() || filterListPickerOpen(); });
}

void TForm1::Problems1DblClick(const ValidationIssue &problem)
{
    closeAllPickers();
    const bool filters = problem.where == ValidationIssue::Where::Filters;
    const TextTable &table = filters ? m_doc.filters() : m_doc.channels();
    // The tables may have changed since the list was made.
    if (problem.row < 1 || problem.row >= table.rowCountGrid() || problem.col < 0
        || problem.col >= table.columnCount()) {
        Problems1->refresh();
        return;
    }
    PageControl1->setCurrentWidget(filters ? TabSheet2 : TabSheet1);
    GridView *grid = filters ? StringGrid3 : StringGrid1;
    grid->setFocus();
    grid->setCell(problem.col, problem.row);
}

} // namespace hx
