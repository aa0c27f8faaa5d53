#pragma once

#include <QString>

namespace hx {

class ConfigDocument;
class DeviceObjectServer;
class TextTable;
struct DataloggerEnv;

// The existing-configuration table (ConfigDocument::existing()): one row per
// channel of the selected datalogger, row n is channel n, no title row.
namespace ExCol {
enum : int {
    Channel = 0,
    PhysId,
    SamplePreset,
    Tolerance,
    ThresholdFunction,
    ThresholdMin,
    ThresholdMax,
    ConditionPhysId,
    ConditionFunction,
    ConditionMin,
    ConditionMax,
    HeartBeatTime,
    ThresholdEnable,
    ConditionEnable,
    HeartbeatEnable,
    Functions,
    Net,
    ConditionNet,
    Count
};
}

// Markers in the PhysId column during a store run. A channel is free when
// the column is empty or holds the reset marker. The reset marker holds
// characters no PhysId has.
namespace ExMarker {
inline const QString Reset = QStringLiteral("<Reset>");
inline const QString ResetFailed = QStringLiteral("Reset Failed");
inline const QString EmptyChannel = QStringLiteral("EmptyChannel");
} // namespace ExMarker

bool isFreeChannel(const ConfigDocument &doc, int n);

// Rebuilds the existing-configuration table from the datalogger, channel
// by channel, with read. A DeviceError passes to the caller.
void loadExistingConfigurations(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &read);
// The same into a table of the caller's, for a datalogger of capacity
// channels; only reads.
void loadExistingConfigurations(TextTable &existing, int capacity, const QString &datalogger, DeviceObjectServer &read);

// Channel n holds a PhysId that no channel-table data row holds.
bool isUnusedChannel(const ConfigDocument &doc, int n);
// Some channel is unused.
bool hasForeignPhysIds(const ConfigDocument &doc);

// Resets every unused channel (empties its collected variable and waits for
// the datalogger to take it) with write and marks it with ExMarker::Reset.
// On an error shows it, marks the channel "Reset Failed", resets no further
// channel and returns false. Drives the progress panel.
bool resetUnusedChannels(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &write);

} // namespace hx
