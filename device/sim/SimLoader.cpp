/*
 * Builds a Model from a JSON network description. loadNetwork clears the model, checks the size
 * and parses the text, then a Loader walks nets, nodes and variables depth-first, adding objects
 * through the model. Channels listed under "configured" are only queued during that walk and
 * configured at the end, once every variable they may refer to exists. Every check throws a
 * LoadError naming the JSON path of the fault; loadNetwork catches it, empties the model again and
 * returns the text. On success the model is numbered and its advance time is set to the clock.
 */
#include "device/sim/SimLoader.h"

#include "device/ChannelMembers.h"
#include "device/DataTypes.h"
#include "device/DeviceText.h"
#include "device/Protocol.h"
#include "device/sim/SimEngine.h"
#include "device/sim/SimModel.h"
#include "platform/PlatformServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace hx::sim {

using namespace NetworkLimits;

namespace {

// Bounds of int held as qint64, so that range checks against them do not overflow.
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
// A Real is four bytes on the device.
constexpr double kRealMax = double(std::numeric_limits<float>::max());
constexpr qint64 kMaxExplicitSize = 65535;
constexpr double kMaxPeriodS = 1e9;
// Periods shorter than 1 ms are refused.
constexpr double kMinPeriodS = 0.001;
constexpr double kMaxPhase = 1e9;
constexpr double kMaxSamplePresetS = 1e9;

struct LoadError {
    QString text;
};

// "at: what", or just "what" for the description as a whole.
[[noreturn]] void fail(const QString &at, const QString &what)
{
    // A fault at "nets[0].name" reading "unknown member" becomes "nets[0].name: unknown member".
    throw LoadError {at.isEmpty() ? what : at + QStringLiteral(": ") + what};
}

QString keyPath(const QString &at, const QString &key)
{
    // "nets[0]" and "nodes" give "nets[0].nodes"; at the root the key stands alone.
    return at.isEmpty() ? key : at + u'.' + key;
}
QString itemPath(const QString &at, qsizetype i)
{
    return at + u'[' + QString::number(i) + u']';
}
QString num(double d)
{
    // Ten significant digits, so limits print in full: 1e9 prints as 1000000000 and 0.001 as
    // 0.001.
    return QString::number(d, 'g', 10);
}

QString integerRange(qint64 lo, qint64 hi)
{
    return QStringLiteral("must be an integer from %1 to %2").arg(lo).arg(hi);
}
QString numberRange(double lo, double hi)
{
    return QStringLiteral("must be a number from %1 to %2").arg(num(lo), num(hi));
}

// A JSON object of the description at a JSON path, holding only the
// members it may hold; its members read with their type and range checked.
class Members {
public:
    Members(const QJsonValue &v, QString at, std::initializer_list<QLatin1StringView> known) : m_at(std::move(at))
    {
        if (!v.isObject())
            fail(m_at, QStringLiteral("must be an object"));
        m_j = v.toObject();
        // The first member whose key is not in the known list fails the whole load.
        for (auto it = m_j.constBegin(); it != m_j.constEnd(); ++it) {
            bool ok = false;
            for (QLatin1StringView k : known)
                ok = ok || it.key() == k;
            if (!ok)
                fail(keyPath(m_at, it.key()), QStringLiteral("unknown member"));
        }
    }

    const QString &path() const { return m_at; }
    QString at(QLatin1StringView key) const { return keyPath(m_at, QString(key)); }
    bool has(QLatin1StringView key) const { return m_j.contains(key); }
    QJsonValue value(QLatin1StringView key) const { return m_j.value(key); }

