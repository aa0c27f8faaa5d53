#include "datalogger/core/Reservation.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"

namespace hx {

namespace {

QString reservationPath(const QString &datalogger, int n)
{
    return channelPath(datalogger, n) + memberPath(ChannelMember::Reservation);
}

void showReservationError(DataloggerEnv &env, DeviceObjectServer &server, const QString &caption, const DeviceError &e)
{
    const QString physId = server.physId();
    env.ui.error(caption + QStringLiteral(" - Reservation error - ") + physId + QStringLiteral(" - ")
                 + serverErrorString(server, e));
}

void showChannelInUse(DataloggerEnv &env, const QString &caption, int n)
{
    env.ui.error(caption + QStringLiteral(" - Channel ") + QString::number(n)
                 + QStringLiteral(" is used by another application."));
}

bool releaseAll(DataloggerEnv &env, DeviceObjectServer &server, const QString &caption)
{
    const QString datalogger = env.doc.datalogger();
    for (int n = 0; n < env.doc.capacity(); ++n) {
        try {
            server.setPhysId(reservationPath(datalogger, n));
            server.setValue(false);
        } catch (const DeviceError &e) {
            showReservationError(env, server, caption, e);
            showChannelInUse(env, caption, n);
            return false;
        }
    }
    return true;
}

bool reserveAll(DataloggerEnv &env, DeviceObjectServer &server, const QString &caption)
{
    const QString datalogger = env.doc.datalogger();
    const int capacity = env.doc.capacity();
    bool failed = false;
    int failing = 0;
    // The failing channel was taken by this call before an error (its
    // ReserveTimer write failed): it is released with the others.
    bool failingTaken = false;

    for (int n = 0; n < capacity && !failed; ++n) {
        bool taken = false;
        try {
            server.setPhysId(reservationPath(datalogger, n));
            bool held = server.testAndSet();
            if (held) {
                CancelableWait cancel(env.progress);
                for (int retry = 0; retry < kReserveRetries && held; ++retry) {
                    env.device.waiter().sleep(kReserveRetryMs, reservationPath(datalogger, n));
                    held = server.testAndSet();
                }
            }
            if (held) {
                failed = true;
            } else {
                taken = true;
                server.setPhysId(channelPath(datalogger, n) + memberPath(ChannelMember::ReserveTimer));
                server.setValue(kReserveTimer);
            }
        } catch (const DeviceError &e) {
            showReservationError(env, server, caption, e);
            failed = true;
        }
        if (failed) {
            failing = n;
            failingTaken = taken;
            showChannelInUse(env, caption, n);
        }
    }
    if (!failed)
        return true;

    // Every channel taken is tried, past those that cannot be released; a
    // datalogger that has gone silent refuses them all, and is told once.
    // A Cancel that ended the reserving is spent: it does not stop the
    // channels being given back (a Cancel pressed now does).
    env.device.waiter().resetCancel();
    const int last = failingTaken ? failing : failing - 1;
    bool notReleased = false;
    for (int j = 0; j <= last; ++j) {
        try {
            server.setPhysId(reservationPath(datalogger, j));
            server.setValue(false);
        } catch (const DeviceError &) {
            notReleased = true;
        }
    }
    if (notReleased)
        env.ui.error(caption + QStringLiteral(" - Reservation was not released properly!"));
    return false;
}

} // namespace

bool reserveChannels(DataloggerEnv &env, DeviceObjectServer &server, const QString &caption, bool reserve)
{
    return reserve ? reserveAll(env, server, caption) : releaseAll(env, server, caption);
}

} // namespace hx
