/*
 * Starts a dbus-daemon of its own on a socket in a temporary directory, and the device server on a
 * bus; both wait through readLine for one line of output before a deadline. PrivateBus reads the
 * bus address the daemon prints, and ok() is true only when one came. ServerProcess::start
 * succeeds once the server prints a line containing "ready". Failures are reported as text rather
 * than thrown, and running processes are killed and waited for when the objects end.
 */
#include "dbus/PrivateBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace hx {

namespace {

// Reads one line of process within ms; empty if none came.
QString readLine(QProcess &process, int ms)
{
    QDeadlineTimer deadline(ms);
    // The loop stops early once the process has exited, since no more output can come.
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return {};
        // At least 1 ms is passed, because -1 would make waitForReadyRead wait with no limit.
        process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

PrivateBus::PrivateBus()
{
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as this child, so kill ends it; --print-address=1 puts the address
    // on stdout for readLine.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1"),
                           QStringLiteral("--address=unix:path=") + m_dir.path() + QStringLiteral("/bus")});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // The daemon's stderr is discarded; only its stdout is read.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // An empty address, whether from a timeout or an early exit, leaves ok() false.
    m_address = readLine(m_daemon, 10000);
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address");
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

QString ServerProcess::program()
{
    return QStringLiteral(HX_DEVICE_SERVER);
}

bool ServerProcess::start(const QString &busAddress, const QString &networkFile, QString *error,
                          const QStringList &extraArguments)
{
    QStringList args {QStringLiteral("--bus"), busAddress};
    if (!networkFile.isEmpty())
        args << QStringLiteral("--network") << networkFile;
    args << extraArguments;
    // The server's stderr goes to the test output; stdout is kept for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), args);
    const QString line = readLine(m_process, 20000);
    // Any first line containing "ready" counts; otherwise the error quotes that line (empty after
    // 20 s of silence) and the process is killed.
    if (line.contains(QStringLiteral("ready")))
        return true;
    if (error)
        *error = QStringLiteral("the server did not become ready: ") + line;
    kill();
    return false;
}

void ServerProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace hx
