#include "device/sim/SimLoader.h"

#include "device/ChannelMembers.h"
#include "device/DataTypes.h"
#include "device/Protocol.h"
#include "device/sim/SimModel.h"
#include "platform/PlatformServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hx::sim {

namespace {

struct LoadError {
    QString text;
};

[[noreturn]] void fail(const QString &text) { throw LoadError{text}; }

void loadVariable(Model &d, Obj *parent, const QJsonObject &j, int &address);

void fillVariable(Obj *o, const QJsonObject &j, int &address)
{
    if (j.contains(QLatin1String("size")))
        o->size = j.value(QLatin1String("size")).toInt();
    o->offset = j.value(QLatin1String("offset")).toInt(o->offset);
    o->bitNo = j.value(QLatin1String("bitNo")).toInt(o->dataType == DataType::Boolean ? address % 16 : 0);
    o->internalAddress = j.value(QLatin1String("internalAddress")).toInt(address);
    address += 1;
}

void loadVariable(Model &d, Obj *parent, const QJsonObject &j, int &address)
{
    const QString name = j.value(QLatin1String("name")).toString();
    if (name.isEmpty() || name.contains(u'.') || name.contains(u'['))
        fail(QStringLiteral("Bad variable name \"%1\" under %2").arg(name, parent->path));
    if (d.find(parent->path + u'.' + name))
        fail(QStringLiteral("Duplicate object %1.%2").arg(parent->path, name));

    if (j.contains(QLatin1String("members"))) {
        Obj *s = d.structure(parent, name);
        fillVariable(s, j, address);
        const QJsonArray members = j.value(QLatin1String("members")).toArray();
        for (const QJsonValue &m : members)
            loadVariable(d, s, m.toObject(), address);
        int size = 0;
        for (Obj *c : s->children)
            size += c->size;
        if (!j.contains(QLatin1String("size")))
            s->size = size;
        return;
    }

    const int type = j.value(QLatin1String("type")).toInt(-1);
    if (type == DataType::Array || j.contains(QLatin1String("elements"))) {
        const int count = j.value(QLatin1String("elements")).toInt(0);
        const int elemType = j.value(QLatin1String("elementType")).toInt(36);
        if (count <= 0 || metaTypeOf(elemType) == QMetaType::UnknownType)
            fail(QStringLiteral("Array %1.%2 needs \"elements\" > 0 and a simple \"elementType\"").arg(parent->path, name));
        const int from = j.value(QLatin1String("firstIndex")).toInt(0);
        Obj *a = d.array(parent, name, from, from + count - 1, elemType, j.value(QLatin1String("value")).toVariant());
        fillVariable(a, j, address);
        return;
    }

    if (metaTypeOf(type) == QMetaType::UnknownType)
        fail(QStringLiteral("Variable %1.%2 has no simple \"type\" (34, 35, 36, 37, 39, 43, 49, 50), "
                            "\"elements\" or \"members\"").arg(parent->path, name));
    Obj *v = d.leaf(parent, name, type, j.value(QLatin1String("value")).toVariant());
    if (!v->value.isValid())
        fail(QStringLiteral("Variable %1 has a \"value\" that is not a %2").arg(v->path, dataTypeName(type)));
    fillVariable(v, j, address);
    v->amplitude = j.value(QLatin1String("amplitude")).toDouble(0);
    v->periodS = j.value(QLatin1String("period")).toDouble(0);
    v->phase = j.value(QLatin1String("phase")).toDouble(0);
    v->base = v->value.toDouble();
    v->moving = v->periodS > 0 && (type == DataType::Boolean || v->amplitude != 0) && type != DataType::Text;
}

// The node address elements of a variable reached over a route, as the
// program builds them: the route, then the node number, then zeros; all
// zeros for the route "0".
QString nodeAddrText(const QString &net, int nodeNumber)
{
    QList<int> elems(kNodeAddressElements, 0);
    const QStringList parts = net.split(u' ', Qt::SkipEmptyParts);
    int i = 0;
    for (const QString &p : parts) {
        if (i >= kNodeAddressElements)
            break;
        bool ok = false;
        elems[i++] = p.toInt(&ok) & 0xff;
        if (!ok)
            fail(QStringLiteral("Route \"%1\" is not a list of node numbers").arg(net));
    }
    if (net.trimmed() != QLatin1String("0"))
        for (int k = 0; k < kNodeAddressElements; ++k)
            if (elems[k] == 0) {
                elems[k] = nodeNumber & 0xff;
                break;
            }
    QString text;
    for (int e : elems)
        text += QChar(e);
    return text;
}

} // namespace

