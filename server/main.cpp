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

QDBusConnection connectBus(const QString &bus)
{
    if (bus == QLatin1String("session"))
        return QDBusConnection::sessionBus();
    if (bus == QLatin1String("system"))
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(bus, QStringLiteral("harvex-device-server"));
}

} // namespace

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
    const QCommandLineOption busOption(QStringLiteral("bus"),
                                       QStringLiteral("The bus: session (default), system or a D-Bus address."),
                                       QStringLiteral("bus"), QStringLiteral("session"));
    const QCommandLineOption networkOption(QStringLiteral("network"),
                                           QStringLiteral("The network description (JSON); default: the demo network."),
                                           QStringLiteral("file"));
    parser.addOption(busOption);
    parser.addOption(networkOption);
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
    hx::AutomationRegistry registry;
    network.registerBackend(registry);

    const QString bus = parser.value(busOption);
    QDBusConnection connection = connectBus(bus);
    if (!connection.isConnected()) {
        err << "harvex-device-server: cannot connect to the bus " << bus << ": "
            << connection.lastError().message() << Qt::endl;
        return 3;
    }
    hx::DeviceServer server(registry, connection);
    if (!server.exportOn(connection, &error)) {
        err << "harvex-device-server: " << error << Qt::endl;
        return 3;
    }
    const auto reply = connection.interface()->registerService(hx::DBusProtocol::Service,
                                                               QDBusConnectionInterface::DontQueueService,
                                                               QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        err << "harvex-device-server: the bus name " << hx::DBusProtocol::Service << " is taken"
            << (reply.isValid() ? QString() : QStringLiteral(": ") + reply.error().message()) << Qt::endl;
        return 4;
    }
    QTextStream out(stdout);
    out << "harvex-device-server: ready on " << bus << " as " << hx::DBusProtocol::Service << " ("
        << network.dataloggers().size() << " dataloggers)" << Qt::endl;
    return app.exec();
}
