#pragma once

#include <QString>
#include <QStringList>

namespace hx {

// The program's command line:
//   HarvexConfig [--network FILE] [--device-server dbus|embedded|auto] [FILE.configuration]
// plus --help, --help-all (with Qt's own options) and --version.
class CommandLine {
public:
    enum class DeviceServer { Auto, DBus, Embedded };

    // Parses arguments (the program name first). False for a command line
    // that cannot be used; error() says why.
    bool parse(const QStringList &arguments);

    const QString &error() const { return m_error; }
    // The failure was an unknown option while the line holds one of Qt's
    // own options: parse again once QApplication took those out. Any other
    // unknown option is an error at once (no display is needed to say so).
    bool mayBeQtOption() const { return m_mayBeQtOption; }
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
    bool m_mayBeQtOption = false;
    bool m_help = false;
    bool m_version = false;
    QString m_helpText;
    QString m_configuration;
    QString m_network;
    DeviceServer m_deviceServer = DeviceServer::Auto;
};

} // namespace hx
