/*
 * Wraps one owned automation object and turns each typed getter, setter or method into exactly one
 * get, set or call on it, using the canonical ServerMember name. Results are converted with
 * toBool, toInt or toString. Nothing is held besides the object, so the order of the operation's
 * calls reaches the object unchanged: PhysId before Value, SubPhysId before InValue, DoRead before
 * the InValue reads of a structure.
 */
#include "device/DeviceObjectServer.h"

namespace hx {

DeviceObjectServer::DeviceObjectServer(std::unique_ptr<AutomationObject> object) : m_object(std::move(object)) {}

std::unique_ptr<DeviceObjectServer> DeviceObjectServer::create(const AutomationRegistry &registry,
                                                               const QString &progId)
{
    // The created automation object is owned by the new instance and destroyed with it.
    return std::make_unique<DeviceObjectServer>(registry.create(progId));
}

void DeviceObjectServer::setEnableExceptions(bool on)
{
    m_object->set(ServerMember::EnableExceptions, on);
}
bool DeviceObjectServer::enableExceptions()
{
    // An invalid QVariant from a failed read converts to false, 0 or an empty text. With
    // EnableExceptions off, only errorString() tells such a failure from a real false or zero.
    return m_object->get(ServerMember::EnableExceptions).toBool();
}

void DeviceObjectServer::setPhysId(const QString &physId)
{
    m_object->set(ServerMember::PhysId, physId);
}
QString DeviceObjectServer::physId()
{
    return m_object->get(ServerMember::PhysId).toString();
}
void DeviceObjectServer::setSubPhysId(const QString &subPhysId)
{
    m_object->set(ServerMember::SubPhysId, subPhysId);
}
QString DeviceObjectServer::subPhysId()
{
    return m_object->get(ServerMember::SubPhysId).toString();
}

QVariant DeviceObjectServer::value()
{
    return m_object->get(ServerMember::Value);
}
void DeviceObjectServer::setValue(const QVariant &value)
{
    m_object->set(ServerMember::Value, value);
}

void DeviceObjectServer::doRead()
{
    // DoRead and DoWrite go through call rather than get or set; the structure pair DoRead then
    // InValue reads, InValue writes then DoWrite, relies on this order.
    m_object->call(ServerMember::DoRead);
}
void DeviceObjectServer::doWrite()
{
    m_object->call(ServerMember::DoWrite);
}
QVariant DeviceObjectServer::inValue()
{
    return m_object->get(ServerMember::InValue);
}
void DeviceObjectServer::setInValue(const QVariant &value)
{
    m_object->set(ServerMember::InValue, value);
}

QString DeviceObjectServer::errorString()
{
    return m_object->get(ServerMember::ErrorString).toString();
}
int DeviceObjectServer::objectType()
{
    return m_object->get(ServerMember::ObjectType).toInt();
}
int DeviceObjectServer::dataReady()
{
    return m_object->get(ServerMember::DataReady).toInt();
}
bool DeviceObjectServer::testAndSet()
{
    // TestAndSet is a call that may change server state, not a property read. With exceptions off,
    // a failed call yields false just as a real False answer does.
    return m_object->call(ServerMember::TestAndSet).toBool();
}

int DeviceObjectServer::dataType()
{
    return m_object->get(ServerMember::DataType).toInt();
}
void DeviceObjectServer::setDataType(int dataType)
{
    m_object->set(ServerMember::DataType, dataType);
}
int DeviceObjectServer::size()
{
    return m_object->get(ServerMember::Size).toInt();
}
void DeviceObjectServer::setSize(int size)
{
    m_object->set(ServerMember::Size, size);
}
int DeviceObjectServer::offSet()
{
    return m_object->get(ServerMember::OffSet).toInt();
}
void DeviceObjectServer::setOffSet(int offSet)
{
    m_object->set(ServerMember::OffSet, offSet);
}
// bitNo, internalAddress, nodeAddress and nodeCapabilities have no typed setter; object() still
// allows a late-bound set by member name.
int DeviceObjectServer::bitNo()
{
    return m_object->get(ServerMember::BitNo).toInt();
}
int DeviceObjectServer::internalAddress()
{
    return m_object->get(ServerMember::InternalAddress).toInt();
}
QString DeviceObjectServer::nodeAddress()
{
    return m_object->get(ServerMember::NodeAddress).toString();
}
QString DeviceObjectServer::nodeCapabilities()
{
    return m_object->get(ServerMember::NodeCapabilities).toString();
}

} // namespace hx
