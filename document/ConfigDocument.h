#pragma once

#include "document/TextTable.h"

#include <QObject>
#include <QStringList>

namespace hx {

// Column indexes of the channel table (StringGrid1).
namespace ChCol {
enum : int { Status = 0, PhysId, Net, Filter, Comments, Timer, Value, SampleStatus, IdNo, ChannelNo, Count };
}

// Column indexes of the filter table (StringGrid3).
namespace FiCol {
enum : int {
    Used = 0,
    Name,
    SampleTime,
    SampleMode,
    Tolerance,
    Heartbeat,
    HbSecs,
    Threshold,
    ThMin,
    ThMax,
    Condition,
    ConMin,
    ConMax,
    ConPhysId,
    ConNet,
    Count
};
}

// Texts of the configuration document that other parts compare against.
namespace DocText {
inline const QString Untitled = QStringLiteral("Untitled");
inline const QString NoDatalogger = QStringLiteral("NONE");
inline const QString Active = QStringLiteral("Active");
inline const QString InActive = QStringLiteral("InActive");
inline const QString MainCaption = QStringLiteral("Harvex Configuration Program");
inline const QString AppTitle = QStringLiteral("HarvexConfig 1.0");
} // namespace DocText

// The configuration document: channel table, filter table, comments,
// last-edited date, saved flag, current file name, selected datalogger and
// its channel capacity, and the hidden existing-configuration table that a
// store works in.
class ConfigDocument : public QObject {
    Q_OBJECT
public:
    explicit ConfigDocument(QObject *parent = nullptr);

    static QStringList channelTitles();
    static QList<int> channelWidths();
    static QStringList filterTitles();
    static QList<int> filterWidthsStartup();
    static QList<int> filterWidthsNew();
    static QStringList defaultFilterRow();

    TextTable &channels() { return m_channels; } // StringGrid1
    const TextTable &channels() const { return m_channels; }
    TextTable &filters() { return m_filters; } // StringGrid3
    const TextTable &filters() const { return m_filters; }

    // StringGrid4: the existing-configuration table of a store run.
    TextTable &existing() { return m_existing; }
    const TextTable &existing() const { return m_existing; }

    QStringList comments() const { return m_comments; }
    void setComments(const QStringList &lines);
    QString lastEdited() const { return m_lastEdited; }
    void setLastEdited(const QString &date);

    // Document state ---------------------------------------------------------
    const QString channelEndMarker = QStringLiteral("EndOfChannelOverview");
    const QString filterEndMarker = QStringLiteral("EndOfFilters");
    const QString commentEndMarker = QStringLiteral("EndOfComments");
    const QString separator = QStringLiteral("----------");

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    bool saved() const { return m_saved; }
    void setSaved(bool saved);
    void markChanged() { setSaved(false); }
    QString datalogger() const { return m_datalogger; }
    void setDatalogger(const QString &physId);
    int capacity() const { return m_capacity; }
    void setCapacity(int n) { m_capacity = n; }

    // "Harvex Configuration Program - <datalogger> - "<file name>"", built
    // from the current state.
    QString titleText() const;
    // The window title as last set. It changes only when rebuildTitle() runs
    // (New, Open, Save As, choosing a datalogger), so that, for one, a failed
    // Open keeps the opened path in the title while the file name is reset.
    QString title() const { return m_title; }
    void rebuildTitle();

    // Row limit of the channel table for rows the user adds.
    int maxChannelRowCount() const { return m_capacity > 0 ? m_capacity + 1 : 100; }

    // The document as the program starts with it.
    void resetToStartup();
    // File > New, after the save question allowed it: file name, title,
    // channel table, filter table, in this order. Comments, date, datalogger,
    // capacity and saved flag are left as they are.
    void newConfiguration();

    // File name without its directories (the text after the last separator).
    static QString baseName(const QString &path);

signals:
    void titleChanged(const QString &title);
    void savedChanged(bool saved);
    void commentsChanged();

private:
    TextTable m_channels;
    TextTable m_filters;
    TextTable m_existing;
    QStringList m_comments;
    QString m_lastEdited;
    QString m_title;
    QString m_fileName = DocText::Untitled;
    bool m_saved = true;
    QString m_datalogger = DocText::NoDatalogger;
    int m_capacity = 0;
};

} // namespace hx
