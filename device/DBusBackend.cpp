#include "device/DBusBackend.h"

#include "device/DeviceContext.h"
#include "device/DeviceError.h"
#include "device/Protocol.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

namespace hx {

namespace DBusWire {

QVariantList pack(const QVariant &value)
{
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return {value};
    case QMetaType::QString: return {QVariant(value.toString())}; // a null text travels as ""
    case QMetaType::Float:
    case QMetaType::Long: return {QVariant(value.toDouble())};
    case QMetaType::ULong: return {QVariant(value.toULongLong())};
    case QMetaType::Char:
    case QMetaType::SChar: return {QVariant(int(value.toInt()))};
    default: return {QVariant(value.toString())};
    }
}

QVariant unpack(const QVariantList &wire)
{
    return wire.isEmpty() ? QVariant() : wire.first();
}

} // namespace DBusWire

namespace {

// The members the client mirrors so that they can be read after the
// server has gone.
enum class Mirrored { None, PhysId, SubPhysId, ErrorString, EnableExceptions };

Mirrored mirroredMember(const QString &name)
{
    namespace M = ServerMember;
    const std::pair<const QString &, Mirrored> names[] = {{M::PhysId, Mirrored::PhysId},
                                                          {M::SubPhysId, Mirrored::SubPhysId},
                                                          {M::ErrorString, Mirrored::ErrorString},
                                                          {M::EnableExceptions, Mirrored::EnableExceptions}};
    for (const auto &[n, m] : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return Mirrored::None;
}

// The D-Bus errors that mean the server did not answer at all.
bool isTransportError(const QString &name)
{
    static const QStringList names {
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
        QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
        QStringLiteral("org.freedesktop.DBus.Error.Failed"),
    };
    return name.isEmpty() || names.contains(name);
}

// A short first wait before the hooks run: most answers come well within it.
constexpr int kSpinMs = 10;
// Within it, the first stretch gives the processor away without sleeping:
// nearly every answer comes in that time, and a sleep, however short, lasts
// longer than a round trip (the kernel's timer slack). After it the wait
// sleeps between looks so that a slow answer costs little processor time.
constexpr int kYieldMs = 2;

class DBusObject : public AutomationObject {
public:
    explicit DBusObject(const DBusBackend &backend) : m_backend(backend) {}
    ~DBusObject() override
    {
        if (m_handle == 0)
            return;
        // Fire and forget: the server releases the object; a server that
        // has gone released it already.
        QDBusMessage m = QDBusMessage::createMethodCall(m_owner, DBusProtocol::Path, DBusProtocol::Interface,
                                                        DBusProtocol::ReleaseObject);
        m << m_handle;
        m.setAutoStartService(false);
        m_backend.keepUntilAnswered(QDBusConnection(m_backend.connection()).asyncCall(m));
    }

    QVariant get(const QString &member) override
    {
        const Mirrored mirrored = mirroredMember(member);
        QVariant result;
        try {
            if (invoke(DBusProtocol::Get, {member}, &result))
                return result;
        } catch (const DeviceError &e) {
            // The reads an error message makes never fail, not even when
            // the user cancels the wait for their answer (the message is
            // shown from an error handler).
            if (!e.cancelled || mirrored == Mirrored::None)
                throw;
        }
        // The server did not answer: what the object knows itself.
        switch (mirrored) {
        case Mirrored::PhysId: return m_physId;
        case Mirrored::SubPhysId: return m_subPhysId;
        case Mirrored::ErrorString: return m_transportError;
        case Mirrored::EnableExceptions: return m_exceptions;
        case Mirrored::None: break;
        }
        return fail();
    }

    void set(const QString &member, const QVariant &value) override
    {
        const Mirrored mirrored = mirroredMember(member);
        switch (mirrored) {
        case Mirrored::PhysId: m_physId = value.toString(); break;
        case Mirrored::SubPhysId: m_subPhysId = value.toString(); break;
        case Mirrored::EnableExceptions: m_exceptions = value.toBool(); break;
        default: break;
        }
        // A new object starts with the EnableExceptions just mirrored.
        if (m_handle == 0 && mirrored == Mirrored::EnableExceptions) {
            if (!create())
                fail();
            return;
        }
        if (!invoke(DBusProtocol::Set, {member, QVariant::fromValue(DBusWire::pack(value))}, nullptr))
            fail();
    }

    QVariant call(const QString &member, const QVariantList &args) override
    {
        QVariantList wire;
        for (const QVariant &a : args)
            wire += DBusWire::pack(a);
        QVariant result;
        if (!invoke(DBusProtocol::Call, {member, QVariant::fromValue(wire)}, &result))
            return fail();
        return result;
    }

private:
    const DBusBackend &m_backend;
    QString m_owner; // the server's unique bus name
    uint m_handle = 0;
    QString m_physId;
    QString m_subPhysId;
    bool m_exceptions = false;
    QString m_transportError;

    // A transport failure: thrown with EnableExceptions, else only recorded.
    QVariant fail()
    {
        if (m_exceptions)
            throw DeviceError(m_physId, m_transportError);
        return QVariant();
    }

    QDBusMessage send(const QString &destination, const QString &method, const QVariantList &args)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall(destination, DBusProtocol::Path, DBusProtocol::Interface, method);
        m.setArguments(args);
        m.setAutoStartService(false);
        const int timeout = m_backend.timeoutMs();
        QDBusPendingCall pending = QDBusConnection(m_backend.connection()).asyncCall(m, timeout + 1000);
        if (pending.isFinished())
            return pending.reply();

        const DBusBackend::WaitHooks &hooks = m_backend.hooks();
        QElapsedTimer t;
        t.start();
        bool slow = false;
        auto endSlow = qScopeGuard([&] {
            if (slow && hooks.slowCall)
                hooks.slowCall(false);
            if (!pending.isFinished())
                m_backend.keepUntilAnswered(pending);
        });
        while (!pending.isFinished()) {
            if (t.elapsed() >= timeout) {
                return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
                                          QStringLiteral("no answer within %1 s").arg(timeout / 1000.0));
            }
            if (t.elapsed() < kSpinMs) {
                if (t.elapsed() < kYieldMs)
                    QThread::yieldCurrentThread();
                else
                    QThread::usleep(50);
                continue;
            }
            if (!slow) {
                slow = true;
                if (hooks.slowCall)
                    hooks.slowCall(true);
            }
            if (hooks.cancelled && hooks.cancelled()) {
                m_transportError = DeviceWaiter::cancelText();
                throw DeviceError(m_physId, m_transportError, true);
            }
            if (hooks.idle)
                hooks.idle();
            else
                QThread::msleep(1);
        }
        return pending.reply();
    }

