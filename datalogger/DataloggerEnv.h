#pragma once

#include "datalogger/ProgressPanel.h"
#include "device/ChannelMembers.h"
#include "device/DeviceContext.h"
#include "document/ConfigDocument.h"
#include "platform/PlatformServices.h"

namespace hx {

// What a datalogger operation works with: the document and the main-window
// state (selected datalogger, capacity), the device (new server instances,
// the waiter), the user (message boxes) and the progress panel.
struct DataloggerEnv {
    ConfigDocument &doc;
    DeviceContext &device;
    PlatformServices &ui;
    ProgressPanel &progress;

    // A new server instance with EnableExceptions already set, as every
    // operation makes them.
    std::unique_ptr<DeviceObjectServer> newServer(
        const QString &progId = QString::fromLatin1(kDeviceServerProgId)) const
    {
        auto s = device.createServer(progId);
        s->setEnableExceptions(true);
        return s;
    }
};

// Captions of the menu items that start device operations; messages begin
// with them.
namespace Caption {
inline const QString SelectDatalogger = QStringLiteral("Select Datalogger");
inline const QString Store = QStringLiteral("Store configurations to datalogger");
inline const QString LoadConfigurations = QStringLiteral("Load configurations from datalogger");
inline const QString LoadData = QStringLiteral("Load data from datalogger");
inline const QString MasterReset = QStringLiteral("MasterReset");
inline const QString MemoryStatus = QStringLiteral("Memory status");
} // namespace Caption

// "<datalogger>.Channel_<n>"
inline QString channelPath(const QString &datalogger, int n)
{
    return datalogger + QStringLiteral(".Channel_") + QString::number(n);
}
inline QString channelPath(const QString &datalogger, const QString &n)
{
    return datalogger + QStringLiteral(".Channel_") + n;
}

} // namespace hx
