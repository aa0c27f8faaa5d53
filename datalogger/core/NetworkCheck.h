#pragma once

#include "datalogger/core/Validation.h"

#include <QHash>
#include <QList>
#include <QString>

namespace hx {

class ConfigDocument;
class NetworkDescription;

// The variables of a network description by their PhysId (any letter
// case), each with the route to its net as the description gives it.
class NetworkVariables {
public:
    NetworkVariables() = default;
    explicit NetworkVariables(const NetworkDescription &network);

    bool isEmpty() const { return m_routes.isEmpty(); }
    bool contains(const QString &physId) const { return m_routes.contains(physId.toCaseFolded()); }
    // The route to the variable's net ("0", "12 40"); empty when the variable
    // is unknown or the description gives no route for its net.
    QString routeOf(const QString &physId) const { return m_routes.value(physId.toCaseFolded()); }

private:
    QHash<QString, QString> m_routes; // case-folded PhysId -> route of its net
};

inline const QString kNoSuchVariableText = QStringLiteral("PhysID is not a variable on the network! - ");
inline const QString kNetNotRouteText = QStringLiteral("Net is not the route to the variable's net! - ");

// The channel table and the filters' condition variables against a
// network: a PhysId that names no variable there (kNoSuchVariableText + the
// PhysId, at the PhysId's cell), and a valid Net that differs from the route
// to the variable's net (kNetNotRouteText + the route, at the Net's cell).
// Nets compare by their node numbers ("1  2" is "1 2"). Empty cells and
// invalid net texts are left to the table checks. Nothing when the network
// has no variables.
QList<ValidationIssue> networkProblems(const ConfigDocument &doc, const NetworkVariables &variables);

} // namespace hx
