/*
 * Builds, indexes and reads the simulated network. add() creates every object, derives its path
 * from its parent's path, indexes it by a case-folded key and passes ownership to objects; leaf(),
 * structure(), array() and reference() build on it, and buildDatalogger() assembles a datalogger
 * from member tables through buildMembers(), caching pointers into Channel and Datalogger.
 * valueAt() computes a variable's fixed or moving value, and readAt() overlays channel state on
 * it. number() must run once the network is loaded, before Obj::isUnder() is used, and clear()
 * tells the clients before the objects they point at are destroyed.
 */
#include "device/sim/SimModel.h"

#include "device/DataTypes.h"
#include "device/DeviceText.h"
#include "device/Protocol.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hx::sim {

// UnknownType when dataTypeInfo() knows no entry for dataType.
int metaTypeOf(int dataType)
{
    const DataTypeInfo *t = dataTypeInfo(dataType);
    return t ? t->metaType : QMetaType::UnknownType;
}

// A moving value is a sine around base: with periodS 1, phase 0 and t = 250 ms, x is pi/2 and the
// result is base + amplitude.
QVariant valueAt(const Obj *o, qint64 t)
{
    if (!o->moving)
        return o->value;
    const double x = 2 * std::numbers::pi * (double(t) / 1000.0 / o->periodS) + o->phase;
    if (o->dataType == DataType::Boolean) {
        // The parity of the half period, without a conversion to an integer.
        const double half = std::floor(double(t) / 1000.0 / o->periodS * 2 + o->phase);
        return (std::fmod(half, 2.0) == 0) ? o->value : QVariant(!o->value.toBool());
    }
    const double v = o->base + o->amplitude * std::sin(x);
    const DataTypeInfo *type = dataTypeInfo(o->dataType);
    // For a type ranging 0..255, v = 300.7 clamps to 255, while NaN reads as 0 pulled into the
    // range.
    if (type && type->integer) {
        // Bounded before rounding: a swing past the type's range stays at its end.
        if (std::isnan(v))
            return int(qBound<qint64>(type->min, 0, type->max));
        return int(std::llround(std::clamp(v, double(type->min), double(type->max))));
    }
    return v;
}

// The channel's timers and reservation read from the channel's state instead of the leaf's value,
// and serviceReset always reads 0.
QVariant readAt(const Obj *o, qint64 t)
{
    if (o->dl && o->channel >= 0) {
        const Channel &ch = o->dl->channels[o->channel];
        if (o == ch.sampleTimer)
            return ch.active ? int((t - ch.activeSinceMs) / 1000) : 0;
        if (o == ch.reserveTimer)
            return ch.reservedUntilMs == kNever ? 0 : int(qMax<qint64>(0, (ch.reservedUntilMs - t + 999) / 1000));
        if (o == ch.reservation && ch.holdTries != 0)
            return true;
    }
    if (o->dl && o == o->dl->serviceReset)
        return 0;
    return valueAt(o, t);
}

// Each step matches one segment against the children, ignoring case, and takes the first match. An
// empty path returns this object itself.
Obj *Obj::member(QStringView relativePath) const
{
    const Obj *o = this;
    while (!relativePath.isEmpty() && o) {
        // ".Name" or "[i]"
        const bool element = relativePath.front() == u'[';
        // A '[' without a closing ']' gives indexOf -1, so end is 0 and the lookup fails below.
        qsizetype end = element ? relativePath.indexOf(u']') + 1 : 1;
        if (!element)
            while (end < relativePath.size() && relativePath[end] != u'.' && relativePath[end] != u'[')
                ++end;
        if (end <= 0)
            return nullptr;
        // Element children are named with their brackets ("[3]"), so the whole segment is kept; a
        // name segment drops its leading dot.
        const QStringView part = element ? relativePath.first(end) : relativePath.sliced(1, end - 1);
        relativePath = relativePath.sliced(end);
        const Obj *next = nullptr;
        for (const Obj *c : o->children)
            if (c->name.compare(part, Qt::CaseInsensitive) == 0) {
                next = c;
                break;
            }
        o = next;
    }
    return const_cast<Obj *>(o);
}