    qint64 integer(QLatin1StringView key, qint64 lo, qint64 hi, std::optional<qint64> def = {}) const
    {
        const QJsonValue v = m_j.value(key);
        // A missing member takes the default without a range check. With no default, a missing
        // member is not a double and fails.
        if (v.isUndefined() && def)
            return *def;
        const double d = v.toDouble();
        // A fraction such as 2.5 fails the floor comparison; with lo 1 and hi 255, 256 fails the
        // range.
        if (!v.isDouble() || !(d >= double(lo) && d <= double(hi)) || d != std::floor(d))
            fail(at(key), integerRange(lo, hi));
        return qint64(d);
    }
    double number(QLatin1StringView key, double lo, double hi, std::optional<double> def = {}) const
    {
        const QJsonValue v = m_j.value(key);
        // Same rule as integer, without the whole-number test.
        if (v.isUndefined() && def)
            return *def;
        const double d = v.toDouble();
        if (!v.isDouble() || !(d >= lo && d <= hi))
            fail(at(key), numberRange(lo, hi));
        return d;
    }
    bool boolean(QLatin1StringView key, bool def) const
    {
        const QJsonValue v = m_j.value(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(at(key), QStringLiteral("must be true or false"));
        return v.toBool();
    }
    QString text(QLatin1StringView key, std::optional<QString> def = {}) const
    {
        const QJsonValue v = m_j.value(key);
        // With no default, a missing text fails as "must be a text".
        if (v.isUndefined() && def)
            return *def;
        if (!v.isString())
            fail(at(key), QStringLiteral("must be a text"));
        return v.toString();
    }
    // An optional array: empty when the member is not there.
    QJsonArray array(QLatin1StringView key, bool required = false) const
    {
        const QJsonValue v = m_j.value(key);
        // A required array that is missing fails as "must be an array".
        if (v.isUndefined() && !required)
            return {};
        if (!v.isArray())
            fail(at(key), QStringLiteral("must be an array"));
        return v.toArray();
    }
    // The object's "name": the part of a PhysId it gives.
    QString name() const
    {
        const QString n = text(QLatin1StringView("name"));
        // Refuses an empty name, one longer than kMaxNameLength, and names holding a control
        // character or the ".", "[" and "]" that separate the parts of a PhysId.
        bool ok = !n.isEmpty() && n.size() <= kMaxNameLength;
        for (QChar c : n)
            ok = ok && c != u'.' && c != u'[' && c != u']' && c.unicode() >= 0x20;
        if (!ok)
            fail(at(QLatin1StringView("name")),
                 QStringLiteral("must be a name of 1 to %1 characters without \".\", \"[\" or \"]\"")
                     .arg(kMaxNameLength));
        return n;
    }

private:
    QString m_at;
    QJsonObject m_j;
};

// The _k suffix turns a string literal into a QLatin1StringView key.
constexpr QLatin1StringView operator""_k(const char *s, size_t n)
{
    return QLatin1StringView(s, qsizetype(n));
}

QString simpleTypes()
{
    return QStringLiteral("34, 35, 36, 37, 39, 43, 49 or 50");
}

// A JSON value as a value of a simple data type, within the type's range.
QVariant typedValue(int dataType, const QJsonValue &j, const QString &at)
{
    const DataTypeInfo *type = dataTypeInfo(dataType);
    const QVariant v = convertDeviceValue(j.toVariant(), metaTypeOf(dataType));
    QString want;
    if (type->integer)
        want = integerRange(type->min, type->max);
    else if (dataType == DataType::Real)
        want = numberRange(-kRealMax, kRealMax);
    else if (dataType == DataType::Double)
        want = QStringLiteral("must be a number");
    else if (dataType == DataType::Boolean)
        want = QStringLiteral("must be true or false");
    else
        want = QStringLiteral("must be a text");
    // The value must convert to the type and must not be an array, object or null.
    bool ok = v.isValid() && !j.isArray() && !j.isObject() && !j.isNull();
    if (ok && type->integer)
        ok = v.toLongLong() >= type->min && v.toLongLong() <= type->max;
    if (ok && v.typeId() == QMetaType::Double)
        ok = std::isfinite(v.toDouble()) && (dataType != DataType::Real || std::fabs(v.toDouble()) <= kRealMax);
    if (!ok)
        fail(at, QStringLiteral("%1 (type %2)").arg(want, dataTypeName(dataType)));
    return v;
}

// The objects a datalogger adds to the network: its own members and those
// of each channel.
struct DataloggerObjects {
    qint64 own = 0;
    qint64 perChannel = 0;
    // The longest PhysId of a member less the datalogger's own PhysId, for
    // a channel number of one digit.
    qsizetype longestSuffix = 0;
};

DataloggerObjects dataloggerObjects(const PlatformServices &clock)
{
    // Built once: a scratch datalogger with 0 and then 1 channel gives the objects it adds without
    // and with a channel, less the node itself. The difference is the count per channel.
    static const DataloggerObjects counted = [&clock] {
        Model scratch(clock);
        auto count = [&scratch](int channels) {
            scratch.clear();
            Obj *node = scratch.add(nullptr, QStringLiteral("N"), Kind::Datalogger);
            scratch.buildDatalogger(node, channels);
            return qint64(scratch.objects.size()) - 1;
        };
        const qint64 none = count(0);
        const qint64 one = count(1);
        qsizetype longest = 0;
        for (const auto &o : scratch.objects)
            longest = qMax(longest, o->path.size() - 1);
        scratch.clear();
        return DataloggerObjects {none, one - none, longest};
    }();
    return counted;
}

class Loader {
public:
    explicit Loader(Model &model) : d(model) {}

