/*
 * Performs the master reset of one datalogger in a fixed order. It checks that autostart is
 * enabled, reserves the channels, clears the ready-marker variable and writes the reset command.
 * It then polls until the datalogger writes the marker back, and finally releases the
 * reservations. run drives every step on one server instance and one status panel. Each step
 * reports its own errors through env.ui, and finish hides the panel, clears the waiter's cancel
 * flag and shows the closing message.
 */
#include "datalogger/core/MasterReset.h"

#include "datalogger/core/CancelableWait.h"
#include "datalogger/core/Reservation.h"
#include "device/ChannelMembers.h"

namespace hx {

bool checkMasterResetPassword(const QString &entered)
{
    // The comparison is exact and case-sensitive, with no trimming of the entered text.
    return entered == MasterResetText::Password;
}

namespace {

enum class Autostart { On, Off, Failed };

// Failed means the error has already been shown, so the caller only has to finish.
Autostart readAutostart(DataloggerEnv &env, DeviceObjectServer &server, const QString &datalogger)
{
    try {
        server.setPhysId(datalogger + memberPath(DataloggerMember::ProgramEnableBit, EnableBit::Autostart));
        return server.value().toBool() ? Autostart::On : Autostart::Off;
    } catch (const DeviceError &e) {
        env.ui.error(Caption::MasterReset + MasterResetText::ErrorTag + e.message());
        return Autostart::Failed;
    }
}

// Clears the test text and sends the reset command.
bool sendReset(DataloggerEnv &env, DeviceObjectServer &server, const QString &datalogger)
{
    try {
        // The marker is cleared before the command is sent, so a marker left by an earlier reset
        // cannot make waitUntilReady report ready at once.
        server.setPhysId(datalogger + memberPath(DataloggerMember::ReadyMarker));
        server.setValue(QString());
        server.setPhysId(datalogger + memberPath(DataloggerMember::ServiceReset));
        server.setValue(MasterResetRun::kResetCommand);
        return true;
    } catch (const DeviceError &e) {
        env.ui.error(Caption::MasterReset + MasterResetText::ErrorTag + e.message());
        return false;
    }
}

// Polls MasterResetTestStr every 100 ms until it holds the ready marker.
// A datalogger still restarting answers with errors: they are passed over.
// Returns false when the user cancelled.
bool waitUntilReady(DataloggerEnv &env, DeviceObjectServer &server, const QString &datalogger, ProgressPanel &status)
{
    DeviceWaiter &waiter = env.device.waiter();
    const QString path = datalogger + memberPath(DataloggerMember::ReadyMarker);
    QString last = MasterResetText::NotReady;
    CancelableWait cancel(status);
    try {
        // There is no time limit. A read error keeps the last text and polling goes on, because
        // the inner catch swallows read errors. Only an error thrown by sleep, such as one caused
        // by Cancel, reaches the outer catch and returns false.
        while (last != kReadyMarker) {
            waiter.sleep(MasterResetRun::kPollMs, path);
            try {
                server.setPhysId(path);
                last = server.valueText();
            } catch (const DeviceError &) {}
        }
    } catch (const DeviceError &) {
        return false;
    }
    return true;
}

} // namespace

bool MasterResetRun::run(DataloggerEnv &env, const QString &datalogger, ProgressPanel &status)
{
    const QString caption = Caption::MasterReset;
    DeviceWaiter &waiter = env.device.waiter();
    waiter.resetCancel();
    status.setLabel(caption + MasterResetText::Reserving);

    // Used on every exit path, including those taken before the panel was ever shown.
    auto finish = [&](bool complete) {
        status.hidePanel();
        waiter.resetCancel();
        if (complete)
            env.ui.information(caption + MasterResetText::Complete);
        else
            env.ui.information(caption + MasterResetText::NotComplete);
        return complete;
    };

    if (datalogger == DocText::NoDatalogger) {
        env.ui.message(caption + MasterResetText::NoDatalogger);
        return finish(false);
    }
    std::unique_ptr<DeviceObjectServer> server;
    try {
        server = env.newServer();
    } catch (const DeviceError &e) {
        env.ui.error(caption + MasterResetText::ErrorTag + e.message());
        return finish(false);
    }

    status.showPanel();
    status.repaint();

    // Autostart is checked before any reservation, so a refused reset leaves nothing reserved.
    switch (readAutostart(env, *server, datalogger)) {
    case Autostart::On: break;
    case Autostart::Off: env.ui.error(MasterResetText::AutostartOff); return finish(false);
    case Autostart::Failed: return finish(false);
    }

    // The reservation waits and cancels on the dialog's status panel.
    DataloggerEnv runEnv {env.doc, env.device, env.ui, status};
    // On failure the run returns without the release step.
    if (!reserveChannels(runEnv, *server, caption, true))
        return finish(false);

    bool complete = false;
    if (sendReset(env, *server, datalogger)) {
        status.setLabel(caption + MasterResetText::Resetting);
        status.repaint();
        complete = waitUntilReady(env, *server, datalogger, status);
        // Clears a Cancel pressed while waiting for the marker, so it does not abort the release
        // that follows.
        waiter.resetCancel();
    }

    status.setLabel(caption + MasterResetText::Releasing);
    status.repaint();
    // The release runs even when sending failed or the wait was cancelled. Its result is ignored,
    // so completion depends only on the ready marker.
    reserveChannels(runEnv, *server, caption, false);
    return finish(complete);
}

} // namespace hx
