#pragma once

#include "datalogger/ProgressPanel.h"
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"

namespace hx {

// The progress panel's Cancel button is enabled while an object of this
// type lives: put one around every device wait and retry.
class CancelableWait {
public:
    explicit CancelableWait(ProgressPanel &panel) : m_panel(panel) { m_panel.setCancelEnabled(true); }
    ~CancelableWait() { m_panel.setCancelEnabled(false); }
    CancelableWait(const CancelableWait &) = delete;
    CancelableWait &operator=(const CancelableWait &) = delete;

private:
    ProgressPanel &m_panel;
};

// The ErrorString a message shows for an error caught on server: the
// server's own, or the waiter's text when the user cancelled a wait (the
// server then has none).
inline QString serverErrorString(DeviceObjectServer &server, const DeviceError &e)
{
    return e.cancelled ? e.errorString : server.errorString();
}

} // namespace hx