    void load(const QJsonDocument &doc);

private:
    // A configured channel waiting for the end of the load, with the JSON path that its errors
    // name.
    struct PendingChannel {
        Datalogger *dl;
        QJsonValue j;
        QString at;
    };

    // Room for count more objects, or the description is refused at `at`.
    void reserve(qint64 count, const QString &at) const
    {
        // Checked before objects are added, so a refused description never builds the objects it
        // would add.
        if (qint64(d.objects.size()) + count > kMaxObjects)
            fail(at,
                 QStringLiteral("the network would hold more than %1 objects, the most a description may hold")
                     .arg(kMaxObjects));
    }
    // A new object at path: not there yet, and with a PhysId that is not
    // too long (nor is that of anything below it, longestBelow characters
    // more).
    void checkNew(const QString &path, const QString &at, qsizetype longestBelow = 0) const
    {
        // longestBelow counts the characters that objects below this one add to its PhysId.
        if (path.size() + longestBelow > kMaxPathLength)
            fail(at,
                 QStringLiteral("PhysIds of at most %1 characters: %2 is too long%3")
                     .arg(kMaxPathLength)
                     .arg(path, longestBelow > 0 ? QStringLiteral(" for what it holds") : QString()));
        if (d.find(path))
            fail(at, QStringLiteral("%1 exists already").arg(path));
    }

    void loadNet(const QJsonValue &v, const QString &at);
    void loadNode(Obj *net, const QJsonValue &v, const QString &at);
    void loadVariable(Obj *parent, const QJsonValue &v, const QString &at, int depth, int &address);
    void fillVariable(Obj *o, const Members &m, int &address);
    void configure(const PendingChannel &p, qint64 now);
    // Sets a variable reference of a channel (CollectVariable, Condition)
    // to the variable at physId as the program would write it.
    void setReference(Obj *ref, const QString &physId, const QString &physIdAt, const QString &net,
                      const QString &netAt);

