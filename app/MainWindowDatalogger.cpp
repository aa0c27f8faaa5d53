// The Datalogger menu: selecting the datalogger, loading configurations
// back and loading sampled data, with its repeating refresh. Each device
// operation is a core operation run from its handler here, with the main
// window's document, platform services, device context and progress panel.
#include "app/MainWindow.h"

#include "widgets/GridView.h"
#include "widgets/StatusColourDelegate.h"
#include "widgets/WidgetProgressPanel.h"
#include "datalogger/core/LoadData.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ConfigInfoDialog.h"
#include "dialogs/SelectionDialog.h"
#include "dialogs/MemoryStatusWindow.h"
#include "dialogs/MasterResetDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

namespace hx {

void TForm1::createDataloggerCommands()
{
    // "Refresh data every", below "Load data from datalogger".
    Refreshdataevery1 = new QMenu(QStringLiteral("Refresh data every"), this);
    Refreshdataevery1->setObjectName(QStringLiteral("Refreshdataevery1"));
    Datalogger1->insertMenu(MasterReset1, Refreshdataevery1);
    RefreshGroup1 = new QActionGroup(this);
    RefreshGroup1->setExclusive(true);
    struct Choice {
        QAction **action;
        const char *name;
        const char *caption;
        int ms;
    };
    for (const Choice &c :
         {Choice {&Refreshoff1, "Refreshoff1", "Off", 0}, Choice {&Refresh1s1, "Refresh1s1", "1 s", 1000},
          Choice {&Refresh5s1, "Refresh5s1", "5 s", 5000}, Choice {&Refresh10s1, "Refresh10s1", "10 s", 10000}}) {
        QAction *a = Refreshdataevery1->addAction(QString::fromLatin1(c.caption));
        a->setObjectName(QString::fromLatin1(c.name));
        a->setCheckable(true);
        a->setData(c.ms);
        RefreshGroup1->addAction(a);
        const int ms = c.ms;
        connect(a, &QAction::triggered, this, [this, ms] { setRefreshInterval(ms); });
        *c.action = a;
    }
    Refreshoff1->setChecked(true);

    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);

    StringGrid1->setItemDelegateForColumn(ChCol::SampleStatus, new StatusColourDelegate(StringGrid1));
    createTrendCommands();
}

void TForm1::Selectcontroller1Click()
{
    closeAllPickers();
    // Already open (in load mode beside the main window): start it over in
    // selection mode.
    if (m_form4 && m_form4->isVisible())
        m_form4->FormShow();
    showDialog(m_form4);
}

void TForm1::Loadconfigurationsfromdatalogger1Click()
{
    if (!m_form4)
        return;
    closeAllPickers();
    m_form4->setLoadMode(true);
    if (m_form4->isVisible())
        m_form4->FormShow(); // a shown dialog runs no show step of its own
    // The main window stays enabled.
    showDialog(m_form4, false);
}

void TForm1::Loaddatafromdatalogger1Click()
{
    closeAllPickers();
    hideChannelButtons();
    if (m_loadingData)
        return;
    const bool ok = runLoadData();
    logOperation(Caption::LoadData, m_doc.datalogger(), ok ? LogOutcome::Complete : LogOutcome::NotComplete);
    if (!ok)
        setRefreshInterval(0);
}

bool TForm1::runLoadData()
{
    // A load runs once at a time: its DataReady wait lets timers in.
    if (m_loadingData)
        return true;
    m_loadingData = true;
    DataloggerEnv env {m_doc, m_device, m_platform, *m_progress};
    int rowsRead = 0;
    const bool ok = loadData(env, &rowsRead);
    m_loadingData = false;
    if (ok)
        m_lastRefresh = QDateTime::currentDateTime();
    updateStatusBar();
    collectTrend(rowsRead);
    return ok;
}

void TForm1::setRefreshInterval(int ms)
{
    if (ms > 0)
        Timer4->start(ms);
    else
        Timer4->stop();
    for (QAction *a : RefreshGroup1->actions())
        if (a->data().toInt() == qMax(ms, 0))
            a->setChecked(true);
    updateStatusBar();
}

bool TForm1::refreshIdle() const
{
    if (!isEnabled() || m_loadingData || m_progress->panelVisible())
        return false;
    for (QWidget *d : std::initializer_list<QWidget *> {m_form2, m_form3, m_form4, m_form5, m_form6})
        if (d && d->isVisible())
            return false;
    if (channelPickerOpen() || filterPopupOpen() || filterListPickerOpen())
        return false;
    // An open menu or message box.
    return !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

void TForm1::Timer4Timer()
{
    // Only while the window waits for the user; the next tick tries again.
    if (!refreshIdle())
        return;
    if (!runLoadData())
        setRefreshInterval(0); // stops at the first error
}

} // namespace hx
