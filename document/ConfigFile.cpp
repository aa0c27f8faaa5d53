#include "document/ConfigFile.h"

#include "document/ConfigDocument.h"
#include "document/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>
#include <QVector>

#include <array>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "document/ConfigFileLayout.h"

namespace hx::ConfigFile {

using namespace detail;

QStringList buildLines(const ConfigDocument &doc, const QString &dateText)
{
    const TextTable &ch = doc.channels();
    const TextTable &fi = doc.filters();
    const QStringList comments = doc.comments();
    QStringList lines;
    lines.reserve(ch.dataRowCount() * 6 + fi.dataRowCount() * 15 + comments.size() + 8);
    for (int r = 1; r < ch.rowCountGrid(); ++r) {
        lines << doc.separator << normalisedStatus(ch.cell(ChCol::Status, r));
        for (int c = ChCol::PhysId; c <= ChCol::Comments; ++c)
            lines << ch.cell(c, r);
    }
    lines << doc.channelEndMarker;
    for (int r = 1; r < fi.rowCountGrid(); ++r) {
        lines << doc.separator;
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c)
            lines << fi.cell(c, r);
    }
    lines << doc.filterEndMarker << doc.separator;
    lines << comments;
    lines << doc.commentEndMarker << doc.separator << DateLabel << dateText;
    return lines;
}

QString dateText(const QDate &date, const QString &format)
{
    const QString text = date.toString(format);
    if (!text.isEmpty() && cp1252::canEncode(text) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    // The day, month and year of the format in its order, as digits, with
    // its first separator between them.
    QString fields[3]; // in the order met
    int count = 0;
    QChar sep;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) { // quoted text
            qsizetype j = i + 1;
            while (j < format.size() && format.at(j) != QLatin1Char('\''))
                ++j;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c)
                ++j;
            const qsizetype run = j - i;
            QString field;
            if (c == QLatin1Char('d'))
                field = run <= 2 ? QString(run, c) : QString(); // ddd, dddd: the weekday's name
            else if (c == QLatin1Char('M'))
                field = run <= 2 ? QString(run, c) : QStringLiteral("MM");
            else
                field = run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            bool seen = false;
            for (int k = 0; k < count; ++k)
                seen = seen || fields[k].at(0) == c;
            if (!field.isEmpty() && !seen && count < 3)
                fields[count++] = field;
            i = j;
            continue;
        }
        if (count == 1 && sep.isNull() && (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-')))
            sep = c;
        ++i;
    }
    if (count < 3)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    if (sep.isNull())
        sep = QLatin1Char('.');
    return date.toString(fields[0] + sep + fields[1] + sep + fields[2]);
}

namespace {

enum class Problem { None, LineBreak, CodePage, Separator, Marker };

// What the reader makes of a cell or comment line written as a line of its
// own: the record separator, a marker (in any letter case) or plain text.
struct Reading {
    Problem problem = Problem::None;
    const QString *marker = nullptr;
};

Reading readingOf(const ConfigDocument &doc, const QString &text)
{
    const qsizetype n = text.size();
    if (n != 5 && n != 10 && n != 12 && n != 13 && n != 20)
        return {};
    if (text == doc.separator)
        return {Problem::Separator, nullptr};
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    for (const QString *m : {&doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker, &DateLabel})
        if (sameIgnoringAsciiCase(s, n, *m))
            return {Problem::Marker, m};
    return {};
}

// Copies n UTF-16 code units to d as bytes when every one is ASCII other
// than CR and LF, the common case of a cell; false (d partly written) when
// one is not.
inline bool copyPlainAscii(const char16_t *s, qsizetype n, char *d)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i cr = _mm_set1_epi16(0x0D);
        const __m128i lf = _mm_set1_epi16(0x0A);
        const __m128i zero = _mm_setzero_si128();
        auto block = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
            const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
            if (_mm_movemask_epi8(_mm_andnot_si128(lineEnd, ascii)) != 0xFFFF)
                return false;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(d + at), _mm_packus_epi16(v, v));
            return true;
        };
        for (; i + 8 <= n; i += 8)
            if (!block(i))
                return false;
        // The last few again as a whole block that ends with the text.
        return i == n || block(n - 8);
    }
