#include "dialogs/MainWindowDialog.h"

#include <QHideEvent>

namespace hx {

MainWindowDialog::MainWindowDialog(QWidget *mainWindow)
    : QDialog(nullptr, Qt::Dialog)
    , m_main(mainWindow)
{
    setModal(false);
    // Only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void MainWindowDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) // minimised by the window system
        return;
    if (m_main)
        m_main->setEnabled(true);
    emit closed();
}

} // namespace hx
