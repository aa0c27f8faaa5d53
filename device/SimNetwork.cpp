#include "device/SimNetwork.h"

#include "device/DeviceError.h"
#include "device/DeviceText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <cmath>
#include <cstring>
#include <numbers>
#include <limits>

// The embedded resources live in a static library: make sure they are linked
// and registered before the demo network is opened.
static void initDeviceResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace hx {

namespace {

constexpr int kStructureType = 64;
constexpr int kArrayType = 38;

constexpr int kObjNet = 100;
constexpr int kObjNode = 1000;
constexpr int kObjDatalogger = 6000;
constexpr int kObjVariable = 2000;
constexpr int kObjStructure = 2100;
constexpr int kObjArray = 2200;

constexpr qint64 kNever = std::numeric_limits<qint64>::min() / 4;

int metaTypeOf(int dataType)
{
    switch (dataType) {
    case 34: return QMetaType::Bool;
    case 35: case 36: case 37: case 49: return QMetaType::Int;
    case 39: case 50: return QMetaType::Double;
    case 43: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

int defaultSize(int dataType)
{
    switch (dataType) {
    case 34: case 35: return 1;
    case 36: case 49: return 2;
    case 37: case 39: return 4;
    case 50: return 8;
    case 43: return 126;
    default: return 0;
    }
}

QString typeName(int dataType)
{
    switch (dataType) {
    case 34: return QStringLiteral("Boolean");
    case 35: return QStringLiteral("Byte");
    case 36: return QStringLiteral("Integer");
    case 37: return QStringLiteral("Long integer");
    case 39: return QStringLiteral("Real");
    case 43: return QStringLiteral("Text");
    case 49: return QStringLiteral("Word");
    case 50: return QStringLiteral("Double");
    case kArrayType: return QStringLiteral("Array");
    case kStructureType: return QStringLiteral("Structure");
    default: return QStringLiteral("Type %1").arg(dataType);
    }
}

// The integer range of a data type; false for non-integer types.
bool intRange(int dataType, qint64 *lo, qint64 *hi)
{
    switch (dataType) {
    case 35: *lo = 0; *hi = 255; return true;
    case 36: *lo = -32768; *hi = 32767; return true;
    case 49: *lo = 0; *hi = 65535; return true;
    case 37: *lo = std::numeric_limits<int>::min(); *hi = std::numeric_limits<int>::max(); return true;
    default: return false;
    }
}

QString quoteText(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            out += c;
    }
    out += u'"';
    return out;
}

QString logValue(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("Empty");
    if (v.typeId() == QMetaType::QString)
        return quoteText(v.toString());
    return deviceText(v);
}

} // namespace

// ---------------------------------------------------------------------------
// The object tree

namespace sim {

struct Datalogger;

struct Obj {
    QString name;
    QString path;
    SimNetwork::Kind kind = SimNetwork::Kind::Variable;
    Obj *parent = nullptr;
    std::vector<Obj *> children;

    int dataType = 0;
    int objectType = 0;
    int size = 0;
    int offset = 0;
    int bitNo = 0;
    int internalAddress = 0;
    int netNumber = 0;
    int nodeNumber = 0;
    QString capabilities;

    // A variable's value and how it moves over time.
    QVariant value;
    bool moving = false;
    double base = 0;
    double amplitude = 0;
    double periodS = 0;
    double phase = 0;

    // An array of bytes whose whole value is a text of one character per
    // element (Node.NodeAddr).
    bool byteText = false;
    bool readOnly = false;

    Datalogger *dl = nullptr; // the datalogger this object belongs to
    int channel = -1;          // its channel, -1 for the datalogger's own members

    // Position in the index, and in a pre-order walk of the whole network:
    // the object and everything below it are [order, orderEnd).
    size_t hash = 0;
    int order = 0;
    int orderEnd = 0;

    bool isLeaf() const { return kind == SimNetwork::Kind::Variable; }
    // Is this ancestor or this object itself (valid once the network is loaded)?
    bool isUnder(const Obj *ancestor) const { return order >= ancestor->order && order < ancestor->orderEnd; }
};

struct Channel {
    Obj *obj = nullptr;
    Obj *sampleTimer = nullptr;
    Obj *reservation = nullptr;
    Obj *reserveTimer = nullptr;
    Obj *his4 = nullptr;
    Obj *chConfig = nullptr;
    Obj *functions = nullptr;
    Obj *enableBit[4] = {};
    Obj *collectConfig = nullptr;
    Obj *collectVariable = nullptr;
    Obj *collectPhysId = nullptr;
    Obj *condition = nullptr;
    Obj *conditionPhysId = nullptr;
    Obj *samplePreset = nullptr;
    Obj *compressTolerance = nullptr;
    Obj *heartBeatTime = nullptr;
    Obj *thresholdFunction = nullptr;
    Obj *thresholdValues[2] = {};
    Obj *conditionFunction = nullptr;
    Obj *conditionValues[2] = {};
    Obj *lastValue = nullptr;
    Obj *lastStatus = nullptr;
    Obj *lastIdNo = nullptr;

    // State over time.
    qint64 his4DueMs = kNever;
    qint64 reservedUntilMs = kNever;
    int holdTries = 0; // injected: another application holds the channel
    bool active = false;
    qint64 activeSinceMs = 0;
    qint64 nextSampleMs = 0;
    qint64 lastStoredMs = 0;
    double lastStoredValue = 0;
    bool firstSample = true;
    bool thresholdWasMet = false;
    bool conditionWasMet = false;
};

struct Datalogger {
    Obj *obj = nullptr;
    std::vector<Channel> channels;
    Obj *chIntBuffer = nullptr;
    Obj *programState = nullptr;
    Obj *autostart = nullptr;
    Obj *marker = nullptr;
    Obj *serviceReset = nullptr;
    qint64 lastConfigWriteMs = kNever;
    qint64 resetAtMs = kNever;

    bool restarting(qint64 now, int restartMs) const
    {
        return resetAtMs != kNever && now < resetAtMs + restartMs;
    }
};

// The value of a process variable at time t.
QVariant valueAt(const Obj *o, qint64 t)
{
    if (!o->moving)
        return o->value;
    const double x = 2 * std::numbers::pi * (double(t) / 1000.0 / o->periodS) + o->phase;
    if (o->dataType == 34) {
        const qint64 half = qint64(std::floor(double(t) / 1000.0 / o->periodS * 2 + o->phase));
        return (half % 2 == 0) ? o->value : QVariant(!o->value.toBool());
    }
    const double v = o->base + o->amplitude * std::sin(x);
    if (metaTypeOf(o->dataType) == QMetaType::Int) {
        qint64 lo = 0, hi = 0;
        intRange(o->dataType, &lo, &hi);
        return int(qBound<qint64>(lo, std::llround(v), hi));
    }
    return v;
}

// A leaf's value at time t as a read shows it. Besides the leaf's own value
// it depends on the channel state named here; whatever changes any of it
// goes through Impl::touch() first.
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

// What a DoRead saw, kept without copying: the structure and the time of
// the read. A member that has not changed since reads as it did then
// (readAt(member, t0)); the network hands the old value of a member to
// every snapshot holding it just before the member changes (preserve()).
struct Snapshot {
    const Obj *root = nullptr;
    qint64 t0 = 0;
    QHash<const Obj *, QVariant> frozen;

    void preserve(const Obj *o)
    {
        if (o->isUnder(root) && !frozen.contains(o))
            frozen.insert(o, readAt(o, t0));
    }
    QVariant value(const Obj *o) const
    {
        const auto it = frozen.constFind(o);
        return it != frozen.constEnd() ? it.value() : readAt(o, t0);
    }
};

// A server instance, told when the network it works on is replaced or gone.
class NetworkClient {
public:
    virtual void networkCleared() = 0;
    virtual void networkGone() = 0;

protected:
    ~NetworkClient() = default;
};

// Paths compare without regard to letter case: hashing and comparing fold
// each UTF-16 unit, so a lookup needs neither a lower-case copy nor the
// concatenation of PhysId and SubPhysId.
inline char32_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char32_t(c + 32) : char32_t(c);
    return QChar::toCaseFolded(char32_t(c));
}

// Hashes alike whatever is equal after folding: an ASCII unit hashes as
// unit | 0x20 (letters differ in that bit only), any other as its folded
// form; four units at a time.
inline quint64 hashUnit(char16_t u)
{
    const char32_t f = u < 0x80 ? char32_t(u) : foldUnit(u);
    return f < 0x80 ? (f | 0x20) : (f & 0xffff);
}

// The hash of the units of one or more parts, grouped in fours whatever
// the parts are (a path hashes alike in one piece or as PhysId + SubPhysId).
class PathHasher {
public:
    void feed(QStringView part)
    {
        const char16_t *p = reinterpret_cast<const char16_t *>(part.data());
        qsizetype n = part.size();
        for (; m_count != 0 && n > 0; ++p, --n)
            unit(*p);
        for (; n >= 4; p += 4, n -= 4) {
            quint64 w;
            std::memcpy(&w, p, sizeof w);
            if (w & 0xff80ff80ff80ff80ull)
                w = hashUnit(p[0]) | hashUnit(p[1]) << 16 | hashUnit(p[2]) << 32 | hashUnit(p[3]) << 48;
            else
                w |= 0x0020002000200020ull;
            mix(w);
        }
        for (; n > 0; ++p, --n)
            unit(*p);
    }
    size_t result()
    {
        if (m_count != 0)
            mix(m_word);
        // The table uses the low bits: mix the high ones in.
        quint64 h = m_h;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return size_t(h);
    }

private:
    void unit(char16_t u)
    {
        m_word |= hashUnit(u) << (16 * m_count);
        if (++m_count == 4) {
            mix(m_word);
            m_word = 0;
            m_count = 0;
        }
    }
    void mix(quint64 w)
    {
        m_h = (m_h ^ w) * 1099511628211ull;
        m_h ^= m_h >> 29;
    }

    quint64 m_h = 14695981039346656037ull;
    quint64 m_word = 0;
    int m_count = 0;
};

inline size_t pathHash(QStringView a, QStringView b = {})
{
    PathHasher h;
    h.feed(a);
    h.feed(b);
    return h.result();
}

inline bool samePath(QStringView s, QStringView a, QStringView b)
{
    if (s.size() != a.size() + b.size())
        return false;
    // Mostly the caller spells a path as the description does.
    if (s.first(a.size()) == a && s.sliced(a.size()) == b)
        return true;
    const QChar *p = s.data();
    for (QStringView part : {a, b})
        for (QChar c : part)
            if (c != *p && foldUnit(c.unicode()) != foldUnit(p->unicode()))
                return false;
            else
                ++p;
    return true;
}

} // namespace sim

using namespace sim;

struct SimNetwork::Impl {
    explicit Impl(const PlatformServices &c) : clock(c) {}

    const PlatformServices &clock;
    std::vector<std::unique_ptr<Obj>> objects;
    std::vector<std::unique_ptr<Datalogger>> dataloggers;
    QList<Obj *> nets;
    // Every object by path, any letter case: open addressing, linear
    // probing, a power-of-two number of slots.
    std::vector<Obj *> index;
    size_t indexCount = 0;
    qint64 lastAdvanceMs = kNever;
    // The server instances on this network, and their live DoRead snapshots.
    std::vector<NetworkClient *> clients;
    std::vector<Snapshot *> snapshots;

    ~Impl()
    {
        for (NetworkClient *c : clients)
            c->networkGone();
    }

    void clear()
    {
        // Snapshots and cached objects of the instances point into the old network.
        for (NetworkClient *c : clients)
            c->networkCleared();
        snapshots.clear();
        objects.clear();
        dataloggers.clear();
        nets.clear();
        index.assign(1024, nullptr);
        indexCount = 0;
        lastAdvanceMs = kNever;
    }

    // The object at path a + b (any letter case), or nullptr.
    Obj *find(QStringView a, QStringView b = {}) const
    {
        if (index.empty())
            return nullptr;
        const size_t h = pathHash(a, b);
        const size_t mask = index.size() - 1;
        for (size_t i = h & mask; index[i]; i = (i + 1) & mask)
            if (index[i]->hash == h && samePath(index[i]->path, a, b))
                return index[i];
        return nullptr;
    }

    void insertIndex(Obj *o)
    {
        if ((indexCount + 1) * 2 > index.size()) {
            std::vector<Obj *> old(std::max<size_t>(1024, index.size() * 2), nullptr);
            old.swap(index);
            indexCount = 0;
            for (Obj *e : old)
                if (e)
                    insertIndex(e);
        }
        o->hash = pathHash(o->path);
        const size_t mask = index.size() - 1;
        size_t i = o->hash & mask;
        for (; index[i]; i = (i + 1) & mask)
            if (index[i]->hash == o->hash && samePath(index[i]->path, o->path, {})) {
                index[i] = o;
                return;
            }
        index[i] = o;
        ++indexCount;
    }

    // Numbers the objects in pre-order (for Obj::isUnder()).
    void number()
    {
        int n = 0;
        for (Obj *net : nets)
            number(net, n);
    }
    static void number(Obj *o, int &n)
    {
        o->order = n++;
        for (Obj *c : o->children)
            number(c, n);
        o->orderEnd = n;
    }

    // Before anything that changes how a leaf reads: the live snapshots
    // holding it keep its old value.
    void touch(const Obj *o)
    {
        for (Snapshot *s : snapshots)
            s->preserve(o);
    }
    void assign(Obj *o, QVariant v)
    {
        touch(o);
        o->value = std::move(v);
    }
    void addSnapshot(Snapshot *s)
    {
        if (std::find(snapshots.begin(), snapshots.end(), s) == snapshots.end())
            snapshots.push_back(s);
    }
    void removeSnapshot(Snapshot *s) { std::erase(snapshots, s); }

    Obj *add(Obj *parent, const QString &name, SimNetwork::Kind kind, bool element = false)
    {
        auto o = std::make_unique<Obj>();
        o->name = name;
        o->kind = kind;
        o->parent = parent;
        if (parent) {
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
        case SimNetwork::Kind::Net: o->objectType = kObjNet; break;
        case SimNetwork::Kind::Node: o->objectType = kObjNode; break;
        case SimNetwork::Kind::Datalogger: o->objectType = kObjDatalogger; break;
        case SimNetwork::Kind::Structure: o->objectType = kObjStructure; o->dataType = kStructureType; break;
        case SimNetwork::Kind::Array: o->objectType = kObjArray; o->dataType = kArrayType; break;
        case SimNetwork::Kind::Variable: o->objectType = kObjVariable; break;
        }
        Obj *raw = o.get();
        insertIndex(raw);
        objects.push_back(std::move(o));
        return raw;
    }

    int nextAddress = 0;

    Obj *leaf(Obj *parent, const QString &name, int dataType, const QVariant &initial, bool element = false)
    {
        Obj *o = add(parent, name, SimNetwork::Kind::Variable, element);
        o->dataType = dataType;
        o->size = defaultSize(dataType);
        o->internalAddress = nextAddress++;
        o->bitNo = dataType == 34 ? (o->internalAddress % 16) : 0;
        o->value = convertDeviceValue(initial, metaTypeOf(dataType));
        return o;
    }
    Obj *structure(Obj *parent, const QString &name)
    {
        Obj *o = add(parent, name, SimNetwork::Kind::Structure);
        o->internalAddress = nextAddress;
        return o;
    }
    // Elements [from]..[to] of one data type.
    Obj *array(Obj *parent, const QString &name, int from, int to, int dataType, const QVariant &initial,
               std::vector<Obj *> *elements = nullptr)
    {
        Obj *a = add(parent, name, SimNetwork::Kind::Array);
        a->internalAddress = nextAddress;
        for (int i = from; i <= to; ++i) {
            Obj *e = leaf(a, QStringLiteral("[%1]").arg(i), dataType, initial, true);
            if (elements)
                elements->push_back(e);
        }
        a->size = (to - from + 1) * defaultSize(dataType);
        return a;
    }

    // A variable reference (".CollectVariable", ".Condition"); returns its PhysId member.
    Obj *varRef(Obj *parent, const QString &name, Obj **self)
    {
        Obj *r = structure(parent, name);
        *self = r;
        Obj *physId = leaf(r, QStringLiteral("PhysId"), 43, QString());
        Obj *node = structure(r, QStringLiteral("Node"));
        leaf(node, QStringLiteral("Code"), 37, 0);
        leaf(node, QStringLiteral("StdChannel"), 34, false);
        leaf(node, QStringLiteral("DeviceType"), 36, 0);
        Obj *addr = array(node, QStringLiteral("NodeAddr"), 1, 10, 35, 0);
        addr->byteText = true;
        Obj *var = structure(r, QStringLiteral("Variable"));
        leaf(var, QStringLiteral("VarDataType"), 36, 0);
        leaf(var, QStringLiteral("VarSWNo"), 37, 0);
        leaf(var, QStringLiteral("VarOffset"), 36, 0);
        leaf(var, QStringLiteral("VarBit"), 36, 0);
        r->size = 126;
        return physId;
    }

    void buildDatalogger(Obj *node, int channelCount)
    {
        auto dlp = std::make_unique<Datalogger>();
        Datalogger *dl = dlp.get();
        dataloggers.push_back(std::move(dlp));
        dl->obj = node;
        node->dl = dl;
        nextAddress = 0x100;
        dl->channels.resize(channelCount);
        for (int n = 0; n < channelCount; ++n) {
            Channel &ch = dl->channels[n];
            Obj *c = structure(node, QStringLiteral("Channel_%1").arg(n));
            c->channel = n;
            ch.obj = c;
            ch.sampleTimer = leaf(c, QStringLiteral("SampleTimer"), 37, 0);
            ch.sampleTimer->readOnly = true;
            ch.reservation = leaf(c, QStringLiteral("Reservation"), 34, false);
            ch.reserveTimer = leaf(c, QStringLiteral("ReserveTimer"), 37, 0);

            Obj *err = structure(c, QStringLiteral("ChError"));
            leaf(err, QStringLiteral("Code"), 36, 0);
            std::vector<Obj *> his;
            array(err, QStringLiteral("His"), 0, 7, 34, false, &his);
            ch.his4 = his[4];
            ch.his4->value = true;

            ch.chConfig = structure(c, QStringLiteral("ChConfig"));
            ch.functions = leaf(ch.chConfig, QStringLiteral("Functions"), 36, 0);
            std::vector<Obj *> bits;
            array(ch.chConfig, QStringLiteral("EnableBit"), 0, 3, 34, false, &bits);
            for (int i = 0; i < 4; ++i)
                ch.enableBit[i] = bits[i];

            Obj *cc = ch.collectConfig = structure(c, QStringLiteral("CollectConfig"));
            ch.collectPhysId = varRef(cc, QStringLiteral("CollectVariable"), &ch.collectVariable);
            ch.samplePreset = leaf(cc, QStringLiteral("SamplePreset"), 39, 5);
            ch.compressTolerance = leaf(cc, QStringLiteral("CompressTolerance"), 39, 0);
            ch.heartBeatTime = leaf(cc, QStringLiteral("HeartBeatTime"), 37, 60);
            ch.thresholdFunction = leaf(cc, QStringLiteral("ThresholdFunction"), 36, 0);
            std::vector<Obj *> tv;
            array(cc, QStringLiteral("ThresholdValues"), 0, 1, 39, 0, &tv);
            ch.thresholdValues[0] = tv[0];
            ch.thresholdValues[1] = tv[1];
            ch.conditionFunction = leaf(cc, QStringLiteral("ConditionFunction"), 36, 0);
            std::vector<Obj *> cv;
            array(cc, QStringLiteral("ConditionValues"), 0, 1, 39, 0, &cv);
            ch.conditionValues[0] = cv[0];
            ch.conditionValues[1] = cv[1];
            ch.conditionPhysId = varRef(cc, QStringLiteral("Condition"), &ch.condition);

            Obj *lv = structure(c, QStringLiteral("LastValue"));
            Obj *std = structure(lv, QStringLiteral("Std"));
            ch.lastValue = leaf(std, QStringLiteral("Value"), 39, 0);
            ch.lastStatus = leaf(std, QStringLiteral("Status"), 49, 0);
            ch.lastIdNo = leaf(std, QStringLiteral("IdNo"), 37, 0);
            for (Obj *o : {ch.lastValue, ch.lastStatus, ch.lastIdNo})
                o->readOnly = true;
        }
        dl->chIntBuffer = leaf(node, QStringLiteral("ChIntBuffer"), 36, 0);
        dl->chIntBuffer->readOnly = true;
        Obj *kv = structure(node, QStringLiteral("KVprogCh"));
        Obj *ps = structure(kv, QStringLiteral("ProgramStatus"));
        dl->programState = leaf(ps, QStringLiteral("State"), 36, 3);
        Obj *kcfg = structure(kv, QStringLiteral("ChConfig"));
        leaf(kcfg, QStringLiteral("Functions"), 36, 1);
        std::vector<Obj *> kbits;
        array(kcfg, QStringLiteral("EnableBit"), 0, 3, 34, false, &kbits);
        dl->autostart = kbits[0];
        dl->autostart->value = true;
        dl->marker = leaf(node, QStringLiteral("MasterResetTestStr"), 43, SimNetwork::readyMarker());
        Obj *svc = structure(node, QStringLiteral("Service"));
        dl->serviceReset = leaf(svc, QStringLiteral("Reset"), 35, 0);
    }
};

// ---------------------------------------------------------------------------
// Loading

namespace {

struct LoadError {
    QString text;
};

[[noreturn]] void fail(const QString &text) { throw LoadError{text}; }

} // namespace

static void loadVariable(SimNetwork::Impl &d, Obj *parent, const QJsonObject &j, int &address);

static void fillVariable(Obj *o, const QJsonObject &j, int &address)
{
    if (j.contains(QLatin1String("size")))
        o->size = j.value(QLatin1String("size")).toInt();
    o->offset = j.value(QLatin1String("offset")).toInt(o->offset);
    o->bitNo = j.value(QLatin1String("bitNo")).toInt(o->dataType == 34 ? address % 16 : 0);
    o->internalAddress = j.value(QLatin1String("internalAddress")).toInt(address);
    address += 1;
}

static void loadVariable(SimNetwork::Impl &d, Obj *parent, const QJsonObject &j, int &address)
{
    const QString name = j.value(QLatin1String("name")).toString();
    if (name.isEmpty() || name.contains(u'.') || name.contains(u'['))
        fail(QStringLiteral("Bad variable name \"%1\" under %2").arg(name, parent->path));
    if (d.find(parent->path + u'.' + name))
        fail(QStringLiteral("Duplicate object %1.%2").arg(parent->path, name));

    if (j.contains(QLatin1String("members"))) {
        Obj *s = d.structure(parent, name);
        fillVariable(s, j, address);
        const QJsonArray members = j.value(QLatin1String("members")).toArray();
        for (const QJsonValue &m : members)
            loadVariable(d, s, m.toObject(), address);
        int size = 0;
        for (Obj *c : s->children)
            size += c->size;
        if (!j.contains(QLatin1String("size")))
            s->size = size;
        return;
    }

    const int type = j.value(QLatin1String("type")).toInt(-1);
    if (type == kArrayType || j.contains(QLatin1String("elements"))) {
        const int count = j.value(QLatin1String("elements")).toInt(0);
        const int elemType = j.value(QLatin1String("elementType")).toInt(36);
        if (count <= 0 || metaTypeOf(elemType) == QMetaType::UnknownType)
            fail(QStringLiteral("Array %1.%2 needs \"elements\" > 0 and a simple \"elementType\"").arg(parent->path, name));
        const int from = j.value(QLatin1String("firstIndex")).toInt(0);
        Obj *a = d.array(parent, name, from, from + count - 1, elemType, j.value(QLatin1String("value")).toVariant());
        fillVariable(a, j, address);
        return;
    }

    if (metaTypeOf(type) == QMetaType::UnknownType)
        fail(QStringLiteral("Variable %1.%2 has no simple \"type\" (34, 35, 36, 37, 39, 43, 49, 50), "
                            "\"elements\" or \"members\"").arg(parent->path, name));
    Obj *v = d.leaf(parent, name, type, j.value(QLatin1String("value")).toVariant());
    if (!v->value.isValid())
        fail(QStringLiteral("Variable %1 has a \"value\" that is not a %2").arg(v->path, typeName(type)));
    fillVariable(v, j, address);
    v->amplitude = j.value(QLatin1String("amplitude")).toDouble(0);
    v->periodS = j.value(QLatin1String("period")).toDouble(0);
    v->phase = j.value(QLatin1String("phase")).toDouble(0);
    v->base = v->value.toDouble();
    v->moving = v->periodS > 0 && (type == 34 || v->amplitude != 0) && type != 43;
}

// The node address elements of a variable reached over a route, as the
// program builds them: the route, then the node number, then zeros; all
// zeros for the route "0".
static QString nodeAddrText(const QString &net, int nodeNumber)
{
    QList<int> elems(10, 0);
    const QStringList parts = net.split(u' ', Qt::SkipEmptyParts);
    int i = 0;
    for (const QString &p : parts) {
        if (i >= 10)
            break;
        bool ok = false;
        elems[i++] = p.toInt(&ok) & 0xff;
        if (!ok)
            fail(QStringLiteral("Route \"%1\" is not a list of node numbers").arg(net));
    }
    if (net.trimmed() != QLatin1String("0"))
        for (int k = 0; k < 10; ++k)
            if (elems[k] == 0) {
                elems[k] = nodeNumber & 0xff;
                break;
            }
    QString text;
    for (int e : elems)
        text += QChar(e);
    return text;
}

bool SimNetwork::loadJson(const QByteArray &json, QString *error)
{
    d->clear();
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    try {
        if (doc.isNull())
            fail(QStringLiteral("Not valid JSON: %1 at offset %2").arg(perr.errorString()).arg(perr.offset));
        const QJsonObject root = doc.object();
        const QJsonArray nets = root.value(QLatin1String("nets")).toArray();
        struct PendingChannel {
            Datalogger *dl;
            QJsonObject j;
        };
        QList<PendingChannel> pending;
        for (const QJsonValue &nv : nets) {
            const QJsonObject nj = nv.toObject();
            const QString netName = nj.value(QLatin1String("name")).toString();
            if (netName.isEmpty() || netName.contains(u'.'))
                fail(QStringLiteral("Bad net name \"%1\"").arg(netName));
            if (d->find(netName))
                fail(QStringLiteral("Duplicate net %1").arg(netName));
            Obj *net = d->add(nullptr, netName, Kind::Net);
            net->netNumber = nj.value(QLatin1String("number")).toInt(d->nets.size() + 1);
            net->capabilities = QStringLiteral("0");
            d->nets.append(net);
            const QJsonArray nodes = nj.value(QLatin1String("nodes")).toArray();
            for (const QJsonValue &ndv : nodes) {
                const QJsonObject ndj = ndv.toObject();
                const QString nodeName = ndj.value(QLatin1String("name")).toString();
                if (nodeName.isEmpty() || nodeName.contains(u'.'))
                    fail(QStringLiteral("Bad node name \"%1\" on %2").arg(nodeName, netName));
                if (d->find(netName + u'.' + nodeName))
                    fail(QStringLiteral("Duplicate node %1.%2").arg(netName, nodeName));
                const bool isDl = ndj.contains(QLatin1String("datalogger"));
                Obj *node = d->add(net, nodeName, isDl ? Kind::Datalogger : Kind::Node);
                node->nodeNumber = ndj.value(QLatin1String("number")).toInt(0);
                if (node->nodeNumber < 1 || node->nodeNumber > 255)
                    fail(QStringLiteral("Node %1 needs a \"number\" from 1 to 255").arg(node->path));
                node->capabilities = ndj.value(QLatin1String("capabilities"))
                                         .toString(isDl ? QStringLiteral("6A01") : QStringLiteral("4C21"))
                                         .toUpper();
                bool hexOk = false;
                node->capabilities.toUInt(&hexOk, 16);
                if (!hexOk)
                    fail(QStringLiteral("Node %1: \"capabilities\" must be hexadecimal").arg(node->path));
                if (isDl) {
                    const QJsonObject dj = ndj.value(QLatin1String("datalogger")).toObject();
                    const int channels = dj.value(QLatin1String("channels")).toInt(-1);
                    if (channels < 0 || channels > 1000)
                        fail(QStringLiteral("Datalogger %1 needs \"channels\" from 0 to 1000").arg(node->path));
                    d->buildDatalogger(node, channels);
                    node->dl->autostart->value = dj.value(QLatin1String("autostart")).toBool(true);
                    node->dl->programState->value = dj.value(QLatin1String("programState")).toInt(3);
                    for (const QJsonValue &cv : dj.value(QLatin1String("configured")).toArray())
                        pending.append({node->dl, cv.toObject()});
                }
                int address = 0x10;
                for (const QJsonValue &vv : ndj.value(QLatin1String("variables")).toArray())
                    loadVariable(*d, node, vv.toObject(), address);
            }
        }
        // Configured channels last: their variables must all exist.
        const qint64 now = d->clock.nowMs();
        for (const PendingChannel &p : pending) {
            const int n = p.j.value(QLatin1String("channel")).toInt(-1);
            if (n < 0 || n >= int(p.dl->channels.size()))
                fail(QStringLiteral("Datalogger %1 has no channel %2").arg(p.dl->obj->path).arg(n));
            Channel &ch = p.dl->channels[n];
            auto setRef = [&](Obj *ref, const QString &physId, const QString &net) {
                Obj *v = d->find(physId);
                if (!v)
                    fail(QStringLiteral("Channel %1 refers to the unknown object %2").arg(ch.obj->path, physId));
                auto member = [&](const QString &m) { return d->find(ref->path + m); };
                member(QStringLiteral(".PhysId"))->value = v->path;
                member(QStringLiteral(".Node.Code"))->value = int(v->capabilities.toUInt(nullptr, 16));
                const QString addr = nodeAddrText(net, v->nodeNumber);
                for (int k = 1; k <= 10; ++k)
                    member(QStringLiteral(".Node.NodeAddr[%1]").arg(k))->value = int(addr.at(k - 1).unicode());
                member(QStringLiteral(".Variable.VarDataType"))->value = v->dataType - 32;
                member(QStringLiteral(".Variable.VarSWNo"))->value = v->internalAddress;
                member(QStringLiteral(".Variable.VarOffset"))->value = v->offset;
                member(QStringLiteral(".Variable.VarBit"))->value = v->bitNo;
            };
            setRef(ch.collectVariable, p.j.value(QLatin1String("collect")).toString(),
                   p.j.value(QLatin1String("net")).toString(QStringLiteral("0")));
            ch.samplePreset->value = p.j.value(QLatin1String("samplePreset")).toDouble(5);
            ch.compressTolerance->value = p.j.value(QLatin1String("compressTolerance")).toDouble(0);
            ch.heartBeatTime->value = p.j.value(QLatin1String("heartBeatTime")).toInt(60);
            ch.enableBit[3]->value = p.j.value(QLatin1String("heartBeat")).toBool(false);
            const QJsonObject th = p.j.value(QLatin1String("threshold")).toObject();
            if (!th.isEmpty()) {
                ch.enableBit[1]->value = true;
                ch.thresholdFunction->value = th.value(QLatin1String("function")).toInt(0);
                ch.thresholdValues[0]->value = th.value(QLatin1String("min")).toDouble(0);
                ch.thresholdValues[1]->value = th.value(QLatin1String("max")).toDouble(0);
            }
            const QJsonObject co = p.j.value(QLatin1String("condition")).toObject();
            if (!co.isEmpty()) {
                ch.enableBit[2]->value = true;
                ch.conditionFunction->value = co.value(QLatin1String("function")).toInt(0);
                ch.conditionValues[0]->value = co.value(QLatin1String("min")).toDouble(0);
                ch.conditionValues[1]->value = co.value(QLatin1String("max")).toDouble(0);
                setRef(ch.condition, co.value(QLatin1String("physId")).toString(),
                       co.value(QLatin1String("net")).toString(QStringLiteral("0")));
            }
            const int function = p.j.value(QLatin1String("function")).toInt(1);
            if (function < 0 || function > 3)
                fail(QStringLiteral("Channel %1: \"function\" must be 0 to 3").arg(ch.obj->path));
            ch.functions->value = function;
            if (function >= 1) {
                ch.active = true;
                ch.activeSinceMs = now;
                ch.nextSampleMs = now + qMax<qint64>(100, qint64(ch.samplePreset->value.toDouble() * 1000));
                ch.firstSample = true;
            }
        }
    } catch (const LoadError &e) {
        d->clear();
        if (error)
            *error = e.text;
        return false;
    }
    d->number();
    d->lastAdvanceMs = d->clock.nowMs();
    return true;
}

bool SimNetwork::loadFile(const QString &path, QString *error)
{
    if (path.startsWith(u':'))
        initDeviceResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->clear();
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    return loadJson(f.readAll(), error);
}

// ---------------------------------------------------------------------------
// Behaviour over time

namespace {

bool functionMet(int code, double v, double lo, double hi)
{
    switch (code) {
    case 0: return v >= lo && v <= hi;   // Inside
    case 1: return v < lo || v > hi;     // Outside
    case 2: return v > hi;               // Over
    case 3: return v < lo;               // Under
    default: return false;
    }
}

} // namespace

namespace sim {

class SimEngine {
public:
    SimEngine(SimNetwork &net) : net(net), d(net.impl()) {}

    SimNetwork &net;
    SimNetwork::Impl &d;

    qint64 now() const { return d.clock.nowMs(); }

    // A leaf's value now, as a read shows it.
    QVariant read(const Obj *o) const { return readAt(o, now()); }

    // ChIntBuffer as seen under DataType 50 and OffSet -6.
    int intBuffer(const Datalogger *dl) const
    {
        const qint64 since = now() - dl->lastConfigWriteMs;
        if (dl->lastConfigWriteMs == kNever || since / qMax(1, net.intBufferStepMs) >= 16)
            return 16;
        return int(since / qMax(1, net.intBufferStepMs));
    }

    void activate(Channel &ch, qint64 t)
    {
        d.touch(ch.sampleTimer);
        ch.active = true;
        ch.activeSinceMs = t;
        ch.nextSampleMs = t + samplePeriodMs(ch);
        ch.firstSample = true;
        ch.thresholdWasMet = false;
        ch.conditionWasMet = false;
    }

    static qint64 samplePeriodMs(const Channel &ch)
    {
        return qMax<qint64>(100, qint64(std::llround(ch.samplePreset->value.toDouble() * 1000)));
    }

    // A value was written into a leaf (by a server instance or a test).
    void written(Obj *o, const QVariant &old)
    {
        Datalogger *dl = o->dl;
        if (!dl)
            return;
        const qint64 t = now();
        if (o == dl->serviceReset && o->value.toInt() == 255) {
            reset(*dl, t);
            return;
        }
        if (o->channel < 0)
            return;
        Channel &ch = dl->channels[o->channel];
        if (o->isUnder(ch.collectConfig) || o->isUnder(ch.chConfig))
            dl->lastConfigWriteMs = t;
        if (o->isUnder(ch.collectVariable))
            ch.his4DueMs = t + net.errorHistoryDelayMs;
        if (o == ch.functions) {
            const int f = o->value.toInt();
            const bool on = f >= 1 && f <= 3;
            if (on && !ch.active) {
                activate(ch, t);
            } else if (!on) {
                d.touch(ch.sampleTimer);
                ch.active = false;
            }
            Q_UNUSED(old);
        }
        if (o == ch.reservation) {
            if (!o->value.toBool()) {
                d.touch(ch.reserveTimer);
                ch.reservedUntilMs = kNever;
            }
        }
        if (o == ch.reserveTimer) {
            d.touch(o);
            ch.reservedUntilMs = t + qint64(o->value.toInt()) * 1000;
            d.assign(o, 0);
        }
    }

    void reset(Datalogger &dl, qint64 t)
    {
        dl.resetAtMs = t;
        d.assign(dl.programState, 2);
        dl.lastConfigWriteMs = t;
        for (Channel &ch : dl.channels) {
            // Back to the factory state; the reservations stay.
            clearValues(ch.chConfig);
            clearValues(ch.collectConfig);
            clearValues(ch.lastValue->parent);
            d.assign(ch.samplePreset, 5.0);
            d.assign(ch.heartBeatTime, 60);
            d.assign(ch.his4, true);
            ch.his4DueMs = kNever;
            d.touch(ch.sampleTimer);
            ch.active = false;
        }
        d.assign(dl.serviceReset, 0);
    }

    void clearValues(Obj *o)
    {
        if (o->isLeaf()) {
            d.assign(o, o->dataType == 43 ? QVariant(QString()) : convertDeviceValue(0, metaTypeOf(o->dataType)));
            return;
        }
        for (Obj *c : o->children)
            clearValues(c);
    }

    void sample(Channel &ch, qint64 t)
    {
        const int mode = ch.functions->value.toInt();
        quint16 status = 0;
        double v = 0;
        QVariant raw;
        const Obj *src = d.find(ch.collectPhysId->value.toString());
        if (!src || !src->isLeaf() || src->dataType == 43) {
            status |= 0x0001; // hard warning: no valid point data
            raw = ch.lastValue->value;
            v = raw.toDouble();
        } else {
            raw = valueAt(src, t);
            v = raw.toDouble();
        }
        if (mode == 2 || mode == 3)
            status |= 0x8000;
        bool action = false;
        if (ch.enableBit[1]->value.toBool()) {
            const bool met = functionMet(ch.thresholdFunction->value.toInt(), v,
                                         ch.thresholdValues[0]->value.toDouble(),
                                         ch.thresholdValues[1]->value.toDouble());
            if (met)
                status |= 0x0002;
            if (met && !ch.thresholdWasMet) {
                status |= 0x0200;
                action = true;
            }
            ch.thresholdWasMet = met;
        }
        if (ch.enableBit[2]->value.toBool()) {
            const Obj *cond = d.find(ch.conditionPhysId->value.toString());
            const bool met = cond && cond->isLeaf()
                && functionMet(ch.conditionFunction->value.toInt(), valueAt(cond, t).toDouble(),
                               ch.conditionValues[0]->value.toDouble(), ch.conditionValues[1]->value.toDouble());
            if (met)
                status |= 0x0004;
            if (met && !ch.conditionWasMet) {
                status |= 0x0100;
                action = true;
            }
            ch.conditionWasMet = met;
        }
        const int hb = ch.heartBeatTime->value.toInt();
        if (ch.enableBit[3]->value.toBool() && hb > 0 && !ch.firstSample && t - ch.lastStoredMs >= qint64(hb) * 1000) {
            status |= 0x0400;
            action = true;
        }
        if (ch.firstSample) {
            status |= 0x1000;
            action = true;
        }
        const bool store = mode == 1 || action
            || std::fabs(v - ch.lastStoredValue) > ch.compressTolerance->value.toDouble();
        if (!store)
            return;
        ch.firstSample = false;
        ch.lastStoredMs = t;
        ch.lastStoredValue = v;
        d.assign(ch.lastValue, (raw.typeId() == QMetaType::Bool || raw.typeId() == QMetaType::Int) ? raw : QVariant(v));
        d.assign(ch.lastStatus, int(status));
        d.assign(ch.lastIdNo, ch.lastIdNo->value.toInt() + 1);
    }

    // Brings every datalogger up to the clock.
    void advance()
    {
        const qint64 t = now();
        if (t == d.lastAdvanceMs)
            return;
        d.lastAdvanceMs = t;
        for (auto &dlp : d.dataloggers) {
            Datalogger &dl = *dlp;
            if (dl.resetAtMs != kNever && t >= dl.resetAtMs + net.resetReadyMs && !net.m_neverReady) {
                d.assign(dl.marker, SimNetwork::readyMarker());
                d.assign(dl.programState, 3);
                dl.resetAtMs = kNever;
            }
            for (Channel &ch : dl.channels) {
                if (ch.his4DueMs != kNever && t >= ch.his4DueMs) {
                    if (!net.m_neverSetHis4)
                        d.assign(ch.his4, true);
                    ch.his4DueMs = kNever;
                }
                if (ch.reservedUntilMs != kNever && t >= ch.reservedUntilMs) {
                    d.assign(ch.reservation, false);
                    d.touch(ch.reserveTimer);
                    ch.reservedUntilMs = kNever;
                }
                if (!ch.active)
                    continue;
                qint64 period = samplePeriodMs(ch);
                if (ch.nextSampleMs <= t && (t - ch.nextSampleMs) / period > 1000)
                    ch.nextSampleMs += ((t - ch.nextSampleMs) / period - 1000) * period;
                while (ch.nextSampleMs <= t) {
                    sample(ch, ch.nextSampleMs);
                    period = samplePeriodMs(ch);
                    ch.nextSampleMs += period;
                }
            }
        }
    }
};

} // namespace sim

// ---------------------------------------------------------------------------
// The server object: one automation object on the network

namespace {

enum class Member {
    Unknown, EnableExceptions, PhysId, SubPhysId, Value, InValue, DoRead, DoWrite, ErrorString,
    ObjectType, DataReady, TestAndSet, DataType, Size, OffSet, BitNo, InternalAddress, NodeAddress,
    NodeCapabilities
};

struct MemberName {
    QString name; // the canonical spelling
    Member member;
};

const std::vector<MemberName> &memberNames()
{
    static const std::vector<MemberName> names {
        {QStringLiteral("EnableExceptions"), Member::EnableExceptions}, {QStringLiteral("PhysId"), Member::PhysId},
        {QStringLiteral("SubPhysId"), Member::SubPhysId}, {QStringLiteral("Value"), Member::Value},
        {QStringLiteral("InValue"), Member::InValue}, {QStringLiteral("DoRead"), Member::DoRead},
        {QStringLiteral("DoWrite"), Member::DoWrite}, {QStringLiteral("ErrorString"), Member::ErrorString},
        {QStringLiteral("ObjectType"), Member::ObjectType}, {QStringLiteral("DataReady"), Member::DataReady},
        {QStringLiteral("TestAndSet"), Member::TestAndSet}, {QStringLiteral("DataType"), Member::DataType},
        {QStringLiteral("Size"), Member::Size}, {QStringLiteral("OffSet"), Member::OffSet},
        {QStringLiteral("BitNo"), Member::BitNo}, {QStringLiteral("InternalAddress"), Member::InternalAddress},
        {QStringLiteral("NodeAddress"), Member::NodeAddress},
        {QStringLiteral("NodeCapabilities"), Member::NodeCapabilities},
    };
    return names;
}

// The member of that name (any letter case), or nullptr.
const MemberName *memberOf(const QString &name)
{
    for (const MemberName &m : memberNames())
        if (m.name.size() == name.size() && samePath(m.name, name, {}))
            return &m;
    return nullptr;
}

struct Failure {
    QString text;
};

// A path given as two parts (PhysId and SubPhysId), joined only for a message.
struct PathRef {
    const QString &head;
    const QString &tail;
    QString text() const { return head + tail; }
};

} // namespace

namespace sim {

class SimServerObject : public AutomationObject, private NetworkClient {
public:
    SimServerObject(SimNetwork &net, int instance) : m_net(net), m_engine(net), m_instance(instance)
    {
        d().clients.push_back(this);
    }
    ~SimServerObject() override
    {
        if (m_attached) {
            d().removeSnapshot(&m_snapshot);
            std::erase(d().clients, static_cast<NetworkClient *>(this));
        }
    }

    QVariant get(const QString &member) override { return access(member, SimNetwork::Call::Get, {}); }
    void set(const QString &member, const QVariant &value) override { access(member, SimNetwork::Call::Set, value); }
    QVariant call(const QString &member, const QVariantList &) override
    {
        return access(member, SimNetwork::Call::Invoke, {});
    }

private:
    SimNetwork &m_net;
    SimEngine m_engine;
    int m_instance;
    bool m_attached = true;

    bool m_exceptions = false;
    QString m_physId;
    QString m_subPhysId;
    QString m_error;
    // The objects PhysId and PhysId + SubPhysId name, looked up on first use.
    Obj *m_obj = nullptr;
    bool m_objKnown = false;
    Obj *m_sub = nullptr;
    bool m_subKnown = false;
    // Per-PhysId settings of this instance (DataType, Size, OffSet).
    QVariant m_dataType, m_size, m_offSet;
    // The structure as DoRead saw it (live while m_snapshot.root is set),
    // the members set by InValue since (they read back as set), and those
    // waiting for DoWrite.
    Snapshot m_snapshot;
    QHash<const Obj *, QVariant> m_inValues;
    QList<QPair<Obj *, QVariant>> m_pending;

    SimNetwork::Impl &d() { return m_net.impl(); }

    QString fullSubPath() const { return m_physId + m_subPhysId; }

    void networkCleared() override
    {
        m_objKnown = m_subKnown = false;
        m_obj = m_sub = nullptr;
        dropSnapshot();
        m_inValues.clear();
        m_pending.clear();
    }
    void networkGone() override { m_attached = false; }

    void dropSnapshot()
    {
        if (m_snapshot.root)
            d().removeSnapshot(&m_snapshot);
        m_snapshot.root = nullptr;
        m_snapshot.frozen.clear();
    }

    static bool failable(Member m, SimNetwork::Call::Op op)
    {
        if (op == SimNetwork::Call::Get
            && (m == Member::PhysId || m == Member::SubPhysId || m == Member::ErrorString || m == Member::EnableExceptions))
            return false;
        if (m == Member::EnableExceptions)
            return false;
        return true;
    }

    QVariant access(const QString &name, SimNetwork::Call::Op op, const QVariant &value)
    {
        const MemberName *known = memberOf(name);
        const Member m = known ? known->member : Member::Unknown;
        const bool canFail = known && failable(m, op);
        int number = 0;
        QVariant result;
        QString failure;
        if (canFail)
            m_error.clear();
        try {
            if (!known)
                throw Failure{QStringLiteral("Unknown member: %1").arg(name)};
            if (canFail) {
                number = ++m_net.m_failableCalls;
                if (m_net.hasFaults()) {
                    const QString faultPath = m == Member::PhysId && op == SimNetwork::Call::Set
                        ? value.toString()
                        : (m == Member::SubPhysId && op == SimNetwork::Call::Set ? m_physId + value.toString()
                           : (m == Member::InValue ? fullSubPath() : m_physId));
                    const QString injected = m_net.injectedFault(known->name, faultPath);
                    if (!injected.isEmpty()) {
                        if (m == Member::PhysId && op == SimNetwork::Call::Set)
                            selectPath(value.toString());
                        throw Failure{injected};
                    }
                }
            }
            m_engine.advance();
            result = perform(m, op, value);
        } catch (const Failure &f) {
            failure = f.text;
            m_error = f.text;
            result = QVariant();
        }
        if (m_net.m_logging) {
            SimNetwork::Call call;
            call.instance = m_instance;
            call.number = number;
            call.member = known ? known->name : name;
            call.op = op;
            call.path = (m == Member::SubPhysId || m == Member::InValue) ? fullSubPath() : m_physId;
            call.value = op == SimNetwork::Call::Set ? value : result;
            call.error = failure;
            m_net.log(std::move(call));
        }
        if (!failure.isEmpty() && m_exceptions)
            throw DeviceError(m_physId, failure);
        return result;
    }

    void selectPath(const QString &path)
    {
        m_physId = path;
        m_objKnown = m_subKnown = false;
        if (m_snapshot.root)
            dropSnapshot();
        if (!m_inValues.isEmpty())
            m_inValues.clear();
        if (!m_pending.isEmpty())
            m_pending.clear();
        m_dataType = m_size = m_offSet = QVariant();
    }

    Obj *current()
    {
        if (m_physId.isEmpty())
            throw Failure{QStringLiteral("No object selected: PhysId is empty")};
        if (!m_objKnown) {
            m_obj = d().find(m_physId);
            m_objKnown = true;
        }
        if (!m_obj)
            throw Failure{QStringLiteral("Unknown object: %1").arg(m_physId)};
        return m_obj;
    }

    Obj *subObject()
    {
        if (!m_subKnown) {
            m_sub = d().find(m_physId, m_subPhysId);
            m_subKnown = true;
        }
        return m_sub;
    }

    void checkReachable(const Obj *o)
    {
        if (o->dl && o->dl->restarting(m_engine.now(), m_net.resetRestartMs))
            throw Failure{QStringLiteral("Node not responding: %1").arg(o->dl->obj->path)};
    }

    static QVariant convertFor(const Obj *o, const QVariant &value, const PathRef &path)
    {
        const QVariant v = convertDeviceValue(value, metaTypeOf(o->dataType));
        if (!v.isValid())
            throw Failure{QStringLiteral("Type mismatch: %1 does not convert to %2 for %3")
                              .arg(logValue(value), typeName(o->dataType), path.text())};
        qint64 lo = 0, hi = 0;
        if (intRange(o->dataType, &lo, &hi) && (v.toLongLong() < lo || v.toLongLong() > hi))
            throw Failure{QStringLiteral("Out of range: %1 for %2 (%3, %4 to %5)")
                              .arg(deviceText(v), path.text(), typeName(o->dataType))
                              .arg(lo)
                              .arg(hi)};
        return v;
    }

    // The writes of a value into o: one per leaf (a byte text expands into its elements).
    // One write per leaf; a byte text has ten elements.
    using Writes = QVarLengthArray<QPair<Obj *, QVariant>, 10>;

    void plan(Obj *o, const QVariant &value, const PathRef &path, Writes *out)
    {
        if (o->byteText) {
            if (value.typeId() != QMetaType::QString)
                throw Failure{QStringLiteral("Type mismatch: %1 needs a text of %2 characters")
                                  .arg(path.text())
                                  .arg(o->children.size())};
            const QString text = value.toString();
            if (text.size() > int(o->children.size()))
                throw Failure{QStringLiteral("Text too long for %1: %2 characters, at most %3")
                                  .arg(path.text())
                                  .arg(text.size())
                                  .arg(o->children.size())};
            for (size_t i = 0; i < o->children.size(); ++i) {
                const int code = int(i) < text.size() ? int(text.at(int(i)).unicode()) & 0xff : 0;
                out->append({o->children[i], code});
            }
            return;
        }
        if (!o->isLeaf())
            throw Failure{QStringLiteral("Not a simple object: %1").arg(path.text())};
        if (o->readOnly)
            throw Failure{QStringLiteral("Read-only object: %1").arg(path.text())};
        out->append({o, convertFor(o, value, path)});
    }

    template <typename List>
    void apply(const List &writes)
    {
        for (const auto &w : writes) {
            const QVariant old = w.first->value;
            d().assign(w.first, w.second);
            w.first->moving = false;
            m_engine.written(w.first, old);
        }
    }

    QVariant readObject(Obj *o, const QString &path)
    {
        if (o->byteText) {
            QString text;
            for (Obj *e : o->children)
                text += QChar(m_engine.read(e).toInt());
            return text;
        }
        if (!o->isLeaf())
            throw Failure{QStringLiteral("Not a simple object: %1").arg(path)};
        return m_engine.read(o);
    }

    // A member of the structure as InValue reads it: as set by InValue, else
    // as DoRead saw it.
    QVariant inValueOf(const Obj *o)
    {
        const auto set = m_inValues.constFind(o);
        if (set != m_inValues.constEnd())
            return set.value();
        if (!m_snapshot.root)
            throw Failure{QStringLiteral("No data: call DoRead on %1 first").arg(m_physId)};
        if (o->byteText) {
            QString text;
            for (const Obj *e : o->children)
                text += QChar(m_snapshot.value(e).toInt());
            return text;
        }
        return m_snapshot.value(o);
    }

    QVariant perform(Member m, SimNetwork::Call::Op op, const QVariant &value)
    {
        using Op = SimNetwork::Call::Op;
        const bool isSet = op == Op::Set;
        const bool isCall = op == Op::Invoke;
        if (isCall != (m == Member::DoRead || m == Member::DoWrite || m == Member::TestAndSet))
            throw Failure{isCall ? QStringLiteral("Not a method: %1").arg(memberText(m))
                                 : QStringLiteral("Not a property: %1").arg(memberText(m))};
        auto readOnly = [&] {
            if (isSet)
                throw Failure{QStringLiteral("Read-only property: %1").arg(memberText(m))};
        };
        switch (m) {
        case Member::EnableExceptions:
            if (isSet)
                m_exceptions = convertDeviceValue(value, QMetaType::Bool).toBool();
            return m_exceptions;
        case Member::ErrorString:
            readOnly();
            return m_error;
        case Member::PhysId:
            if (isSet) {
                selectPath(value.toString());
                current();
                return {};
            }
            return m_physId;
        case Member::SubPhysId:
            if (isSet) {
                m_subPhysId = value.toString();
                m_subKnown = false;
                return {};
            }
            return m_subPhysId;
        case Member::Value: {
            Obj *o = current();
            checkReachable(o);
            if (isSet) {
                Writes writes;
                plan(o, value, PathRef {m_physId, QString()}, &writes);
                apply(writes);
                return {};
            }
            if (o->dl && o == o->dl->chIntBuffer && m_dataType.toInt() == 50 && m_offSet.toInt() == -6)
                return m_engine.intBuffer(o->dl);
            return readObject(o, m_physId);
        }
        case Member::DoRead: {
            Obj *o = current();
            checkReachable(o);
            m_inValues.clear();
            m_pending.clear();
            m_snapshot.frozen.clear();
            m_snapshot.root = o;
            m_snapshot.t0 = m_engine.now();
            d().addSnapshot(&m_snapshot);
            return {};
        }
        case Member::DoWrite: {
            Obj *o = current();
            checkReachable(o);
            const auto writes = std::exchange(m_pending, {});
            apply(writes);
            return {};
        }
        case Member::InValue: {
            Obj *o = current();
            Obj *target = subObject();
            if (!target || !target->isUnder(o))
                throw Failure{QStringLiteral("Unknown member: %1").arg(fullSubPath())};
            if (isSet) {
                Writes writes;
                plan(target, value, PathRef {m_physId, m_subPhysId}, &writes);
                for (const auto &w : writes) {
                    m_pending.append(w);
                    m_inValues.insert(w.first, w.second);
                }
                if (target->byteText)
                    m_inValues.insert(target, value);
                return {};
            }
            if (!target->isLeaf() && !target->byteText)
                throw Failure{QStringLiteral("Not a simple object: %1").arg(fullSubPath())};
            return inValueOf(target);
        }
        case Member::TestAndSet: {
            Obj *o = current();
            checkReachable(o);
            if (!o->isLeaf() || o->dataType != 34)
                throw Failure{QStringLiteral("TestAndSet needs a Boolean object: %1").arg(m_physId)};
            if (o->dl && o->channel >= 0) {
                Channel &ch = o->dl->channels[o->channel];
                if (o == ch.reservation && ch.holdTries != 0) {
                    if (ch.holdTries > 0) {
                        d().touch(o);
                        --ch.holdTries;
                    }
                    return true;
                }
            }
            const bool old = m_engine.read(o).toBool();
            if (!old) {
                const QVariant prev = o->value;
                d().assign(o, true);
                m_engine.written(o, prev);
            }
            return old;
        }
        case Member::DataReady:
            readOnly();
            if (m_net.m_dataReadyDelay > 0) {
                --m_net.m_dataReadyDelay;
                return 0;
            }
            return 1;
        case Member::ObjectType:
            readOnly();
            return current()->objectType;
        case Member::DataType: {
            Obj *o = current();
            if (isSet) {
                m_dataType = convertInt(value, m);
                return {};
            }
            return m_dataType.isValid() ? m_dataType.toInt() : o->dataType;
        }
        case Member::Size: {
            Obj *o = current();
            if (isSet) {
                m_size = convertInt(value, m);
                return {};
            }
            return m_size.isValid() ? m_size.toInt() : o->size;
        }
        case Member::OffSet: {
            Obj *o = current();
            if (isSet) {
                m_offSet = convertInt(value, m);
                return {};
            }
            return m_offSet.isValid() ? m_offSet.toInt() : o->offset;
        }
        case Member::BitNo:
            readOnly();
            return current()->bitNo;
        case Member::InternalAddress:
            readOnly();
            return current()->internalAddress;
        case Member::NodeAddress: {
            readOnly();
            Obj *o = current();
            return QStringLiteral("%1%2")
                .arg(o->netNumber, 4, 16, QLatin1Char('0'))
                .arg(o->nodeNumber, 4, 16, QLatin1Char('0'))
                .toUpper();
        }
        case Member::NodeCapabilities:
            readOnly();
            return current()->capabilities;
        case Member::Unknown:
            break;
        }
        return {};
    }

    static QString memberText(Member m)
    {
        for (const MemberName &n : memberNames())
            if (n.member == m)
                return n.name;
        return QString();
    }

    static int convertInt(const QVariant &value, Member m)
    {
        const QVariant v = convertDeviceValue(value, QMetaType::Int);
        if (!v.isValid())
            throw Failure{QStringLiteral("Type mismatch: %1 is not a number for %2").arg(logValue(value), memberText(m))};
        return v.toInt();
    }
};

} // namespace sim

// ---------------------------------------------------------------------------
// SimNetwork

SimNetwork::SimNetwork(const PlatformServices &clock) : d(new Impl(clock)) {}
SimNetwork::~SimNetwork() = default;

std::unique_ptr<AutomationObject> SimNetwork::createObject()
{
    return std::make_unique<SimServerObject>(*this, m_nextInstance++);
}

void SimNetwork::registerBackend(AutomationRegistry &registry, const QString &progId)
{
    registry.registerClass(progId, [this] { return createObject(); });
}

static SimNetwork::ObjectInfo infoOf(const Obj *o)
{
    SimNetwork::ObjectInfo info;
    info.name = o->name;
    info.physId = o->path;
    info.kind = o->kind;
    info.dataType = o->dataType;
    info.objectType = o->objectType;
    for (const Obj *c : o->children)
        info.children.append(infoOf(c));
    return info;
}

QList<SimNetwork::ObjectInfo> SimNetwork::objectTree() const
{
    QList<ObjectInfo> out;
    for (const Obj *net : d->nets)
        out.append(infoOf(net));
    return out;
}

QStringList SimNetwork::dataloggers() const
{
    QStringList out;
    for (const auto &dl : d->dataloggers)
        out.append(dl->obj->path);
    return out;
}

bool SimNetwork::exists(const QString &path) const { return d->find(path) != nullptr; }

QVariant SimNetwork::variable(const QString &path)
{
    SimEngine engine(*this);
    engine.advance();
    const Obj *o = d->find(path);
    if (!o)
        return {};
    if (o->byteText) {
        QString text;
        for (const Obj *e : o->children)
            text += QChar(engine.read(e).toInt());
        return text;
    }
    if (!o->isLeaf())
        return {};
    return engine.read(o);
}

bool SimNetwork::setVariable(const QString &path, const QVariant &value)
{
    SimEngine engine(*this);
    engine.advance();
    Obj *o = d->find(path);
    if (!o || !o->isLeaf())
        return false;
    const QVariant v = convertDeviceValue(value, metaTypeOf(o->dataType));
    if (!v.isValid())
        return false;
    const QVariant old = o->value;
    d->assign(o, v);
    o->moving = false;
    engine.written(o, old);
    return true;
}

QString SimNetwork::Call::line() const
{
    QString s = member + u' ' + path;
    switch (op) {
    case Set:
        s += QStringLiteral(" := ") + logValue(value);
        if (!error.isEmpty())
            s += QStringLiteral(" !! ") + error;
        return s;
    case Get:
        s += error.isEmpty() ? QStringLiteral(" -> ") + logValue(value) : QStringLiteral(" !! ") + error;
        return s;
    case Invoke:
        s += error.isEmpty() ? QStringLiteral(" () -> ") + logValue(value) : QStringLiteral(" () !! ") + error;
        return s;
    }
    return s;
}

QStringList SimNetwork::callLog(bool withInstance) const
{
    QStringList out;
    out.reserve(m_calls.size());
    for (const Call &c : m_calls)
        out.append(withInstance ? QStringLiteral("#%1 ").arg(c.instance) + c.line() : c.line());
    return out;
}

void SimNetwork::clearCallLog()
{
    m_calls.clear();
    m_failableCalls = 0;
}

void SimNetwork::log(Call call)
{
    if (m_logging)
        m_calls.append(std::move(call));
}

void SimNetwork::failCallAt(int k, const QString &errorString) { m_failAt.insert(k, errorString); }

void SimNetwork::failPath(const QString &wildcard, const QString &errorString, const QString &member)
{
    m_pathFaults.append({QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                                            QRegularExpression::CaseInsensitiveOption),
                         errorString, member});
}

