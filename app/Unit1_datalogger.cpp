// The Datalogger menu: selecting the datalogger, loading configurations
// back and loading sampled data. Each device operation is a core operation
// run from its handler here, with the main window's document, platform
// services, device context and progress panel.
#include "app/Unit1.h"

#include "dialogs/Unit4.h"

namespace hx {

void TForm1::Selectcontroller1Click()
{
    closeAllPickers();
    showDialog(m_form4);
}

void TForm1::Loadconfigurationsfromdatalogger1Click()
{
    // The selection dialog in load mode (the main window stays enabled).
}

void TForm1::Loaddatafromdatalogger1Click()
{
    // Load data.
}

} // namespace hx
