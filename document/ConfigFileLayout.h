#pragma once

// The lines of a configuration file and where the reader finds each part of it:
// shared by the reader and by the writer, which checks that a file it is about
// to write reads back as it was meant. Internal to the file format.

#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "document/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace hx::ConfigFile::detail {

inline const QString &normalisedStatus(const QString &s)
{
    return s == DocText::Active ? DocText::Active : DocText::InActive;
}

inline QString pastEnd(const QString &section, qsizetype line)
{
    return QStringLiteral("The configuration file ends too early: the %1 needs line %2, but the file has no such line.")
        .arg(section)
        .arg(line + 1);
}

inline QString tooLarge(qint64 bytes)
{
    const qint64 mb = (bytes + 1024 * 1024 - 1) / (1024 * 1024);
    return QStringLiteral("The file is %1 MB: a configuration file can be at most %2.").arg(mb).arg(MaxFileText);
}

inline QString noMemory()
{
    return QStringLiteral("There is not enough memory to read the file. Nothing more was read.");
}

// "U+2028": a character named by its code, so that an invisible or
// line-breaking character is not printed into a message.
inline QString codeOf(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

inline char32_t codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// Whole-line comparison with an ASCII marker that ignores the letter case of
// A to Z only, as the reader compares.
template <typename Ch> inline bool sameIgnoringAsciiCase(const Ch *s, qsizetype len, const QString &marker)
{
    if (len != marker.size())
        return false;
    for (qsizetype k = 0; k < len; ++k) {
        const char16_t a = char16_t(std::make_unsigned_t<Ch>(s[k]));
        const char16_t b = marker.at(k).unicode();
        const char16_t la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
        const char16_t lb = (b >= 'A' && b <= 'Z') ? b + 32 : b;
        if (la != lb)
            return false;
    }
    return true;
}

inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// The lines of a file as byte ranges: CR LF, CR and LF all end a line, and
// no byte of the code page other than CR and LF is one of them. Found in one
// pass over the bytes, which also notes the lines the layout is made of: the
// first line of each marker and every separator line.
class Lines
{
public:
    // The markers, in this order, compared ignoring the letter case of A to Z.
    enum Marker { ChannelEnd, FilterEnd, CommentEnd, DateLabelLine, MarkerCount };

    // The lines of bytes that are all in memory.
    Lines(QByteArray b, const ConfigDocument &doc);
    // Lines to be found while the bytes arrive: scan() after each piece,
    // finish() after the last.
    explicit Lines(const ConfigDocument &doc);
    Lines(const Lines &) = delete;
    Lines &operator=(const Lines &) = delete;

    // Finds the lines in bytes[0, available) not found before; a line that
    // may go on past them waits for the next call. Throws std::bad_alloc.
    void scan(const char *bytes, qsizetype available);
    // Every byte is there: the last line ends at the end of them.
    void finish(QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_entries - 1; }
    qsizetype lengthOf(qsizetype i) const
    {
        const qsizetype from = m_start[i];
        const qsizetype next = m_start[i + 1];
        const char *s = m_bytes.constData();
        qsizetype len = next - from;
        if (len > 0 && (s[next - 1] == '\n' || s[next - 1] == '\r')) {
            --len;
            if (len > 0 && s[next - 1] == '\n' && s[next - 2] == '\r')
                --len;
        }
        return len;
    }
    QByteArrayView at(qsizetype i) const { return QByteArrayView(m_bytes.constData() + m_start[i], lengthOf(i)); }
    QString text(qsizetype i) const { return decode(m_bytes.constData() + m_start[i], lengthOf(i)); }
    // The text of bytes of a line: the code page, or UTF-8 in a file that
    // starts with its byte order mark (which belongs to no line).
    QString decode(const char *s, qsizetype n) const
    {
        return m_utf8 ? QString::fromUtf8(s, n) : cp1252::decode(s, n);
    }
    // The first line of the marker; -1 where there is none.
    qsizetype first(Marker m) const { return m_first[m]; }
    // Every line equal to the separator, in order.
    const QVector<quint32> &separators() const { return m_separators; }

private:
    void scanBlocks(const char *s, qsizetype end, qsizetype present);
    void skipByteOrderMark(const char *s, qsizetype available);
    void look(const char *s, qsizetype from, qsizetype len);

    struct Free {
        void operator()(quint32 *p) const { std::free(p); }
    };

    QByteArray m_bytes;
    // Where each line starts, and one more entry where the next would; a
    // line ends before its terminator. 32-bit offsets keep the index small;
    // larger files are refused before.
    std::unique_ptr<quint32[], Free> m_start;
    qsizetype m_capacity = 0;
    qsizetype m_entries = 1; // m_start[0] is 0, where the first line starts
    qsizetype m_scanned = 0; // bytes whose line ends are known
    std::array<qsizetype, MarkerCount> m_first;
    QVector<quint32> m_separators;
    // What the scan looks out for.
    QByteArray m_separator;
    std::array<const QString *, MarkerCount> m_markers;
    quint64 m_lengths = 0; // bit n: a marker or the separator is n bytes long
    bool m_longOnes = false;
    int m_markersLeft = MarkerCount;
    bool m_utf8 = false;
};

// Where the reader finds each part of a file. Reading a file and checking
// that a file about to be written reads back as it was meant both follow it.
struct Layout {
    // The first line of each marker; -1 where the file has none.
    qsizetype channelEnd = -1;
    qsizetype filterEnd = -1;
    qsizetype commentEnd = -1;
    qsizetype dateLabel = -1;
    // The separator line of every whole record, in order, up to the first
    // record that runs past the end of the file (its separator in *Cut).
    QVector<quint32> channelRecords;
    qsizetype channelCut = -1;
    QVector<quint32> filterRecords;
    qsizetype filterCut = -1;
    QVector<quint32> commentLines;
    qsizetype dateLine = 0; // the line read as the date; may lie past the end

    static constexpr int ChannelLines = 5; // lines after a channel record's separator
    static constexpr int FilterLines = 14;
};

inline Layout layoutOf(const Lines &lines)
{
    Layout l;
    const qsizetype c = lines.first(Lines::ChannelEnd);
    const qsizetype f = lines.first(Lines::FilterEnd);
    const qsizetype e = lines.first(Lines::CommentEnd);
    const qsizetype d = lines.first(Lines::DateLabelLine);
    l.channelEnd = c;
    l.filterEnd = f;
    l.commentEnd = e;
    l.dateLabel = d;
    const qsizetype n = lines.size();
    const QVector<quint32> &seps = lines.separators();
    const quint32 *sep = seps.constData();
    const quint32 *const sepEnd = sep + seps.size();

    // Channel section: a record is the separator and the next five lines.
    for (; sep != sepEnd && qsizetype(*sep) <= c; ++sep) {
        if (qsizetype(*sep) + Layout::ChannelLines >= n) {
            l.channelCut = *sep;
            break;
        }
        l.channelRecords.append(*sep);
    }
    // Filter section: the separator and the next fourteen lines. It starts
    // at the channel end marker, which may itself be the separator.
    if (c >= 0) {
        sep = std::lower_bound(seps.constData(), sepEnd, quint32(c));
        for (; sep != sepEnd && qsizetype(*sep) <= f; ++sep) {
            if (qsizetype(*sep) + Layout::FilterLines >= n) {
                l.filterCut = *sep;
                break;
            }
            l.filterRecords.append(*sep);
        }
    }
    if (f + 1 < e) {
        sep = std::lower_bound(seps.constData(), sepEnd, quint32(f + 1));
        for (qsizetype i = f + 1; i < e; ++i) {
            if (sep != sepEnd && qsizetype(*sep) == i) {
                ++sep;
                continue;
            }
            l.commentLines.append(quint32(i));
        }
    }
    // The line after the first "Date:" (the first line without one).
    l.dateLine = d + 1;
    return l;
}

// Half of the computer's memory: what a read may take for its tables.
inline qint64 memoryBudget()
{
#ifdef Q_OS_UNIX
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) / 2 * pageSize;
#endif
    return std::numeric_limits<qint64>::max();
}

// About how many bytes the tables and comments read from the file take.
inline qint64 memoryNeeded(const Lines &lines, const Layout &l, int chCols, int fiCols)
{
    constexpr qint64 perText = 32; // allocation header of a non-empty text
    const qint64 cells = (qint64(l.channelRecords.size()) + 1) * chCols + (qint64(l.filterRecords.size()) + 1) * fiCols
        + l.commentLines.size();
    const qint64 roughTexts = 2 * qint64(lines.bytes().size()) + perText * qint64(lines.size());
    qint64 need = cells * qint64(sizeof(QString));
    if (need + roughTexts <= memoryBudget())
        return need + roughTexts;
    auto text = [&](qsizetype i) {
        const qint64 len = lines.lengthOf(i);
        return len > 0 ? perText + 2 * len : 0;
    };
    for (quint32 s : l.channelRecords)
        for (int k = 1; k <= Layout::ChannelLines; ++k)
            need += text(s + k);
    for (quint32 s : l.filterRecords)
        for (int k = 1; k <= Layout::FilterLines; ++k)
            need += text(s + k);
    for (quint32 i : l.commentLines)
        need += text(i);
    return need;
}

} // namespace hx::ConfigFile::detail
