#pragma once

#include <QByteArray>
#include <QString>

namespace hx::sim {

class Model;

// Replaces the whole network in model with the one the JSON network
// description holds (see device/NETWORK.md). On failure the model is empty
// and *error (if given) says why.
bool loadNetwork(Model &model, const QByteArray &json, QString *error);

} // namespace hx::sim
