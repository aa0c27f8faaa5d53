#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace hx {

bool CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configures the dataloggers of a controller network.\n"
                       "HarvexConfig --check [--json] FILE... checks configuration files without a window\n"
                       "(exit status 0 valid, 1 a problem found, 2 a file not read)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption network(QStringLiteral("network"),
                                     QStringLiteral("The network description (JSON) for the embedded simulator."),
                                     QStringLiteral("file"));
    const QCommandLineOption server(
        QStringLiteral("device-server"),
        QStringLiteral("The device object server: dbus (the service \"ORVA.PRO\" on the session bus), embedded "
                       "(the simulator in the program) or auto (the service if it runs, else embedded; the default)."),
        QStringLiteral("dbus|embedded|auto"), QStringLiteral("auto"));
    parser.addOption(network);
    parser.addOption(server);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A .configuration file to open."),
                                 QStringLiteral("[file]"));
    m_helpText = parser.helpText();

    m_error.clear();
    m_unknownOption = false;
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        m_unknownOption = !parser.unknownOptionNames().isEmpty();
        return false;
    }
    m_help = parser.isSet(help);
    m_version = parser.isSet(version);
    m_network = parser.value(network);
    const QString mode = parser.value(server).toLower();
    if (mode == QLatin1String("dbus")) {
        m_deviceServer = DeviceServer::DBus;
    } else if (mode == QLatin1String("embedded")) {
        m_deviceServer = DeviceServer::Embedded;
    } else if (mode == QLatin1String("auto")) {
        m_deviceServer = DeviceServer::Auto;
    } else {
        m_error = QStringLiteral("Unknown device server '%1': use dbus, embedded or auto.").arg(parser.value(server));
        return false;
    }
    if (parser.isSet(network) && m_network.isEmpty()) {
        m_error = QStringLiteral("--network needs a file.");
        return false;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        m_error = QStringLiteral("One configuration file at most: %1").arg(files.join(QLatin1Char(' ')));
        return false;
    }
    m_configuration = files.value(0);
    return true;
}

} // namespace hx
