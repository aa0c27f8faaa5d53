/*
 * Writes and reads comma-separated text, and checks that bytes are UTF-8 while finding the line of
 * the first bad sequence. field quotes a value where needed; write joins values with commas, ends
 * each record with CR LF, and puts a UTF-8 byte order mark first. parse splits the text into
 * records of fields and notes the line on which each record starts. It stops at the first bad
 * quoting and reports that line.
 */
#include "document/Csv.h"

#include <QStringDecoder>

namespace hx::Csv {

QString field(const QString &text, QChar delimiter)
{
    bool quote = false;
    for (const QChar c : text) {
        // A quote is doubled inside quotes, so say "hi" becomes "say ""hi""" with its quotes.
        if (c == delimiter || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QByteArray write(const QList<QStringList> &records)
{
    QString text;
    for (const QStringList &record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += field(record[i]);
        }
        text += QLatin1String("\r\n");
    }
    // decodeUtf8 drops this same mark, so written bytes read back without it.
    return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
}

Parsed parse(const QString &text, QChar delimiter)
{
    Parsed out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    const QChar quote = QLatin1Char('"');
    const QChar cr = QLatin1Char('\r');
    const QChar lf = QLatin1Char('\n');
    // Past a line end at i (CR LF, CR or LF); counts the line.
    auto skipLineEnd = [&] {
        // CR LF counts as a single line end, so line goes up only once for it.
        if (text.at(i) == cr && i + 1 < n && text.at(i + 1) == lf)
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        // A blank line makes no record, though it still counts as a line.
        if (text.at(i) == cr || text.at(i) == lf) { // a line with nothing on it
            skipLineEnd();
            continue;
        }
        Record record;
        // This is the line where the record starts, even when a quoted field runs onto later
        // lines.
        record.line = line;
        for (;;) { // one field per pass
            QString value;
            if (i < n && text.at(i) == quote) {
                // Kept so that an unclosed quote is reported at the line where it opened, not at
                // the end of the text.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        out.error = QStringLiteral("a quoted field that starts here never ends");
                        out.errorLine = opened;
                        return out;
                    }
                    const QChar c = text.at(i);
                    if (c == quote) {
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            value += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == cr || c == lf) {
                        // The line break belongs to the field as it stands.
                        const qsizetype from = i;
                        skipLineEnd();
                        value += text.mid(from, i - from);
                        continue;
                    }
                    value += c;
                    ++i;
                }
                // After a closing quote only a delimiter, a line end or the end of the text may
                // come, so "a"b fails here.
                if (i < n && text.at(i) != delimiter && text.at(i) != cr && text.at(i) != lf) {
                    out.error = QStringLiteral("text follows the closing quote of a field");
                    out.errorLine = line;
                    return out;
                }
            } else {
                const qsizetype from = i;
                while (i < n && text.at(i) != delimiter && text.at(i) != cr && text.at(i) != lf)
                    ++i;
                value = text.mid(from, i - from);
            }
            record.fields.append(value);
            // A trailing delimiter adds an empty last field: a, gives the fields a and an empty
            // one.
            if (i < n && text.at(i) == delimiter) {
                ++i;
                continue;
            }
            break;
        }
        out.records.append(record);
        if (i < n)
            skipLineEnd();
    }
    return out;
}

bool decodeUtf8(const QByteArray &bytes, QString *text, int *badLine)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // The whole view is decoded in one call; hasError reports any invalid sequence anywhere in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(view);
    if (!decoder.hasError()) {
        *text = std::move(decoded);
        return true;
    }
    // Find the first byte sequence that is not UTF-8 and count its line.
    int line = 1;
    qsizetype i = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(view.data());
    const qsizetype n = view.size();
    while (i < n) {
        const unsigned char b = p[i];
        // The lead byte sets the length. A stray continuation byte or a byte from 0xF8 up gives 0
        // and stops the scan. The leads 0xC0 and 0xC1 are rejected as overlong.
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= n && !(len == 2 && b < 0xC2);
        for (int k = 1; ok && k < len; ++k)
            ok = (p[i + k] & 0xC0) == 0x80;
        if (ok && len == 3) {
            const unsigned cp = (b & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            ok = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok && len == 4) {
            // The high bits are enough to check the range. F4 90 gives 0x110000, past 0x10FFFF,
            // and F0 80 gives 0, which is overlong.
            const unsigned cp = (b & 0x07u) << 18 | (p[i + 1] & 0x3Fu) << 12 | (p[i + 2] & 0x3Fu) << 6;
            ok = cp >= 0x10000 && cp <= 0x10FFFF;
        }
        if (!ok)
            break;
        // Lines are counted the same way parse counts them, with CR LF taken once.
        if (b == '\n' || (b == '\r' && !(i + 1 < n && p[i + 1] == '\n')))
            ++line;
        i += len;
    }
    *badLine = line;
    return false;
}

} // namespace hx::Csv
