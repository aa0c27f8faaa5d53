#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace hx {

// A late-bound automation object: members are reached by name, compared
// without regard to case ("PhysId" and "PhysID" are one member).
//
// A failing access either throws DeviceError or only records the failure,
// as the object itself decides (the device object server throws when its
// EnableExceptions member is true). An unknown member name is a failure
// like any other.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    virtual QVariant get(const QString &member) = 0;
    virtual void set(const QString &member, const QVariant &value) = 0;
    virtual QVariant call(const QString &member, const QVariantList &args = {}) = 0;
};

// Maps ProgIDs to factories of automation objects. ProgIDs compare without
// case: "ORVA.PRO" and "Orva.pro" name the same class. main.cpp registers
// the device backend here; a test registers its own.
class AutomationRegistry {
public:
    using Factory = std::function<std::unique_ptr<AutomationObject>()>;

    // Registers (or replaces) the factory of progId.
    void registerClass(const QString &progId, Factory factory);
    bool contains(const QString &progId) const;
    // Creates a new object of progId. An unregistered ProgID throws
    // DeviceError (physId = the ProgID, errorString "Invalid class string").
    std::unique_ptr<AutomationObject> create(const QString &progId) const;

private:
    QList<QPair<QString, Factory>> m_classes;
};

} // namespace hx