void SimNetwork::holdReservation(const QString &channelPath, int tries)
{
    Obj *o = d->find(channelPath);
    if (!o || !o->dl || o->channel < 0 || o != o->dl->channels[o->channel].obj)
        return;
    Channel &ch = o->dl->channels[o->channel];
    d->touch(ch.reservation);
    ch.holdTries = tries;
}

void SimNetwork::clearFaults()
{
    m_failAt.clear();
    m_pathFaults.clear();
    m_neverSetHis4 = false;
    m_neverReady = false;
    m_dataReadyDelay = 0;
    for (auto &dl : d->dataloggers)
        for (Channel &ch : dl->channels)
            if (ch.holdTries != 0) {
                d->touch(ch.reservation);
                ch.holdTries = 0;
            }
}

QString SimNetwork::injectedFault(const QString &member, const QString &path)
{
    const auto at = m_failAt.constFind(m_failableCalls);
    if (at != m_failAt.constEnd())
        return at.value();
    for (const PathFault &f : m_pathFaults) {
        if (f.member.isEmpty() ? (member == QLatin1String("PhysId") || member == QLatin1String("SubPhysId"))
                               : member.compare(f.member, Qt::CaseInsensitive) != 0)
            continue;
        if (f.wildcard.match(path).hasMatch())
            return f.errorString;
    }
    return QString();
}

} // namespace hx
