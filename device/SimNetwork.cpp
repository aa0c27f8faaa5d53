/*
 * Implements the simulated network's facade. It owns the sim::Model, the fault settings and the
 * call log, and hands them to each server object it creates and to a SimEngine built per access.
 * Every load clears any pending demo load before replacing the model. The description, variable
 * and reservation accessors call ensureLoaded first, so a deferred demo load runs at their first
 * use. The test accessors advance simulated time before reading or writing, so they see the state
 * a server call would.
 */
#include "device/SimNetwork.h"

#include "device/sim/SimLoader.h"
#include "device/sim/SimModel.h"
#include "device/DeviceText.h"
#include "device/sim/SimServerObject.h"

#include <QFile>

// The embedded resources live in a static library: make sure they are linked
// and registered before the demo network is opened.
static void initDeviceResources()
{
    // A function-local static runs the lambda once per process, so later loads of ":" resources
    // skip Q_INIT_RESOURCE.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace hx {

using namespace sim;

SimNetwork::SimNetwork(const PlatformServices &clock) : m_model(new Model(clock)) {}
SimNetwork::~SimNetwork() = default;

SimEngine SimNetwork::engine()
{
    ensureLoaded();
    return SimEngine(*m_model, *this, m_faults);
}

void SimNetwork::ensureLoaded() const
{
    m_model->ensureLoaded();
}

void SimNetwork::loadDemoOnFirstUse()
{
    // The access that triggers this deferred load has no error out-parameter, so a failure is only
    // reported through qWarning.
    m_model->pendingLoad = [this] {
        QString error;
        if (!loadDemo(&error))
            qWarning("%s", qPrintable(error));
    };
}

bool SimNetwork::loadJson(const QByteArray &json, QString *error)
{
    // Clearing pendingLoad first keeps a later first access from replacing this network with the
    // demo.
    m_model->pendingLoad = nullptr;
    return loadNetwork(*m_model, json, error);
}

bool SimNetwork::loadFile(const QString &path, QString *error)
{
    // Only paths starting with ':' name Qt resources, so only those need the resources registered.
    if (path.startsWith(u':'))
        initDeviceResources();
    m_model->pendingLoad = nullptr;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A failed open also empties the model, so it leaves the same empty network as a failed
        // parse.
        m_model->clear();
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    // Read no more than a description may hold: a larger file is refused
    // without reading it whole.
    const QByteArray json = f.read(sim::NetworkLimits::kMaxBytes + 1);
    if (loadJson(json, error))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, *error);
    return false;
}

std::unique_ptr<AutomationObject> SimNetwork::createObject()
{
    // Instance numbers start at 1 and only grow; clearCallLog does not reset them.
    return createServerObject(*m_model, *this, m_faults, m_log, m_nextInstance++);
}

void SimNetwork::registerBackend(AutomationRegistry &registry, const QString &progId)
{
    registry.registerClass(progId, [this] { return createObject(); });
}

// Copies the subtree recursively, so the returned tree holds no pointers into the model.
static SimNetwork::ObjectInfo infoOf(const Obj *o)
{
    SimNetwork::ObjectInfo info;
    info.name = o->name;
    info.physId = o->path;
    info.kind = o->kind;
    info.dataType = o->dataType;
    info.objectType = o->objectType;
    info.route = o->route;
    for (const Obj *c : o->children)
        info.children.append(infoOf(c));
    return info;
}

QList<SimNetwork::ObjectInfo> SimNetwork::objectTree() const
{
    ensureLoaded();
    QList<ObjectInfo> out;
    for (const Obj *net : m_model->nets)
        out.append(infoOf(net));
    return out;
}

QStringList SimNetwork::dataloggers() const
{
    ensureLoaded();
    QStringList out;
    for (const auto &dl : m_model->dataloggers)
        out.append(dl->obj->path);
    return out;
}

bool SimNetwork::exists(const QString &path) const
{
    ensureLoaded();
    return m_model->find(path) != nullptr;
}

QVariant SimNetwork::variable(const QString &path)
{
    SimEngine e = engine();
    // Advancing first brings simulated time up to the platform clock, so a sampling variable shows
    // its current value.
    e.advance();
    const Obj *o = m_model->find(path);
    if (!o)
        return {};
    // A byteText object is a text stored one character per child element: children holding 72 and
    // 105 read as "Hi".
    if (o->byteText) {
        QString text;
        for (const Obj *el : o->children)
            text += QChar(e.read(el).toInt());
        return text;
    }
    // A structure or array that is not a byte text has no single value, so it reads as invalid.
    if (!o->isLeaf())
        return {};
    return e.read(o);
}

bool SimNetwork::setVariable(const QString &path, const QVariant &value)
{
    SimEngine e = engine();
    e.advance();
    Obj *o = m_model->find(path);
    if (!o || !o->isLeaf())
        return false;
    // Converts to the variable's own type as a server write would; a value that does not convert
    // makes this return false and leaves the variable unchanged.
    const QVariant v = convertDeviceValue(value, metaTypeOf(o->dataType));
    if (!v.isValid())
        return false;
    e.write(o, v);
    return true;
}

QStringList SimNetwork::callLog(bool withInstance) const
{
    return m_log.lines(withInstance);
}

void SimNetwork::clearCallLog()
{
    m_log.clear();
    // Restarting the count keeps failCallAt numbers relative to the cleared log.
    m_faults.restartCount();
}

void SimNetwork::failCallAt(int k, const QString &errorString)
{
    m_faults.failCallAt(k, errorString);
}

void SimNetwork::failPath(const QString &wildcard, const QString &errorString, const QString &member)
{
    m_faults.failPath(wildcard, errorString, member);
}

void SimNetwork::holdReservation(const QString &channelPath, int tries)
{
    ensureLoaded();
    Obj *o = m_model->find(channelPath);
    // The path must name the channel object itself, e.g. "<datalogger>.Channel_3", not one of its
    // members such as its ".Reservation". Anything else is ignored.
    if (!o || !o->dl || o->channel < 0 || o != o->dl->channels[o->channel].obj)
        return;
    Channel &ch = o->dl->channels[o->channel];
    m_model->touch(ch.reservation);
    ch.holdTries = tries;
}

void SimNetwork::clearFaults()
{
    m_faults.clear();
    ensureLoaded();
    // Hold counts live in the channels rather than in m_faults, so they are reset here separately,
    // after ensureLoaded so the loop sees the loaded dataloggers.
    for (auto &dl : m_model->dataloggers)
        for (Channel &ch : dl->channels)
            if (ch.holdTries != 0) {
                m_model->touch(ch.reservation);
                ch.holdTries = 0;
            }
}

} // namespace hx
