#pragma once

#include "device/ChannelMembers.h"

#include <QString>
#include <QStringList>

class QVariant;

namespace hx {
class DeviceObjectServer;

// The code tables shared by reading configurations back and writing them:
// sampling function, threshold and condition functions, heartbeat.
namespace Codes {

inline const QString Standard = QStringLiteral("Standard");
inline const QString OptimiseCalculated = QStringLiteral("Optimise calculated line");
inline const QString OptimiseMeasured = QStringLiteral("Optimise measured line");
inline const QString Disabled = QStringLiteral("Disabled");
inline const QString Enabled = QStringLiteral("Enabled");
inline const QString Inside = QStringLiteral("Inside");
inline const QString Outside = QStringLiteral("Outside");
inline const QString Over = QStringLiteral("Over");
inline const QString Under = QStringLiteral("Under");

// Device code text -> cell text. A code outside a table stays as it was read.
// 0, 1 "Standard"; 2 "Optimise calculated line"; 3 "Optimise measured line".
QString sampleModeText(const QString &code);
// 0..3 "Inside", "Outside", "Over", "Under"; "Disabled" when not enabled.
QString functionText(const QString &code, bool enabled);
// 0 "Disabled", 1 "Enabled".
QString heartbeatText(const QString &code);

// Cell text -> code. Each returns false for a text outside its table.
bool sampleModeCode(const QString &text, int *code);              // "Standard" 0, ... 2, 3
bool functionCode(const QString &text, bool *enabled, int *code); // "Disabled" -> false, 0
bool heartbeatEnabled(const QString &text, bool *enabled);        // "Enabled" / "Disabled"

} // namespace Codes

// The net text of the node address of a variable reference
// (ChannelMember::CollectVariable or Condition), from the ".CollectConfig"
// structure just read on server.
// Element 1 "0" gives "0"; otherwise the route before the node number, as
// decimal numbers separated by single spaces (empty when the address holds
// only the node number). Reads elements until the first "0".
QString readNetText(DeviceObjectServer &server, ChannelMember reference);

// The same rule on element texts already read (elements[0] is element 1).
QString netTextFromElements(const QStringList &elements);

} // namespace hx