    // Sends method(handle, args...) to the server. True when the server
    // answered (*result: the value it returned); a device failure with
    // EnableExceptions throws DeviceError; false for a transport failure
    // (m_transportError says which).
    bool invoke(const QString &method, QVariantList args, QVariant *result)
    {
        if (m_handle == 0 && !create())
            return false;
        args.prepend(m_handle);
        const QDBusMessage reply = send(m_owner, method, args);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (result)
                *result = reply.arguments().isEmpty()
                    ? QVariant()
                    : DBusWire::unpack(qdbus_cast<QVariantList>(reply.arguments().first()));
            return true;
        }
        if (reply.errorName() == DBusProtocol::ErrorFailed)
            throw DeviceError(m_physId, reply.errorMessage());
        m_transportError = isTransportError(reply.errorName()) ? DBusBackend::noAnswerText() + reply.errorMessage()
                                                               : reply.errorMessage();
        return false;
    }

    bool create()
    {
        const QDBusMessage reply = send(m_backend.service(), DBusProtocol::CreateObject, {});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            m_transportError = isTransportError(reply.errorName()) ? DBusBackend::noAnswerText() + reply.errorMessage()
                                                                   : reply.errorMessage();
            return false;
        }
        m_handle = reply.arguments().first().toUInt();
        m_owner = reply.service();
        if (m_handle == 0)
            return false;
        // The object starts as the server's does; what this one set before
        // it existed goes with it.
        if (!m_exceptions)
            return true;
        const QDBusMessage r =
            send(m_owner, DBusProtocol::Set,
                 {m_handle, ServerMember::EnableExceptions, QVariant::fromValue(DBusWire::pack(true))});
        if (r.type() == QDBusMessage::ReplyMessage)
            return true;
        m_transportError = DBusBackend::noAnswerText() + r.errorMessage();
        m_handle = 0;
        return false;
    }
};

} // namespace

DBusBackend::DBusBackend(const QDBusConnection &connection, const QString &service)
    : m_connection(connection), m_service(service)
{}

DBusBackend::~DBusBackend()
{
    QElapsedTimer t;
    t.start();
    for (const QDBusPendingCall &call : std::as_const(m_unanswered))
        while (!call.isFinished() && t.elapsed() < 1000)
            QThread::usleep(200);
}

void DBusBackend::keepUntilAnswered(const QDBusPendingCall &call) const
{
    m_unanswered.removeIf([](const QDBusPendingCall &c) { return c.isFinished(); });
    m_unanswered.append(call);
}

bool DBusBackend::serviceAvailable(const QDBusConnection &connection, const QString &service)
{
    if (!connection.isConnected() || !connection.interface())
        return false;
    const QDBusReply<bool> owned = connection.interface()->isServiceRegistered(service);
    return owned.isValid() && owned.value();
}

std::unique_ptr<AutomationObject> DBusBackend::createObject()
{
    return std::make_unique<DBusObject>(*this);
}

void DBusBackend::registerBackend(AutomationRegistry &registry, const QString &progId)
{
    registry.registerClass(progId, [this] { return createObject(); });
}

} // namespace hx
