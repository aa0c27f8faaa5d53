#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hx {

class ConfigDocument;

// The ".configuration" text file: one value per line, CR LF line ends,
// Windows-1252 text; sections found by their end markers.
namespace ConfigFile {

inline const QString DateLabel = QStringLiteral("Date:");

// The lines of the file for the document, the date as the last line.
QStringList buildLines(const ConfigDocument &doc, const QString &dateText);

// Empty when the file format can hold every cell and comment line of the
// document; otherwise a text naming the first one it cannot hold (a line
// break, a text equal to the record separator, a section marker or the date
// label, or a character outside the code page).
QString checkWritable(const ConfigDocument &doc);

// The bytes of a file: every line ends with CR LF. Fails (returning false and
// a text in *error) on a character outside the code page.
bool encodeLines(const QStringList &lines, QByteArray *out, QString *error);

// Writes the document to path in one step: the previous file stays whole if
// anything fails. On success the document's last-edited date becomes dateText.
// The saved flag and the file name are the caller's.
bool save(ConfigDocument &doc, const QString &path, const QString &dateText, QString *error);

// Splits file text into lines; CR LF, CR and LF all end a line.
QStringList splitLines(const QString &text);

// Reads the file at path into the document (tables, comments, date). On a
// failure the steps already done stay done; *error says what failed.
bool load(ConfigDocument &doc, const QString &path, QString *error);
bool parse(ConfigDocument &doc, const QByteArray &bytes, QString *error);
bool parseLines(ConfigDocument &doc, const QStringList &lines, QString *error);

} // namespace ConfigFile
} // namespace hx
