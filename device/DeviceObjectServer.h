#pragma once

#include "device/AutomationObject.h"
#include "device/DeviceError.h"
#include "device/DeviceText.h"
#include "device/Protocol.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace hx {

// The device object server: one instance is one automation object created
// from the ProgID, with its members as typed methods so that an operation
// reads like the member list. Every call is one late-bound member access
// on the object (nothing is cached here), so a backend's call log sees
// exactly what the operation did.
//
// The four call patterns:
//   direct read:      setPhysId(p); value()
//   direct write:     setPhysId(p); setValue(v)
//   structure read:   setPhysId(p); doRead(); { setSubPhysId(m); inValue() }...; setSubPhysId("")
//   structure write:  setPhysId(p); { setSubPhysId(m); setInValue(v) }...; doWrite(); setSubPhysId("")
//
// With EnableExceptions true a failing call throws DeviceError carrying
// the server's PhysId and ErrorString; with it false the call only sets
// ErrorString (empty means success) and returns an invalid QVariant.
class DeviceObjectServer {
public:
    explicit DeviceObjectServer(std::unique_ptr<AutomationObject> object);

    // Creates an instance of progId (default "ORVA.PRO") from the registry.
    // Throws DeviceError when the ProgID is not registered.
    static std::unique_ptr<DeviceObjectServer> create(const AutomationRegistry &registry,
                                                      const QString &progId = QString::fromLatin1(kDeviceServerProgId));

    // The automation object behind, for late-bound access by member name.
    AutomationObject &object() { return *m_object; }

    void setEnableExceptions(bool on);
    bool enableExceptions();

    void setPhysId(const QString &physId);
    QString physId();
    void setSubPhysId(const QString &subPhysId);
    QString subPhysId();

    QVariant value();
    void setValue(const QVariant &value);
    // deviceText(value()): the value as the program shows it.
    QString valueText() { return deviceText(value()); }
    // cellText(value()): the value as a cell shows it.
    QString valueCell() { return cellText(value()); }

    void doRead();
    void doWrite();
    QVariant inValue();
    void setInValue(const QVariant &value);
    QString inValueText() { return deviceText(inValue()); }
    QString inValueCell() { return cellText(inValue()); }

    QString errorString();
    int objectType();
    int dataReady();
    bool testAndSet();

    int dataType();
    void setDataType(int dataType);
    int size();
    void setSize(int size);
    int offSet();
    void setOffSet(int offSet);
    int bitNo();
    int internalAddress();
    QString nodeAddress();
    QString nodeCapabilities();

private:
    std::unique_ptr<AutomationObject> m_object;
};

} // namespace hx