#endif
    // Four at a time: no unit above 0x7F, and none equal to CR or LF.
    constexpr quint64 ones = 0x0001000100010001ull;
    constexpr quint64 tops = 0x8000800080008000ull;
    auto hasZero = [](quint64 x) { return ((x - ones) & ~x & tops) != 0; };
    for (; i + 4 <= n; i += 4) {
        quint64 x;
        std::memcpy(&x, s + i, sizeof x);
        if ((x & 0xFF80FF80FF80FF80ull) || hasZero(x ^ (ones * 0x0D)) || hasZero(x ^ (ones * 0x0A)))
            return false;
        d[i] = char(s[i]);
        d[i + 1] = char(s[i + 1]);
        d[i + 2] = char(s[i + 2]);
        d[i + 3] = char(s[i + 3]);
    }
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x80 || c == u'\r' || c == u'\n')
            return false;
        d[i] = char(c);
    }
    return true;
}

// Where encoded bytes go, a piece at a time, in file order.
using ByteSink = std::function<void(const char *bytes, qsizetype size)>;

// Encodes lines of the file, each with its CR LF, and notes whether any cell
// reads as the separator or a marker (then the whole file is checked).
// With a sink the bytes leave in pieces of about ChunkBytes; without one
// they all stay in out.
struct LineWriter {
    static constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

    const ConfigDocument &doc;
    QByteArray &out;
    const ByteSink *sink = nullptr;
    qsizetype len = 0; // bytes used in out; out is grown ahead and cut at the end
    qint64 sent = 0;   // bytes already given to the sink
    char32_t badChar = 0;
    bool special = false;
    // The lengths a text must have to read as the separator or a marker.
    quint32 specialLengths = 0;
    // The first lines of a channel record, as bytes.
    QByteArray activeRecord;
    QByteArray inactiveRecord;

    LineWriter(const ConfigDocument &d, QByteArray &o, const ByteSink *s, qsizetype sizeHint) : doc(d), out(o), sink(s)
    {
        out.resize(s ? qMin(sizeHint, ChunkBytes) : sizeHint);
        for (const QString *m :
             {&doc.separator, &doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker, &DateLabel})
            if (m->size() < 32)
                specialLengths |= quint32(1) << m->size();
        const QByteArray sep = doc.separator.toLatin1() + "\r\n";
        activeRecord = sep + DocText::Active.toLatin1() + "\r\n";
        inactiveRecord = sep + DocText::InActive.toLatin1() + "\r\n";
    }

    qint64 total() const { return sent + len; }

    char *room(qsizetype n)
    {
        if (len + n > out.size()) {
            if (sink && len > 0)
                flush();
            if (len + n > out.size())
                out.resize(qMax(out.size() * 2, len + n + 4096));
        }
        return out.data() + len;
    }
    // Hands the bytes so far to the sink.
    void flush()
    {
        if (!sink || len == 0)
            return;
        (*sink)(out.constData(), len);
        sent += len;
        len = 0;
    }
    void finish()
    {
        if (sink)
            flush();
        else
            out.resize(len);
    }

    // A cell, a comment line or the date.
    Problem put(const QString &text)
    {
        const Problem p = encode(text);
        const qsizetype n = text.size();
        if (p == Problem::None && n < 32 && (specialLengths >> n & 1) && readingOf(doc, text).problem != Problem::None)
            special = true;
        return p;
    }
    // A line of the format itself (separator, marker, label, status).
    void raw(const QString &text) { encode(text); }
    // The separator and status lines that start a channel record.
    void recordStart(const QString &status)
    {
        const QByteArray &b = status == DocText::Active ? activeRecord : inactiveRecord;
        std::memcpy(room(b.size()), b.constData(), size_t(b.size()));
        len += b.size();
    }

    Problem encode(const QString &text)
    {
        const qsizetype n = text.size();
        char *d = room(n + 2);
        const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
        if (!copyPlainAscii(s, n, d)) {
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = s[i];
                if (c < 0x80) {
                    if (c == u'\r' || c == u'\n')
                        return Problem::LineBreak;
                    d[i] = char(c);
                    continue;
                }
                const int b = cp1252::byteOf(c);
                if (b < 0) {
                    badChar = codePointAt(text, i);
                    return Problem::CodePage;
                }
                d[i] = char(b);
            }
        }
        d[n] = '\r';
        d[n + 1] = '\n';
        len += n + 2;
        return Problem::None;
    }
};

QString why(Problem p, const QString *marker, char32_t badChar, const QString &separator)
{
    switch (p) {
    case Problem::LineBreak: return QStringLiteral("it contains a line break");
    case Problem::Separator: return QStringLiteral("it is the record separator \"%1\"").arg(separator);
    case Problem::Marker: return QStringLiteral("it reads as the file marker \"%1\"").arg(marker ? *marker : QString());
    case Problem::CodePage:
        return QStringLiteral("its character %1 cannot be stored in a configuration file").arg(codeOf(badChar));
    case Problem::None: break;
    }
    return QString();
}

