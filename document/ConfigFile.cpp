#include "document/ConfigFile.h"

#include "document/ConfigDocument.h"
#include "document/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QVector>

#include <array>

namespace hx::ConfigFile {

namespace {

const QString &normalisedStatus(const QString &s)
{
    return s == DocText::Active ? DocText::Active : DocText::InActive;
}

QString pastEnd(const QString &section, qsizetype line)
{
    return QStringLiteral("The configuration file ends too early: the %1 needs line %2, but the file has no such line.")
        .arg(section)
        .arg(line + 1);
}

} // namespace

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

namespace {

enum class Problem { None, LineBreak, Separator, Marker, CodePage };

// Encodes one line of the file and its CR LF, and says why the file format
// could not hold it: a line break, the record separator, a section marker or
// the date label (in any letter case), or a character outside the code page.
struct LineWriter {
    const ConfigDocument &doc;
    QByteArray &out;
    qsizetype len = 0; // bytes used in out; out is grown ahead and cut at the end
    QString marker; // the marker a cell read as
    QChar badChar;

    char *room(qsizetype n)
    {
        if (len + n > out.size())
            out.resize(qMax(out.size() * 2, len + n + 4096));
        return out.data() + len;
    }
    void finish() { out.resize(len); }

    Problem put(const QString &text) { return encode(text, true); }
    // A line of the format itself (separator, marker, label, status).
    void raw(const QString &text) { encode(text, false); }

    Problem encode(const QString &text, bool check)
    {
        const qsizetype n = text.size();
        char *d = room(n + 2);
        const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 0x80) {
                if (c == u'\r' || c == u'\n')
                    return Problem::LineBreak;
                d[i] = char(c);
                continue;
            }
            QByteArray one;
            if (!cp1252::encode(QString(QChar(c)), &one)) {
                badChar = QChar(c);
                return Problem::CodePage;
            }
            d[i] = one.at(0);
        }
        d[n] = '\r';
        d[n + 1] = '\n';
        if (check && (n == 5 || n == 10 || n == 12 || n == 13 || n == 20)) {
            if (text == doc.separator)
                return Problem::Separator;
            for (const QString *m : {&doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker, &DateLabel})
                if (n == m->size() && text.compare(*m, Qt::CaseInsensitive) == 0) {
                    marker = *m;
                    return Problem::Marker;
                }
        }
        len += n + 2;
        return Problem::None;
    }

    QString why(Problem p) const
    {
        switch (p) {
        case Problem::LineBreak:
            return QStringLiteral("it contains a line break");
        case Problem::Separator:
            return QStringLiteral("it is the record separator \"%1\"").arg(doc.separator);
        case Problem::Marker:
            return QStringLiteral("it reads as the file marker \"%1\"").arg(marker);
        case Problem::CodePage:
            return QStringLiteral("its character \"%1\" cannot be stored in a configuration file").arg(badChar);
        case Problem::None:
            break;
        }
        return QString();
    }
};

// Encodes the whole file; on a text the format cannot hold, returns the
// message that names it and leaves out incomplete.
QString encodeDocument(const ConfigDocument &doc, const QString &dateText, QByteArray &out)
{
    const QString tail = QStringLiteral(". Change it and save again.");
    const TextTable &ch = doc.channels();
    const TextTable &fi = doc.filters();
    out.resize(qsizetype(ch.dataRowCount()) * 80 + qsizetype(fi.dataRowCount()) * 120 + 4096);
    LineWriter w {doc, out};
    for (int r = 1; r < ch.rowCountGrid(); ++r) {
        w.raw(doc.separator);
        w.raw(normalisedStatus(ch.cellRef(ChCol::Status, r)));
        for (int c = ChCol::PhysId; c <= ChCol::Comments; ++c)
            if (const Problem p = w.put(ch.cellRef(c, r)); p != Problem::None)
                return QStringLiteral("The configuration was not saved: in the channel table, row %1, column \"%2\", %3")
                           .arg(r)
                           .arg(ch.cell(c, 0), w.why(p))
                    + tail;
    }
    w.raw(doc.channelEndMarker);
    for (int r = 1; r < fi.rowCountGrid(); ++r) {
        w.raw(doc.separator);
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c)
            if (const Problem p = w.put(fi.cellRef(c, r)); p != Problem::None)
                return QStringLiteral("The configuration was not saved: in the filter table, row %1, column \"%2\", %3")
                           .arg(r)
                           .arg(fi.cell(c, 0), w.why(p))
                    + tail;
    }
    w.raw(doc.filterEndMarker);
    w.raw(doc.separator);
    const QStringList comments = doc.comments();
    for (int i = 0; i < comments.size(); ++i)
        if (const Problem p = w.put(comments[i]); p != Problem::None)
            return QStringLiteral("The configuration was not saved: in the comments, line %1, %2").arg(i + 1).arg(w.why(p))
                + tail;
    w.raw(doc.commentEndMarker);
    w.raw(doc.separator);
    w.raw(DateLabel);
    if (const Problem p = w.encode(dateText, false); p != Problem::None)
        return QStringLiteral("The configuration was not saved: the date \"%1\" cannot be stored in a configuration file.")
            .arg(dateText);
    w.finish();
    return QString();
}

} // namespace

