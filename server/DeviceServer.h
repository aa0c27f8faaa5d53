#pragma once

#include "device/AutomationObject.h"

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <map>
#include <memory>

namespace hx {

// The D-Bus face of a device backend: the interface "ORVA.PRO.Server" at
// "/ORVA/PRO" (device/SERVER.md). Every object is created from the
// registry's "ORVA.PRO" class and belongs to the client that created it;
// it is released by ReleaseObject or when its client leaves the bus.
// QtDBus delivers the calls one at a time in the order they arrive, so a
// member access (TestAndSet among them) is never interleaved with another.
class DeviceServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ORVA.PRO.Server")
public:
    DeviceServer(const AutomationRegistry &registry, const QDBusConnection &connection, QObject *parent = nullptr);
    ~DeviceServer() override;

    // Registers the object path; false (with *error) if that fails.
    bool exportOn(QDBusConnection &connection, QString *error);

    int objectCount() const { return int(m_objects.size()); }

    // For the tests of clients: the process ends at once, without an
    // answer, when the k-th member access (Get, Set or Call) arrives, as a
    // crashed server would. 0: never.
    void setExitAtCall(int k) { m_exitAtCall = k; }

public slots:
    Q_SCRIPTABLE uint CreateObject();
    Q_SCRIPTABLE QVariantList Get(uint handle, const QString &member);
    Q_SCRIPTABLE void Set(uint handle, const QString &member, const QVariantList &value);
    Q_SCRIPTABLE QVariantList Call(uint handle, const QString &member, const QVariantList &args);
    Q_SCRIPTABLE void ReleaseObject(uint handle);

private:
    struct Entry {
        QString owner;
        std::unique_ptr<AutomationObject> object;
    };

    // The caller's object of handle, or nullptr after an error reply.
    AutomationObject *objectOf(uint handle);
    void countCall();
    void clientGone(const QString &client);

    const AutomationRegistry &m_registry;
    QDBusServiceWatcher m_watcher;
    std::map<uint, Entry> m_objects;
    QHash<QString, int> m_perClient;
    uint m_nextHandle = 1;
    int m_exitAtCall = 0;
    int m_calls = 0;
};

} // namespace hx