const QString NotSaved = QStringLiteral("The configuration was not saved: ");
const QString ChangeIt = QStringLiteral(". Change it and save again.");

QString channelCell(const ConfigDocument &doc, int col, int row, const QString &reason)
{
    return NotSaved
        + QStringLiteral("in the channel table, row %1, column \"%2\", %3")
              .arg(row)
              .arg(doc.channels().cell(col, 0), reason)
        + ChangeIt;
}

QString filterCell(const ConfigDocument &doc, int col, int row, const QString &reason)
{
    return NotSaved
        + QStringLiteral("in the filter table, row %1, column \"%2\", %3")
              .arg(row)
              .arg(doc.filters().cell(col, 0), reason)
        + ChangeIt;
}

QString commentLine(int index, const QString &reason)
{
    return NotSaved + QStringLiteral("in the comments, line %1, %2").arg(index + 1).arg(reason) + ChangeIt;
}

// The part of a written file that the reader would take differently.
enum class Part { None, Channels, Filters, Comments, Date };

// Compares what the reader finds in the written file with where the writer
// put each record, comment line and the date.
Part firstMisread(const Lines &lines, const Layout &l, qsizetype channels, qsizetype filters, qsizetype comments)
{
    const qsizetype n = lines.size();
    const qsizetype channelEnd = 6 * channels;
    const qsizetype filterEnd = channelEnd + 1 + 15 * filters;
    const qsizetype commentEnd = filterEnd + 2 + comments;
    const qsizetype date = commentEnd + 3;
    if (l.channelCut >= 0 || l.channelRecords.size() != channels)
        return Part::Channels;
    for (qsizetype j = 0; j < channels; ++j)
        for (int k = 1; k <= Layout::ChannelLines; ++k)
            if (!sameBytes(lines.at(l.channelRecords[j] + k), lines.at(6 * j + k)))
                return Part::Channels;
    if (l.filterCut >= 0 || l.filterRecords.size() != filters)
        return Part::Filters;
    for (qsizetype j = 0; j < filters; ++j)
        for (int k = 1; k <= Layout::FilterLines; ++k)
            if (!sameBytes(lines.at(l.filterRecords[j] + k), lines.at(channelEnd + 1 + 15 * j + k)))
                return Part::Filters;
    if (l.commentLines.size() != comments)
        return Part::Comments;
    for (qsizetype k = 0; k < comments; ++k)
        if (!sameBytes(lines.at(l.commentLines[k]), lines.at(filterEnd + 2 + k)))
            return Part::Comments;
    if (l.dateLine >= n || !sameBytes(lines.at(l.dateLine), lines.at(date)))
        return Part::Date;
    return Part::None;
}

// The message for a file the reader would take differently: the first cell
// or comment line, in file order, that reads as a line which moves the part
// that went wrong.
QString misreadMessage(const ConfigDocument &doc, Part part)
{
    auto moves = [&](const QString &text) -> Reading {
        const Reading r = readingOf(doc, text);
        if (r.problem == Problem::Separator)
            return part == Part::Date ? Reading() : r;
        if (r.problem != Problem::Marker)
            return {};
        const QString *m = r.marker;
        const bool relevant = (part == Part::Channels && m == &doc.channelEndMarker)
            || (part == Part::Filters && (m == &doc.channelEndMarker || m == &doc.filterEndMarker))
            || (part == Part::Comments && (m == &doc.filterEndMarker || m == &doc.commentEndMarker))
            || (part == Part::Date && m == &DateLabel);
        return relevant ? r : Reading();
    };
    const TextTable &ch = doc.channels();
    for (int r = 1; r < ch.rowCountGrid(); ++r)
        for (int c = ChCol::PhysId; c <= ChCol::Comments; ++c)
            if (const Reading m = moves(ch.cellRef(c, r)); m.problem != Problem::None)
                return channelCell(doc, c, r, why(m.problem, m.marker, 0, doc.separator));
    const TextTable &fi = doc.filters();
    for (int r = 1; r < fi.rowCountGrid(); ++r)
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c)
            if (const Reading m = moves(fi.cellRef(c, r)); m.problem != Problem::None)
                return filterCell(doc, c, r, why(m.problem, m.marker, 0, doc.separator));
    const QStringList comments = doc.comments();
    for (int i = 0; i < comments.size(); ++i)
        if (const Reading m = moves(comments[i]); m.problem != Problem::None)
            return commentLine(i, why(m.problem, m.marker, 0, doc.separator));
    return NotSaved + QStringLiteral("the file would not read back as it stands.");
}

