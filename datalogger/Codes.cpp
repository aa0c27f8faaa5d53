/*
 * Translates between the code texts a device holds and the texts table cells show for sample mode,
 * threshold and condition functions and heartbeat, in both directions. It also rebuilds a net text
 * from the node address elements of a variable reference. The text-to-code functions write their
 * outputs only when the text matches, so a caller's earlier values stay when it does not.
 * readNetText reads the elements one by one from the server and hands them to netTextFromElements.
 */
#include "datalogger/Codes.h"

#include "device/DeviceObjectServer.h"
#include "device/Protocol.h"

#include <QStringList>

namespace hx {
namespace Codes {

QString sampleModeText(const QString &code)
{
    // Codes 0 and 1 both show as Standard, but sampleModeCode maps Standard back to 0, so a mode
    // read as 1 is stored again as 0.
    if (code == QLatin1String("0") || code == QLatin1String("1"))
        return Standard;
    if (code == QLatin1String("2"))
        return OptimiseCalculated;
    if (code == QLatin1String("3"))
        return OptimiseMeasured;
    return code;
}

QString functionText(const QString &code, bool enabled)
{
    if (!enabled)
        return Disabled;
    static const QString names[] = {Inside, Outside, Over, Under};
    bool ok = false;
    const int c = code.toInt(&ok);
    // The round-trip comparison refuses a text that parses but is not written plainly, such as
    // "01", which is returned unchanged.
    if (ok && c >= 0 && c <= 3 && code == QString::number(c))
        return names[c];
    return code;
}

QString heartbeatText(const QString &code)
{
    if (code == QLatin1String("0"))
        return Disabled;
    if (code == QLatin1String("1"))
        return Enabled;
    return code;
}

bool sampleModeCode(const QString &text, int *code)
{
    if (text == Standard)
        *code = 0;
    else if (text == OptimiseCalculated)
        *code = 2;
    else if (text == OptimiseMeasured)
        *code = 3;
    else
        return false;
    return true;
}

bool functionCode(const QString &text, bool *enabled, int *code)
{
    static const QString names[] = {Inside, Outside, Over, Under};
    if (text == Disabled) {
        *enabled = false;
        *code = 0;
        return true;
    }
    for (int i = 0; i < 4; ++i)
        if (text == names[i]) {
            *enabled = true;
            *code = i;
            return true;
        }
    return false;
}

bool heartbeatEnabled(const QString &text, bool *enabled)
{
    if (text == Enabled)
        *enabled = true;
    else if (text == Disabled)
        *enabled = false;
    else
        return false;
    return true;
}

} // namespace Codes

QString netTextFromElements(const QStringList &elements)
{
    if (elements.isEmpty() || elements[0] == QLatin1String("0"))
        return QStringLiteral("0");
    QString net;
    QString pending = elements[0];
    // Each non-zero element is held back one step and added only when another non-zero element
    // follows, so the last one before "0", the node number, is dropped. For example,
    // ["3","7","12","0"] builds "3 7 " and gives "3 7", while ["5","0"] leaves net empty.
    for (int k = 1; k < elements.size() && k < 10; ++k) {
        if (elements[k] == QLatin1String("0"))
            break;
        net += pending + QLatin1Char(' ');
        pending = elements[k];
    }
    net.chop(1);
    return net;
}

QString readNetText(DeviceObjectServer &server, ChannelMember reference)
{
    const QString prefix = pathInStructure(reference) + memberPath(ReferenceMember::NodeAddr) + u'[';
    server.setSubPhysId(prefix + QStringLiteral("1]"));
    const QString first = server.inValueText();
    if (first == QLatin1String("0"))
        return QStringLiteral("0");
    QStringList elements {first};
    // Element 1 was read above. The loop reads the rest and stops after appending the first "0",
    // which netTextFromElements treats as the end.
    for (int k = 2; k <= kNodeAddressElements; ++k) {
        server.setSubPhysId(prefix + QString::number(k) + QLatin1Char(']'));
        const QString e = server.inValueText();
        elements.append(e);
        if (e == QLatin1String("0"))
            break;
    }
    return netTextFromElements(elements);
}

} // namespace hx
