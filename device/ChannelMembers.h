#pragma once

#include <QString>
#include <span>

namespace hx {

// The device members of a datalogger channel, "<datalogger>.Channel_<n>"
// followed by the member's path, and of the datalogger itself: the one
// table that reading back, the writers and the simulated network share.

enum class ChannelMember {
    SampleTimer,
    Reservation,
    ReserveTimer,
    ErrorCode,
    ErrorHistory,
    Functions,
    EnableBit,
    CollectVariable,
    SamplePreset,
    CompressTolerance,
    HeartBeatTime,
    ThresholdFunction,
    ThresholdValues,
    ConditionFunction,
    ConditionValues,
    Condition,
    LastValue,
    LastStatus,
    LastIdNo,
};

enum class DataloggerMember {
    ChIntBuffer,
    ProgramState,
    ProgramFunctions,
    ProgramEnableBit,
    ReadyMarker,
    ServiceReset,
};

// A variable reference (ChannelMember::CollectVariable and Condition): the
// variable's PhysId, where its node sits and where the variable sits in it.
enum class ReferenceMember {
    PhysId,
    NodeCode,
    StdChannel,
    DeviceType,
    NodeAddr,
    VarDataType,
    VarSWNo,
    VarOffset,
    VarBit,
};

// One member: its path after the channel's (or datalogger's, or
// reference's) path, beginning with "."; its DataType (of each element for
// an array, DataType::Structure for a variable reference); the index range
// of an array (first > last: no array); the factory value.
template <typename Id> struct MemberSpec {
    Id id;
    const char *path;
    int dataType;
    int first;
    int last;
    double factoryValue;
    bool readOnly;

    bool isArray() const { return first <= last; }
};

using ChannelMemberSpec = MemberSpec<ChannelMember>;
using DataloggerMemberSpec = MemberSpec<DataloggerMember>;
using ReferenceMemberSpec = MemberSpec<ReferenceMember>;

// Every member, in the order the device holds them.
std::span<const ChannelMemberSpec> channelMembers();
std::span<const DataloggerMemberSpec> dataloggerMembers();
std::span<const ReferenceMemberSpec> referenceMembers();

// The path of a member, e.g. ".CollectConfig.SamplePreset".
const QString &memberPath(ChannelMember m);
const QString &memberPath(DataloggerMember m);
const QString &memberPath(ReferenceMember m);
// The path of element index of an array member, e.g. ".ChError.His[4]".
QString memberPath(ChannelMember m, int index);
QString memberPath(DataloggerMember m, int index);

// A channel member as a reader takes it: the structure it sits in (set as
// PhysId and read at once with DoRead) and its path within that structure
// (set as SubPhysId). ".CollectConfig.SamplePreset" is ".SamplePreset" in
// ".CollectConfig", ".LastValue.Std.IdNo" is ".IdNo" in ".LastValue.Std".
// A member of the channel itself (".SampleTimer") sits in "".
QString structurePath(ChannelMember m);
QString pathInStructure(ChannelMember m);
QString pathInStructure(ChannelMember m, int index);

// The elements of ChannelMember::ErrorHistory and EnableBit that matter.
namespace ErrorHistory {
// Cleared by the program before it writes the collected variable; the
// datalogger sets it again once it has taken the variable.
inline constexpr int CollectTaken = 4;
} // namespace ErrorHistory
namespace EnableBit {
inline constexpr int Threshold = 1;
inline constexpr int Condition = 2;
inline constexpr int Heartbeat = 3;
// Of DataloggerMember::ProgramEnableBit: the program starts by itself.
inline constexpr int Autostart = 0;
} // namespace EnableBit

} // namespace hx