// Clients learn that the model itself is going away, as opposed to the networkCleared() notice
// that clear() sends.
Model::~Model()
{
    for (NetworkClient *c : clients)
        c->networkGone();
}

void Model::clear()
{
    // Snapshots and cached objects of the instances point into the old network.
    for (NetworkClient *c : clients)
        c->networkCleared();
    snapshots.clear();
    m_index.clear();
    objects.clear();
    dataloggers.clear();
    nets.clear();
    lastAdvanceMs = kNever;
}

// The key must be folded exactly as add() folds it: head and tail are concatenated with A-Z
// lowered, and any non-ASCII character sends the whole key through toCaseFolded().
Obj *Model::find(QStringView head, QStringView tail) const
{
    if (m_index.isEmpty())
        return nullptr;
    // Fold into a buffer kept between lookups (no allocation once it is big
    // enough); ASCII by hand, anything else through toCaseFolded().
    m_key.resize(head.size() + tail.size());
    QChar *out = m_key.data();
    bool ascii = true;
    for (QStringView part : {head, tail})
        for (QChar c : part) {
            const char16_t u = c.unicode();
            ascii = ascii && u < 0x80;
            *out++ = (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
        }
    return m_index.value(ascii ? m_key : m_key.toCaseFolded());
}

// Numbers the nets in list order. For a net with one node holding two variables, net = 0, node = 1
// and the variables are 2 and 3, while both the net and the node get orderEnd 4.
void Model::number()
{
    int n = 0;
    auto walk = [&n](auto &self, Obj *o) -> void {
        o->order = n++;
        for (Obj *c : o->children)
            self(self, c);
        o->orderEnd = n;
    };
    for (Obj *net : nets)
        walk(walk, net);
}

void Model::addSnapshot(Snapshot *s)
{
    // Adding a snapshot that is already registered does nothing, so each snapshot appears at most
    // once.
    if (std::find(snapshots.begin(), snapshots.end(), s) == snapshots.end())
        snapshots.push_back(s);
}

void Model::removeSnapshot(Snapshot *s)
{
    std::erase(snapshots, s);
}

// Children take dl, channel, net and node numbers and capabilities from the parent at creation, so
// those must be set on the parent before its children are added.
Obj *Model::add(Obj *parent, const QString &name, Kind kind, bool element)
{
    auto o = std::make_unique<Obj>();
    o->name = name;
    o->kind = kind;
    o->parent = parent;
    if (parent) {
        // Elements join without a dot: "Net.Node.Arr" plus "[3]" gives "Net.Node.Arr[3]".
        o->path = parent->path + (element ? QString() : QStringLiteral(".")) + name;
        parent->children.push_back(o.get());
        o->dl = parent->dl;
        o->channel = parent->channel;
        o->netNumber = parent->netNumber;
        o->nodeNumber = parent->nodeNumber;
        o->capabilities = parent->capabilities;
    } else {
        o->path = name;
    }
    switch (kind) {
    case Kind::Net: o->objectType = ObjectType::Net; break;
    case Kind::Node: o->objectType = ObjectType::Node; break;
    case Kind::Datalogger: o->objectType = ObjectType::Datalogger; break;
    case Kind::Structure:
        o->objectType = ObjectType::Structure;
        o->dataType = DataType::Structure;
        break;
    case Kind::Array:
        o->objectType = ObjectType::Array;
        o->dataType = DataType::Array;
        break;
    case Kind::Variable: o->objectType = ObjectType::Variable; break;
    }
    Obj *raw = o.get();
    // The index key as find() folds it: ASCII by hand (a network of
    // thousands of members is indexed at every start), the rest through
    // toCaseFolded().
    QString key = raw->path;
    bool ascii = true;
    for (QChar &c : key) {
        const char16_t u = c.unicode();
        ascii = ascii && u < 0x80;
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    // QHash::insert replaces any earlier object with the same folded path, so only the later
    // object is found.
    m_index.insert(ascii ? key : raw->path.toCaseFolded(), raw);
    objects.push_back(std::move(o));
    return raw;
}

Obj *Model::leaf(Obj *parent, const QString &name, int dataType, const QVariant &initial, bool element)
{
    Obj *o = add(parent, name, Kind::Variable, element);
    o->dataType = dataType;
    const DataTypeInfo *type = dataTypeInfo(dataType);
    o->size = type ? type->size : 0;
    // Every leaf consumes one address. A Boolean takes its bit from that address, so address 0x113
    // gives bitNo 3.
    o->internalAddress = m_nextAddress++;
    o->bitNo = dataType == DataType::Boolean ? (o->internalAddress % 16) : 0;
    o->value = convertDeviceValue(initial, metaTypeOf(dataType));
    return o;
}

Obj *Model::structure(Obj *parent, const QString &name)
{
    Obj *o = add(parent, name, Kind::Structure);
    // The next address is not consumed, so a structure shares the address of the first leaf built
    // under it.
    o->internalAddress = m_nextAddress;
    return o;
}

Obj *Model::array(Obj *parent, const QString &name, int from, int to, int dataType, const QVariant &initial)
{
    Obj *a = add(parent, name, Kind::Array);
    a->internalAddress = m_nextAddress;
    // In 64 bits: the last index may be the largest int.
    for (qint64 i = from; i <= to; ++i)
        leaf(a, QStringLiteral("[%1]").arg(i), dataType, initial, true);
    const DataTypeInfo *type = dataTypeInfo(dataType);
    // For elements [1]..[10] of a 2-byte type, the size is 10 × 2 = 20.
    a->size = (to - from + 1) * (type ? type->size : 0);
    return a;
}

namespace {

// The factory value of a member as a value of its type.
template <typename Spec> QVariant factoryValue(const Spec &s)
{
    // Text members always start empty, whatever the table's factoryValue is.
    switch (metaTypeOf(s.dataType)) {
    case QMetaType::Bool: return s.factoryValue != 0;
    case QMetaType::Int: return int(s.factoryValue);
    case QMetaType::Double: return s.factoryValue;
    case QMetaType::QString: return QString();
    default: return {};
    }
}

} // namespace

// Callers size built to the table, so each s.id must index within it. Intermediate structures
// named in a dotted path are reused when they already exist under parent.
template <typename Spec> void Model::buildMembers(Obj *owner, std::span<const Spec> table, Obj **built)
{
    for (const Spec &s : table) {
        const QStringList parts = QString::fromLatin1(s.path).split(u'.', Qt::SkipEmptyParts);
        Obj *parent = owner;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            Obj *next = parent->member(QString(u'.' + parts[i]));
            parent = next ? next : structure(parent, parts[i]);
        }
        Obj *o = nullptr;
        if (s.dataType == DataType::Structure)
            o = reference(parent, parts.last());
        else if (s.isArray())
            o = array(parent, parts.last(), s.first, s.last, s.dataType, factoryValue(s));
        else
            o = leaf(parent, parts.last(), s.dataType, factoryValue(s));
        o->readOnly = s.readOnly;
        built[int(s.id)] = o;
    }
}

// The fixed kVariableReferenceSize replaces whatever size the members would otherwise give.
Obj *Model::reference(Obj *parent, const QString &name)
{
    Obj *r = structure(parent, name);
    std::vector<Obj *> built(referenceMembers().size());
    buildMembers(r, referenceMembers(), built.data());
    built[int(ReferenceMember::NodeAddr)]->byteText = true;
    r->size = kVariableReferenceSize;
    return r;
}

// Channels are built before the datalogger's own members, so they take the lower addresses.
void Model::buildDatalogger(Obj *node, int channelCount)
{
    auto dlp = std::make_unique<Datalogger>();
    Datalogger *dl = dlp.get();
    dataloggers.push_back(std::move(dlp));
    dl->obj = node;
    node->dl = dl;
    // Addresses restart from this value for every datalogger.
    m_nextAddress = 0x100;
    dl->channels.resize(channelCount);
    // m is reused for every channel; buildMembers() overwrites each entry before it is read.
    std::vector<Obj *> m(channelMembers().size());
    for (int n = 0; n < channelCount; ++n) {
        Channel &ch = dl->channels[n];
        Obj *c = structure(node, QStringLiteral("Channel_%1").arg(n));
        c->channel = n;
        ch.obj = c;
        buildMembers(c, channelMembers(), m.data());
        auto at = [&](ChannelMember id) { return m[int(id)]; };
        // Array children start at spec.first: with first 1, index 4 is children[3].
        auto element = [&](ChannelMember id, int index) {
            const auto &spec = channelMembers()[int(id)];
            return at(id)->children[index - spec.first];
        };
        ch.sampleTimer = at(ChannelMember::SampleTimer);
        ch.reservation = at(ChannelMember::Reservation);
        ch.reserveTimer = at(ChannelMember::ReserveTimer);
        ch.his4 = element(ChannelMember::ErrorHistory, ErrorHistory::CollectTaken);
        // His4, autostart and the marker are set here to their factory state.
        ch.his4->value = true;
        ch.functions = at(ChannelMember::Functions);
        ch.chConfig = ch.functions->parent;
        for (int i = 0; i < 4; ++i)
            ch.enableBit[i] = element(ChannelMember::EnableBit, i);
        ch.collectVariable = at(ChannelMember::CollectVariable);
        ch.collectConfig = ch.collectVariable->parent;
        ch.collectPhysId = ch.collectVariable->member(memberPath(ReferenceMember::PhysId));
        ch.samplePreset = at(ChannelMember::SamplePreset);
        ch.compressTolerance = at(ChannelMember::CompressTolerance);
        ch.heartBeatTime = at(ChannelMember::HeartBeatTime);
        ch.thresholdFunction = at(ChannelMember::ThresholdFunction);
        ch.thresholdValues[0] = element(ChannelMember::ThresholdValues, 0);
        ch.thresholdValues[1] = element(ChannelMember::ThresholdValues, 1);
        ch.conditionFunction = at(ChannelMember::ConditionFunction);
        ch.conditionValues[0] = element(ChannelMember::ConditionValues, 0);
        ch.conditionValues[1] = element(ChannelMember::ConditionValues, 1);
        ch.condition = at(ChannelMember::Condition);
        ch.conditionPhysId = ch.condition->member(memberPath(ReferenceMember::PhysId));
        ch.lastValue = at(ChannelMember::LastValue);
        ch.lastStatus = at(ChannelMember::LastStatus);
        ch.lastIdNo = at(ChannelMember::LastIdNo);
    }
    std::vector<Obj *> d(dataloggerMembers().size());
    buildMembers(node, dataloggerMembers(), d.data());
    dl->chIntBuffer = d[int(DataloggerMember::ChIntBuffer)];
    dl->programState = d[int(DataloggerMember::ProgramState)];
    // The autostart flag is read from an element of the program enable bit array rather than from
    // a member of its own.
    dl->autostart = d[int(DataloggerMember::ProgramEnableBit)]->children[EnableBit::Autostart];
    dl->autostart->value = true;
    dl->marker = d[int(DataloggerMember::ReadyMarker)];
    dl->marker->value = kReadyMarker;
    dl->serviceReset = d[int(DataloggerMember::ServiceReset)];
}

} // namespace hx::sim
