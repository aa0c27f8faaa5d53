#pragma once

#include <QString>

namespace hx {

// The names of the device object server's D-Bus interface (device/SERVER.md
// describes the protocol). The program's D-Bus backend and
// harvex-device-server both take them from here.
namespace DBusProtocol {
// The bus name the server owns: the ProgID itself.
inline const QString Service = QStringLiteral("ORVA.PRO");
inline const QString Path = QStringLiteral("/ORVA/PRO");
inline const QString Interface = QStringLiteral("ORVA.PRO.Server");

// Methods of Interface.
inline const QString CreateObject = QStringLiteral("CreateObject");   // () -> u
inline const QString Get = QStringLiteral("Get");                     // (u s) -> av
inline const QString Set = QStringLiteral("Set");                     // (u s av) -> ()
inline const QString Call = QStringLiteral("Call");                   // (u s av) -> av
inline const QString ReleaseObject = QStringLiteral("ReleaseObject"); // (u) -> ()

// A member access failed while the object's EnableExceptions is true; the
// error message is the object's ErrorString.
inline const QString ErrorFailed = QStringLiteral("ORVA.PRO.Error.Failed");
// The handle names no object of the caller.
inline const QString ErrorUnknownObject = QStringLiteral("ORVA.PRO.Error.UnknownObject");
// Too many objects for one client.
inline const QString ErrorLimit = QStringLiteral("ORVA.PRO.Error.LimitExceeded");

// The most objects one client may hold at once.
inline constexpr int MaxObjectsPerClient = 4096;
} // namespace DBusProtocol

} // namespace hx
