#pragma once

#include "device/AutomationObject.h"
#include "platform/PlatformServices.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace hx {

namespace sim {
class SimEngine;
class SimServerObject;
} // namespace sim

// The simulated controller network: the embedded default behind the ProgID
// "ORVA.PRO". It loads a network description (JSON, see device/NETWORK.md),
// holds the state of every variable, and behaves like the dataloggers on it:
// they sample, count, answer the reservation test-and-set, set the
// error-history flag after a collect variable was written, and write the
// ready marker back a while after a reset.
//
// Time runs on PlatformServices::nowMs(); the network catches up lazily
// whenever it is accessed (no threads, no timers), so a test with the
// scripted services waits no real time.
//
// One network per process is shared by every server instance:
//
//   SimNetwork network(platform);
//   network.loadDemo();                       // or loadFile(path) / loadJson(bytes)
//   AutomationRegistry registry;
//   network.registerBackend(registry);        // under "ORVA.PRO"
//
// Every member access of every instance may be logged (callLog(), off
// unless switched on: a program that refreshes for days must not keep
// every access) and may be failed on purpose (the fault injection below).
class SimNetwork {
public:
    explicit SimNetwork(const PlatformServices &clock);
    ~SimNetwork();
    SimNetwork(const SimNetwork &) = delete;
    SimNetwork &operator=(const SimNetwork &) = delete;

    // ---- Loading -------------------------------------------------------
    static QString demoResource() { return QStringLiteral(":/network/demo-network.json"); }
    // Each replaces the whole network. On failure the network is empty and
    // *error (if given) says why.
    bool loadJson(const QByteArray &json, QString *error = nullptr);
    bool loadFile(const QString &path, QString *error = nullptr);
    bool loadDemo(QString *error = nullptr) { return loadFile(demoResource(), error); }

    // ---- The backend ---------------------------------------------------
    // A new server object on this network (one automation object).
    std::unique_ptr<AutomationObject> createObject();
    // Registers createObject() under progId in the registry. The network
    // must outlive the registry's objects.
    void registerBackend(AutomationRegistry &registry,
                         const QString &progId = QStringLiteral("ORVA.PRO"));

    // ---- The description, as the object browser shows it ---------------
    enum class Kind { Net, Node, Datalogger, Structure, Array, Variable };
    struct ObjectInfo {
        QString name;     // "Temperature", "Channel_3", "[2]"
        QString physId;   // the full path the server accepts
        Kind kind = Kind::Variable;
        int dataType = 0; // 0 for nets and nodes
        int objectType = 0;
        QList<ObjectInfo> children;
    };
    // Nets > nodes > variables and structures (datalogger members included).
    QList<ObjectInfo> objectTree() const;
    // Full paths of the dataloggers, in description order.
    QStringList dataloggers() const;
    // Does the path name an object (any letter case)?
    bool exists(const QString &path) const;

    // ---- Direct access for tests (not logged, no faults) ---------------
    // The value of a variable now (time advanced first); invalid if the
    // path names no variable.
    QVariant variable(const QString &path);
    // Sets a variable (any, datalogger members included) as if the device
    // held that value; converts like a server write. A process variable so
    // set keeps the value and stops moving. Returns false for an unknown
    // path or a value that does not convert.
    bool setVariable(const QString &path, const QVariant &value);

