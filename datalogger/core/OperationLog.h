#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>

namespace hx {

// One recorded operation: when it ended, on which datalogger, what it was
// and how it ended; for a store the outcome of each channel.
struct OperationLogEntry {
    QDateTime time;
    QString datalogger;
    QString operation;
    QString outcome;
    QJsonArray channels; // empty when the operation has none

    QString timeText() const; // ISO 8601 with the offset from UTC
    bool operator==(const OperationLogEntry &) const = default;
};

// Plain words for how an operation ended.
namespace LogOutcome {
inline const QString Complete = QStringLiteral("complete");
inline const QString NotComplete = QStringLiteral("not complete");
inline const QString Cancelled = QStringLiteral("cancelled");
inline const QString Declined = QStringLiteral("declined");
inline const QString NotValid = QStringLiteral("not valid");
inline const QString NothingLoaded = QStringLiteral("nothing loaded");
inline const QString NotADatalogger = QStringLiteral("not a datalogger");
inline const QString Reset = QStringLiteral("reset");
inline const QString Failed = QStringLiteral("failed");
inline const QString NotReached = QStringLiteral("not reached");
} // namespace LogOutcome

// What was done to which datalogger, kept as JSON lines: one object per line,
// {"time", "datalogger", "operation", "outcome"[, "channels"]}.
//
// Each entry is written as one complete line with one append and flushed, so
// a crash leaves at most a torn last line; readers skip any line that is not
// a whole entry, and the next append starts on a line of its own. The file
// is kept bounded: once it would grow past maxBytes it becomes "<path>.1"
// (replacing the older one) and a new file starts.
//
// A failing write (full disk, folder not writable) never stops the operation
// that is being recorded: append() returns false, and the failure handler is
// told once, until a write succeeds again.
class OperationLog {
public:
    static constexpr qint64 kDefaultMaxBytes = 1024 * 1024;

    explicit OperationLog(QString path, qint64 maxBytes = kDefaultMaxBytes);

    QString path() const { return m_path; }
    QString previousPath() const { return m_path + QStringLiteral(".1"); }

    // The clock of the entries (the local time with its offset by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Told the reason of the first failing write of a run of failures.
    void setFailureHandler(std::function<void(const QString &reason)> handler) { m_onFailure = std::move(handler); }

    bool append(const QString &datalogger, const QString &operation, const QString &outcome,
                const QJsonArray &channels = {});
    bool append(const OperationLogEntry &entry);

    // Every whole entry of the file and the one before it, oldest first. A
    // file this log wrote is never longer than its bound; of a longer one
    // (copied in, or kept by an older program) only the newest entries in a
    // few times the bound are read.
    QList<OperationLogEntry> entries() const;

    // One entry as its line (without the line end), and back; fromLine()
    // returns false for a line that is not a whole entry.
    static QByteArray toLine(const OperationLogEntry &entry);
    static bool fromLine(const QByteArray &line, OperationLogEntry *entry);
    // The entries of one file, oldest first, torn or foreign lines skipped.
    // A file longer than maxBytes is read from its last maxBytes only (its
    // newest entries); 0: the whole file.
    static QList<OperationLogEntry> readFile(const QString &path, qint64 maxBytes = 0);

    // Export: JSON lines, or CSV with a title row (time, datalogger,
    // operation, outcome, channels as compact JSON).
    static QByteArray toJsonLines(const QList<OperationLogEntry> &entries);
    static QByteArray toCsv(const QList<OperationLogEntry> &entries);

private:
    bool write(const QByteArray &line, QString *reason);

    QString m_path;
    qint64 m_maxBytes;
    std::function<QDateTime()> m_clock;
    std::function<void(const QString &)> m_onFailure;
    bool m_failing = false;
};

} // namespace hx
