// The Datalogger, Memory and Help menus. Each device operation is a core
// operation run from its handler here, with the main window's document,
// platform services, device context and progress panel.
#include "app/Unit1.h"

#include "dialogs/Unit2.h"
#include "dialogs/Unit4.h"
#include "dialogs/Unit5.h"
#include "dialogs/Unit6.h"

namespace hx {

void TForm1::Selectcontroller1Click()
{
    closeAllPickers();
    showDialog(m_form4);
}

void TForm1::Storedatatodatalogger1Click()
{
    // The store driver.
}

void TForm1::Loadconfigurationsfromdatalogger1Click()
{
    // The selection dialog in load mode (the main window stays enabled).
}

void TForm1::Loaddatafromdatalogger1Click()
{
    // Load data.
}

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
    // Online help.
}

} // namespace hx
