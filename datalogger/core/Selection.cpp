/*
 * Carries out OK on the datalogger selection panel. confirm checks that the named PhysId is a
 * datalogger and probes its channel count on a server of its own. It then scans each channel's
 * collect variable on the shared server for an existing configuration. The capacity goes into the
 * document before the scan, because the scan reads it back from there. On a device error the
 * capacity is put back to the value saved on entry, so it keeps matching the datalogger still
 * selected; captions reach the dialog through an optional sink.
 */
#include "datalogger/core/Selection.h"

#include "device/Protocol.h"

namespace hx {

namespace {

// An empty sink is allowed, and the caption is then dropped.
void emitCaption(const CaptionSink &sink, const QString &caption)
{
    if (sink)
        sink(caption);
}
} // namespace

int probeChannelCapacity(DataloggerEnv &env, const QString &datalogger)
{
    auto server = env.newServer();
    // n counts the channels whose SampleTimer path the server accepted, and the first refused path
    // ends the loop. For example, with channels 0 to 3 the paths for n = 0..3 succeed, n = 4
    // throws, and 4 is returned.
    int n = 0;
    // A server that accepts any path would otherwise keep the loop going.
    for (; n < kMaxDataloggerChannels; ++n) {
        try {
            server->setPhysId(channelPath(datalogger, n) + memberPath(ChannelMember::SampleTimer));
        } catch (const DeviceError &) {
            break;
        }
    }
    return n;
}

bool searchConfigurations(DeviceObjectServer &server, const QString &datalogger, int capacity,
                          const CaptionSink &setCaption)
{
    // The caption switches to the short form before each channel's read and back to the long form
    // after an empty one, so it alternates while the scan runs. The first non-empty PhysId ends
    // the scan with true.
    for (int n = 0; n < capacity; ++n) {
        emitCaption(setCaption, SelectionText::SearchingShort);
        server.setPhysId(channelPath(datalogger, n) + memberPath(ChannelMember::CollectVariable)
                         + memberPath(ReferenceMember::PhysId));
        if (!server.valueText().isEmpty())
            return true;
        emitCaption(setCaption, SelectionText::SearchingLong);
    }
    return false;
}

SelectionCore::Outcome SelectionCore::confirm(DataloggerEnv &env, DeviceObjectServer &shared, const QString &datalogger,
                                              const CaptionSink &setCaption, const std::function<void()> &closeDialog)
{
    // The no-datalogger text means nothing was chosen, so nothing is read or changed.
    if (datalogger == DocText::NoDatalogger)
        return Outcome::Closed;
    // Saved before the probe overwrites it, so the catch below can restore it.
    const int capacityOfSelected = env.doc.capacity();
    try {
        shared.setPhysId(datalogger);
        if (shared.objectType() != ObjectType::Datalogger) {
            env.ui.error(Caption::SelectDatalogger + SelectionText::TypeError);
            return Outcome::TypeError;
        }
        // A failure to create the probe's server also lands in the catch, which puts the saved
        // capacity back.
        env.doc.setCapacity(probeChannelCapacity(env, datalogger));
        emitCaption(setCaption, SelectionText::SearchingLong);
        if (searchConfigurations(shared, datalogger, env.doc.capacity(), setCaption)) {
            emitCaption(setCaption, SelectionText::Found);
            return Outcome::ConfigurationsFound;
        }
        // The datalogger and the title change only on this path. ConfigurationsFound leaves them
        // untouched for the upload panel.
        emitCaption(setCaption, QString());
        env.doc.setDatalogger(datalogger);
        env.doc.rebuildTitle();
        return Outcome::Selected;
    } catch (const DeviceError &e) {
        // The selection stays as it was: so does the capacity that goes with it.
        env.doc.setCapacity(capacityOfSelected);
        if (closeDialog)
            closeDialog();
        env.ui.error(Caption::SelectDatalogger + SelectionText::ErrorTag + e.message());
        return Outcome::Failed;
    }
}

} // namespace hx
