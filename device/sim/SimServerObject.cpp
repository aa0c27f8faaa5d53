/*
 * Simulates the device object server's automation object on top of a Model, so code written
 * against the real server can run without hardware. Every get, set and call goes through access.
 * It resolves the member name and loads the model if needed. It clears ErrorString, counts the
 * call and may inject a fault. It then advances the engine, runs perform, logs the call and, with
 * EnableExceptions on, throws. The instance keeps its own selection (PhysId, SubPhysId), cached
 * object lookups, a DoRead snapshot, values staged by InValue and writes held for DoWrite. Callers
 * set PhysId before object members, and DoRead before reading InValue members they did not set.
 */
#include "device/sim/SimServerObject.h"

#include "device/DataTypes.h"
#include "device/DeviceError.h"
#include "device/DeviceText.h"
#include "device/Protocol.h"
#include "device/sim/SimCallLog.h"
#include "device/sim/SimEngine.h"
#include "device/sim/SimFaults.h"
#include "device/sim/SimModel.h"

#include <QVarLengthArray>

namespace hx::sim {

namespace {

// Unknown marks any name not in memberNames; access rejects it before perform is reached.
enum class Member {
    Unknown,
    EnableExceptions,
    PhysId,
    SubPhysId,
    Value,
    InValue,
    DoRead,
    DoWrite,
    ErrorString,
    ObjectType,
    DataReady,
    TestAndSet,
    DataType,
    Size,
    OffSet,
    BitNo,
    InternalAddress,
    NodeAddress,
    NodeCapabilities
};

struct MemberName {
    QString name; // the canonical spelling
    Member member;
};

// Built once on first call; the order of the entries decides which entry memberOf and memberText
// find first.
const std::vector<MemberName> &memberNames()
{
    namespace M = ServerMember;
    static const std::vector<MemberName> names {
        {M::EnableExceptions, Member::EnableExceptions},
        {M::PhysId, Member::PhysId},
        {M::SubPhysId, Member::SubPhysId},
        {M::Value, Member::Value},
        {M::InValue, Member::InValue},
        {M::DoRead, Member::DoRead},
        {M::DoWrite, Member::DoWrite},
        {M::ErrorString, Member::ErrorString},
        {M::ObjectType, Member::ObjectType},
        {M::DataReady, Member::DataReady},
        {M::TestAndSet, Member::TestAndSet},
        {M::DataType, Member::DataType},
        {M::Size, Member::Size},
        {M::OffSet, Member::OffSet},
        {M::BitNo, Member::BitNo},
        {M::InternalAddress, Member::InternalAddress},
        {M::NodeAddress, Member::NodeAddress},
        {M::NodeCapabilities, Member::NodeCapabilities},
    };
    return names;
}

// The member of that name (any letter case), or nullptr.
const MemberName *memberOf(const QString &name)
{
    // Mostly the caller spells a member as the server does.
    for (const MemberName &m : memberNames())
        if (m.name == name)
            return &m;
    // Runs only when no exact spelling matched; comparing sizes first skips the case-insensitive
    // compare for names that cannot match. For example, "physid" finds PhysId here, and the log
    // records the canonical "PhysId".
    for (const MemberName &m : memberNames())
        if (m.name.size() == name.size() && m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Thrown inside access and caught there, so it never leaves the object; access turns its text into
// ErrorString and, with exceptions enabled, into a DeviceError.
struct Failure {
    QString text;
};

// A path given as two parts (PhysId and SubPhysId), joined only for a message.
struct PathRef {
    const QString &head;
    const QString &tail;
    QString text() const { return head + tail; }
};

// Public side is the automation interface callers use; the private NetworkClient side lets the
// model tell this instance when its network is cleared or gone.
class SimServerObject : public AutomationObject, private NetworkClient {
public:
    SimServerObject(Model &model, const DataloggerTiming &timing, Faults &faults, CallLog &log, int instance)
        : m_model(model), m_faults(faults), m_log(log), m_engine(model, timing, faults), m_instance(instance)
    {
        // Registering lets the model call networkCleared and networkGone on this instance.
        m_model.clients.push_back(this);
    }
    ~SimServerObject() override
    {
        // After networkGone the destructor leaves the model's snapshot and client lists alone.
        if (m_attached) {
            m_model.removeSnapshot(&m_snapshot);
            std::erase(m_model.clients, static_cast<NetworkClient *>(this));
        }
    }

    QVariant get(const QString &member) override { return access(member, Call::Get, {}); }
    void set(const QString &member, const QVariant &value) override { access(member, Call::Set, value); }
    // The argument list is ignored; none of the methods takes arguments.
    QVariant call(const QString &member, const QVariantList &) override { return access(member, Call::Invoke, {}); }

private:
    Model &m_model;
    Faults &m_faults;
    CallLog &m_log;
    SimEngine m_engine;
    int m_instance;
    bool m_attached = true;

    // When true, a failing access still logs and sets ErrorString, then throws DeviceError.
    bool m_exceptions = false;
    QString m_physId;
    QString m_subPhysId;
    // Cleared at the start of each failable access, so it is empty after a successful one;
    // non-failable reads such as ErrorString itself leave it as is.
    QString m_error;
    // The objects PhysId and PhysId + SubPhysId name, looked up on first use.
    Obj *m_obj = nullptr;
    // Tells "not looked up yet" apart from "looked up and not found" (m_obj null), so a missing
    // object is not searched again until PhysId changes or the network is cleared.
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
    // Kept in the order of the InValue sets; DoWrite applies them in that order.
    QList<QPair<Obj *, QVariant>> m_pending;

    QString fullSubPath() const { return m_physId + m_subPhysId; }

    // Drops every pointer into the network and every staged value; PhysId, SubPhysId and the
    // DataType, Size and OffSet settings stay, so the next access looks objects up again.
    void networkCleared() override
    {
        m_objKnown = m_subKnown = false;
        m_obj = m_sub = nullptr;
        dropSnapshot();
        m_inValues.clear();
        m_pending.clear();
    }
    void networkGone() override { m_attached = false; }

    // The snapshot is registered with the model only while root is set, so it is unregistered only
    // then.
    void dropSnapshot()
    {
        if (m_snapshot.root)
            m_model.removeSnapshot(&m_snapshot);
        m_snapshot.root = nullptr;
        m_snapshot.frozen.clear();
    }

    // Reading PhysId, SubPhysId or ErrorString, and any access of EnableExceptions, neither clears
    // ErrorString nor counts as a call for faults; so reading ErrorString after a failure keeps
    // the message.
    static bool failable(Member m, Call::Op op)
    {
        if (op == Call::Get
            && (m == Member::PhysId || m == Member::SubPhysId || m == Member::ErrorString
                || m == Member::EnableExceptions))
            return false;
        if (m == Member::EnableExceptions)
            return false;
        return true;
    }

    QVariant access(const QString &name, Call::Op op, const QVariant &value)
    {
        const MemberName *known = memberOf(name);
        const Member m = known ? known->member : Member::Unknown;
        // A network put off at start is there before the first access that
        // reads it: nothing of any instance points into it before.
        const bool ownState = m == Member::Unknown || m == Member::EnableExceptions || m == Member::ErrorString
            || (op == Call::Get && (m == Member::PhysId || m == Member::SubPhysId));
        if (!ownState)
            m_model.ensureLoaded();
        // An unknown name is not failable: its number stays 0 and m_error is not cleared
        // beforehand, yet its Failure still sets m_error. For example, get("Foo") logs "Unknown
        // member: Foo" with number 0.
        const bool canFail = known && failable(m, op);
        int number = 0;
        QVariant result;
        QString failure;
        if (canFail)
            m_error.clear();
        try {
            if (!known)
                throw Failure {QStringLiteral("Unknown member: %1").arg(name)};
            if (canFail) {
                number = m_faults.countCall();
                if (m_faults.hasCallFaults()) {
                    // A fault is matched against the path the call addresses. With PhysId "A",
                    // setting SubPhysId ".x" matches "A.x"; setting PhysId matches the new value.
                    const QString faultPath = m == Member::PhysId && op == Call::Set
                        ? value.toString()
                        : (m == Member::SubPhysId && op == Call::Set
                               ? m_physId + value.toString()
                               : (m == Member::InValue ? fullSubPath() : m_physId));
                    const QString injected = m_faults.injected(known->name, faultPath);
                    if (!injected.isEmpty()) {
                        // An injected failure on a PhysId set still selects the new path, but
                        // without the lookup that a normal set does.
                        if (m == Member::PhysId && op == Call::Set)
                            selectPath(value.toString());
                        throw Failure {injected};
                    }
                }
            }
            // Runs only after fault checks, so an injected failure does not advance simulated
            // time.
            m_engine.advance();
            result = perform(m, op, value);
        } catch (const Failure &f) {
            failure = f.text;
            m_error = f.text;
            result = QVariant();
        }
        if (m_log.logging()) {
            Call call;
            call.instance = m_instance;
            call.number = number;
            call.member = known ? known->name : name;
            call.op = op;
            // SubPhysId and InValue entries carry the full sub path; all others carry PhysId.
            call.path = (m == Member::SubPhysId || m == Member::InValue) ? fullSubPath() : m_physId;
            call.value = op == Call::Set ? value : result;
            call.error = failure;
            m_log.append(std::move(call));
        }
        // Thrown only after logging, so the log holds the failure either way.
        if (!failure.isEmpty() && m_exceptions)
            throw DeviceError(m_physId, failure);
        return result;
    }

    // A new PhysId invalidates everything tied to the old one: the lookups, snapshot, staged and
    // pending values, and the DataType, Size and OffSet settings. SubPhysId is kept.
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

    // The lookup result, found or not, is cached until the selection changes.
    Obj *current()
    {
        if (m_physId.isEmpty())
            throw Failure {QStringLiteral("No object selected: PhysId is empty")};
        if (!m_objKnown) {
            m_obj = m_model.find(m_physId);
            m_objKnown = true;
        }
        if (!m_obj)
            throw Failure {QStringLiteral("Unknown object: %1").arg(m_physId)};
        return m_obj;
    }

    // May return null; the caller decides what a missing sub-object means.
    Obj *subObject()
    {
        if (!m_subKnown) {
            m_sub = m_model.find(m_physId, m_subPhysId);
            m_subKnown = true;
        }
        return m_sub;
    }

    void checkReachable(const Obj *o)
    {
        if (m_engine.unreachable(o))
            throw Failure {QStringLiteral("Node not responding: %1").arg(o->dl->obj->path)};
    }

    // Converts to the object's data type, then range-checks integer types. For example, a type
    // with range 0 to 255 given 300 converts but fails as out of range.
    static QVariant convertFor(const Obj *o, const QVariant &value, const PathRef &path)
    {
        const QVariant v = convertDeviceValue(value, metaTypeOf(o->dataType));
        if (!v.isValid())
            throw Failure {QStringLiteral("Type mismatch: %1 does not convert to %2 for %3")
                               .arg(logValue(value), dataTypeName(o->dataType), path.text())};
        const DataTypeInfo *type = dataTypeInfo(o->dataType);
        if (type && type->integer && (v.toLongLong() < type->min || v.toLongLong() > type->max))
            throw Failure {QStringLiteral("Out of range: %1 for %2 (%3, %4 to %5)")
                               .arg(deviceText(v), path.text(), dataTypeName(o->dataType))
                               .arg(type->min)
                               .arg(type->max)};
        return v;
    }

    // The writes of a value into o: one per leaf (a byte text expands into its elements).
    // One write per leaf; a byte text has ten elements.
    using Writes = QVarLengthArray<QPair<Obj *, QVariant>, 10>;

    // Validates everything before anything is written, so a failing set leaves the network
    // untouched.
    void plan(Obj *o, const QVariant &value, const PathRef &path, Writes *out)
    {
        if (o->byteText) {
            if (value.typeId() != QMetaType::QString)
                throw Failure {QStringLiteral("Type mismatch: %1 needs a text of %2 characters")
                                   .arg(path.text())
                                   .arg(o->children.size())};
            const QString text = value.toString();
            if (text.size() > int(o->children.size()))
                throw Failure {QStringLiteral("Text too long for %1: %2 characters, at most %3")
                                   .arg(path.text())
                                   .arg(text.size())
                                   .arg(o->children.size())};
            // Each character gives its low byte, and unused elements get 0. For example, "AB" into
            // four elements plans 65, 66, 0, 0.
            for (size_t i = 0; i < o->children.size(); ++i) {
                const int code = int(i) < text.size() ? int(text.at(int(i)).unicode()) & 0xff : 0;
                out->append({o->children[i], code});
            }
            return;
        }
        if (!o->isLeaf())
            throw Failure {QStringLiteral("Not a simple object: %1").arg(path.text())};
        // Checked on the single-leaf path only; the elements of a byte text are not checked here.
        if (o->readOnly)
            throw Failure {QStringLiteral("Read-only object: %1").arg(path.text())};
        out->append({o, convertFor(o, value, path)});
    }

    // A template so it takes both the local Writes and the QList taken from m_pending.
    template <typename List> void apply(const List &writes)
    {
        for (const auto &w : writes)
            m_engine.write(w.first, w.second);
    }

    QVariant readObject(Obj *o, const QString &path)
    {
        if (o->byteText) {
            QString text;
            // Every element becomes one character, so zero-padded elements come back as NUL
            // characters in the text.
            for (Obj *e : o->children)
                text += QChar(m_engine.read(e).toInt());
            return text;
        }
        if (!o->isLeaf())
            throw Failure {QStringLiteral("Not a simple object: %1").arg(path)};
        return m_engine.read(o);
    }

    // A member of the structure as InValue reads it: as set by InValue, else
    // as DoRead saw it.
    QVariant inValueOf(const Obj *o)
    {
        const auto set = m_inValues.constFind(o);
        if (set != m_inValues.constEnd())
            return set.value();
        // Checked only after staged values, so a member set by InValue reads back even without a
        // DoRead.
        if (!m_snapshot.root)
            throw Failure {QStringLiteral("No data: call DoRead on %1 first").arg(m_physId)};
        if (o->byteText) {
            QString text;
            for (const Obj *e : o->children)
                text += QChar(m_snapshot.value(e).toInt());
            return text;
        }
        return m_snapshot.value(o);
    }

    QVariant perform(Member m, Call::Op op, const QVariant &value)
    {
        using Op = Call::Op;
        const bool isSet = op == Op::Set;
        const bool isCall = op == Op::Invoke;
        // DoRead, DoWrite and TestAndSet may only be called; all other members may only be read or
        // set. For example, get("DoRead") fails with "Not a property: DoRead".
        if (isCall != (m == Member::DoRead || m == Member::DoWrite || m == Member::TestAndSet))
            throw Failure {isCall ? QStringLiteral("Not a method: %1").arg(memberText(m))
                                  : QStringLiteral("Not a property: %1").arg(memberText(m))};
        auto readOnly = [&] {
            if (isSet)
                throw Failure {QStringLiteral("Read-only property: %1").arg(memberText(m))};
        };
        switch (m) {
        case Member::EnableExceptions:
            if (isSet)
                m_exceptions = convertDeviceValue(value, QMetaType::Bool).toBool();
            // A set also returns the new value.
            return m_exceptions;
        case Member::ErrorString: readOnly(); return m_error;
        case Member::PhysId:
            if (isSet) {
                selectPath(value.toString());
                // Looks the object up at once, so an unknown path fails on the set itself while
                // the selection stays.
                current();
                return {};
            }
            return m_physId;
        case Member::SubPhysId:
            if (isSet) {
                // Not validated here; the lookup waits until InValue uses it.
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
            // For a datalogger's internal buffer object, with DataType and OffSet set to the
            // matching constants, Value returns the engine's buffer instead of a plain read.
            if (o->dl && o == o->dl->chIntBuffer && m_dataType.toInt() == kIntBufferDataType
                && m_offSet.toInt() == kIntBufferOffSet)
                return m_engine.intBuffer(o->dl);
            return readObject(o, m_physId);
        }
        case Member::DoRead: {
            Obj *o = current();
            checkReachable(o);
            // Staged and pending values from before are discarded, and the snapshot is taken at
            // the engine's current time and registered so the model can freeze values into it.
            m_inValues.clear();
            m_pending.clear();
            m_snapshot.frozen.clear();
            m_snapshot.root = o;
            m_snapshot.t0 = m_engine.now();
            m_model.addSnapshot(&m_snapshot);
            return {};
        }
        case Member::DoWrite: {
            Obj *o = current();
            checkReachable(o);
            // Empties m_pending before applying, so the same writes are not applied again by a
            // later DoWrite; m_inValues stays and keeps reading back as set.
            const auto writes = std::exchange(m_pending, {});
            apply(writes);
            return {};
        }
        case Member::InValue: {
            Obj *o = current();
            Obj *target = subObject();
            // The sub-object must lie under the selected object; otherwise it counts as an unknown
            // member.
            if (!target || !target->isUnder(o))
                throw Failure {QStringLiteral("Unknown member: %1").arg(fullSubPath())};
            if (isSet) {
                Writes writes;
                plan(target, value, PathRef {m_physId, m_subPhysId}, &writes);
                for (const auto &w : writes) {
                    m_pending.append(w);
                    m_inValues.insert(w.first, w.second);
                }
                // A byte text is also stored whole under its parent, so reading it back returns
                // the text as given, not rebuilt from elements.
                if (target->byteText)
                    m_inValues.insert(target, value);
                return {};
            }
            // Reads need a leaf or a byte text, the same shapes that plan accepts.
            if (!target->isLeaf() && !target->byteText)
                throw Failure {QStringLiteral("Not a simple object: %1").arg(fullSubPath())};
            return inValueOf(target);
        }
        case Member::TestAndSet: {
            Obj *o = current();
            checkReachable(o);
            if (!o->isLeaf() || o->dataType != DataType::Boolean)
                throw Failure {QStringLiteral("TestAndSet needs a Boolean object: %1").arg(m_physId)};
            if (o->dl && o->channel >= 0) {
                Channel &ch = o->dl->channels[o->channel];
                // While this object holds the channel's reservation and holdTries is nonzero, the
                // call reports "already set" without touching the value. A positive count runs
                // down: with holdTries 2, two calls return true and the third takes the normal
                // path. A negative count is never decremented.
                if (o == ch.reservation && ch.holdTries != 0) {
                    if (ch.holdTries > 0) {
                        m_model.touch(o);
                        --ch.holdTries;
                    }
                    return true;
                }
            }
            // Returns the old value and sets true only when it was false, updating the model and
            // then telling the engine.
            const bool old = m_engine.read(o).toBool();
            if (!old) {
                m_model.assign(o, true);
                m_engine.written(o);
            }
            return old;
        }
        case Member::DataReady:
            readOnly();
            // Reports 0 while the delay lasts and counts it down: with a delay of 2, reads give 0,
            // 0, then 1.
            if (m_faults.dataReadyDelay > 0) {
                --m_faults.dataReadyDelay;
                return 0;
            }
            return 1;
        case Member::ObjectType: readOnly(); return current()->objectType;
        case Member::DataType: {
            Obj *o = current();
            if (isSet) {
                m_dataType = convertInt(value, m);
                return {};
            }
            // The setting overrides the object's own value only for this instance and the current
            // PhysId.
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
        case Member::BitNo: readOnly(); return current()->bitNo;
        case Member::InternalAddress: readOnly(); return current()->internalAddress;
        case Member::NodeAddress: {
            readOnly();
            Obj *o = current();
            // Net and node numbers each become four zero-padded hex digits, in upper case. For
            // example, net 1 and node 0x2a give "0001002A".
            return QStringLiteral("%1%2")
                .arg(o->netNumber, 4, 16, QLatin1Char('0'))
                .arg(o->nodeNumber, 4, 16, QLatin1Char('0'))
                .toUpper();
        }
        case Member::NodeCapabilities: readOnly(); return current()->capabilities;
        case Member::Unknown: break;
        }
        // Reached only for Unknown, which access has already rejected.
        return {};
    }

    static QString memberText(Member m)
    {
        for (const MemberName &n : memberNames())
            if (n.member == m)
                return n.name;
        // Only Unknown has no entry, giving an empty name.
        return QString();
    }

    static int convertInt(const QVariant &value, Member m)
    {
        const QVariant v = convertDeviceValue(value, QMetaType::Int);
        if (!v.isValid())
            throw Failure {
                QStringLiteral("Type mismatch: %1 is not a number for %2").arg(logValue(value), memberText(m))};
        return v.toInt();
    }
};

} // namespace

// The only way to create the object, since the class lives in an anonymous namespace.
std::unique_ptr<AutomationObject> createServerObject(Model &model, const DataloggerTiming &timing, Faults &faults,
                                                     CallLog &log, int instance)
{
    return std::make_unique<SimServerObject>(model, timing, faults, log, instance);
}

} // namespace hx::sim
