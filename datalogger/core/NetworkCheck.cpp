/*
 * Checks the PhysIds and Nets in the channel table and in the filters' condition columns against a
 * network description. NetworkVariables flattens the description's object tree once into a map
 * from case-folded PhysId to the route of the enclosing net. networkProblems looks up each
 * non-empty PhysId in that map and compares the Net's node list with the route's.
 */
#include "datalogger/core/NetworkCheck.h"

#include "device/NetworkDescription.h"
#include "document/ConfigDocument.h"

namespace hx {

namespace {

void addVariables(const QList<NetworkDescription::ObjectInfo> &objects, const QString &route,
                  QHash<QString, QString> &out)
{
    using Kind = NetworkDescription::Kind;
    for (const auto &o : objects) {
        if (o.kind == Kind::Variable)
            out.insert(o.physId.toCaseFolded(), route);
        // A net passes its own route to its children, and every other object passes on the route
        // it was given. A variable therefore takes the route of the innermost net above it, or an
        // empty route at the top level. When a PhysId appears twice, the later insert overwrites
        // the earlier one.
        addVariables(o.children, o.kind == Kind::Net ? o.route : route, out);
    }
}

QStringList nodesOf(const QString &net)
{
    // "1  2" gives ["1", "2"], so extra spaces do not count as a difference.
    return net.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

NetworkVariables::NetworkVariables(const NetworkDescription &network)
{
    addVariables(network.objectTree(), QString(), m_routes);
}

QList<ValidationIssue> networkProblems(const ConfigDocument &doc, const NetworkVariables &variables)
{
    QList<ValidationIssue> out;
    if (variables.isEmpty())
        return out;
    auto check = [&](ValidationIssue::Where where, const TextTable &table, int physIdCol, int netCol) {
        // Starts at 1 to skip the title row.
        for (int row = 1; row < table.rowCountGrid(); ++row) {
            const QString &physId = table.cellRef(physIdCol, row);
            if (physId.isEmpty())
                continue;
            ValidationIssue p;
            p.where = where;
            p.row = row;
            if (!variables.contains(physId)) {
                p.col = physIdCol;
                p.message = kNoSuchVariableText + physId;
                out.append(p);
                continue;
            }
            const QString route = variables.routeOf(physId);
            const QString &net = table.cellRef(netCol, row);
            // A pair is skipped when the route or the Net is empty, or when isNetText rejects the
            // Net text, so only two valid node lists are compared.
            if (route.isEmpty() || net.isEmpty() || !isNetText(net) || nodesOf(net) == nodesOf(route))
                continue;
            p.col = netCol;
            p.message = kNetNotRouteText + route;
            out.append(p);
        }
    };
    check(ValidationIssue::Where::Channels, doc.channels(), ChCol::PhysId, ChCol::Net);
    check(ValidationIssue::Where::Filters, doc.filters(), FiCol::ConPhysId, FiCol::ConNet);
    return out;
}

} // namespace hx
