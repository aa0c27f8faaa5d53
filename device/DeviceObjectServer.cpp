#include "device/DeviceObjectServer.h"

namespace hx {

DeviceObjectServer::DeviceObjectServer(std::unique_ptr<AutomationObject> object)
    : m_object(std::move(object))
{
}

std::unique_ptr<DeviceObjectServer> DeviceObjectServer::create(const AutomationRegistry &registry,
                                                               const QString &progId)
{
    return std::make_unique<DeviceObjectServer>(registry.create(progId));
}

void DeviceObjectServer::setEnableExceptions(bool on) { m_object->set(QStringLiteral("EnableExceptions"), on); }
bool DeviceObjectServer::enableExceptions() { return m_object->get(QStringLiteral("EnableExceptions")).toBool(); }

void DeviceObjectServer::setPhysId(const QString &physId) { m_object->set(QStringLiteral("PhysId"), physId); }
QString DeviceObjectServer::physId() { return m_object->get(QStringLiteral("PhysId")).toString(); }
void DeviceObjectServer::setSubPhysId(const QString &subPhysId) { m_object->set(QStringLiteral("SubPhysId"), subPhysId); }
QString DeviceObjectServer::subPhysId() { return m_object->get(QStringLiteral("SubPhysId")).toString(); }

QVariant DeviceObjectServer::value() { return m_object->get(QStringLiteral("Value")); }
void DeviceObjectServer::setValue(const QVariant &value) { m_object->set(QStringLiteral("Value"), value); }

void DeviceObjectServer::doRead() { m_object->call(QStringLiteral("DoRead")); }
void DeviceObjectServer::doWrite() { m_object->call(QStringLiteral("DoWrite")); }
QVariant DeviceObjectServer::inValue() { return m_object->get(QStringLiteral("InValue")); }
void DeviceObjectServer::setInValue(const QVariant &value) { m_object->set(QStringLiteral("InValue"), value); }

QString DeviceObjectServer::errorString() { return m_object->get(QStringLiteral("ErrorString")).toString(); }
int DeviceObjectServer::objectType() { return m_object->get(QStringLiteral("ObjectType")).toInt(); }
int DeviceObjectServer::dataReady() { return m_object->get(QStringLiteral("DataReady")).toInt(); }
bool DeviceObjectServer::testAndSet() { return m_object->call(QStringLiteral("TestAndSet")).toBool(); }

int DeviceObjectServer::dataType() { return m_object->get(QStringLiteral("DataType")).toInt(); }
void DeviceObjectServer::setDataType(int dataType) { m_object->set(QStringLiteral("DataType"), dataType); }
int DeviceObjectServer::size() { return m_object->get(QStringLiteral("Size")).toInt(); }
void DeviceObjectServer::setSize(int size) { m_object->set(QStringLiteral("Size"), size); }
int DeviceObjectServer::offSet() { return m_object->get(QStringLiteral("OffSet")).toInt(); }
void DeviceObjectServer::setOffSet(int offSet) { m_object->set(QStringLiteral("OffSet"), offSet); }
int DeviceObjectServer::bitNo() { return m_object->get(QStringLiteral("BitNo")).toInt(); }
int DeviceObjectServer::internalAddress() { return m_object->get(QStringLiteral("InternalAddress")).toInt(); }
QString DeviceObjectServer::nodeAddress() { return m_object->get(QStringLiteral("NodeAddress")).toString(); }
QString DeviceObjectServer::nodeCapabilities() { return m_object->get(QStringLiteral("NodeCapabilities")).toString(); }

} // namespace hx
