/*
 * Serves automation objects over D-Bus. A client creates objects and gets back handles, uses Get,
 * Set and Call on handles it owns, and releases them. Each entry records its owner's bus name. A
 * count per client caps creation and decides when a service watcher follows that client, so a
 * client that leaves the bus loses all its objects. Errors thrown by objects come back as D-Bus
 * error replies, and countCall can end the process after a set number of calls.
 */
#include "server/DeviceServer.h"

#include "device/DBusBackend.h"
#include "device/DBusProtocol.h"
#include "device/DeviceError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <unistd.h>

namespace hx {

DeviceServer::DeviceServer(const AutomationRegistry &registry, const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_registry(registry)
{
    m_watcher.setConnection(connection);
    // Only departures are watched; a client is added to the watcher when it creates its first
    // object.
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &DeviceServer::clientGone);
}

DeviceServer::~DeviceServer() = default;

bool DeviceServer::exportOn(QDBusConnection &connection, QString *error)
{
    // Only scriptable slots are exported; the connection's error text is handed back when a
    // pointer is given.
    if (!connection.registerObject(DBusProtocol::Path, this, QDBusConnection::ExportScriptableSlots)) {
        if (error)
            *error = connection.lastError().message();
        return false;
    }
    return true;
}

uint DeviceServer::CreateObject()
{
    // The caller's unique bus name; message() is valid only while a slot runs for an incoming
    // D-Bus call.
    const QString client = message().service();
    // value() gives 0 for a client not seen yet, so its first call passes the limit.
    if (m_perClient.value(client) >= DBusProtocol::MaxObjectsPerClient) {
        sendErrorReply(DBusProtocol::ErrorLimit,
                       QStringLiteral("More than %1 objects for one client").arg(DBusProtocol::MaxObjectsPerClient));
        // Once an error reply has been sent, Qt does not send this return value.
        return 0;
    }
    std::unique_ptr<AutomationObject> object;
    try {
        object = m_registry.create(QString::fromLatin1(kDeviceServerProgId));
    } catch (const DeviceError &e) {
        sendErrorReply(DBusProtocol::ErrorFailed, e.errorString);
        return 0;
    }
    // Skips 0, the failure value, and handles still in use, so a counter that wraps around never
    // hands out a live handle twice.
    while (m_nextHandle == 0 || m_objects.count(m_nextHandle))
        ++m_nextHandle;
    const uint handle = m_nextHandle++;
    m_objects[handle] = Entry {client, std::move(object)};
    // The post-increment compares the old count, so watching starts only with the client's first
    // object.
    if (m_perClient[client]++ == 0)
        m_watcher.addWatchedService(client);
    return handle;
}

void DeviceServer::countCall()
{
    // A limit of 0 or less turns this off; when the count is reached, _exit(9) ends the process at
    // once, with no reply and no destructors.
    if (m_exitAtCall > 0 && ++m_calls == m_exitAtCall)
        ::_exit(9);
}

AutomationObject *DeviceServer::objectOf(uint handle)
{
    auto it = m_objects.find(handle);
    // A handle owned by another client is refused with the same error as an unknown one.
    if (it == m_objects.end() || it->second.owner != message().service()) {
        sendErrorReply(DBusProtocol::ErrorUnknownObject, QStringLiteral("No object %1 of this client").arg(handle));
        return nullptr;
    }
    return it->second.object.get();
}

QVariantList DeviceServer::Get(uint handle, const QString &member)
{
    // The call is counted before the handle check, so calls with bad handles count too;
    // ReleaseObject is not counted.
    countCall();
    AutomationObject *o = objectOf(handle);
    if (!o)
        return {};
    try {
        return DBusWire::pack(o->get(member));
    } catch (const DeviceError &e) {
        sendErrorReply(DBusProtocol::ErrorFailed, e.errorString);
        return {};
    }
}

void DeviceServer::Set(uint handle, const QString &member, const QVariantList &value)
{
    countCall();
    AutomationObject *o = objectOf(handle);
    if (!o)
        return;
    // An empty list stands for no value; one element is the value itself.
    if (value.size() > 1) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                       QStringLiteral("A value is one element or none"));
        return;
    }
    try {
        o->set(member, DBusWire::unpack(value));
    } catch (const DeviceError &e) {
        sendErrorReply(DBusProtocol::ErrorFailed, e.errorString);
    }
}

QVariantList DeviceServer::Call(uint handle, const QString &member, const QVariantList &args)
{
    countCall();
    AutomationObject *o = objectOf(handle);
    if (!o)
        return {};
    try {
        return DBusWire::pack(o->call(member, args));
    } catch (const DeviceError &e) {
        sendErrorReply(DBusProtocol::ErrorFailed, e.errorString);
        return {};
    }
}

void DeviceServer::ReleaseObject(uint handle)
{
    // objectOf has already sent the error reply when this fails.
    if (!objectOf(handle))
        return;
    // Looked up again because objectOf returns the object, not the map position.
    auto it = m_objects.find(handle);
    const QString client = it->second.owner;
    m_objects.erase(it);
    // Releasing the client's last object stops watching it and drops its count.
    if (--m_perClient[client] == 0) {
        m_perClient.remove(client);
        m_watcher.removeWatchedService(client);
    }
}

void DeviceServer::clientGone(const QString &client)
{
    // Erasing an entry destroys its object through the unique_ptr.
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it->second.owner == client)
            it = m_objects.erase(it);
        else
            ++it;
    }
    m_perClient.remove(client);
    m_watcher.removeWatchedService(client);
}

} // namespace hx