// Encodes every line of the file through w. Returns the message that names
// the first cell or comment line the file cannot hold; empty when it holds
// them all.
// Asks for the texts of a row's cells ahead of their turn: they lie apart
// on the heap, and waiting for each in turn is most of the time an encoding
// takes.
inline void prefetchRow(const TextTable &t, int row, int first, int last)
{
#if defined(__GNUC__)
    if (row < t.rowCountGrid())
        for (int c = first; c <= last; ++c)
            __builtin_prefetch(t.cellRef(c, row).constData());
#else
    Q_UNUSED(t);
    Q_UNUSED(row);
    Q_UNUSED(first);
    Q_UNUSED(last);
#endif
}

QString writeLines(LineWriter &w, const QString &dateText)
{
    constexpr int Ahead = 8; // rows
    const ConfigDocument &doc = w.doc;
    const TextTable &ch = doc.channels();
    const TextTable &fi = doc.filters();
    for (int r = 1; r < ch.rowCountGrid(); ++r) {
        prefetchRow(ch, r + Ahead, ChCol::Status, ChCol::Comments);
        w.recordStart(ch.cellRef(ChCol::Status, r));
        for (int c = ChCol::PhysId; c <= ChCol::Comments; ++c)
            if (const Problem p = w.put(ch.cellRef(c, r)); p != Problem::None)
                return channelCell(doc, c, r, why(p, nullptr, w.badChar, doc.separator));
    }
    w.raw(doc.channelEndMarker);
    for (int r = 1; r < fi.rowCountGrid(); ++r) {
        prefetchRow(fi, r + Ahead, FiCol::Name, FiCol::ConNet);
        w.raw(doc.separator);
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c)
            if (const Problem p = w.put(fi.cellRef(c, r)); p != Problem::None)
                return filterCell(doc, c, r, why(p, nullptr, w.badChar, doc.separator));
    }
    w.raw(doc.filterEndMarker);
    w.raw(doc.separator);
    const QStringList &comments = doc.comments();
    for (int i = 0; i < comments.size(); ++i)
        if (const Problem p = w.put(comments[i]); p != Problem::None)
            return commentLine(i, why(p, nullptr, w.badChar, doc.separator));
    w.raw(doc.commentEndMarker);
    w.raw(doc.separator);
    w.raw(DateLabel);
    if (const Problem p = w.encode(dateText); p != Problem::None)
        return NotSaved
            + QStringLiteral("the date cannot be stored in a configuration file (%1).")
                  .arg(why(p, nullptr, w.badChar, doc.separator));
    w.finish();
    return QString();
}

// Encodes the whole file, its bytes going to sink in file order. Returns the
// message that names what the file could not hold, or what the reader would
// take differently than it was written; empty when the file reads back as
// the document. The sink may have had bytes of a file that is then refused.
QString encodeDocument(const ConfigDocument &doc, const QString &dateText, const ByteSink &sink)
{
    const TextTable &ch = doc.channels();
    const TextTable &fi = doc.filters();
    if (ch.dataRowCount() < 1 || fi.dataRowCount() < 1)
        return NotSaved
            + QStringLiteral("the %1 table has no rows, and a configuration file needs at least one channel row and "
                             "one filter row.")
                  .arg(ch.dataRowCount() < 1 ? QStringLiteral("channel") : QStringLiteral("filter"));
    const qsizetype sizeHint = qsizetype(ch.dataRowCount()) * 80 + qsizetype(fi.dataRowCount()) * 120 + 4096;
    QByteArray chunk;
    LineWriter w {doc, chunk, &sink, sizeHint};
    if (const QString problem = writeLines(w, dateText); !problem.isEmpty())
        return problem;
    if (w.total() > MaxFileBytes)
        return NotSaved
            + QStringLiteral("the file would be larger than %1, the largest configuration file this program opens.")
                  .arg(MaxFileText);
    // No cell reads as a line of the format: every line is where the reader
    // looks for it. Otherwise read the whole file as Open would and compare.
    if (!w.special)
        return QString();
    chunk = QByteArray();
    QByteArray whole;
    LineWriter all {doc, whole, nullptr, qsizetype(w.total())};
    writeLines(all, dateText);
    const Lines lines(std::move(whole), doc);
    const Part part =
        firstMisread(lines, layoutOf(lines), ch.dataRowCount(), fi.dataRowCount(), doc.comments().size());
    return part == Part::None ? QString() : misreadMessage(doc, part);
}

} // namespace

