// Start-up: builds the object graph (platform services, the simulated
// network behind the device server's ProgID, the document) and creates the
// six windows in their order: TForm1, TForm4, TForm3, TForm5, TForm2, TForm6.
#include "app/MainWindow.h"
#include "app/QuitAfterFirstPaint.h"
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
#include "document/FileCommands.h"
#include "platform/QtPlatformServices.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(hx::DocText::AppTitle);
    app.setQuitOnLastWindowClosed(false); // closing the main window ends the program
    app.setDesktopFileName(QStringLiteral("org.example.HarvexConfig"));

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
    form1.setDeviceServerText(QStringLiteral("embedded simulator"));
    // What was done to which datalogger, in the user's data folder.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!dataFolder.isEmpty())
        form1.setOperationLogPath(dataFolder + QStringLiteral("/operations.jsonl"));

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

    // A .configuration file named on the command line (the file manager's
    // "Open with") is opened as File > Open would.
    const QStringList args = app.arguments().mid(1);
    for (const QString &arg : args)
        if (arg.endsWith(QLatin1String(".configuration"), Qt::CaseInsensitive)) {
            form1.fileCommands().openPath(arg);
            break;
        }
    if (hx::QuitAfterFirstPaint::requested())
        new hx::QuitAfterFirstPaint(&form4);
    return app.exec();
}
