/*
 * Appends operation records to a size-bounded file, one compact JSON object per line, and reads
 * them back for display and export. append() stamps an entry with the clock that can be swapped,
 * toLine() turns it into a line, and write() appends that line in one unbuffered write. When the
 * line would push the file past m_maxBytes, write() first moves the file to previousPath().
 * m_failing is the one piece of state shared between calls: it makes the failure handler fire only
 * at the start of a run of failures. entries(), toJsonLines() and toCsv() work on whole entry
 * lists.
 */
#include "datalogger/core/OperationLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace hx {

namespace {

const QString kTime = QStringLiteral("time");
const QString kDatalogger = QStringLiteral("datalogger");
const QString kOperation = QStringLiteral("operation");
const QString kOutcome = QStringLiteral("outcome");
const QString kChannels = QStringLiteral("channels");

// Pins the time to its current UTC offset instead of the local time spec, so timeText() prints an
// explicit offset such as +02:00.
QDateTime localNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

// Quotes a field only when it holds a comma, quote, line end or semicolon, and doubles the quotes
// inside it: ab"c becomes "ab""c" with outer quotes. Plain text passes unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char(';')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString OperationLogEntry::timeText() const
{
    // Qt::ISODate writes "Z" for UTC; an explicit offset stays readable as one.
    const QDateTime t = time.toOffsetFromUtc(time.offsetFromUtc());
    QString text = t.toString(Qt::ISODate);
    if (text.endsWith(QLatin1Char('Z'))) {
        text.chop(1);
        text += QStringLiteral("+00:00");
    }
    return text;
}

OperationLog::OperationLog(QString path, qint64 maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_clock(localNow)
{}

bool OperationLog::append(const QString &datalogger, const QString &operation, const QString &outcome,
                          const QJsonArray &channels)
{
    // Only this overload reads m_clock; the entry overload keeps the time the caller set.
    return append(OperationLogEntry {m_clock(), datalogger, operation, outcome, channels});
}

bool OperationLog::append(const OperationLogEntry &entry)
{
    QString reason;
    const bool ok = write(toLine(entry) + '\n', &reason);
    // After a failure m_failing stays set, so a full disk is reported once rather than on every
    // entry. A success clears it, so a later outage is reported again.
    if (ok) {
        m_failing = false;
    } else if (!m_failing) {
        m_failing = true;
        if (m_onFailure)
            m_onFailure(reason);
    }
    return ok;
}

bool OperationLog::write(const QByteArray &line, QString *reason)
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        *reason = QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(info.absolutePath());
        return false;
    }

    QByteArray bytes = line;
    qint64 size = 0;
    {
        QFile existing(m_path);
        if (existing.exists()) {
            size = existing.size();
            // Only a non-empty file is rotated, so a line longer than m_maxBytes still goes into
            // an empty file. Example: with a bound of 100, a 90-byte file and a 20-byte line
            // rotate, size becomes 0 and the line starts the new file.
            if (size > 0 && size + bytes.size() > m_maxBytes) {
                // Keep the file bounded: it becomes the previous one.
                QFile::remove(previousPath());
                if (!existing.rename(previousPath())) {
                    *reason = existing.errorString();
                    return false;
                }
                size = 0;
            } else if (size > 0 && existing.open(QIODevice::ReadOnly)) {
                // A torn last line (a crash while writing) must not swallow
                // this entry: start it on a line of its own.
                existing.seek(size - 1);
                char last = '\n';
                if (existing.getChar(&last) && last != '\n')
                    bytes.prepend('\n');
            }
        }
    }

    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    // One write of the whole line.
    const qint64 written = file.write(bytes);
    const bool flushed = file.flush();
    // size is the length before this write (0 after a rotation), so the resize below cuts the file
    // back to where it ended before this write.
    if (written != bytes.size() || !flushed) {
        *reason = file.errorString();
        // A short write left a torn line: take it back where possible.
        if (written > 0)
            file.resize(size);
        return false;
    }
    return true;
}

QByteArray OperationLog::toLine(const OperationLogEntry &entry)
{
    QJsonObject o;
    o.insert(kTime, entry.timeText());
    o.insert(kDatalogger, entry.datalogger);
    o.insert(kOperation, entry.operation);
    o.insert(kOutcome, entry.outcome);
    // A missing channels key reads back as an empty array in fromLine(), so leaving it out keeps
    // the round trip equal.
    if (!entry.channels.isEmpty())
        o.insert(kChannels, entry.channels);
    // Compact JSON escapes line ends inside texts: one entry, one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool OperationLog::fromLine(const QByteArray &line, OperationLogEntry *entry)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // A line of another shape, such as a torn one, is rejected here rather than half read.
    for (const QString &key : {kTime, kDatalogger, kOperation, kOutcome})
        if (!o.value(key).isString())
            return false;
    const QDateTime time = QDateTime::fromString(o.value(kTime).toString(), Qt::ISODate);
    if (!time.isValid())
        return false;
    entry->time = time;
    entry->datalogger = o.value(kDatalogger).toString();
    entry->operation = o.value(kOperation).toString();
    entry->outcome = o.value(kOutcome).toString();
    entry->channels = o.value(kChannels).toArray();
    return true;
}

QList<OperationLogEntry> OperationLog::readFile(const QString &path, qint64 maxBytes)
{
    QList<OperationLogEntry> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QByteArray all;
    if (maxBytes > 0 && file.size() > maxBytes && file.seek(file.size() - maxBytes)) {
        all = file.read(maxBytes);
        // The first line is cut: it starts after the first line end.
        const qsizetype end = all.indexOf('\n');
        // A window with no line end in it yields no entries.
        all = end < 0 ? QByteArray() : all.mid(end + 1);
    } else {
        all = file.readAll();
    }
    // The split leaves an empty piece after the final line end; the trimmed check skips it along
    // with any blank lines.
    for (const QByteArray &line : all.split('\n')) {
        OperationLogEntry e;
        if (!line.trimmed().isEmpty() && fromLine(line, &e))
            out.append(e);
    }
    return out;
}

QList<OperationLogEntry> OperationLog::entries() const
{
    // With the default bound of 1 MiB, each file is read from its last 4 MiB only.
    const qint64 readBytes = 4 * m_maxBytes;
    return readFile(previousPath(), readBytes) + readFile(m_path, readBytes);
}

QByteArray OperationLog::toJsonLines(const QList<OperationLogEntry> &entries)
{
    QByteArray out;
    for (const OperationLogEntry &e : entries)
        out += toLine(e) + '\n';
    return out;
}

QByteArray OperationLog::toCsv(const QList<OperationLogEntry> &entries)
{
    QString out = QStringLiteral("Time,Datalogger,Operation,Outcome,Channels\r\n");
    for (const OperationLogEntry &e : entries) {
        // Channels go in as one compact JSON field; its commas and quotes make csvField() quote
        // it.
        const QString channels = e.channels.isEmpty()
            ? QString()
            : QString::fromUtf8(QJsonDocument(e.channels).toJson(QJsonDocument::Compact));
        out += QStringList {csvField(e.timeText()), csvField(e.datalogger), csvField(e.operation), csvField(e.outcome),
                            csvField(channels)}
                   .join(QLatin1Char(','))
            + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace hx
