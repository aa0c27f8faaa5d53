// harvex-device-server: the device object server as a D-Bus service. It
// owns the bus name "ORVA.PRO", serves one simulated network and releases
// the objects of every client that leaves the bus. device/SERVER.md
// describes the protocol.
#include "device/AutomationObject.h"
#include "device/DBusProtocol.h"
#include "device/SimNetwork.h"
#include "server/DeviceServer.h"
#include "server/ServerClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTextStream>

namespace {

// Maps the option to a bus: "session" and "system" pick the standard buses, and any other text is
// treated as a D-Bus address and opened as a connection named "harvex-device-server". This
// function does not report a failure; the caller checks isConnected() afterwards.
QDBusConnection connectBus(const QString &bus)
{
    if (bus == QLatin1String("session"))
        return QDBusConnection::sessionBus();
    if (bus == QLatin1String("system"))
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(bus, QStringLiteral("harvex-device-server"));
}

} // namespace

// The start-up steps each end the process with their own exit code: 2 if the network file can't be
// loaded, 1 for a bad --timing item, 3 for the bus or the object export, and 4 if the bus name
// can't be claimed. The object is exported before the name is claimed, so by the time the name
// appears on the bus the object path is already in place.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("harvex-device-server"));
    app.setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The device object server \"ORVA.PRO\" on D-Bus, serving a simulated controller network."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The default is "session", so parser.value(busOption) is never empty even when --bus is not
    // given.
    const QCommandLineOption busOption(QStringLiteral("bus"),
                                       QStringLiteral("The bus: session (default), system or a D-Bus address."),
                                       QStringLiteral("bus"), QStringLiteral("session"));
    const QCommandLineOption networkOption(QStringLiteral("network"),
                                           QStringLiteral("The network description (JSON); default: the demo network."),
                                           QStringLiteral("file"));
    const QCommandLineOption timingOption(
        QStringLiteral("timing"),
        QStringLiteral("The dataloggers' delays in ms, e.g. errorHistoryDelay=300,intBufferStep=20,"
                       "resetRestart=500,resetReady=2000 (these are the defaults)."),
        QStringLiteral("name=ms,..."));
    parser.addOption(busOption);
    parser.addOption(networkOption);
    // The value is read with toInt() later on. A missing or non-numeric value gives 0, which
    // setExitAtCall treats as "never".
    QCommandLineOption exitOption(QStringLiteral("exit-at-call"),
                                  QStringLiteral("Testing clients: end without an answer at the k-th member access."),
                                  QStringLiteral("k"));
    exitOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(timingOption);
    parser.addOption(exitOption);
    parser.process(app);

    QTextStream err(stderr);
    hx::ServerClock clock;
    hx::SimNetwork network(clock);
    QString error;
    const QString file = parser.isSet(networkOption) ? parser.value(networkOption) : hx::SimNetwork::demoResource();
    if (!network.loadFile(file, &error)) {
        err << "harvex-device-server: " << file << ": " << error << Qt::endl;
        return 2;
    }
    // Each comma-separated item must have the form "name=ms". For example, "resetReady=2000" gives
    // name "resetReady" and ms 2000, which is stored in network.resetReadyMs. An item without "="
    // has an empty second section, so toInt fails and ok stays false.
    for (const QString &item : parser.value(timingOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        bool ok = false;
        const int ms = item.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        // The name comparisons are case-sensitive, and an unknown name leaves field null, which
        // ends the run below.
        int *field = name == QLatin1String("errorHistoryDelay") ? &network.errorHistoryDelayMs
            : name == QLatin1String("intBufferStep")            ? &network.intBufferStepMs
            : name == QLatin1String("resetRestart")             ? &network.resetRestartMs
            : name == QLatin1String("resetReady")               ? &network.resetReadyMs
                                                                : nullptr;
        // The first bad item ends the process, so items before it in the list have no lasting
        // effect. 3600000 ms is one hour.
        if (!field || !ok || ms < 0 || ms > 3600000) {
            err << "harvex-device-server: --timing: cannot use " << item << Qt::endl;
            return 1;
        }
        *field = ms;
    }
    // The registry is filled by the network's backend before the server is built, because the
    // server creates every object from this registry.
    hx::AutomationRegistry registry;
    network.registerBackend(registry);

    const QString bus = parser.value(busOption);
    QDBusConnection connection = connectBus(bus);
    if (!connection.isConnected()) {
        err << "harvex-device-server: cannot connect to the bus " << bus << ": " << connection.lastError().message()
            << Qt::endl;
        return 3;
    }
    // The server keeps a reference to the registry. The clock, network and registry are locals
    // declared earlier, so they outlive the server and are destroyed after it.
    hx::DeviceServer server(registry, connection);
    server.setExitAtCall(parser.value(exitOption).toInt());
    if (!server.exportOn(connection, &error)) {
        err << "harvex-device-server: " << error << Qt::endl;
        return 3;
    }
    // DontQueueService makes the request fail at once when another connection owns the name,
    // instead of waiting in line for it. DontAllowReplacement keeps a later process from taking
    // the name away from this one.
    const auto reply =
        connection.interface()->registerService(hx::DBusProtocol::Service, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the bus call itself failed, and its error message is appended. A
    // valid reply that is not ServiceRegistered means the name is owned elsewhere.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        err << "harvex-device-server: the bus name " << hx::DBusProtocol::Service << " is taken"
            << (reply.isValid() ? QString() : QStringLiteral(": ") + reply.error().message()) << Qt::endl;
        return 4;
    }
    QTextStream out(stdout);
    // This line is printed only after every earlier step has succeeded.
    out << "harvex-device-server: ready on " << bus << " as " << hx::DBusProtocol::Service << " ("
        << network.dataloggers().size() << " dataloggers)" << Qt::endl;
    return app.exec();
}
