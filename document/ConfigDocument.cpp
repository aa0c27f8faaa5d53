/*
 * Holds the configuration being edited: a channel table and a filter table, each with a title row
 * 0 above its data rows. It also holds the comments, the last-edited date, the capacity, the
 * selected datalogger and the file name. The static lists supply the column titles, the column
 * widths and the default filter row, and resetToStartup and newConfiguration refill the tables
 * from them. Signals report changes to the comments, title and saved state. Only rebuildTitle
 * recomputes the title, so a change of file name or datalogger shows only after a call to it.
 */
#include "document/ConfigDocument.h"

namespace hx {

QStringList ConfigDocument::channelTitles()
{
    return {QStringLiteral("Status"),     QStringLiteral("Selected physID"), QStringLiteral("Net"),
            QStringLiteral("Filter"),     QStringLiteral("Comments"),        QStringLiteral("Timer"),
            QStringLiteral("Value"),      QStringLiteral("Sample status"),   QStringLiteral("Id No."),
            QStringLiteral("Channel No.")};
}

QList<int> ConfigDocument::channelWidths()
{
    // One width per channel title, in the same order, ten in all.
    return {60, 340, 50, 120, 120, 60, 60, 180, 60, 60};
}

QStringList ConfigDocument::filterTitles()
{
    return {QStringLiteral("Used"),
            QStringLiteral("Filter name"),
            QStringLiteral("Sample Time"),
            QStringLiteral("Sample Mode"),
            QStringLiteral("Deviation Tolerance"),
            QStringLiteral("Value Heartbeat function"),
            QStringLiteral("HB Secs"),
            QStringLiteral("Value threshold function"),
            QStringLiteral("TH min"),
            QStringLiteral("TH max"),
            QStringLiteral("Condition function"),
            QStringLiteral("Con min"),
            QStringLiteral("Con max"),
            QStringLiteral("Con physID"),
            QStringLiteral("Con net")};
}

QList<int> ConfigDocument::filterWidthsStartup()
{
    return {45, 75, 75, 85, 110, 125, 50, 125, 50, 50, 100, 50, 50, 65, 50};
}

QList<int> ConfigDocument::filterWidthsNew()
{
    // Widths used by newConfiguration; resetToStartup uses the startup widths above.
    return {45, 85, 45, 100, 90, 100, 50, 100, 50, 50, 100, 50, 50, 65, 50};
}

QStringList ConfigDocument::defaultFilterRow()
{
    // One value per filter column, in title order; the Used column is left empty.
    return {QString(),
            QStringLiteral("Default filter"),
            QStringLiteral("5"),
            QStringLiteral("Standard"),
            QStringLiteral("5"),
            QStringLiteral("Disabled"),
            QStringLiteral("60"),
            QStringLiteral("Disabled"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("Disabled"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QString(),
            QStringLiteral("0")};
}

ConfigDocument::ConfigDocument(QObject *parent)
    : QObject(parent), m_channels(ChCol::Count, 2), m_filters(FiCol::Count, 2), m_existing(16, 100)
{
    // These columns are read-only in the table.
    m_channels.setReadOnlyColumns({ChCol::Timer, ChCol::Value, ChCol::SampleStatus, ChCol::IdNo, ChCol::ChannelNo});
    m_filters.setReadOnlyColumns({FiCol::Used});
    resetToStartup();
}

void ConfigDocument::resetToStartup()
{
    // The channel table gets its titles and one empty data row; the filter table gets its titles
    // and the default filter.
    m_channels.replaceAll({channelTitles(), QStringList()});
    m_channels.setColWidths(channelWidths());
    m_filters.replaceAll({filterTitles(), defaultFilterRow()});
    m_filters.setColWidths(filterWidthsStartup());
    m_channels.setCurrent(0, 1);
    m_filters.setCurrent(0, 1);

    setComments({});
    m_lastEdited.clear();
    m_capacity = 0;
    m_datalogger = DocText::NoDatalogger;
    m_fileName = DocText::Untitled;
    // Marked saved, so the startup state counts as unchanged.
    setSaved(true);
    rebuildTitle();
}

void ConfigDocument::newConfiguration()
{
    // 1. File name and title.
    setFileName(DocText::Untitled);
    rebuildTitle();
    // 2. Channel table: every data row emptied, cut to one empty data row.
    for (int r = 1; r < m_channels.rowCountGrid(); ++r)
        m_channels.clearRow(r);
    // Two rows: the title row and one data row.
    m_channels.setRowCountGrid(2);
    m_channels.setColWidths(channelWidths());
    // 3. Filter table: emptied, cut to one row, new widths, the default row.
    for (int r = 1; r < m_filters.rowCountGrid(); ++r)
        m_filters.clearRow(r);
    m_filters.setRowCountGrid(2);
    m_filters.setColWidths(filterWidthsNew());
    // Unlike resetToStartup, this leaves the comments, datalogger, capacity and saved flag as they
    // are.
    m_filters.setRowCells(1, defaultFilterRow());
}

void ConfigDocument::setComments(const QStringList &lines)
{
    m_comments = lines;
    emit commentsChanged();
}

void ConfigDocument::setLastEdited(const QString &date)
{
    m_lastEdited = date;
}

void ConfigDocument::setFileName(const QString &name)
{
    m_fileName = name;
}

void ConfigDocument::rebuildTitle()
{
    m_title = titleText();
    emit titleChanged(m_title);
}

void ConfigDocument::setSaved(bool saved)
{
    // Emits only on a real change.
    if (m_saved == saved)
        return;
    m_saved = saved;
    emit savedChanged(saved);
}

void ConfigDocument::setDatalogger(const QString &physId)
{
    m_datalogger = physId;
}

QString ConfigDocument::titleText() const
{
    // The main caption, then " - ", the datalogger, " - " and the file name in double quotes.
    return DocText::MainCaption + QStringLiteral(" - ") + m_datalogger + QStringLiteral(" - \"") + m_fileName
        + QLatin1Char('"');
}

QString ConfigDocument::baseName(const QString &path)
{
    // Takes the last separator of either kind. With neither present, both searches give -1 and the
    // whole path is returned; C:\cfg/a.txt gives a.txt.
    const int i = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(i + 1);
}

} // namespace hx
