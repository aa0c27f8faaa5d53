#pragma once

#include <QByteArray>
#include <QString>

namespace hx::sim {

class Model;

// The limits of a network description (see device/NETWORK.md). Together
// they keep a loaded network within a few hundred MB; a description past
// any of them is refused before the objects are built.
namespace NetworkLimits {
inline constexpr qsizetype kMaxBytes = 16 * 1024 * 1024; // the JSON text
inline constexpr int kMaxObjects = 400000;               // every net, node, member, element and variable
inline constexpr int kMaxDataloggers = 16;
inline constexpr int kMaxElements = 100000; // of one array
inline constexpr int kMaxDepth = 16;        // structures within structures
inline constexpr int kMaxNameLength = 64;
inline constexpr int kMaxPathLength = 160; // the PhysId of any object, a datalogger's members included
} // namespace NetworkLimits

// Replaces the whole network in model with the one the JSON network
// description holds (see device/NETWORK.md). Every member is checked for
// its type and range. On failure the model is empty and *error (if given)
// says what is wrong and where, as a JSON path:
//   nets[0].nodes[2].variables[1].elements: must be an integer from 1 to 100000
bool loadNetwork(Model &model, const QByteArray &json, QString *error);

} // namespace hx::sim
