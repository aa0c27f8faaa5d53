// Feeds arbitrary bytes to the network description loader. It must never
// crash, hang, overflow or grow past the description limits, whatever the
// description holds; a refused description leaves an empty network and a
// message. A loaded network is then run: its variables and channels are
// read at a few times, years apart, as a program would read them.
#include "device/SimNetwork.h"
#include "device/sim/SimLoader.h"
#include "platform/ScriptedPlatformServices.h"

#include <cstddef>
#include <cstdint>

namespace {

// The objects of the tree, and the PhysIds of up to `max` of its leaves.
qsizetype walk(const QList<hx::SimNetwork::ObjectInfo> &objects, QStringList &leaves, qsizetype max)
{
    qsizetype n = 0;
    for (const auto &o : objects) {
        ++n;
        if (o.kind == hx::SimNetwork::Kind::Variable && leaves.size() < max)
            leaves.append(o.physId);
        n += walk(o.children, leaves, max);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static hx::ScriptedPlatformServices *platform = new hx::ScriptedPlatformServices;
    platform->clockMs = 1000;
    hx::SimNetwork net(*platform);
    QString error;
    const bool ok = net.loadJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (ok != error.isEmpty())
        __builtin_trap();
    const auto tree = net.objectTree();
    if (!ok) {
        if (!tree.isEmpty())
            __builtin_trap();
        return 0;
    }
    QStringList leaves;
    if (walk(tree, leaves, 2000) > hx::sim::NetworkLimits::kMaxObjects)
        __builtin_trap();
    for (qint64 t : {qint64(1000), qint64(37'500), qint64(10) * 366 * 86'400'000}) {
        platform->clockMs = t;
        for (const QString &leaf : leaves)
            if (!net.variable(leaf).isValid())
                __builtin_trap();
    }
    return 0;
}
