#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace hx::Csv {

// Comma-separated values as RFC 4180 has them: records end with CR LF, a
// field that holds the delimiter, a quote, CR or LF is enclosed in quotes
// and its quotes are doubled. Files are UTF-8 and start with a byte order
// mark, so that spreadsheet programs take them for UTF-8.

// The text of one field, quoted where it must be.
QString field(const QString &text, QChar delimiter = QLatin1Char(','));

// The bytes of a file holding the records in order.
QByteArray write(const QList<QStringList> &records);

struct Record {
    QStringList fields;
    int line = 0; // line of the file where the record starts, from 1
};

struct Parsed {
    QList<Record> records;
    // Empty when the text is well formed; otherwise what is wrong and where.
    QString error;
    int errorLine = 0;
};

// Reads text (already decoded) into records. Lines that hold nothing at all
// are skipped. A quote inside an unquoted field is taken as it stands;
// text after a closing quote and a quoted field that never ends are errors.
// Line ends may be CR LF, LF or CR.
Parsed parse(const QString &text, QChar delimiter = QLatin1Char(','));

// Decodes file bytes as UTF-8, dropping a leading byte order mark. Fails
// (false, with the line of the first invalid byte in *badLine) on bytes that
// are not UTF-8.
bool decodeUtf8(const QByteArray &bytes, QString *text, int *badLine);

} // namespace hx::Csv
