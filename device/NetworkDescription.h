#pragma once

#include <QList>
#include <QString>

namespace hx {

// The description of a controller network as the object browser shows it:
// nets > nodes (controllers and dataloggers) > variables and structures.
// Every device backend can provide one (the simulated network describes
// itself; another backend may read a description file or ask its server).
class NetworkDescription {
public:
    enum class Kind { Net, Node, Datalogger, Structure, Array, Variable };
    struct ObjectInfo {
        QString name;   // "Temperature", "Channel_3", "[2]"
        QString physId; // the full path the device object server accepts
        Kind kind = Kind::Variable;
        int dataType = 0; // 0 for nets and nodes
        int objectType = 0;
        QList<ObjectInfo> children;
        QString route {}; // nets: the route to the net as a net text ("0", "12 40"); empty when unknown
    };

    virtual ~NetworkDescription() = default;

    // The whole tree, nets first, in description order.
    virtual QList<ObjectInfo> objectTree() const = 0;
};

} // namespace hx
