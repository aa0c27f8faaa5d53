// A small plant for the store tests: a datalogger of ten channels on NET1,
// process variables on NET1 (node 31) and NET2 (node 7), the simulated
// network behind the scripted platform services, and a configuration
// document pointed at the datalogger.

#pragma once

#include "datalogger/DataloggerEnv.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>
#include <memory>

namespace hx::test {

inline const QString DL = QStringLiteral("NET1.DL");
inline const QString Temp = QStringLiteral("NET1.PLC_A.Temp");
inline const QString Flow = QStringLiteral("NET1.PLC_A.Flow");
inline const QString Speed = QStringLiteral("NET1.PLC_A.Speed");
inline const QString Level = QStringLiteral("NET2.PLC_B.Level");
inline const QString Pressure = QStringLiteral("NET2.PLC_B.Pressure");

inline QString ch(int n, const QString &member = QString())
{
    return DL + QStringLiteral(".Channel_") + QString::number(n) + member;
}

// `configured` is the JSON array of the datalogger's configured channels.
inline QByteArray plantJson(const QString &configured = QStringLiteral("[]"), int channels = 10)
{
    return QStringLiteral(R"({ "name": "Store plant", "nets": [
      { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC_A", "number": 31, "capabilities": "4C21", "variables": [
          { "name": "Temp", "type": 39, "value": 20 },
          { "name": "Flow", "type": 39, "value": 3.5 },
          { "name": "Speed", "type": 36, "value": 1450 },
          { "name": "Alarm", "type": 34, "value": false, "bitNo": 2 } ] },
        { "name": "DL", "number": 5, "datalogger": { "channels": %2, "configured": %1 } } ] },
      { "name": "NET2", "number": 2, "nodes": [
        { "name": "PLC_B", "number": 7, "variables": [
          { "name": "Level", "type": 39, "value": 50 },
          { "name": "Pressure", "type": 39, "value": 2 } ] } ] } ] })")
        .arg(configured)
        .arg(channels)
        .toUtf8();
}

// A filter row: the program's default filter, with its name, sample time and
// mode given, and a compress tolerance of 0.5.
inline QStringList filterRow(const QString &name, const QString &time = QStringLiteral("5"),
                             const QString &mode = QStringLiteral("Standard"))
{
    QStringList row = hx::ConfigDocument::defaultFilterRow();
    row[hx::FiCol::Name] = name;
    row[hx::FiCol::SampleTime] = time;
    row[hx::FiCol::SampleMode] = mode;
    row[hx::FiCol::Tolerance] = QStringLiteral("0.5");
    return row;
}

inline QStringList channelRow(const QString &physId, const QString &net = QStringLiteral("0"),
                              const QString &filter = QStringLiteral("Default filter"),
                              const QString &status = QStringLiteral("Active"))
{
    return {status, physId, net, filter};
}

// Remembers whether the Cancel button is enabled.
struct CancelPanel : RecordingProgressPanel {
    bool cancelEnabled = false;
    void setCancelEnabled(bool on) override { cancelEnabled = on; }
};

// The simulated network as a device object server that answers slowly (the
// D-Bus service under load) reaches it: once the user has asked to cancel,
// every access fails as cancelled, but the reads of what the program last
// set (PhysId, SubPhysId, ErrorString, EnableExceptions).
class CancelAnsweringObject : public AutomationObject {
public:
    CancelAnsweringObject(std::unique_ptr<AutomationObject> inner, const DeviceWaiter &waiter)
        : m_inner(std::move(inner)), m_waiter(waiter)
    {
    }
    QVariant get(const QString &member) override
    {
        static const QStringList kept {QStringLiteral("physid"), QStringLiteral("subphysid"),
                                       QStringLiteral("errorstring"), QStringLiteral("enableexceptions")};
        if (!kept.contains(member.toLower()))
            throwIfCancelled();
        return m_inner->get(member);
    }
    void set(const QString &member, const QVariant &value) override
    {
        if (member.compare(QLatin1String("PhysId"), Qt::CaseInsensitive) == 0)
            m_physId = value.toString();
        throwIfCancelled();
        m_inner->set(member, value);
    }
    QVariant call(const QString &member, const QVariantList &args) override
    {
        throwIfCancelled();
        return m_inner->call(member, args);
    }

private:
    void throwIfCancelled() const
    {
        if (m_waiter.cancelRequested())
            throw DeviceError(m_physId, DeviceWaiter::cancelText(), true);
    }
    std::unique_ptr<AutomationObject> m_inner;
    const DeviceWaiter &m_waiter;
    QString m_physId;
};

struct Plant {
    ScriptedPlatformServices platform;
    SimNetwork net {platform};
    AutomationRegistry registry;
    AutomationRegistry simRegistry; // behind answerCancelOnEveryCall()
    std::unique_ptr<DeviceContext> device;
    ConfigDocument doc;
    CancelPanel progress;
    std::unique_ptr<DataloggerEnv> env;

    explicit Plant(const QString &configured = QStringLiteral("[]"), int channels = 10)
    {
        platform.clockMs = 1000;
        QString error;
        if (!net.loadJson(plantJson(configured, channels), &error))
            qFatal("plant: %s", qPrintable(error));
        net.registerBackend(registry);
        net.setLogging(true); // the tests read the call sequence
        device = std::make_unique<DeviceContext>(registry, platform);
        env = std::make_unique<DataloggerEnv>(DataloggerEnv {doc, *device, platform, progress});
        doc.setDatalogger(DL);
        doc.setCapacity(channels);
        doc.filters().replaceAll({ConfigDocument::filterTitles(), ConfigDocument::defaultFilterRow()});
        doc.channels().replaceAll({ConfigDocument::channelTitles()});
    }

    void setFilters(const QList<QStringList> &rows)
    {
        QVector<QStringList> all {ConfigDocument::filterTitles()};
        all += QVector<QStringList>(rows.begin(), rows.end());
        doc.filters().replaceAll(all);
    }
    void setChannels(const QList<QStringList> &rows)
    {
        QVector<QStringList> all {ConfigDocument::channelTitles()};
        all += QVector<QStringList>(rows.begin(), rows.end());
        doc.channels().replaceAll(all);
    }

    // From now on the server instances answer a cancel request as a slow
    // D-Bus service does (CancelAnsweringObject).
    void answerCancelOnEveryCall()
    {
        net.registerBackend(simRegistry);
        registry.registerClass(QStringLiteral("ORVA.PRO"), [this] {
            return std::make_unique<CancelAnsweringObject>(simRegistry.create(QStringLiteral("ORVA.PRO")),
                                                           device->waiter());
        });
    }

    QString value(const QString &path) { return deviceText(net.variable(path)); }
    // Channels whose Reservation is set.
    QList<int> reserved()
    {
        QList<int> out;
        for (int n = 0; n < doc.capacity(); ++n)
            if (net.variable(ch(n, QStringLiteral(".Reservation"))).toBool())
                out.append(n);
        return out;
    }
    // The call log lines that change something on the device.
    QStringList writes() const
    {
        QStringList out;
        for (const QString &line : net.callLog())
            if (line.startsWith(QLatin1String("DoWrite "))
                || ((line.startsWith(QLatin1String("Value ")) || line.startsWith(QLatin1String("InValue ")))
                    && line.contains(QLatin1String(" := "))))
                out.append(line);
        return out;
    }
};

} // namespace hx::test
