#include "dialogs/MainWindowDialog.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QWindow>

namespace hx {

MainWindowDialog::MainWindowDialog(QWidget *mainWindow) : QDialog(nullptr, Qt::Dialog), m_main(mainWindow)
{
    setModal(false);
    // Only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void MainWindowDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Before the window is mapped: the window manager reads it then.
    QWindow *own = windowHandle();
    QWindow *main = m_main ? m_main->windowHandle() : nullptr;
    if (own && main && own->transientParent() != main)
        own->setTransientParent(main);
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
