#pragma once

#include "device/ChannelMembers.h"
#include "device/NetworkDescription.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace hx {

class PlatformServices;

namespace sim {

using Kind = NetworkDescription::Kind;

inline constexpr qint64 kNever = std::numeric_limits<qint64>::min() / 4;

// The QMetaType of a value of dataType; UnknownType for no simple type.
int metaTypeOf(int dataType);

struct Datalogger;

// One object of the network: a net, a node, a structure, an array or a
// variable.
struct Obj {
    QString name;
    QString path;
    Kind kind = Kind::Variable;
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
    QString route; // nets: the route to the net as a net text, empty when not described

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
    int channel = -1;         // its channel, -1 for the datalogger's own members

    // Position in a pre-order walk of the whole network: the object and
    // everything below it are [order, orderEnd).
    int order = 0;
    int orderEnd = 0;

    bool isLeaf() const { return kind == Kind::Variable; }
    // Is this ancestor or this object itself (valid once the network is loaded)?
    bool isUnder(const Obj *ancestor) const { return order >= ancestor->order && order < ancestor->orderEnd; }
    // The member of this object at a relative path (".ChConfig.Functions",
    // ".His[4]"); nullptr if there is none.
    Obj *member(QStringView relativePath) const;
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

    bool restarting(qint64 now, int restartMs) const { return resetAtMs != kNever && now < resetAtMs + restartMs; }
};

// The value of a process variable at time t.
QVariant valueAt(const Obj *o, qint64 t);
// A leaf's value at time t as a read shows it. Besides the leaf's own value
// it depends on the channel state named here; whatever changes any of it
// goes through Model::touch() first.
QVariant readAt(const Obj *o, qint64 t);

// What a DoRead saw, kept without copying: the structure and the time of
// the read. A member that has not changed since reads as it did then
// (readAt(member, t0)); the model hands the old value of a member to every
// snapshot holding it just before the member changes (preserve()).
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

// The objects of the network, found by path in any letter case, and the
// live state that refers to them (the server instances and their DoRead
// snapshots).
class Model {
public:
    explicit Model(const PlatformServices &platformClock) : clock(platformClock) {}
    ~Model();
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;

    const PlatformServices &clock;
    std::vector<std::unique_ptr<Obj>> objects;
    std::vector<std::unique_ptr<Datalogger>> dataloggers;
    QList<Obj *> nets;
    qint64 lastAdvanceMs = kNever;
    // The server instances on this network, and their live DoRead snapshots.
    std::vector<NetworkClient *> clients;
    std::vector<Snapshot *> snapshots;

    // Empties the network; the instances drop what points into it.
    void clear();

    // A load put off until the network is first used: run by
    // ensureLoaded(), at the first access of an instance or of the
    // description. A load that comes first sets it back to nothing.
    std::function<void()> pendingLoad;
    void ensureLoaded()
    {
        if (!pendingLoad)
            return;
        const auto load = std::move(pendingLoad);
        pendingLoad = nullptr;
        load();
    }

    // The object at path head + tail (any letter case), or nullptr.
    Obj *find(QStringView head, QStringView tail = {}) const;

    // Numbers the objects in pre-order (for Obj::isUnder()), once loaded.
    void number();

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
    void addSnapshot(Snapshot *s);
    void removeSnapshot(Snapshot *s);

    // ---- Building --------------------------------------------------------
    Obj *add(Obj *parent, const QString &name, Kind kind, bool element = false);
    Obj *leaf(Obj *parent, const QString &name, int dataType, const QVariant &initial, bool element = false);
    Obj *structure(Obj *parent, const QString &name);
    // Elements [from]..[to] of one data type.
    Obj *array(Obj *parent, const QString &name, int from, int to, int dataType, const QVariant &initial);
    // A datalogger's members and channelCount channels under node, in the
    // factory state.
    void buildDatalogger(Obj *node, int channelCount);

private:
    // The members of a member table under owner, built in table order
    // (structures on the way made as needed); built[id] is each member.
    template <typename Spec> void buildMembers(Obj *owner, std::span<const Spec> table, Obj **built);
    // A variable reference; its members are those of referenceMembers().
    Obj *reference(Obj *parent, const QString &name);

    // Every object by its case-folded path.
    QHash<QString, Obj *> m_index;
    mutable QString m_key;
    int m_nextAddress = 0;
};

} // namespace sim
} // namespace hx