QString checkWritable(const ConfigDocument &doc)
{
    QByteArray scratch;
    return encodeDocument(doc, QString(), scratch);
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
                *error = QStringLiteral("Line %1 of the file holds the character \"%2\", which a configuration file cannot store.")
                             .arg(i + 1)
                             .arg(lines[i].at(bad));
            return false;
        }
        out->append("\r\n", 2);
    }
    return true;
}

bool save(ConfigDocument &doc, const QString &path, const QString &dateText, QString *error)
{
    QByteArray bytes;
    const QString problem = encodeDocument(doc, dateText, bytes);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    doc.setLastEdited(dateText);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Cannot write the file \"%1\": %2").arg(path, why);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {

// The lines of a file as byte ranges: CR LF, CR and LF all end a line, and
// no byte of the code page other than CR and LF is one of them.
struct Lines {
    QByteArray bytes;
    // Where each line starts, and one more entry where the next would; a
    // line ends before its terminator (CR LF, CR or LF). 32-bit offsets keep
    // the index small; larger files are refused before.
    QVector<quint32> start;

    explicit Lines(QByteArray b)
        : bytes(std::move(b))
    {
        const char *s = bytes.constData();
        const qsizetype n = bytes.size();
        qsizetype ends = 2;
        for (qsizetype i = 0; i < n; ++i)
            ends += (s[i] == '\n') | (s[i] == '\r');
        start.reserve(ends);
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = s[i];
            if (c == '\r' || c == '\n') {
                start.append(quint32(from));
                if (c == '\r' && i + 1 < n && s[i + 1] == '\n')
                    ++i;
                from = i + 1;
            }
        }
        if (from < n)
            start.append(quint32(from));
        start.append(quint32(n));
    }
    qsizetype size() const { return start.size() - 1; }
    qsizetype lengthOf(qsizetype i) const
    {
        const qsizetype from = start[i];
        const qsizetype next = start[i + 1];
        const char *s = bytes.constData();
        qsizetype len = next - from;
        if (len > 0 && (s[next - 1] == '\n' || s[next - 1] == '\r')) {
            --len;
            if (len > 0 && s[next - 1] == '\n' && s[next - 2] == '\r')
                --len;
        }
        return len;
    }
    QByteArrayView at(qsizetype i) const { return QByteArrayView(bytes.constData() + start[i], lengthOf(i)); }
    QString text(qsizetype i) const { return cp1252::decode(bytes.constData() + start[i], lengthOf(i)); }
    // Whole-line comparison with an ASCII marker, ignoring letter case.
    bool isMarker(qsizetype i, const QString &marker) const
    {
        const qsizetype len = lengthOf(i);
        if (len != marker.size())
            return false;
        const char *s = bytes.constData() + start[i];
        for (qsizetype k = 0; k < len; ++k) {
            const uchar a = uchar(s[k]);
            const char16_t b = marker.at(k).unicode();
            const uchar la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
            const char16_t lb = (b >= 'A' && b <= 'Z') ? b + 32 : b;
            if (la != lb)
                return false;
        }
        return true;
    }
    // The first line of each marker (-1 where there is none), in one pass.
    template <size_t N>
    std::array<qsizetype, N> findFirst(const std::array<const QString *, N> &markers) const
    {
        std::array<qsizetype, N> at;
        at.fill(-1);
        size_t left = N;
        for (qsizetype i = 0; i < size() && left > 0; ++i) {
            for (size_t m = 0; m < N; ++m)
                if (at[m] < 0 && isMarker(i, *markers[m])) {
                    at[m] = i;
                    --left;
                }
        }
        return at;
    }
};

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList out;
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'\r' || c == u'\n') {
            out.append(text.mid(from, i - from));
            if (c == u'\r' && i + 1 < n && s[i + 1].unicode() == u'\n')
                ++i;
            from = i + 1;
        }
    }
    if (from < n)
        out.append(text.mid(from));
    return out;
}

