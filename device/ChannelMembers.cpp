/*
 * Holds the member tables of a channel, a datalogger and a variable reference as constexpr arrays,
 * each indexed by its enum's value and checked at compile time to be in id order. The path
 * functions look up an entry by id and read its path from a QString list made once per table. From
 * that path they derive indexed element paths, or split it at the last dot into a structure and a
 * path within it. The span accessors hand out the arrays unchanged.
 */
#include "device/ChannelMembers.h"

#include "device/DataTypes.h"
#include "device/Protocol.h"

#include <QList>

namespace hx {

namespace {

using DataType::Boolean, DataType::Byte, DataType::Integer, DataType::LongInteger, DataType::Real, DataType::Text,
    DataType::Word, DataType::Structure;

// With first 1 and last 0, first > last, so isArray() is false; array rows give their real range
// instead, e.g. ErrorHistory 0..7 holds eight elements.
constexpr int kNo = 1, kNoEnd = 0; // no index range

// Rows must stay in ChannelMember order because pathOf indexes by the enum value; the
// static_assert below fails otherwise. The sixth field is the factory value, e.g. SamplePreset 5
// and HeartBeatTime 60.
constexpr ChannelMemberSpec kChannel[] = {
    {ChannelMember::SampleTimer, ".SampleTimer", LongInteger, kNo, kNoEnd, 0, true},
    {ChannelMember::Reservation, ".Reservation", Boolean, kNo, kNoEnd, 0, false},
    {ChannelMember::ReserveTimer, ".ReserveTimer", LongInteger, kNo, kNoEnd, 0, false},
    {ChannelMember::ErrorCode, ".ChError.Code", Integer, kNo, kNoEnd, 0, false},
    {ChannelMember::ErrorHistory, ".ChError.His", Boolean, 0, 7, 0, false},
    {ChannelMember::Functions, ".ChConfig.Functions", Integer, kNo, kNoEnd, 0, false},
    {ChannelMember::EnableBit, ".ChConfig.EnableBit", Boolean, 0, 3, 0, false},
    {ChannelMember::CollectVariable, ".CollectConfig.CollectVariable", Structure, kNo, kNoEnd, 0, false},
    {ChannelMember::SamplePreset, ".CollectConfig.SamplePreset", Real, kNo, kNoEnd, 5, false},
    {ChannelMember::CompressTolerance, ".CollectConfig.CompressTolerance", Real, kNo, kNoEnd, 0, false},
    {ChannelMember::HeartBeatTime, ".CollectConfig.HeartBeatTime", LongInteger, kNo, kNoEnd, 60, false},
    {ChannelMember::ThresholdFunction, ".CollectConfig.ThresholdFunction", Integer, kNo, kNoEnd, 0, false},
    {ChannelMember::ThresholdValues, ".CollectConfig.ThresholdValues", Real, 0, 1, 0, false},
    {ChannelMember::ConditionFunction, ".CollectConfig.ConditionFunction", Integer, kNo, kNoEnd, 0, false},
    {ChannelMember::ConditionValues, ".CollectConfig.ConditionValues", Real, 0, 1, 0, false},
    {ChannelMember::Condition, ".CollectConfig.Condition", Structure, kNo, kNoEnd, 0, false},
    {ChannelMember::LastValue, ".LastValue.Std.Value", Real, kNo, kNoEnd, 0, true},
    {ChannelMember::LastStatus, ".LastValue.Std.Status", Word, kNo, kNoEnd, 0, true},
    {ChannelMember::LastIdNo, ".LastValue.Std.IdNo", LongInteger, kNo, kNoEnd, 0, true},
};

constexpr DataloggerMemberSpec kDatalogger[] = {
    {DataloggerMember::ChIntBuffer, ".ChIntBuffer", Integer, kNo, kNoEnd, 0, true},
    {DataloggerMember::ProgramState, ".KVprogCh.ProgramStatus.State", Integer, kNo, kNoEnd, ProgramState::Running,
     false},
    {DataloggerMember::ProgramFunctions, ".KVprogCh.ChConfig.Functions", Integer, kNo, kNoEnd, 1, false},
    {DataloggerMember::ProgramEnableBit, ".KVprogCh.ChConfig.EnableBit", Boolean, 0, 3, 0, false},
    {DataloggerMember::ReadyMarker, ".MasterResetTestStr", Text, kNo, kNoEnd, 0, false},
    {DataloggerMember::ServiceReset, ".Service.Reset", Byte, kNo, kNoEnd, 0, false},
};

// NodeAddr's index range starts at 1 and runs to kNodeAddressElements.
constexpr ReferenceMemberSpec kReference[] = {
    {ReferenceMember::PhysId, ".PhysId", Text, kNo, kNoEnd, 0, false},
    {ReferenceMember::NodeCode, ".Node.Code", LongInteger, kNo, kNoEnd, 0, false},
    {ReferenceMember::StdChannel, ".Node.StdChannel", Boolean, kNo, kNoEnd, 0, false},
    {ReferenceMember::DeviceType, ".Node.DeviceType", Integer, kNo, kNoEnd, 0, false},
    {ReferenceMember::NodeAddr, ".Node.NodeAddr", Byte, 1, kNodeAddressElements, 0, false},
    {ReferenceMember::VarDataType, ".Variable.VarDataType", Integer, kNo, kNoEnd, 0, false},
    {ReferenceMember::VarSWNo, ".Variable.VarSWNo", LongInteger, kNo, kNoEnd, 0, false},
    {ReferenceMember::VarOffset, ".Variable.VarOffset", Integer, kNo, kNoEnd, 0, false},
    {ReferenceMember::VarBit, ".Variable.VarBit", Integer, kNo, kNoEnd, 0, false},
};

// The paths as QStrings, made once, indexed by id (each table is in id order).
template <typename Spec, size_t N> const QString &pathOf(const Spec (&table)[N], int id)
{
    // The static belongs to one instantiation of the template; each table has its own Spec type,
    // so each table gets its own list, built on the first call and reused afterwards.
    static const QList<QString> paths = [&] {
        QList<QString> out;
        for (const Spec &s : table)
            out.append(QString::fromLatin1(s.path));
        return out;
    }();
    return paths.at(id);
}

// Entry i must carry id i: a missing, doubled or swapped row makes this false.
constexpr bool inIdOrder(auto const &table)
{
    int i = 0;
    for (const auto &s : table)
        if (int(s.id) != i++)
            return false;
    return true;
}
static_assert(inIdOrder(kChannel) && inIdOrder(kDatalogger) && inIdOrder(kReference));

} // namespace

std::span<const ChannelMemberSpec> channelMembers()
{
    return kChannel;
}
std::span<const DataloggerMemberSpec> dataloggerMembers()
{
    return kDatalogger;
}
std::span<const ReferenceMemberSpec> referenceMembers()
{
    return kReference;
}

const QString &memberPath(ChannelMember m)
{
    return pathOf(kChannel, int(m));
}
const QString &memberPath(DataloggerMember m)
{
    return pathOf(kDatalogger, int(m));
}
const QString &memberPath(ReferenceMember m)
{
    return pathOf(kReference, int(m));
}

QString memberPath(ChannelMember m, int index)
{
    // Builds a new string on every call, unlike the cached path of the plain overload.
    return memberPath(m) + u'[' + QString::number(index) + u']';
}
QString memberPath(DataloggerMember m, int index)
{
    return memberPath(m) + u'[' + QString::number(index) + u']';
}

QString structurePath(ChannelMember m)
{
    const QString &path = memberPath(m);
    // Cut at the last dot: ".CollectConfig.SamplePreset" gives ".CollectConfig"; for
    // ".SampleTimer" the last dot is at 0, so left(0) gives the empty structure.
    return path.left(path.lastIndexOf(u'.'));
}
QString pathInStructure(ChannelMember m)
{
    const QString &path = memberPath(m);
    // mid keeps the dot itself: ".LastValue.Std.IdNo" gives ".IdNo".
    return path.mid(path.lastIndexOf(u'.'));
}
QString pathInStructure(ChannelMember m, int index)
{
    // The index follows the path within the structure, e.g. ".His[4]" for ErrorHistory inside
    // ".ChError".
    return pathInStructure(m) + u'[' + QString::number(index) + u']';
}

} // namespace hx
