/*
 * Holds ProgID and factory pairs in a list searched linearly without regard to case; registering a
 * matching ProgID replaces its factory in place, and create runs the matching factory or throws.
 */
#include "device/AutomationObject.h"

#include "device/DeviceError.h"

namespace hx {

void AutomationRegistry::registerClass(const QString &progId, Factory factory)
{
    for (auto &entry : m_classes) {
        if (entry.first.compare(progId, Qt::CaseInsensitive) == 0) {
            // Only the factory is replaced: registering "orva.pro" after "ORVA.PRO" keeps
            // "ORVA.PRO" as the stored key.
            entry.second = std::move(factory);
            return;
        }
    }
    m_classes.append({progId, std::move(factory)});
}

bool AutomationRegistry::contains(const QString &progId) const
{
    for (const auto &entry : m_classes)
        if (entry.first.compare(progId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::unique_ptr<AutomationObject> AutomationRegistry::create(const QString &progId) const
{
    for (const auto &entry : m_classes)
        if (entry.first.compare(progId, Qt::CaseInsensitive) == 0)
            return entry.second();
    throw DeviceError(progId, QStringLiteral("Invalid class string"));
}

} // namespace hx
