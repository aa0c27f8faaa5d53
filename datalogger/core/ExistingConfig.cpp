/*
 * Fills the existing-configuration table from a datalogger's channels, and finds and resets
 * channels whose collected variable is no PhysId of the channel table. loadExistingConfigurations
 * reads each channel's collect and enable structures into one row per channel. The unused-channel
 * checks compare that table's PhysId column with the channel table's. resetUnusedChannels empties
 * a channel's collected variable, waits for the datalogger to confirm, and records the outcome as
 * a marker in the PhysId column.
 */
#include "datalogger/core/ExistingConfig.h"

#include "datalogger/Codes.h"
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "device/ChannelMembers.h"
#include "device/Protocol.h"

#include <QSet>

namespace hx {

bool isFreeChannel(const ConfigDocument &doc, int n)
{
    // A channel is free when it has no collected variable or carries the Reset marker that
    // resetUnusedChannels writes.
    const QString &physId = doc.existing().cellRef(ExCol::PhysId, n);
    return physId.isEmpty() || physId == ExMarker::Reset;
}

void loadExistingConfigurations(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &read)
{
    loadExistingConfigurations(env.doc.existing(), env.doc.capacity(), datalogger, read);
}

void loadExistingConfigurations(TextTable &ex, int capacity, const QString &datalogger, DeviceObjectServer &read)
{
    using M = ChannelMember;
    // The members in the order of their columns, ExCol::PhysId on and
    // ExCol::ThresholdEnable on.
    const QString physIdOf = memberPath(ReferenceMember::PhysId);
    const QString collectMembers[] = {pathInStructure(M::CollectVariable) + physIdOf,
                                      pathInStructure(M::SamplePreset),
                                      pathInStructure(M::CompressTolerance),
                                      pathInStructure(M::ThresholdFunction),
                                      pathInStructure(M::ThresholdValues, 0),
                                      pathInStructure(M::ThresholdValues, 1),
                                      pathInStructure(M::Condition) + physIdOf,
                                      pathInStructure(M::ConditionFunction),
                                      pathInStructure(M::ConditionValues, 0),
                                      pathInStructure(M::ConditionValues, 1),
                                      pathInStructure(M::HeartBeatTime)};
    const QString chConfigMembers[] = {
        pathInStructure(M::EnableBit, EnableBit::Threshold), pathInStructure(M::EnableBit, EnableBit::Condition),
        pathInStructure(M::EnableBit, EnableBit::Heartbeat), pathInStructure(M::Functions)};

    ex.setColCount(ExCol::Count);
    ex.setRowCountGrid(capacity);
    ex.clearRow(0); // the table keeps one row when the datalogger has no channel

    for (int n = 0; n < capacity; ++n) {
        QStringList row(ExCol::Count);
        row[ExCol::Channel] = QString::number(n);
        // The row is first stored with only its channel number. A channel without a collected
        // variable, or one whose reads throw below, therefore shows no values left from an earlier
        // load.
        ex.setRowCells(n, row);
        const QString channel = channelPath(datalogger, n);
        read.setPhysId(channel + memberPath(M::CollectVariable) + physIdOf);
        if (read.valueText().isEmpty())
            continue;

        read.setPhysId(channel + structurePath(M::CollectVariable));
        // One DoRead per structure, after which the loop picks each member by SubPhysId.
        read.doRead();
        int col = ExCol::PhysId;
        for (const QString &member : collectMembers) {
            read.setSubPhysId(member);
            row[col++] = read.inValueCell();
        }
        row[ExCol::Net] = readNetText(read, M::CollectVariable);
        // The condition net is read whatever the condition enable holds.
        row[ExCol::ConditionNet] = readNetText(read, M::Condition);

        read.setPhysId(channel + structurePath(M::EnableBit));
        read.doRead();
        col = ExCol::ThresholdEnable;
        for (const QString &member : chConfigMembers) {
            read.setSubPhysId(member);
            row[col++] = read.inValueCell();
        }
        read.setSubPhysId(QString());
        ex.setRowCells(n, row);
    }
}

namespace {

QSet<QString> configuredPhysIds(const ConfigDocument &doc)
{
    QSet<QString> ids;
    const TextTable &c = doc.channels();
    // Rows are read from 1. Empty PhysId cells enter the set too, but unused ignores empty
    // PhysIds.
    for (int r = 1; r < c.rowCountGrid(); ++r)
        ids.insert(c.cellRef(ChCol::PhysId, r));
    return ids;
}

bool unused(const ConfigDocument &doc, const QSet<QString> &configured, int n)
{
    const QString &physId = doc.existing().cellRef(ExCol::PhysId, n);
    // Any non-empty text counts, markers included, so a channel marked Reset or ResetFailed is
    // unused unless a channel row holds that same text.
    return !physId.isEmpty() && !configured.contains(physId);
}

} // namespace

bool isUnusedChannel(const ConfigDocument &doc, int n)
{
    // The set is built on every call, whereas hasForeignPhysIds builds it once for its loop.
    return unused(doc, configuredPhysIds(doc), n);
}

bool hasForeignPhysIds(const ConfigDocument &doc)
{
    const QSet<QString> configured = configuredPhysIds(doc);
    for (int n = 0; n < doc.capacity(); ++n)
        if (unused(doc, configured, n))
            return true;
    return false;
}

bool resetUnusedChannels(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &write)
{
    const QSet<QString> configured = configuredPhysIds(env.doc);
    TextTable &ex = env.doc.existing();
    for (int n = 0; n < env.doc.capacity(); ++n) {
        if (!unused(env.doc, configured, n))
            continue;
        env.progress.setLabel(Caption::Store + QStringLiteral("..... - resetting unused.. channel ")
                              + QString::number(n));
        env.progress.stepBar();
        env.progress.repaint();
        const QString channel = channelPath(datalogger, n);
        const QString his4 = channel + memberPath(ChannelMember::ErrorHistory, ErrorHistory::CollectTaken);
        try {
            // His[4] is cleared first, so the poll below ends only when it turns true after the
            // reference was emptied.
            write.setPhysId(his4);
            write.setValue(false);
            write.setPhysId(channel + memberPath(ChannelMember::CollectVariable));
            write.setSize(kVariableReferenceSize);
            // Only the reference's PhysId member is written, as empty text, in one DoWrite.
            write.setSubPhysId(memberPath(ReferenceMember::PhysId));
            write.setInValue(QString());
            write.doWrite();
            write.setSubPhysId(QString());
            write.setPhysId(his4);
            {
                CancelableWait cancel(env.progress);
                env.device.waiter().pollUntil([&] { return write.value().toBool(); }, 100, his4);
            }
            ex.setCell(ExCol::PhysId, n, ExMarker::Reset);
        } catch (const DeviceError &e) {
            const QString error = serverErrorString(write, e);
            if (!error.isEmpty())
                env.ui.error(Caption::Store + QStringLiteral(" - Error on Reset Channel - ") + write.physId()
                             + QStringLiteral(" - ") + error);
            ex.setCell(ExCol::PhysId, n, ExMarker::ResetFailed);
            return false;
        }
    }
    return true;
}

} // namespace hx
