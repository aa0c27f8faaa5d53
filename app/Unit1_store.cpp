// The store command: the store driver run from the Datalogger menu.
#include "app/Unit1.h"

namespace hx {

void TForm1::Storedatatodatalogger1Click()
{
    // The store driver.
}

} // namespace hx
