// Documents for the memory status tests, written compactly.

#pragma once

#include "document/ConfigDocument.h"

#include <QStringList>

namespace hx::test {

// Channel rows "status|filter|physId"; filter rows "name|sample time".
inline void fillMemoryDocument(ConfigDocument &doc, const QStringList &channels, const QStringList &filters)
{
    doc.channels().setRowCountGrid(1);
    for (const QString &c : channels) {
        const QStringList p = c.split(QLatin1Char('|'));
        doc.channels().appendRow({p[0], p[2], QStringLiteral("0"), p[1]});
    }
    doc.filters().setRowCountGrid(1);
    for (const QString &f : filters) {
        QStringList row = ConfigDocument::defaultFilterRow();
        const QStringList p = f.split(QLatin1Char('|'));
        row[FiCol::Name] = p[0];
        row[FiCol::SampleTime] = p[1];
        doc.filters().appendRow(row);
    }
}

} // namespace hx::test
