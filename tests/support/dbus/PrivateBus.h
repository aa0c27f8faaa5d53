#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace hx {

// A D-Bus daemon of the test's own (no session or system bus needed),
// ended with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &address() const { return m_address; }
    // A connection of this process to the bus, under a name of its own.
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// harvex-device-server on a bus, serving a network file (the demo network
// when empty); start() returns once it said it is ready.
class ServerProcess {
public:
    ~ServerProcess() { kill(); }
    bool start(const QString &busAddress, const QString &networkFile = QString(), QString *error = nullptr,
               const QStringList &extraArguments = {});
    // Ends it at once (SIGKILL) and waits for it.
    void kill();
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

    static QString program();

private:
    QProcess m_process;
};

} // namespace hx
