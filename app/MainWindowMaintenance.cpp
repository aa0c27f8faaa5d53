// The Memory and Help menus and the master reset: the maintenance dialogs
// and the online help.
#include "app/MainWindow.h"

#include "dialogs/AboutBox.h"
#include "dialogs/MemoryStatusWindow.h"
#include "dialogs/MasterResetDialog.h"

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

void TForm1::Help2Click()
{
    m_platform.openUrl(AboutText::HelpAddress);
}

} // namespace hx
