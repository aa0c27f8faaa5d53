/*
 * Builds a program status text from two optional flags and fills those flags by reading two
 * members of a datalogger on a server created for this call.
 */
#include "datalogger/core/ProgramStatus.h"

#include "datalogger/DataloggerEnv.h"
#include "device/DeviceError.h"
#include "device/Protocol.h"

namespace hx {

QString ProgramStatus::text() const
{
    // The ready flag is shown even when running is unknown: running empty with ready false gives
    // "unknown, not ready".
    if (!running)
        return ready ? (*ready ? QStringLiteral("unknown, ready") : QStringLiteral("unknown, not ready"))
                     : QStringLiteral("unknown");
    if (!*running)
        return QStringLiteral("not running");
    if (!ready)
        return QStringLiteral("running");
    return *ready ? QStringLiteral("running, ready") : QStringLiteral("running, not ready");
}

ProgramStatus readProgramStatus(DataloggerEnv &env, const QString &datalogger)
{
    ProgramStatus status;
    if (datalogger == DocText::NoDatalogger)
        return status;
    std::unique_ptr<DeviceObjectServer> server;
    try {
        server = env.newServer();
    } catch (const DeviceError &) {
        return status;
    }
    // Each read has its own try, so a refused program state leaves only running empty, and the
    // ready marker is still read.
    try {
        server->setPhysId(datalogger + memberPath(DataloggerMember::ProgramState));
        bool ok = false;
        const int state = server->value().toInt(&ok);
        if (ok)
            status.running = state == ProgramState::Running;
    } catch (const DeviceError &) {}
    try {
        server->setPhysId(datalogger + memberPath(DataloggerMember::ReadyMarker));
        status.ready = server->valueText() == kReadyMarker;
    } catch (const DeviceError &) {}
    return status;
}

} // namespace hx
