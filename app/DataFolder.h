#pragma once

#include <QString>

namespace hx {

// The program's folder in the user's data location (the operation log):
// "HarvexConfig" there, the same for every version. The folder that builds
// named after the application title ("HarvexConfig 1.0") is moved to it the
// first time, so that the log carries on. Empty when there is no data
// location.
QString dataFolder(const QString &dataLocation);

} // namespace hx
