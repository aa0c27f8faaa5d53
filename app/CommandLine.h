#pragma once

#include <QString>
#include <QStringList>

namespace hx {

// The program's command line:
//   HarvexConfig [--network FILE] [--device-server dbus|embedded|auto] [FILE.configuration]
// plus --help and --version.
class CommandLine {
public:
    enum class DeviceServer { Auto, DBus, Embedded };

    // Parses arguments (the program name first). False for a command line
    // that cannot be used; error() says why.
    bool parse(const QStringList &arguments);

    const QString &error() const { return m_error; }
    // The failure was an option the parser does not know (Qt's own options
    // before QApplication took them out).
    bool unknownOption() const { return m_unknownOption; }
    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    QString helpText() const { return m_helpText; }

    // The configuration file to open at start; empty for none.
    const QString &configurationFile() const { return m_configuration; }
    // The network description for the embedded simulator; empty: the demo network.
    const QString &networkFile() const { return m_network; }
    DeviceServer deviceServer() const { return m_deviceServer; }
    // Auto resolved: the D-Bus service if wanted and its name has an owner.
    // A network file asks for the embedded simulator.
    bool useDBus(bool serviceAvailable) const
    {
        switch (m_deviceServer) {
        case DeviceServer::DBus: return true;
        case DeviceServer::Embedded: return false;
        case DeviceServer::Auto: return serviceAvailable && m_network.isEmpty();
        }
        return false;
    }

private:
    QString m_error;
    bool m_unknownOption = false;
    bool m_help = false;
    bool m_version = false;
    QString m_helpText;
    QString m_configuration;
    QString m_network;
    DeviceServer m_deviceServer = DeviceServer::Auto;
};

} // namespace hx
