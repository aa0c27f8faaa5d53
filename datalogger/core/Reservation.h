#pragma once

#include <QString>

namespace hx {

class DeviceObjectServer;
struct DataloggerEnv;

// Reserves (reserve = true) or releases (false) every channel of the selected
// datalogger, 0 to capacity - 1, on server, whose errors must raise
// (EnableExceptions). Messages are error boxes that begin with caption
// ("Store configurations to datalogger", "MasterReset").
//
// Reserving: TestAndSet on "<channel>.Reservation"; a channel another
// application holds is tried again ten times, 1000 ms apart (Cancel ends
// the waiting as a failure); a reserved channel gets ReserveTimer := 600.
// When a channel cannot be reserved, the channels this call reserved are
// released again and the call returns false; the caller must not release.
//
// Releasing: Reservation := false on every channel, stopping at the first
// error (the later channels stay reserved); returns false then.
bool reserveChannels(DataloggerEnv &env, DeviceObjectServer &server, const QString &caption, bool reserve);

inline constexpr int kReserveRetries = 10;
inline constexpr int kReserveRetryMs = 1000;
inline constexpr int kReserveTimer = 600;

} // namespace hx
