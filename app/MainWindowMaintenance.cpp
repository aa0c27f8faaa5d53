// The Memory and Help menus and the master reset: the maintenance dialogs
// and the online help.
#include "app/MainWindow.h"

#include "dialogs/AboutBox.h"
#include "dialogs/MasterResetDialog.h"
#include "dialogs/MemoryStatusWindow.h"
#include "document/ConfigDocument.h"
#include "widgets/FillParent.h"
#include "widgets/GridView.h"
#include "widgets/NumberedColumns.h"

#include <QHeaderView>
#include <QTableView>

namespace hx {

void TForm1::MasterReset1Click()
{
    showDialog(m_form6);
}

void TForm1::Memorystatus1Click()
{
    closeAllPickers();
    showDialog(m_form5);
}

void TForm1::About1Click()
{
    showDialog(m_form2);
}

// The about box's first service switch: hides or shows the channel table's
// last column ("Channel No."). Only the view changes: the document keeps all
// its columns, so saving and storing are unaffected.
void TForm1::toggleLastChannelColumn()
{
    constexpr int last = ChCol::Count - 1;
    StringGrid1->setColumnHidden(last, !StringGrid1->isColumnHidden(last));
}

// The existing-configuration table's view on the channel page: made hidden
// the first time it is asked for.
QTableView *TForm1::existingTableView()
{
    const QString name = QStringLiteral("StringGrid4");
    auto *view = TabSheet1->findChild<QTableView *>(name, Qt::FindDirectChildrenOnly);
    if (!view) {
        view = new QTableView(TabSheet1);
        view->setObjectName(name);
        auto *columns = new NumberedColumns(view);
        columns->setSourceModel(&m_doc.existing());
        view->setModel(columns);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(21);
        view->setWordWrap(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers); // the store's working copy
        view->hide();
        new FillParent(view);
    }
    return view;
}

// The about box's second service switch: shows the existing-configuration
// table of the last store over the channel page, or hides it.
void TForm1::toggleExistingTable()
{
    QTableView *view = existingTableView();
    if (!view->isHidden()) {
        view->hide();
        return;
    }
    view->setGeometry(view->parentWidget()->rect());
    view->raise();
    view->show();
}

} // namespace hx