    // ---- Call log ------------------------------------------------------
    // Off by default; setLogging(true) starts it. While on, one entry per
    // member access of any instance, in order. As a line:
    //   "<Member> <path> := <value>"       a property set
    //   "<Member> <path> -> <value>"       a property read and its result
    //   "<Member> <path> () -> <value>"    a method call and its result
    // A failing access ends in " !! <ErrorString>" instead of "-> <value>"
    // (a failing set keeps ":= <value>" before it).
    // Member is the canonical spelling (PhysId, SubPhysId, Value, InValue,
    // DoRead, DoWrite, TestAndSet, DataReady, ErrorString, EnableExceptions,
    // ObjectType, DataType, Size, OffSet, BitNo, InternalAddress,
    // NodeAddress, NodeCapabilities) whatever case the caller used.
    // path is the instance's PhysId after the access; for SubPhysId and
    // InValue it is PhysId + SubPhysId. Values: Booleans True/False,
    // numbers in deviceText() form, texts in double quotes (with \" \\ and
    // \xNN for control characters), nothing as Empty.
    // Example:  PhysId NET1.HRV_Main.Channel_0.SampleTimer := "NET1.HRV_Main.Channel_0.SampleTimer"
    //           Value NET1.HRV_Main.Channel_0.SampleTimer -> 12
    //           TestAndSet NET1.HRV_Main.Channel_0.Reservation () -> False
    struct Call {
        int instance = 0;  // server instances are numbered 1, 2, ... in creation order
        int number = 0;    // the failable-call number (see failCallAt), 0 if the access cannot fail
        QString member;
        QString path;
        enum Op { Get, Set, Invoke } op = Get;
        QVariant value;    // the value set, or the result
        QString error;     // ErrorString of a failing access
        QString line() const;
    };
    const QList<Call> &calls() const { return m_calls; }
    // The lines; with withInstance each is prefixed "#<instance> ".
    QStringList callLog(bool withInstance = false) const;
    // Empties the log and restarts the failable-call numbering.
    void clearCallLog();
    // Failable calls made since the last clearCallLog() (counted whether
    // the log is on or not).
    int failableCallCount() const { return m_failableCalls; }
    // Starts or stops the log; the entries so far stay.
    void setLogging(bool on) { m_logging = on; }
    bool logging() const { return m_logging; }

    // ---- Fault injection -----------------------------------------------
    // Failable calls are all member accesses except reading PhysId,
    // SubPhysId, ErrorString and EnableExceptions and setting
    // EnableExceptions; they are numbered from 1 since the last
    // clearCallLog().
    // The failable call number k fails with errorString.
    void failCallAt(int k, const QString &errorString = QStringLiteral("Injected fault"));
    // Every access whose path matches the wildcard pattern (any letter
    // case; * and ? as in file names; the path as in the call log) fails
    // with errorString; member, if given, restricts it to that member
    // (e.g. "Value", "DoWrite", "TestAndSet"). Without a member, setting
    // PhysId or SubPhysId never fails: the access that follows does.
    void failPath(const QString &wildcard, const QString &errorString,
                  const QString &member = QString());
    // Another application holds the reservation of channelPath
    // ("<datalogger>.Channel_<n>"): the next `tries` TestAndSet calls on
    // its ".Reservation" answer True and take nothing; -1 holds it for ever.
    void holdReservation(const QString &channelPath, int tries);
    // Dataloggers never set ChError.His[4] again after a collect write.
    void setNeverSetErrorHistory(bool on) { m_neverSetHis4 = on; }
    // Dataloggers never write the ready marker back after a reset.
    void setNeverReady(bool on) { m_neverReady = on; }
    // The next `polls` DataReady reads (of any instance) answer 0.
    void delayDataReady(int polls) { m_dataReadyDelay = polls; }
    // Removes every injected fault.
    void clearFaults();

    // ---- Timing of the dataloggers (ms on the platform clock) ----------
    // ChError.His[4] is set again this long after a collect variable was
    // written or cleared.
    int errorHistoryDelayMs = 300;
    // ChIntBuffer (DataType 50, OffSet -6) drops to 0 on every channel
    // configuration write and rises by 1 every this many ms, up to 16.
    int intBufferStepMs = 20;
    // After Service.Reset := 255 the datalogger answers nothing for
    // resetRestartMs; when resetReadyMs have passed since the reset it
    // writes the ready marker into MasterResetTestStr.
    int resetRestartMs = 500;
    int resetReadyMs = 2000;

    static QString readyMarker() { return QStringLiteral("mertolavikusena"); }

    // ---- Internals shared with the server objects ----------------------
    struct Impl;
    Impl &impl() { return *d; }

private:
    friend class sim::SimEngine;
    friend class sim::SimServerObject;
    void log(Call call);
    // Is any call or path fault injected?
    bool hasFaults() const { return !m_failAt.isEmpty() || !m_pathFaults.isEmpty(); }
    // The injected error of the failable access just counted, or "".
    QString injectedFault(const QString &member, const QString &path);

    std::unique_ptr<Impl> d;
    QList<Call> m_calls;
    bool m_logging = false;
    int m_failableCalls = 0;
    int m_nextInstance = 1;
    QHash<int, QString> m_failAt;
    struct PathFault { QRegularExpression wildcard; QString errorString; QString member; };
    QList<PathFault> m_pathFaults;
    bool m_neverSetHis4 = false;
    bool m_neverReady = false;
    int m_dataReadyDelay = 0;
};

} // namespace hx
