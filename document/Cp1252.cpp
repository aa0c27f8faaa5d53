/*
 * Converts between the 8-bit code page and UTF-16. Bytes below 0x80 and from 0xA0 up stand for the
 * code point of the same value, and bytes 0x80 to 0x9F go through a 32-entry table. Decoding is
 * one pass over the bytes. Encoding and checking both rely on byteFor, which searches that table
 * for any character outside the direct ranges.
 */
#include "document/Cp1252.h"

namespace hx::cp1252 {

// Code points of the bytes 0x80 to 0x9F; the undefined five keep their value.
static const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decode(const char *bytes, qsizetype n)
{
    if (n == 0)
        return QString();
    // One QChar per byte, so the text has exactly n characters; every slot is written below, so
    // nothing needs to be filled first.
    QString out(n, Qt::Uninitialized);
    QChar *d = out.data();
    const uchar *s = reinterpret_cast<const uchar *>(bytes);
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = s[i];
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

static int byteFor(char16_t c)
{
    // A character from 0x80 to 0x9F passes only if the table lists it. For example, 0x0081 is
    // found at index 1 and gives byte 0x81.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

int byteOf(char16_t c)
{
    return c < 0x80 ? c : byteFor(c);
}

bool encode(const QString &text, QByteArray *out, int *badIndex)
{
    const qsizetype start = out->size();
    // One byte per UTF-16 unit. A surrogate half is neither in a direct range nor in the table, so
    // any character outside the BMP fails.
    out->resize(start + text.size());
    char *d = out->data() + start;
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i].unicode();
        const int b = c < 0x80 ? c : byteFor(c);
        if (b < 0) {
            // Cuts out back to its size before the call, so a failure leaves only what it already
            // held.
            out->resize(start);
            if (badIndex)
                *badIndex = int(i);
            return false;
        }
        d[i] = char(b);
    }
    return true;
}

bool canEncode(const QString &text, int *badIndex)
{
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80 && byteFor(c) < 0) {
            if (badIndex)
                *badIndex = int(i);
            return false;
        }
    }
    return true;
}

} // namespace hx::cp1252
