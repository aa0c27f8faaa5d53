// Start-up: reads the command line, builds the object graph (platform
// services, the device backend behind the device server's ProgID: the
// D-Bus service or the embedded simulated network, the document) and
// creates the six windows in their order: TForm1, TForm4, TForm3, TForm5,
// TForm2, TForm6.
#include "app/CommandLine.h"
#include "app/CheckCommand.h"
#include "app/DataFolder.h"
#include "app/GuardedApplication.h"
#include "app/MainWindow.h"
#include "app/QuitAfterFirstPaint.h"
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include "device/AutomationObject.h"
#include "device/DBusBackend.h"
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
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace {

// Is there a session bus to ask at all? Without an address and without the
// usual socket the program does not touch D-Bus (no auto-launching).
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

int main(int argc, char **argv)
{
    if (const auto status = hx::runCheckCommand(argc, argv)) // --check: headless, before any window
        return *status;

    // The command line first, without a display, so that --help and
    // --version work anywhere. Qt's own options (-platform ...) are only
    // known once QApplication took them out: a line that holds one and does
    // not parse before is parsed again after.
    hx::CommandLine commandLine;
    auto finish = [&commandLine](const QStringList &arguments, bool last) -> std::optional<int> {
        if (!commandLine.parse(arguments)) {
            if (!last && commandLine.mayBeQtOption())
                return std::nullopt;
            QTextStream(stderr) << commandLine.error() << "\n\n" << commandLine.helpText();
            return 1;
        }
        if (commandLine.helpRequested()) {
            QTextStream(stdout) << commandLine.helpText();
            return 0;
        }
        if (commandLine.versionRequested()) {
            QTextStream(stdout) << hx::DocText::AppTitle << '\n';
            return 0;
        }
        return std::nullopt;
    };
    bool parsed = false;
    {
        QCoreApplication cli(argc, argv);
        if (const auto rc = finish(cli.arguments(), false))
            return *rc;
        parsed = commandLine.error().isEmpty();
    }

    hx::GuardedApplication app(argc, argv);
    app.setApplicationName(hx::DocText::AppTitle);
    app.setQuitOnLastWindowClosed(false); // closing the main window ends the program
    app.setDesktopFileName(QStringLiteral("org.example.HarvexConfig"));
    if (!parsed) {
        if (const auto rc = finish(app.arguments(), true))
            return *rc;
    }

    hx::QtPlatformServices platform;
    app.setErrorReporter([&platform](const QString &text) { platform.error(text); });
    // The network description: the object browser's tree, and the network
    // of the embedded simulator. A description that does not load is
    // reported and the demo network is used instead.
    hx::SimNetwork network(platform);
    QStringList startErrors;
    QString error;
    QString networkName = QStringLiteral("demo network");
    bool loaded = false;
    if (!commandLine.networkFile().isEmpty()) {
        const QString file = QDir::toNativeSeparators(commandLine.networkFile());
        loaded = network.loadFile(commandLine.networkFile(), &error);
        if (loaded) {
            networkName = file;
        } else {
            startErrors << QStringLiteral(
                               "The network description %1 cannot be used: %2\nThe demo network is used instead.")
                               .arg(file, error);
        }
    }
    // The embedded demo network is built when first needed (the selection
    // dialog's browser, a device access), not before the first paint.
    if (!loaded)
        network.loadDemoOnFirstUse();

    hx::AutomationRegistry registry;
    std::unique_ptr<hx::DBusBackend> dbus;
    QString backendText;
    const bool busConfigured = sessionBusConfigured();
    const bool serviceUp = busConfigured && commandLine.deviceServer() == hx::CommandLine::DeviceServer::Auto
        && hx::DBusBackend::serviceAvailable(QDBusConnection::sessionBus());
    if (commandLine.useDBus(serviceUp)) {
        dbus = std::make_unique<hx::DBusBackend>(QDBusConnection::sessionBus());
        dbus->registerBackend(registry);
        backendText = QStringLiteral("Device server: D-Bus service \"%1\"").arg(hx::DBusProtocol::Service);
        if (!busConfigured || !hx::DBusBackend::serviceAvailable(QDBusConnection::sessionBus()))
            startErrors << QStringLiteral("The device object server \"%1\" is not running on the session bus.")
                               .arg(hx::DBusProtocol::Service);
    } else {
        network.registerBackend(registry);
        backendText = QStringLiteral("Device server: embedded simulator (%1)").arg(networkName);
    }
    hx::DeviceContext device(registry, platform);
    device.setBackendText(backendText);
    hx::ConfigDocument doc;

    hx::TForm1 form1(doc, platform, device, &network);
    hx::TForm4 form4(form1.dialogContext(), &form1);
    hx::TForm3 form3(doc, &form1);
    hx::TForm5 form5(form1.dialogContext(), &form1);
    hx::TForm2 form2(&form1);
    hx::TForm6 form6(form1.dialogContext(), &form1);
    form1.setDialogs(&form4, &form3, &form5, &form2, &form6);
    form1.setDeviceServerText(device.backendText());
    // What was done to which datalogger, in the user's data folder.
    const QString dataFolder =
        hx::dataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (!dataFolder.isEmpty())
        form1.setOperationLogPath(dataFolder + QStringLiteral("/operations.jsonl"));
    form2.setDeviceServerText(device.backendText());

    platform.setDialogParent(&form1);
    platform.setInputAllowedWidget(form1.progressPanel().panel());
    // A master reset waits with the Cancel button of its own status panel.
    form6.setInputDuringWaitHook(
        [&platform, &form1](QWidget *w) { platform.setInputAllowedWidget(w ? w : form1.progressPanel().panel()); });
    form1.progressPanel().setCancelHandler([&device] { device.waiter().requestCancel(); });
    if (dbus) {
        // A call to the service keeps the windows painted and can be
        // cancelled with the progress panel's Cancel, as a device wait can.
        hx::DBusBackend::WaitHooks hooks;
        hooks.idle = [&platform] { platform.sleepMs(1); };
        hooks.cancelled = [&device] { return device.waiter().cancelRequested(); };
        hooks.slowCall = [&form1, wasEnabled = false](bool waiting) mutable {
            QPushButton *cancel = form1.progressPanel().cancelButton();
            if (!cancel)
                return;
            if (waiting) {
                wasEnabled = cancel->isEnabled();
                if (form1.progressPanel().panelVisible())
                    cancel->setEnabled(true);
            } else {
                cancel->setEnabled(wasEnabled);
            }
        };
        dbus->setWaitHooks(std::move(hooks));
    }
    QObject::connect(&form1, &hx::TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Maximised; the screen's working area also where no window manager maximises.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form1.setGeometry(screen->availableGeometry());
    // What went wrong at start is told before the main window opens (its
    // first paint opens the datalogger selection).
    for (const QString &e : std::as_const(startErrors))
        platform.error(e);
    form1.showMaximized();

    // A .configuration file named on the command line (also the file
    // manager's "Open with") is opened as File > Open would.
    QTimer::singleShot(0, &form1, [&] {
        if (!commandLine.configurationFile().isEmpty())
            form1.fileCommands().openPath(commandLine.configurationFile());
    });
    if (hx::QuitAfterFirstPaint::requested())
        new hx::QuitAfterFirstPaint(&form4);
    const int status = app.exec();
    app.setErrorReporter(nullptr); // the windows and the platform go before the application
    return status;
}