QString cellProblem(const ConfigDocument &doc, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n')
            return why(Problem::LineBreak, nullptr, 0, doc.separator);
        if (c >= 0x80 && cp1252::byteOf(c) < 0)
            return why(Problem::CodePage, nullptr, codePointAt(text, i), doc.separator);
    }
    const Reading r = readingOf(doc, text);
    return why(r.problem, r.marker, 0, doc.separator);
}

QString checkWritable(const ConfigDocument &doc, const QString &dateText)
{
    return encodeDocument(doc, dateText, [](const char *, qsizetype) {});
}

bool encodeLines(const QStringList &lines, QByteArray *out, QString *error)
{
    qsizetype total = 0;
    for (const QString &l : lines)
        total += l.size() + 2;
    out->clear();
    out->reserve(total);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int bad = -1;
        if (!cp1252::encode(lines[i], out, &bad)) {
            if (error)
                *error = QStringLiteral(
                             "Line %1 of the file holds the character %2, which a configuration file cannot store.")
                             .arg(i + 1)
                             .arg(codeOf(codePointAt(lines[i], bad)));
            return false;
        }
        out->append("\r\n", 2);
    }
    return true;
}

namespace {

bool writeBytes(QFileDevice &file, const char *bytes, qint64 size, QString *why)
{
    qint64 done = 0;
    while (done < size) {
        // A short write is followed by one that fails with the system's reason.
        const qint64 n = file.write(bytes + done, size - done);
        if (n <= 0) {
            if (why)
                *why = file.errorString();
            return false;
        }
        done += n;
    }
    if (!file.flush()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *why)
{
    return writeBytes(file, bytes.constData(), bytes.size(), why);
}

QString otherKindOfFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QStringLiteral("a folder");
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("a FIFO (named pipe)");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return QStringLiteral("a device");
        if (S_ISSOCK(st.st_mode))
            return QStringLiteral("a socket");
    }
#endif
    return QStringLiteral("something other than a file");
}

namespace {

// The file a save replaces, held open across the rename. Dropping the last
// name of a large file makes the system free its blocks there and then (on
// a disk that discards freed blocks, milliseconds for a few megabytes); held
// open, the old file goes when it is closed, which happens on a worker
// thread so that the save does not wait for it.
class OldFile
{
public:
    explicit OldFile(const QString &path)
    {
#ifdef Q_OS_UNIX
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < MinSize)) {
            ::close(fd_);
            fd_ = -1;
        }
#else
        Q_UNUSED(path);
#endif
    }
    ~OldFile()
    {
#ifdef Q_OS_UNIX
        if (fd_ < 0)
            return;
        const int fd = fd_;
        if (!QThreadPool::globalInstance()->tryStart([fd] { ::close(fd); }))
            ::close(fd);
#endif
    }
    OldFile(const OldFile &) = delete;
    OldFile &operator=(const OldFile &) = delete;

private:
    // Small files are freed at once anyway.
    static constexpr qint64 MinSize = qint64(1) << 20;
    int fd_ = -1;
};

} // namespace

bool save(ConfigDocument &doc, const QString &path, const QString &dateText, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot write the file \"%1\": %2").arg(path, why);
        return false;
    };
    // The file is written while the document is encoded, a piece at a time,
    // and the disk starts on each piece at once; it replaces the previous
    // file only at the commit. A file that cannot be written is reported
    // after the cells the file could not hold.
    QSaveFile file(path);
    bool opened = false;
    QString writeError;
    qint64 written = 0;
    const ByteSink toFile = [&](const char *bytes, qsizetype size) {
        if (!writeError.isEmpty() || written + size > MaxFileBytes) {
            written += size;
            return;
        }
        if (!opened) {
            if (const QString kind = otherKindOfFile(path); !kind.isEmpty()) {
                writeError = QStringLiteral("it is %1, not a file.").arg(kind);
                return;
            }
            // Unbuffered: every write reaches the system, which says why it failed.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                writeError = file.errorString();
                return;
            }
            opened = true;
        }
        if (!writeBytes(file, bytes, size, &writeError))
            return;
#ifdef Q_OS_LINUX
        // Start writing this piece out; the commit waits for all of it.
        ::sync_file_range(file.handle(), written, size, SYNC_FILE_RANGE_WRITE);
#endif
        written += size;
    };
    const QString problem = encodeDocument(doc, dateText, toFile);
    if (!problem.isEmpty()) {
        if (opened)
            file.cancelWriting();
        if (error)
            *error = problem;
        return false;
    }
    doc.setLastEdited(dateText);
    if (!writeError.isEmpty()) {
        if (opened)
            file.cancelWriting();
        return fail(writeError);
    }
    const OldFile previous(path);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace hx::ConfigFile