bool loadNetwork(Model &model, const QByteArray &json, QString *error)
{
    Model *d = &model;
    d->clear();
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    try {
        if (doc.isNull())
            fail(QStringLiteral("Not valid JSON: %1 at offset %2").arg(perr.errorString()).arg(perr.offset));
        const QJsonObject root = doc.object();
        const QJsonArray nets = root.value(QLatin1String("nets")).toArray();
        struct PendingChannel {
            Datalogger *dl;
            QJsonObject j;
        };
        QList<PendingChannel> pending;
        for (const QJsonValue &nv : nets) {
            const QJsonObject nj = nv.toObject();
            const QString netName = nj.value(QLatin1String("name")).toString();
            if (netName.isEmpty() || netName.contains(u'.'))
                fail(QStringLiteral("Bad net name \"%1\"").arg(netName));
            if (d->find(netName))
                fail(QStringLiteral("Duplicate net %1").arg(netName));
            Obj *net = d->add(nullptr, netName, Kind::Net);
            net->netNumber = nj.value(QLatin1String("number")).toInt(d->nets.size() + 1);
            net->capabilities = QStringLiteral("0");
            net->route = nj.value(QLatin1String("route")).toString();
            d->nets.append(net);
            const QJsonArray nodes = nj.value(QLatin1String("nodes")).toArray();
            for (const QJsonValue &ndv : nodes) {
                const QJsonObject ndj = ndv.toObject();
                const QString nodeName = ndj.value(QLatin1String("name")).toString();
                if (nodeName.isEmpty() || nodeName.contains(u'.'))
                    fail(QStringLiteral("Bad node name \"%1\" on %2").arg(nodeName, netName));
                if (d->find(netName + u'.' + nodeName))
                    fail(QStringLiteral("Duplicate node %1.%2").arg(netName, nodeName));
                const bool isDl = ndj.contains(QLatin1String("datalogger"));
                Obj *node = d->add(net, nodeName, isDl ? Kind::Datalogger : Kind::Node);
                node->nodeNumber = ndj.value(QLatin1String("number")).toInt(0);
                if (node->nodeNumber < 1 || node->nodeNumber > 255)
                    fail(QStringLiteral("Node %1 needs a \"number\" from 1 to 255").arg(node->path));
                node->capabilities = ndj.value(QLatin1String("capabilities"))
                                         .toString(isDl ? QStringLiteral("6A01") : QStringLiteral("4C21"))
                                         .toUpper();
                bool hexOk = false;
                node->capabilities.toUInt(&hexOk, 16);
                if (!hexOk)
                    fail(QStringLiteral("Node %1: \"capabilities\" must be hexadecimal").arg(node->path));
                if (isDl) {
                    const QJsonObject dj = ndj.value(QLatin1String("datalogger")).toObject();
                    const int channels = dj.value(QLatin1String("channels")).toInt(-1);
                    if (channels < 0 || channels > 1000)
                        fail(QStringLiteral("Datalogger %1 needs \"channels\" from 0 to 1000").arg(node->path));
                    d->buildDatalogger(node, channels);
                    node->dl->autostart->value = dj.value(QLatin1String("autostart")).toBool(true);
                    node->dl->programState->value = dj.value(QLatin1String("programState")).toInt(ProgramState::Running);
                    for (const QJsonValue &cv : dj.value(QLatin1String("configured")).toArray())
                        pending.append({node->dl, cv.toObject()});
                }
                int address = 0x10;
                for (const QJsonValue &vv : ndj.value(QLatin1String("variables")).toArray())
                    loadVariable(*d, node, vv.toObject(), address);
            }
        }
        // Configured channels last: their variables must all exist.
        const qint64 now = d->clock.nowMs();
        for (const PendingChannel &p : pending) {
            const int n = p.j.value(QLatin1String("channel")).toInt(-1);
            if (n < 0 || n >= int(p.dl->channels.size()))
                fail(QStringLiteral("Datalogger %1 has no channel %2").arg(p.dl->obj->path).arg(n));
            Channel &ch = p.dl->channels[n];
            auto setRef = [&](Obj *ref, const QString &physId, const QString &net) {
                Obj *v = d->find(physId);
                if (!v)
                    fail(QStringLiteral("Channel %1 refers to the unknown object %2").arg(ch.obj->path, physId));
                auto member = [&](ReferenceMember m) { return ref->member(memberPath(m)); };
                member(ReferenceMember::PhysId)->value = v->path;
                member(ReferenceMember::NodeCode)->value = int(v->capabilities.toUInt(nullptr, 16));
                const QString addr = nodeAddrText(net, v->nodeNumber);
                Obj *nodeAddr = member(ReferenceMember::NodeAddr);
                for (int k = 0; k < kNodeAddressElements; ++k)
                    nodeAddr->children[k]->value = int(addr.at(k).unicode());
                member(ReferenceMember::VarDataType)->value = v->dataType - kVarDataTypeBase;
                member(ReferenceMember::VarSWNo)->value = v->internalAddress;
                member(ReferenceMember::VarOffset)->value = v->offset;
                member(ReferenceMember::VarBit)->value = v->bitNo;
            };
            setRef(ch.collectVariable, p.j.value(QLatin1String("collect")).toString(),
                   p.j.value(QLatin1String("net")).toString(QStringLiteral("0")));
            ch.samplePreset->value = p.j.value(QLatin1String("samplePreset")).toDouble(5);
            ch.compressTolerance->value = p.j.value(QLatin1String("compressTolerance")).toDouble(0);
            ch.heartBeatTime->value = p.j.value(QLatin1String("heartBeatTime")).toInt(60);
            ch.enableBit[3]->value = p.j.value(QLatin1String("heartBeat")).toBool(false);
            const QJsonObject th = p.j.value(QLatin1String("threshold")).toObject();
            if (!th.isEmpty()) {
                ch.enableBit[1]->value = true;
                ch.thresholdFunction->value = th.value(QLatin1String("function")).toInt(0);
                ch.thresholdValues[0]->value = th.value(QLatin1String("min")).toDouble(0);
                ch.thresholdValues[1]->value = th.value(QLatin1String("max")).toDouble(0);
            }
            const QJsonObject co = p.j.value(QLatin1String("condition")).toObject();
            if (!co.isEmpty()) {
                ch.enableBit[2]->value = true;
                ch.conditionFunction->value = co.value(QLatin1String("function")).toInt(0);
                ch.conditionValues[0]->value = co.value(QLatin1String("min")).toDouble(0);
                ch.conditionValues[1]->value = co.value(QLatin1String("max")).toDouble(0);
                setRef(ch.condition, co.value(QLatin1String("physId")).toString(),
                       co.value(QLatin1String("net")).toString(QStringLiteral("0")));
            }
            const int function = p.j.value(QLatin1String("function")).toInt(1);
            if (function < 0 || function > 3)
                fail(QStringLiteral("Channel %1: \"function\" must be 0 to 3").arg(ch.obj->path));
            ch.functions->value = function;
            if (function >= 1) {
                ch.active = true;
                ch.activeSinceMs = now;
                ch.nextSampleMs = now + qMax<qint64>(100, qint64(ch.samplePreset->value.toDouble() * 1000));
                ch.firstSample = true;
            }
        }
    } catch (const LoadError &e) {
        d->clear();
        if (error)
            *error = e.text;
        return false;
    }
    d->number();
    d->lastAdvanceMs = d->clock.nowMs();
    return true;
}

} // namespace hx::sim
