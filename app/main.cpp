// Start-up: builds the object graph (platform services, the simulated
// network behind the device server's ProgID, the document) and creates the
// six windows in their order: TForm1, TForm4, TForm3, TForm5, TForm2, TForm6.
#include "app/CheckCommand.h"
#include "app/MainWindow.h"
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include "device/AutomationObject.h"
#include "device/DeviceContext.h"
#include "device/SimNetwork.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ConfigInfoDialog.h"
#include "dialogs/SelectionDialog.h"
#include "dialogs/MemoryStatusWindow.h"
#include "dialogs/MasterResetDialog.h"
#include "document/ConfigDocument.h"
#include "platform/QtPlatformServices.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    if (const auto status = hx::runCheckCommand(argc, argv)) // --check: headless, before any window
        return *status;
    QApplication app(argc, argv);
    app.setApplicationName(hx::DocText::AppTitle);
    app.setQuitOnLastWindowClosed(false); // closing the main window ends the program

    hx::QtPlatformServices platform;
    hx::SimNetwork network(platform);
    QString error;
    if (!network.loadDemo(&error))
        platform.error(error);
    hx::AutomationRegistry registry;
    network.registerBackend(registry);
    hx::DeviceContext device(registry, platform);
    hx::ConfigDocument doc;

    hx::TForm1 form1(doc, platform, device, &network);
    hx::TForm4 form4(form1.dialogContext(), &form1);
    hx::TForm3 form3(doc, &form1);
    hx::TForm5 form5(form1.dialogContext(), &form1);
    hx::TForm2 form2(&form1);
    hx::TForm6 form6(form1.dialogContext(), &form1);
    form1.setDialogs(&form4, &form3, &form5, &form2, &form6);

    platform.setDialogParent(&form1);
    platform.setInputAllowedWidget(form1.progressPanel().panel());
    // A master reset waits with the Cancel button of its own status panel.
    form6.setInputDuringWaitHook([&platform, &form1](QWidget *w) {
        platform.setInputAllowedWidget(w ? w : form1.progressPanel().panel());
    });
    form1.progressPanel().setCancelHandler([&device] { device.waiter().requestCancel(); });
    QObject::connect(&form1, &hx::TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Maximised; the screen's working area also where no window manager maximises.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form1.setGeometry(screen->availableGeometry());
    form1.showMaximized();
    return app.exec();
}