bool load(ConfigDocument &doc, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return parse(doc, bytes, error);
}

bool parseLines(ConfigDocument &doc, const QStringList &lines, QString *error)
{
    return parse(doc, [&] {
        QByteArray b;
        for (const QString &l : lines) {
            cp1252::encode(l, &b);
            b.append('\n');
        }
        return b;
    }(), error);
}

bool parse(ConfigDocument &doc, const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (quint64(bytes.size()) >= 0xFFFFFFFFull)
        return fail(QStringLiteral("The file is too large to be a configuration file."));
    const Lines lines(bytes);
    const QByteArray sepBytes = doc.separator.toLatin1();
    const qsizetype n = lines.size();
    const QString &sep = doc.separator;
    auto isSep = [&](qsizetype i) { return lines.at(i) == sepBytes; };

    // Channel section: a record is the separator and the next five lines.
    TextTable &ch = doc.channels();
    const int chCols = ch.colCount();
    QVector<QString> cells = ch.rowCells(0).toVector();
    const auto [c, f, e, dateLine] = lines.findFirst<4>(
        {&doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker, &DateLabel});
    cells.reserve((c / 6 + 2) * chCols);
    for (qsizetype i = 0; i <= c; ++i) {
        if (!isSep(i))
            continue;
        if (i + 5 >= n) {
            ch.replaceAllFlat(std::move(cells));
            return fail(pastEnd(QStringLiteral("channel record that starts at line %1").arg(i + 1), i + 5));
        }
        for (int k = 1; k <= 5; ++k)
            cells.append(lines.text(i + k));
        for (int k = 5; k < chCols; ++k)
            cells.append(QString());
    }
    ch.replaceAllFlat(std::move(cells));
    if (ch.rowCountGrid() < 2)
        return fail(QStringLiteral("The file holds no channel record: it is not a configuration file."));

    // Filter section: the separator and the next fourteen lines.
    TextTable &fi = doc.filters();
    const int fiCols = fi.colCount();
    cells = fi.rowCells(0).toVector();
    cells.reserve(((f - c) / 15 + 2) * fiCols);
    if (c >= 0) {
        for (qsizetype i = c; i <= f; ++i) {
            if (!isSep(i))
                continue;
            if (i + 14 >= n) {
                fi.replaceAllFlat(std::move(cells));
                return fail(pastEnd(QStringLiteral("filter record that starts at line %1").arg(i + 1), i + 14));
            }
            cells.append(QString());
            for (int k = 1; k <= 14; ++k)
                cells.append(lines.text(i + k));
            for (int k = 15; k < fiCols; ++k)
                cells.append(QString());
        }
    }
    fi.replaceAllFlat(std::move(cells));
    if (fi.rowCountGrid() < 2)
        return fail(QStringLiteral("The file holds no filter record: the channel table was read, the filters were not."));

    // Comments.
    QStringList comments;
    for (qsizetype i = f + 1; i < e; ++i)
        if (!isSep(i))
            comments.append(lines.text(i));
    doc.setComments(comments);

    // Date: the line after the first "Date:" (the first line without one).
    const qsizetype d = dateLine + 1;
    if (d >= n)
        return fail(pastEnd(QStringLiteral("date"), d));
    doc.setLastEdited(lines.text(d));
    return true;
}

} // namespace hx::ConfigFile
