#pragma once

#include "device/AutomationObject.h"
#include "device/NetworkDescription.h"
#include "device/Protocol.h"
#include "device/sim/SimCallLog.h"
#include "device/sim/SimEngine.h"
#include "device/sim/SimFaults.h"
#include "platform/PlatformServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace hx {

namespace sim {
class Model;
} // namespace sim

// The simulated controller network: the embedded default behind the ProgID
// "ORVA.PRO". This is its facade; the parts live in device/sim/ (the object
// model, the loader, the datalogger engine, the server object, the call log
// and the faults). It loads a network description (JSON, see device/NETWORK.md),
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
class SimNetwork : public NetworkDescription, public sim::DataloggerTiming {
public:
    explicit SimNetwork(const PlatformServices &clock);
    ~SimNetwork() override;
    SimNetwork(const SimNetwork &) = delete;
    SimNetwork &operator=(const SimNetwork &) = delete;

    // ---- Loading -------------------------------------------------------
    static QString demoResource() { return QStringLiteral(":/network/demo-network.json"); }
    // Each replaces the whole network. On failure the network is empty and
    // *error (if given) says why: where in the description, as a JSON path,
    // and what is wrong; loadFile puts the file name first
    // ("plant.json: nets[0].nodes[2].number: must be an integer from 1 to 255").
    bool loadJson(const QByteArray &json, QString *error = nullptr);
    bool loadFile(const QString &path, QString *error = nullptr);
    bool loadDemo(QString *error = nullptr) { return loadFile(demoResource(), error); }
    // The demo network, loaded at the first access that needs the network
    // (an instance, the description, a variable) rather than now: a start
    // that shows only the empty configuration does not wait for it. A load
    // before that access replaces the pending one.
    void loadDemoOnFirstUse();

    // ---- The backend ---------------------------------------------------
    // A new server object on this network (one automation object).
    std::unique_ptr<AutomationObject> createObject();
    // Registers createObject() under progId in the registry. The network
    // must outlive the registry's objects.
    void registerBackend(AutomationRegistry &registry,
                         const QString &progId = QString::fromLatin1(kDeviceServerProgId));

    // ---- The description, as the object browser shows it ---------------
    // Nets > nodes > variables and structures (datalogger members included).
    QList<ObjectInfo> objectTree() const override;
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
    using Call = sim::Call;
    const QList<Call> &calls() const { return m_log.calls(); }
    // The lines; with withInstance each is prefixed "#<instance> ".
    QStringList callLog(bool withInstance = false) const;
    // Empties the log and restarts the failable-call numbering.
    void clearCallLog();
    // Failable calls made since the last clearCallLog() (counted whether
    // the log is on or not).
    int failableCallCount() const { return m_faults.failableCallCount(); }
    // Starts or stops the log; the entries so far stay.
    void setLogging(bool on) { m_log.setLogging(on); }
    bool logging() const { return m_log.logging(); }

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
    void failPath(const QString &wildcard, const QString &errorString, const QString &member = QString());
    // Another application holds the reservation of channelPath
    // ("<datalogger>.Channel_<n>"): the next `tries` TestAndSet calls on
    // its ".Reservation" answer True and take nothing; -1 holds it for ever.
    void holdReservation(const QString &channelPath, int tries);
    // Dataloggers never set ChError.His[4] again after a collect write.
    void setNeverSetErrorHistory(bool on) { m_faults.neverSetErrorHistory = on; }
    // Dataloggers never write the ready marker back after a reset.
    void setNeverReady(bool on) { m_faults.neverReady = on; }
    // The next `polls` DataReady reads (of any instance) answer 0.
    void delayDataReady(int polls) { m_faults.dataReadyDelay = polls; }
    // Removes every injected fault.
    void clearFaults();

    // ---- Timing of the dataloggers -------------------------------------
    // The fields of sim::DataloggerTiming (errorHistoryDelayMs,
    // intBufferStepMs, resetRestartMs, resetReadyMs) may be changed at any
    // time.

    static QString readyMarker() { return kReadyMarker; }

private:
    sim::SimEngine engine();
    // Loads the pending demo network, if any.
    void ensureLoaded() const;

    std::unique_ptr<sim::Model> m_model;
    sim::Faults m_faults;
    sim::CallLog m_log;
    int m_nextInstance = 1;
};

} // namespace hx