    Model &d;
    QList<PendingChannel> m_pending;
};

void Loader::load(const QJsonDocument &doc)
{
    if (!doc.isObject())
        fail(QString(), QStringLiteral("The description must be a JSON object with a \"nets\" array"));
    const Members root(doc.object(), QString(), {"name"_k, "nets"_k});
    // Only the type of the top-level name is checked; its value is not used.
    root.text("name"_k, QString());
    const QJsonArray nets = root.array("nets"_k, true);
    for (qsizetype i = 0; i < nets.size(); ++i)
        loadNet(nets.at(i), itemPath(QStringLiteral("nets"), i));
    // Configured channels last: their variables must all exist.
    const qint64 now = d.clock.nowMs();
    for (const PendingChannel &p : m_pending)
        configure(p, now);
}

void Loader::loadNet(const QJsonValue &v, const QString &at)
{
    const Members m(v, at, {"name"_k, "number"_k, "route"_k, "nodes"_k});
    const QString name = m.name();
    checkNew(name, m.at("name"_k));
    reserve(1, at);
    // By default nets are numbered in order: the first is 1, the second 2.
    const int number = int(m.integer("number"_k, 0, 65535, d.nets.size() + 1));
    const QString route = m.text("route"_k, QString());
    Obj *net = d.add(nullptr, name, Kind::Net);
    net->netNumber = number;
    net->route = route;
    net->capabilities = QStringLiteral("0");
    d.nets.append(net);
    const QJsonArray nodes = m.array("nodes"_k);
    for (qsizetype i = 0; i < nodes.size(); ++i)
        loadNode(net, nodes.at(i), itemPath(m.at("nodes"_k), i));
}

void Loader::loadNode(Obj *net, const QJsonValue &v, const QString &at)
{
    const Members m(v, at, {"name"_k, "number"_k, "capabilities"_k, "variables"_k, "datalogger"_k});
    const QString name = m.name();
    checkNew(net->path + u'.' + name, m.at("name"_k));
    const bool isDl = m.has("datalogger"_k);
    const int number = int(m.integer("number"_k, 1, 255));
    // Default capabilities depend on whether the node is a datalogger, and are upper-cased before
    // being stored.
    QString capabilities = m.text("capabilities"_k, isDl ? QStringLiteral("6A01") : QStringLiteral("4C21")).toUpper();
    bool hexOk = false;
    // Fails on an empty text, non-hex digits or a value over 32 bits.
    capabilities.toUInt(&hexOk, 16);
    if (!hexOk)
        fail(m.at("capabilities"_k), QStringLiteral("must be a hexadecimal text of up to 8 digits"));

    std::optional<Members> dj;
    int channels = 0;
    if (isDl) {
        dj.emplace(
            m.value("datalogger"_k), m.at("datalogger"_k),
            std::initializer_list<QLatin1StringView> {"channels"_k, "autostart"_k, "programState"_k, "configured"_k});
        if (d.dataloggers.size() >= size_t(kMaxDataloggers))
            fail(dj->path(), QStringLiteral("a description holds at most %1 dataloggers").arg(kMaxDataloggers));
        channels = int(dj->integer("channels"_k, 0, kMaxDataloggerChannels));
        const DataloggerObjects size = dataloggerObjects(d.clock);
        // longestSuffix was measured with a one-digit channel number, so the extra digits of the
        // highest channel index are added. With 12 channels index 11 adds 1; with 0 or 1 channel
        // nothing is added.
        checkNew(net->path + u'.' + name, m.at("name"_k),
                 size.longestSuffix + QString::number(qMax(0, channels - 1)).size() - 1);
        // Room for the node, the datalogger's own members and every channel, before anything is
        // built.
        reserve(1 + size.own + size.perChannel * channels, dj->at("channels"_k));
    } else {
        reserve(1, at);
    }

    Obj *node = d.add(net, name, isDl ? Kind::Datalogger : Kind::Node);
    node->nodeNumber = number;
    node->capabilities = capabilities;
    if (dj) {
        d.buildDatalogger(node, channels);
        node->dl->autostart->value = dj->boolean("autostart"_k, true);
        // ProgramState must fit a signed 16-bit value; by default it is Running.
        node->dl->programState->value = int(dj->integer("programState"_k, -32768, 32767, ProgramState::Running));
        const QJsonArray configured = dj->array("configured"_k);
        for (qsizetype i = 0; i < configured.size(); ++i)
            m_pending.append({node->dl, configured.at(i), itemPath(dj->at("configured"_k), i)});
    }
    // Addresses start at 0x10 on each node and rise by one for each variable, structure or array,
    // in depth-first order.
    int address = 0x10;
    const QJsonArray variables = m.array("variables"_k);
    for (qsizetype i = 0; i < variables.size(); ++i)
        loadVariable(node, variables.at(i), itemPath(m.at("variables"_k), i), 1, address);
}

void Loader::fillVariable(Obj *o, const Members &m, int &address)
{
    if (m.has("size"_k))
        o->size = int(m.integer("size"_k, 0, kMaxExplicitSize));
    o->offset = int(m.integer("offset"_k, kIntMin, kIntMax, o->offset));
    // A Boolean defaults to bit address % 16: address 0x12 gives bit 2.
    o->bitNo = int(m.integer("bitNo"_k, 0, 31, o->dataType == DataType::Boolean ? address % 16 : 0));
    o->internalAddress = int(m.integer("internalAddress"_k, 0, kIntMax, address));
    // The counter advances even when internalAddress was given.
    address += 1;
}

void Loader::loadVariable(Obj *parent, const QJsonValue &v, const QString &at, int depth, int &address)
{
    const Members m(v, at,
                    {"name"_k, "type"_k, "value"_k, "size"_k, "offset"_k, "bitNo"_k, "internalAddress"_k, "amplitude"_k,
                     "period"_k, "phase"_k, "elements"_k, "elementType"_k, "firstIndex"_k, "members"_k});
    const QString name = m.name();
    checkNew(parent->path + u'.' + name, m.at("name"_k));

    if (m.has("members"_k)) {
        // The type may be left out for a structure, but if given it must be Structure.
        if (m.has("type"_k) && m.integer("type"_k, kIntMin, kIntMax) != DataType::Structure)
            fail(m.at("type"_k), QStringLiteral("must be 64 for a structure"));
        if (depth > kMaxDepth)
            fail(m.at("members"_k), QStringLiteral("structures nest at most %1 deep").arg(kMaxDepth));
        const QJsonArray members = m.array("members"_k, true);
        reserve(1, at);
        Obj *s = d.structure(parent, name);
        // The structure takes its address before its members, so it precedes them.
        fillVariable(s, m, address);
        for (qsizetype i = 0; i < members.size(); ++i)
            loadVariable(s, members.at(i), itemPath(m.at("members"_k), i), depth + 1, address);
        if (!m.has("size"_k)) {
            // The sum is kept in qint64, so an overflow of int can be detected.
            qint64 size = 0;
            for (Obj *c : s->children)
                size += c->size;
            if (size > kIntMax)
                fail(at, QStringLiteral("the structure's size comes to more than %1").arg(kIntMax));
            s->size = int(size);
        }
        return;
    }

    // -1 stands for a missing type, which then fails below as not a simple type.
    const int type = int(m.integer("type"_k, kIntMin, kIntMax, -1));
    if (type == DataType::Array || m.has("elements"_k)) {
        if (m.has("type"_k) && type != DataType::Array)
            fail(m.at("type"_k), QStringLiteral("must be 38 for an array"));
        const int count = int(m.integer("elements"_k, 1, kMaxElements));
        const int elemType = int(m.integer("elementType"_k, kIntMin, kIntMax, DataType::Integer));
        if (!isSimpleDataType(elemType))
            fail(m.at("elementType"_k), QStringLiteral("must be a simple data type (%1)").arg(simpleTypes()));
        // The last index must fit, too.
        const int from = int(m.integer("firstIndex"_k, kIntMin, kIntMax - count + 1, 0));
        const int to = from + (count - 1);
        // Room for the brackets and the widest index: from -5 to 100 adds 2 + 3 = 5 characters.
        checkNew(parent->path + u'.' + name, m.at("name"_k),
                 2 + qMax(QString::number(from).size(), QString::number(to).size()));
        // Every element starts at the given value, or at 0 or an empty text.
        const QVariant initial = m.has("value"_k)
            ? typedValue(elemType, m.value("value"_k), m.at("value"_k))
            : convertDeviceValue(elemType == DataType::Text ? QVariant(QString()) : QVariant(0), metaTypeOf(elemType));
        // Room for the array and each element.
        reserve(1 + qint64(count), m.at("elements"_k));
        Obj *a = d.array(parent, name, from, to, elemType, initial);
        fillVariable(a, m, address);
        return;
    }

    if (!isSimpleDataType(type))
        fail(m.at("type"_k),
             QStringLiteral("must be a simple data type (%1), or the variable needs \"elements\" "
                            "or \"members\"")
                 .arg(simpleTypes()));
    // A simple variable must state its value.
    if (!m.has("value"_k))
        fail(m.at("value"_k), QStringLiteral("missing (type %1)").arg(dataTypeName(type)));
    const QVariant value = typedValue(type, m.value("value"_k), m.at("value"_k));
    const double amplitude = m.number("amplitude"_k, -kRealMax, kRealMax, 0);
    const double period = m.number("period"_k, 0, kMaxPeriodS, 0);
    // 0 means no movement; any other period must be at least 1 ms.
    if (period != 0 && period < kMinPeriodS)
        fail(m.at("period"_k),
             QStringLiteral("must be 0 or a number from %1 to %2").arg(num(kMinPeriodS), num(kMaxPeriodS)));
    const double phase = m.number("phase"_k, -kMaxPhase, kMaxPhase, 0);
    reserve(1, at);
    Obj *o = d.leaf(parent, name, type, value);
    fillVariable(o, m, address);
    o->amplitude = amplitude;
    o->periodS = period;
    o->phase = phase;
    // base keeps the starting value from which the leaf moves.
    o->base = o->value.toDouble();
    // A leaf moves only with a positive period and either a Boolean type or a non-zero amplitude;
    // a text never moves.
    o->moving = o->periodS > 0 && (type == DataType::Boolean || o->amplitude != 0) && type != DataType::Text;
}

void Loader::setReference(Obj *ref, const QString &physId, const QString &physIdAt, const QString &net,
                          const QString &netAt)
{
    // The referenced variable must already exist, which is why channels are configured last.
    Obj *v = d.find(physId);
    if (!v)
        fail(physIdAt, QStringLiteral("no object %1 on the network").arg(physId));
    // The node address elements of a variable reached over a route, as the
    // program builds them: the route, then the node number, then zeros; all
    // zeros for the route "0".
    QList<int> elems(kNodeAddressElements, 0);
    const QStringList parts = net.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() > kNodeAddressElements)
        fail(netAt, QStringLiteral("a route has at most %1 node numbers").arg(kNodeAddressElements));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        elems[i] = parts[i].toInt(&ok);
        if (!ok || elems[i] < 0 || elems[i] > 255)
            fail(netAt, QStringLiteral("must be a route: node numbers from 0 to 255 separated by spaces"));
    }
    // Route "3 7" to a node numbered 12 gives 3, 7, 12, then zeros; route "0" stays all zeros. A
    // route that fills every element gets no node number.
    if (net.trimmed() != QLatin1String("0"))
        for (int k = 0; k < kNodeAddressElements; ++k)
            if (elems[k] == 0) {
                elems[k] = v->nodeNumber & 0xff;
                break;
            }

