#include "device/sim/SimFaults.h"

#include "device/Protocol.h"

namespace hx::sim {

void Faults::failPath(const QString &wildcard, const QString &errorString, const QString &member)
{
    m_pathFaults.append({QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                                            QRegularExpression::CaseInsensitiveOption),
                         errorString, member});
}

QString Faults::injected(const QString &member, const QString &path) const
{
    const auto at = m_failAt.constFind(m_failableCalls);
    if (at != m_failAt.constEnd())
        return at.value();
    for (const PathFault &f : m_pathFaults) {
        if (f.member.isEmpty() ? (member == ServerMember::PhysId || member == ServerMember::SubPhysId)
                               : member.compare(f.member, Qt::CaseInsensitive) != 0)
            continue;
        if (f.wildcard.match(path).hasMatch())
            return f.errorString;
    }
    return QString();
}

void Faults::clear()
{
    m_failAt.clear();
    m_pathFaults.clear();
    neverSetErrorHistory = false;
    neverReady = false;
    dataReadyDelay = 0;
}

} // namespace hx::sim
