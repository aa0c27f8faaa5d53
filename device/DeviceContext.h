#pragma once

#include "device/AutomationObject.h"
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"
#include "platform/PlatformServices.h"

#include <functional>
#include <memory>

namespace hx {

// The one waiting helper of every device poll and retry. It runs on the
// platform clock (PlatformServices::sleepMs), so a test with the scripted
// services waits no real time.
//
// The waits of the device have no time limit; the user ends them with
// requestCancel() (the Cancel button of the progress panel, processed
// while the waiter sleeps). A cancelled wait throws DeviceError with
// cancelled = true and the errorString "Cancelled by the user.", so the
// operation's own error trap reports it like any device error.
// The cancel request stays until resetCancel(): an operation calls
// resetCancel() when it starts.
class DeviceWaiter {
public:
    explicit DeviceWaiter(PlatformServices &platform) : m_platform(platform) {}

    // Checks ready() at once; while it is false sleeps intervalMs and checks
    // again. No time limit. A DeviceError from ready() passes through.
    // physId goes into the DeviceError of a cancelled wait.
    void pollUntil(const std::function<bool()> &ready, int intervalMs, const QString &physId = QString());
    // A plain sleep (the reservation retries) that honours a cancel request
    // made before or during it.
    void sleep(int ms, const QString &physId = QString());

    void requestCancel() { m_cancel = true; }
    void resetCancel() { m_cancel = false; }
    bool cancelRequested() const { return m_cancel; }

    static QString cancelText() { return QStringLiteral("Cancelled by the user."); }

    PlatformServices &platform() const { return m_platform; }

private:
    void throwIfCancelled(const QString &physId) const;

    PlatformServices &m_platform;
    bool m_cancel = false;
};

// What a device operation needs to talk to the device: the registry of
// automation classes (for new server instances), the platform services
// (sleep and clock) and the waiter. main.cpp builds one and hands it to
// every window and operation; a test builds its own around the scripted
// services and a simulated network.
//
//   auto server = ctx.createServer();        // ProgID "ORVA.PRO"
//   server->setEnableExceptions(true);      // the operation's first call
//   server->setPhysId(dl + ".MasterResetTestStr");
//   ctx.waiter().pollUntil([&] { return server->valueText() == marker; }, 100, server->physId());
class DeviceContext {
public:
    DeviceContext(const AutomationRegistry &registry, PlatformServices &platform)
        : m_registry(registry), m_platform(platform), m_waiter(platform)
    {}
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    const AutomationRegistry &registry() const { return m_registry; }
    PlatformServices &platform() const { return m_platform; }
    DeviceWaiter &waiter() { return m_waiter; }

    // Which device object server the registry reaches, for the user
    // ("Device server: embedded simulator (demo network)").
    void setBackendText(const QString &text) { m_backendText = text; }
    const QString &backendText() const { return m_backendText; }

    // A new server instance; makes no member call (EnableExceptions is the
    // caller's first). Throws DeviceError when the ProgID is not registered.
    std::unique_ptr<DeviceObjectServer> createServer(
        const QString &progId = QString::fromLatin1(kDeviceServerProgId)) const
    {
        return DeviceObjectServer::create(m_registry, progId);
    }

private:
    const AutomationRegistry &m_registry;
    PlatformServices &m_platform;
    DeviceWaiter m_waiter;
    QString m_backendText;
};

} // namespace hx
