#include "device/SimNetwork.h"

namespace hx {

struct SimNetwork::Impl {
    const PlatformServices &clock;
};

SimNetwork::SimNetwork(const PlatformServices &clock) : d(new Impl{clock}) {}
SimNetwork::~SimNetwork() = default;
bool SimNetwork::loadJson(const QByteArray &, QString *) { return false; }
bool SimNetwork::loadFile(const QString &, QString *) { return false; }
std::unique_ptr<AutomationObject> SimNetwork::createObject() { return nullptr; }
void SimNetwork::registerBackend(AutomationRegistry &registry, const QString &progId)
{
    registry.registerClass(progId, [this] { return createObject(); });
}
QList<SimNetwork::ObjectInfo> SimNetwork::objectTree() const { return {}; }
QStringList SimNetwork::dataloggers() const { return {}; }
bool SimNetwork::exists(const QString &) const { return false; }
QVariant SimNetwork::variable(const QString &) { return {}; }
bool SimNetwork::setVariable(const QString &, const QVariant &) { return false; }
QString SimNetwork::Call::line() const { return {}; }
QStringList SimNetwork::callLog(bool) const { return {}; }
void SimNetwork::clearCallLog() {}
void SimNetwork::failCallAt(int, const QString &) {}
void SimNetwork::failPath(const QString &, const QString &, const QString &) {}
void SimNetwork::holdReservation(const QString &, int) {}
void SimNetwork::clearFaults() {}
void SimNetwork::log(Call) {}
QString SimNetwork::injectedFault(const QString &, const QString &) { return {}; }

} // namespace hx
