#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class QFileDevice;

namespace hx {

class ConfigDocument;

// The ".configuration" text file: one value per line, CR LF line ends,
// Windows-1252 text; sections found by their end markers.
namespace ConfigFile {

inline const QString DateLabel = QStringLiteral("Date:");

// The largest file Open reads; a real configuration is a few hundred
// kilobytes at most.
inline constexpr qint64 MaxFileBytes = qint64(512) * 1024 * 1024;
inline const QString MaxFileText = QStringLiteral("512 MB");

// The lines of the file for the document, the date as the last line.
QStringList buildLines(const ConfigDocument &doc, const QString &dateText);

// The date line of a file saved on date: the date in the user's short date
// format, or, where that format holds characters the code page cannot store,
// the day, month and year in digits, in the format's order.
QString dateText(const QDate &date, const QString &shortDateFormat);

// Empty when the file written for the document reads back as the same
// document; otherwise a text naming the first cell or comment line that
// would not (a line break, a character outside the code page, a text the
// reader would take for the record separator, a section marker or the date
// label), or the table that has no row.
// dateText is the date line the file would end with.
QString checkWritable(const ConfigDocument &doc, const QString &dateText = QString());

// Empty when text can be a cell of a configuration file and read back as it
// was; otherwise why not ("it contains a line break", "its character U+0100
// cannot be stored in a configuration file", "it is the record separator
// ...", "it reads as the file marker ...").
QString cellProblem(const ConfigDocument &doc, const QString &text);

// The bytes of a file: every line ends with CR LF. Fails (returning false and
// a text in *error) on a character outside the code page.
bool encodeLines(const QStringList &lines, QByteArray *out, QString *error);

// Writes all of bytes to an open file; on a failure *why is the system's
// reason ("No space left on device").
bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *why);

// Empty when path is a regular file (or a link to one) or does not exist;
// otherwise what it is instead ("a folder", "a FIFO (named pipe)", ...).
QString otherKindOfFile(const QString &path);

// Writes the document to path in one step: the previous file stays whole if
// anything fails. On success the document's last-edited date becomes dateText.
// The saved flag and the file name are the caller's.
bool save(ConfigDocument &doc, const QString &path, const QString &dateText, QString *error);

// Reads the file at path into the document (tables, comments, date). On a
// failure the steps already done stay done; *error says what failed. A file
// that was read but lacks its comment end or its date line succeeds with a
// text in *incomplete that says what was not read.
bool load(ConfigDocument &doc, const QString &path, QString *error, QString *incomplete = nullptr);
bool parse(ConfigDocument &doc, const QByteArray &bytes, QString *error, QString *incomplete = nullptr);

} // namespace ConfigFile
} // namespace hx
