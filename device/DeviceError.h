#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace hx {

// The one error type of the device access layer. A server instance with
// EnableExceptions set throws it from the failing member access; a device
// operation catches it once, at its error trap.
//
// physId is the server's PhysId at the moment of the failure and
// errorString the server's ErrorString, so that message() is what an
// operation shows as "the server's PhysId, " - " and its ErrorString".
// cancelled is set when the user cancelled a device wait (DeviceWaiter);
// errorString then says so.
class DeviceError : public std::exception {
public:
    DeviceError() = default;
    DeviceError(QString failedPhysId, QString failedErrorString, bool wasCancelled = false)
        : physId(std::move(failedPhysId)), errorString(std::move(failedErrorString)), cancelled(wasCancelled)
    {
        m_what = message().toUtf8();
    }

    QString message() const { return physId + QStringLiteral(" - ") + errorString; }
    const char *what() const noexcept override { return m_what.constData(); }

    QString physId;
    QString errorString;
    bool cancelled = false;

private:
    QByteArray m_what;
};

} // namespace hx