    auto member = [&](ReferenceMember id) { return ref->member(memberPath(id)); };
    member(ReferenceMember::PhysId)->value = v->path;
    member(ReferenceMember::NodeCode)->value = int(v->capabilities.toUInt(nullptr, 16));
    Obj *nodeAddr = member(ReferenceMember::NodeAddr);
    for (int k = 0; k < kNodeAddressElements; ++k)
        nodeAddr->children[k]->value = elems[k];
    // The data type is stored relative to kVarDataTypeBase.
    member(ReferenceMember::VarDataType)->value = v->dataType - kVarDataTypeBase;
    member(ReferenceMember::VarSWNo)->value = v->internalAddress;
    member(ReferenceMember::VarOffset)->value = v->offset;
    member(ReferenceMember::VarBit)->value = v->bitNo;
}

void Loader::configure(const PendingChannel &p, qint64 now)
{
    const Members m(p.j, p.at,
                    {"channel"_k, "collect"_k, "net"_k, "function"_k, "samplePreset"_k, "compressTolerance"_k,
                     "heartBeatTime"_k, "heartBeat"_k, "threshold"_k, "condition"_k});
    const int channels = int(p.dl->channels.size());
    // A datalogger with no channels cannot take a configured entry.
    if (channels == 0)
        fail(m.at("channel"_k), QStringLiteral("the datalogger %1 has no channels").arg(p.dl->obj->path));
    // The channel index must be between 0 and the channel count less 1.
    Channel &ch = p.dl->channels[size_t(m.integer("channel"_k, 0, channels - 1))];
    // "collect" is required; the route defaults to "0".
    setReference(ch.collectVariable, m.text("collect"_k), m.at("collect"_k), m.text("net"_k, QStringLiteral("0")),
                 m.at("net"_k));
    ch.samplePreset->value = m.number("samplePreset"_k, 0, kMaxSamplePresetS, 5);
    ch.compressTolerance->value = m.number("compressTolerance"_k, 0, kRealMax, 0);
    ch.heartBeatTime->value = int(m.integer("heartBeatTime"_k, 0, kIntMax, 60));
    // The heartbeat is off unless turned on; threshold and condition turn on enable bits 1 and 2
    // only when present.
    ch.enableBit[3]->value = m.boolean("heartBeat"_k, false);
    if (m.has("threshold"_k)) {
        const Members th(m.value("threshold"_k), m.at("threshold"_k), {"function"_k, "min"_k, "max"_k});
        ch.enableBit[1]->value = true;
        ch.thresholdFunction->value = int(th.integer("function"_k, 0, 3, 0));
        ch.thresholdValues[0]->value = th.number("min"_k, -kRealMax, kRealMax, 0);
        ch.thresholdValues[1]->value = th.number("max"_k, -kRealMax, kRealMax, 0);
    }
    if (m.has("condition"_k)) {
        const Members co(m.value("condition"_k), m.at("condition"_k),
                         {"function"_k, "min"_k, "max"_k, "physId"_k, "net"_k});
        ch.enableBit[2]->value = true;
        ch.conditionFunction->value = int(co.integer("function"_k, 0, 3, 0));
        ch.conditionValues[0]->value = co.number("min"_k, -kRealMax, kRealMax, 0);
        ch.conditionValues[1]->value = co.number("max"_k, -kRealMax, kRealMax, 0);
        setReference(ch.condition, co.text("physId"_k), co.at("physId"_k), co.text("net"_k, QStringLiteral("0")),
                     co.at("net"_k));
    }
    const int function = int(m.integer("function"_k, 0, 3, 1));
    ch.functions->value = function;
    // Set directly rather than through SimEngine::written, with the same result as activation: the
    // first sample is due one period after the load.
    if (function >= 1) {
        ch.active = true;
        ch.activeSinceMs = now;
        ch.nextSampleMs = now + SimEngine::samplePeriodMs(ch);
        ch.firstSample = true;
    }
}

} // namespace

bool loadNetwork(Model &model, const QByteArray &json, QString *error)
{
    // Clearing first means a failed load leaves no earlier network behind.
    model.clear();
    try {
        // The size is checked before parsing.
        if (json.size() > kMaxBytes)
            fail(QString(), QStringLiteral("The description is larger than %1 bytes").arg(kMaxBytes));
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
        // A parse error leaves a null document; the message gives the error and its byte offset.
        if (doc.isNull())
            fail(QString(), QStringLiteral("Not valid JSON: %1 at offset %2").arg(perr.errorString()).arg(perr.offset));
        Loader(model).load(doc);
    } catch (const LoadError &e) {
        // Removes whatever the partial load had already added.
        model.clear();
        if (error)
            *error = e.text;
        return false;
    }
    model.number();
    // An advance at the same millisecond as the load then does nothing.
    model.lastAdvanceMs = model.clock.nowMs();
    return true;
}

} // namespace hx::sim
