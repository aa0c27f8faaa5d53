// A headless second program for the D-Bus tests: stores a configuration to
// a datalogger through the device object server on a bus, as the Store
// command does (its questions answered Yes), and prints every box it
// showed, one per line, then "RESULT <Complete|NotComplete|Invalid|Declined>".
//
//   store_client --bus ADDRESS --datalogger NET1.DL8 --collect NET1.PLC_Pump.Speed --channels 8
//
// --collect is a comma-separated list: row n collects item n modulo the
// list's length. Two clients with different lists store configurations
// that can be told apart.
// Exit code: 0 complete, 1 not complete, 2 bad command line or no bus.
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/StoreDriver.h"
#include "device/DBusBackend.h"
#include "platform/ScriptedPlatformServices.h"

#include <QCommandLineParser>
#include <QDBusError>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

using namespace hx;

namespace {

// The scripted services on the real clock: the datalogger behind the
// server runs in real time.
class RealTimeServices : public ScriptedPlatformServices {
public:
    RealTimeServices() { m_clock.start(); }
    void sleepMs(int ms) override
    {
        ScriptedPlatformServices::sleepMs(ms);
        QThread::msleep(static_cast<unsigned long>(qMax(ms, 0)));
    }
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption bus(QStringLiteral("bus"), QStringLiteral("D-Bus address"), QStringLiteral("address"));
    const QCommandLineOption datalogger(QStringLiteral("datalogger"), QStringLiteral("datalogger"),
                                        QStringLiteral("path"));
    const QCommandLineOption collect(QStringLiteral("collect"), QStringLiteral("collect variable"),
                                     QStringLiteral("path"));
    const QCommandLineOption channels(QStringLiteral("channels"), QStringLiteral("rows"), QStringLiteral("n"));
    parser.addOptions({bus, datalogger, collect, channels});
    parser.process(app);
    QTextStream out(stdout);

    const QDBusConnection connection = QDBusConnection::connectToBus(parser.value(bus), QStringLiteral("store-client"));
    if (!connection.isConnected()) {
        out << "no bus: " << connection.lastError().message() << Qt::endl;
        return 2;
    }
    DBusBackend backend(connection);
    AutomationRegistry registry;
    backend.registerBackend(registry);

    RealTimeServices platform;
    DeviceContext device(registry, platform);
    RecordingProgressPanel progress;
    ConfigDocument doc;
    const int n = parser.value(channels).toInt();
    doc.setDatalogger(parser.value(datalogger));
    doc.setCapacity(n);
    QVector<QStringList> rows {ConfigDocument::channelTitles()};
    const QStringList variables = parser.value(collect).split(QLatin1Char(','));
    for (int c = 0; c < n; ++c)
        rows.append({QStringLiteral("Active"), variables.value(c % variables.size()), QStringLiteral("0"),
                     QStringLiteral("Default filter")});
    doc.channels().replaceAll(rows);
    DataloggerEnv env {doc, device, platform, progress};

    // Yes to the confirmation and to resetting channels the configuration
    // does not use.
    platform.answers.enqueue(Answer::Yes);
    platform.answers.enqueue(Answer::Yes);
    platform.onBox = [&out](const ScriptedPlatformServices::Box &b) {
        out << "BOX " << b.kind << ": " << QString(b.text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    };
    const StoreDriver::Result result = StoreDriver(env).run();
    static const char *names[] = {"Declined", "Invalid", "Complete", "NotComplete"};
    out << "RESULT " << names[int(result)] << Qt::endl;
    return result == StoreDriver::Result::Complete ? 0 : 1;
}
