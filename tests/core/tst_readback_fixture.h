// A small plant for the selection, read-back, load-data and master-reset
// tests: a process node with a few variables and dataloggers whose
// configured channels each test describes, behind the scripted platform
// services, with a document, a recording progress panel and an environment.

#pragma once

#include "datalogger/DataloggerEnv.h"
#include "device/SimNetwork.h"
#include "platform/ScriptedPlatformServices.h"

#include <QtTest>
#include <memory>

namespace hx::test {

inline const QString DL = QStringLiteral("NET1.DL");
inline const QString Pressure = QStringLiteral("NET1.PLC_Pump.Pressure");
inline const QString Speed = QStringLiteral("NET1.PLC_Pump.Speed");
inline const QString Running = QStringLiteral("NET1.PLC_Pump.Running");
inline const QString Level = QStringLiteral("NET2.PLC_Tank.Level");

inline QString ch(int n, const QString &member = QString())
{
    return DL + QStringLiteral(".Channel_") + QString::number(n) + member;
}

// NET1.DL with `channels` channels configured by `configured` (the JSON
// array of its configured channels), NET1.DL0 without channels and
// NET1.DLX with three empty channels and autostart off.
inline QByteArray plantJson(const QString &configured, int channels)
{
    return QStringLiteral(R"({ "name": "Read plant", "nets": [
      { "name": "NET1", "number": 1, "nodes": [
        { "name": "PLC_Pump", "number": 31, "variables": [
          { "name": "Pressure", "type": 39, "value": 4.5 },
          { "name": "Speed", "type": 36, "value": 1450 },
          { "name": "Running", "type": 34, "value": true } ] },
        { "name": "DL", "number": 5, "datalogger": { "channels": %2, "configured": %1 } },
        { "name": "DL0", "number": 6, "datalogger": { "channels": 0 } },
        { "name": "DLX", "number": 8, "datalogger": { "channels": 3, "autostart": false } } ] },
      { "name": "NET2", "number": 2, "nodes": [
        { "name": "PLC_Tank", "number": 7, "variables": [
          { "name": "Level", "type": 39, "value": 50 } ] } ] } ] })")
        .arg(configured)
        .arg(channels)
        .toUtf8();
}

struct Plant {
    ScriptedPlatformServices platform;
    SimNetwork net {platform};
    AutomationRegistry registry;
    std::unique_ptr<DeviceContext> device;
    ConfigDocument doc;
    RecordingProgressPanel progress;
    std::unique_ptr<DataloggerEnv> env;

    explicit Plant(const QString &configured = QStringLiteral("[]"), int channels = 4)
    {
        platform.clockMs = 1000;
        QString error;
        if (!net.loadJson(plantJson(configured, channels), &error))
            qFatal("plant: %s", qPrintable(error));
        net.registerBackend(registry);
        net.setLogging(true); // the tests read the call sequence
        device = std::make_unique<DeviceContext>(registry, platform);
        env = std::make_unique<DataloggerEnv>(DataloggerEnv {doc, *device, platform, progress});
    }

    std::unique_ptr<DeviceObjectServer> server() { return env->newServer(); }

    // The call-log lines that contain `part`.
    QStringList callsWith(const QString &part) const { return net.callLog().filter(part); }
};

} // namespace hx::test
