/*
 * Implements DeviceWaiter's cancellable waits, which check the cancel flag around each platform
 * sleep.
 */
#include "device/DeviceContext.h"

namespace hx {

void DeviceWaiter::throwIfCancelled(const QString &physId) const
{
    if (m_cancel)
        throw DeviceError(physId, cancelText(), true);
}

void DeviceWaiter::pollUntil(const std::function<bool()> &ready, int intervalMs, const QString &physId)
{
    for (;;) {
        // ready() is checked before the cancel flag, so a condition already met returns even after
        // a cancel request.
        if (ready())
            return;
        throwIfCancelled(physId);
        m_platform.sleepMs(intervalMs);
    }
}

void DeviceWaiter::sleep(int ms, const QString &physId)
{
    throwIfCancelled(physId);
    m_platform.sleepMs(ms);
    // This second check catches a cancel requested during the sleep, so sleep never returns
    // normally after one.
    throwIfCancelled(physId);
}

} // namespace hx
