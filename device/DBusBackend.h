#pragma once

#include "device/AutomationObject.h"
#include "device/DBusProtocol.h"
#include "device/Protocol.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace hx {

// The device object server as a separate process on D-Bus
// (harvex-device-server, or a vendor's server for real hardware; see
// device/SERVER.md). Each automation object this backend creates is one
// object of the server, created on its first member access and released
// when it is destroyed.
//
// A call never blocks the program: it is sent asynchronously and the
// backend waits for the answer, first briefly, then with the idle hook
// (which keeps the windows painted) until the answer comes, the user
// cancels (DeviceError with cancelled = true) or the time limit passes
// (DeviceError "The device object server did not answer: ..."). Transport
// failures (the server gone, no answer) are failures of the member access
// like any other: they throw with EnableExceptions true and only set
// ErrorString otherwise. Reading PhysId, SubPhysId, ErrorString and
// EnableExceptions never fails: when the server cannot answer, the object
// answers what it last set (ErrorString: the transport failure), so an
// error message can still be written.
//
//   DBusBackend backend(QDBusConnection::sessionBus());
//   backend.setWaitHooks({...});           // repaint and Cancel, from main.cpp
//   backend.registerBackend(registry);     // under "ORVA.PRO"
class DBusBackend {
public:
    struct WaitHooks {
        // Runs repeatedly while an answer is awaited (keeps the windows
        // painted); the default sleeps a millisecond.
        std::function<void()> idle {};
        // True when the user asked to cancel.
        std::function<bool()> cancelled {};
        // Told true when a call has waited long enough to be seen, false
        // when that call ends (the program enables its Cancel button).
        std::function<void(bool)> slowCall {};
    };

    explicit DBusBackend(const QDBusConnection &connection, const QString &service = DBusProtocol::Service);
    // Waits (a second at most) for the answers still on their way: to the
    // releases of the objects, and to calls given up (time limit, Cancel).
    // An answer that came while the program ends would be read by the bus
    // connection's thread after the types it reads into were gone.
    ~DBusBackend();
    DBusBackend(const DBusBackend &) = delete;
    DBusBackend &operator=(const DBusBackend &) = delete;

    // Is the service's bus name owned on the connection?
    static bool serviceAvailable(const QDBusConnection &connection, const QString &service = DBusProtocol::Service);

    void setWaitHooks(WaitHooks hooks) { m_hooks = std::move(hooks); }
    // The time limit of one call (default 10 s).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    std::unique_ptr<AutomationObject> createObject();
    void registerBackend(AutomationRegistry &registry,
                         const QString &progId = QString::fromLatin1(kDeviceServerProgId));

    const QDBusConnection &connection() const { return m_connection; }
    const QString &service() const { return m_service; }
    const WaitHooks &hooks() const { return m_hooks; }
    // A call whose answer nobody waits for any more (see the destructor).
    void keepUntilAnswered(const QDBusPendingCall &call) const;

    // The prefix of every transport failure's ErrorString.
    static QString noAnswerText() { return QStringLiteral("The device object server did not answer: "); }

private:
    QDBusConnection m_connection;
    QString m_service;
    WaitHooks m_hooks;
    int m_timeoutMs = 10000;
    mutable QList<QDBusPendingCall> m_unanswered;
};

// How a value travels: an array of variants holding one value of a basic
// D-Bus type (b y n q i u x t d s), or no element for nothing (Empty).
namespace DBusWire {
QVariantList pack(const QVariant &value);
// An invalid QVariant for an empty list; the first element otherwise.
QVariant unpack(const QVariantList &wire);
} // namespace DBusWire

} // namespace hx
