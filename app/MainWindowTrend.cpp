// Datalogger > Trend: the window that draws the values Load data and its
// refresh read, and the rounded value in the "Value" cells' tooltips.
#include "app/MainWindow.h"

#include "dialogs/TrendWindow.h"
#include "document/ConfigDocument.h"
#include "widgets/GridView.h"
#include "widgets/ValueToolTipDelegate.h"

#include <QDateTime>
#include <QMenu>

namespace hx {

void TForm1::createTrendCommands()
{
    m_trend = new TrendWindow(m_doc.channels(), m_platform, this);
    Trend1 = new QAction(QStringLiteral("Trend"), this);
    Trend1->setObjectName(QStringLiteral("Trend1"));
    Datalogger1->insertAction(MasterReset1, Trend1);
    connect(Trend1, &QAction::triggered, this, &TForm1::Trend1Click);
    StringGrid1->setItemDelegateForColumn(ChCol::Value, new ValueToolTipDelegate(StringGrid1));
}

void TForm1::Trend1Click()
{
    closeAllPickers();
    m_trend->refresh();
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
}

void TForm1::collectTrend(int rowsRead)
{
    if (m_trend)
        m_trend->collect(rowsRead, QDateTime::currentMSecsSinceEpoch());
}

} // namespace hx
