#include "document/ConfigFile.h"

#include "document/ConfigDocument.h"
#include "document/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QVector>

namespace hx::ConfigFile {

namespace {

QString normalisedStatus(const QString &s)
{
    return s == DocText::Active ? DocText::Active : DocText::InActive;
}

// Index of the first line equal to marker, ignoring letter case; -1 if none.
qsizetype findMarker(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() == marker.size() && lines[i].compare(marker, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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

static QString cellProblem(const ConfigDocument &doc, const QString &text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return QStringLiteral("it contains a line break");
    if (text == doc.separator)
        return QStringLiteral("it is the record separator \"%1\"").arg(doc.separator);
    for (const QString &m : {doc.channelEndMarker, doc.filterEndMarker, doc.commentEndMarker, DateLabel})
        if (text.compare(m, Qt::CaseInsensitive) == 0)
            return QStringLiteral("it reads as the file marker \"%1\"").arg(m);
    int bad = -1;
    if (!cp1252::canEncode(text, &bad))
        return QStringLiteral("its character \"%1\" cannot be stored in a configuration file").arg(text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1));
    return QString();
}

QString checkWritable(const ConfigDocument &doc)
{
    const QString tail = QStringLiteral(". Change it and save again.");
    const TextTable &ch = doc.channels();
    for (int r = 1; r < ch.rowCountGrid(); ++r)
        for (int c = ChCol::PhysId; c <= ChCol::Comments; ++c) {
            const QString p = cellProblem(doc, ch.cell(c, r));
            if (!p.isEmpty())
                return QStringLiteral("The configuration was not saved: in the channel table, row %1, column \"%2\", %3")
                           .arg(r)
                           .arg(ch.cell(c, 0), p)
                    + tail;
        }
    const TextTable &fi = doc.filters();
    for (int r = 1; r < fi.rowCountGrid(); ++r)
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c) {
            const QString p = cellProblem(doc, fi.cell(c, r));
            if (!p.isEmpty())
                return QStringLiteral("The configuration was not saved: in the filter table, row %1, column \"%2\", %3")
                           .arg(r)
                           .arg(fi.cell(c, 0), p)
                    + tail;
        }
    const QStringList comments = doc.comments();
    for (int i = 0; i < comments.size(); ++i) {
        const QString p = cellProblem(doc, comments[i]);
        if (!p.isEmpty())
            return QStringLiteral("The configuration was not saved: in the comments, line %1, %2").arg(i + 1).arg(p)
                + tail;
    }
    return QString();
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
    const QString problem = checkWritable(doc);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QByteArray bytes;
    if (!encodeLines(buildLines(doc, dateText), &bytes, error))
        return false;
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

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && s[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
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

bool parse(ConfigDocument &doc, const QByteArray &bytes, QString *error)
{
    return parseLines(doc, splitLines(cp1252::decode(bytes)), error);
}

bool parseLines(ConfigDocument &doc, const QStringList &lines, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const qsizetype n = lines.size();
    const QString &sep = doc.separator;

    // Channel section.
    TextTable &ch = doc.channels();
    QVector<QStringList> rows;
    rows.append(ch.rowCells(0));
    const qsizetype c = findMarker(lines, doc.channelEndMarker);
    for (qsizetype i = 0; i <= c; ++i) {
        if (lines[i] != sep)
            continue;
        if (i + 5 >= n) {
            ch.replaceAll(rows);
            return fail(pastEnd(QStringLiteral("channel record that starts at line %1").arg(i + 1), i + 5));
        }
        rows.append({lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4], lines[i + 5]});
    }
    ch.replaceAll(rows);
    if (ch.rowCountGrid() < 2)
        return fail(QStringLiteral("The file holds no channel record: it is not a configuration file."));

    // Filter section.
    TextTable &fi = doc.filters();
    rows.clear();
    rows.append(fi.rowCells(0));
    const qsizetype f = findMarker(lines, doc.filterEndMarker);
    if (c >= 0) {
        for (qsizetype i = c; i <= f; ++i) {
            if (lines[i] != sep)
                continue;
            if (i + 14 >= n) {
                fi.replaceAll(rows);
                return fail(pastEnd(QStringLiteral("filter record that starts at line %1").arg(i + 1), i + 14));
            }
            QStringList r;
            r.reserve(FiCol::Count);
            r.append(QString());
            for (int k = 1; k <= 14; ++k)
                r.append(lines[i + k]);
            rows.append(r);
        }
    }
    fi.replaceAll(rows);
    if (fi.rowCountGrid() < 2)
        return fail(QStringLiteral("The file holds no filter record: the channel table was read, the filters were not."));

    // Comments.
    QStringList comments;
    const qsizetype e = findMarker(lines, doc.commentEndMarker);
    for (qsizetype i = f + 1; i < e; ++i)
        if (lines[i] != sep)
            comments.append(lines[i]);
    doc.setComments(comments);

    // Date: the line after the first "Date:" (the first line without one).
    const qsizetype d = findMarker(lines, DateLabel) + 1;
    if (d >= n)
        return fail(pastEnd(QStringLiteral("date"), d));
    doc.setLastEdited(lines[d]);
    return true;
}

} // namespace hx::ConfigFile
