/*
 * Converts the channel and filter tables to CSV and back. The CSV columns are the table columns
 * listed by columns(), headed by the document's titles for those columns. Export writes that
 * header and then every grid row from row 1. read decodes UTF-8, picks comma or semicolon by which
 * one produces the expected header, and checks every field; it returns either full-width table
 * rows or a list of problems, never both. importedTable then builds the new table, keeping the
 * current header row, and apply installs it and clamps the cursor.
 */
#include "document/TableCsv.h"

#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "document/Csv.h"

namespace hx::TableCsv {

namespace {

const TextTable &tableOf(const ConfigDocument &doc, CsvTable table)
{
    return table == CsvTable::Channels ? doc.channels() : doc.filters();
}

QString lineText(int line)
{
    return QStringLiteral("Line %1: ").arg(line);
}

// The header as written, without surrounding blanks and without empty
// fields at its end (some spreadsheet programs add them).
QStringList cleanedHeader(QStringList fields)
{
    for (QString &f : fields)
        f = f.trimmed();
    // For example, a header of "Name,Type,,," keeps only "Name" and "Type".
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

QString headerText(CsvTable table)
{
    return header(table).join(QLatin1Char(','));
}

} // namespace

QList<int> columns(CsvTable table)
{
    QList<int> cols;
    if (table == CsvTable::Channels) {
        // The channel columns are every column number from ChCol::Status to ChCol::Comments
        // inclusive, so this depends on the order of those constants.
        for (int c = ChCol::Status; c <= ChCol::Comments; ++c)
            cols << c;
    } else {
        for (int c = FiCol::Name; c <= FiCol::ConNet; ++c)
            cols << c;
    }
    return cols;
}

QStringList header(CsvTable table)
{
    const QStringList titles =
        table == CsvTable::Channels ? ConfigDocument::channelTitles() : ConfigDocument::filterTitles();
    QStringList out;
    // The titles are indexed by column number, so header()[i] names the column columns()[i].
    for (int c : columns(table))
        out << titles.at(c);
    return out;
}

QString tableWord(CsvTable table)
{
    return table == CsvTable::Channels ? QStringLiteral("channel") : QStringLiteral("filter");
}

QByteArray exportTable(const ConfigDocument &doc, CsvTable table)
{
    const TextTable &t = tableOf(doc, table);
    const QList<int> cols = columns(table);
    QList<QStringList> records;
    // There is one header record plus one record for each grid row from 1, so a grid of 5 rows
    // gives 5 records.
    records.reserve(t.rowCountGrid());
    records.append(header(table));
    for (int r = 1; r < t.rowCountGrid(); ++r) {
        QStringList record;
        record.reserve(cols.size());
        for (int c : cols) {
            QString text = t.cell(c, r);
            // Any status other than Active, an empty one included, is written as InActive, so
            // exported status fields hold only those two values.
            if (table == CsvTable::Channels && c == ChCol::Status && text != DocText::Active)
                text = DocText::InActive;
            record << text;
        }
        records.append(record);
    }
    return Csv::write(records);
}

Import read(const ConfigDocument &doc, CsvTable table, const QByteArray &bytes)
{
    Import out;
    QString text;
    int badLine = 0;
    if (!Csv::decodeUtf8(bytes, &text, &badLine)) {
        out.problems << lineText(badLine) + QStringLiteral("the file is not UTF-8 text.");
        return out;
    }

    // The header decides the delimiter.
    const QStringList wanted = header(table);
    const CsvTable other = table == CsvTable::Channels ? CsvTable::Filters : CsvTable::Channels;
    Csv::Parsed parsed;
    bool found = false;
    bool otherTable = false;
    // Comma is tried first and wins when both delimiters give the wanted header. When neither
    // matches, parsed keeps the semicolon result for the error line, and otherTable is set if
    // either delimiter gave the other table's header.
    for (const QChar delimiter : {QLatin1Char(','), QLatin1Char(';')}) {
        parsed = Csv::parse(text, delimiter);
        if (parsed.records.isEmpty())
            continue;
        const QStringList h = cleanedHeader(parsed.records.first().fields);
        if (h == wanted) {
            found = true;
            break;
        }
        otherTable = otherTable || h == header(other);
    }
    if (!found) {
        const int line = parsed.records.isEmpty() ? 1 : parsed.records.first().line;
        if (otherTable)
            out.problems << lineText(line)
                    + QStringLiteral("the file holds the %1 table, not the %2 table.")
                          .arg(tableWord(other), tableWord(table));
        else
            out.problems << lineText(line) + QStringLiteral("the header must be \"%1\".").arg(headerText(table));
        return out;
    }

    const QList<int> cols = columns(table);
    const int width = tableOf(doc, table).colCount();
    const QStringList titles = header(table);
    for (qsizetype k = 1; k < parsed.records.size(); ++k) {
        const Csv::Record &record = parsed.records[k];
        const QString at = lineText(record.line);
        QStringList fields = record.fields;
        // Trailing empty fields are dropped only while the row is longer than the header. With 3
        // columns, "a,b,,," has 5 fields and is cut to "a", "b" and an empty field, so an empty
        // last column survives.
        while (fields.size() > cols.size() && fields.last().isEmpty())
            fields.removeLast();
        if (fields.size() != cols.size()) {
            out.problems << at
                    + QStringLiteral("the row has %1 fields, the header %2.").arg(fields.size()).arg(cols.size());
            continue;
        }
        // The row is as wide as the table; columns outside cols stay empty strings.
        QStringList row(width);
        bool rowOk = true;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString &value = fields[i];
            QString problem = ConfigFile::cellProblem(doc, value);
            if (problem.isEmpty() && table == CsvTable::Channels && cols[i] == ChCol::Status && !value.isEmpty()
                && value != DocText::Active && value != DocText::InActive)
                problem = QStringLiteral("it must be \"%1\" or \"%2\"").arg(DocText::Active, DocText::InActive);
            if (!problem.isEmpty()) {
                out.problems << at + QStringLiteral("the \"%1\" field cannot be taken: %2.").arg(titles[i], problem);
                rowOk = false;
                // Checking goes on past a bad field, so every problem in a row is listed.
                continue;
            }
            row[cols[i]] = value;
        }
        if (rowOk)
            out.rows.append(row);
    }
    // A parse error is added after the problems of the rows read before it, and a file that holds
    // only its header is an error as well.
    if (!parsed.error.isEmpty())
        out.problems << lineText(parsed.errorLine) + parsed.error + QLatin1Char('.');
    else if (parsed.records.size() == 1)
        out.problems << lineText(parsed.records.first().line + 1)
                + QStringLiteral("the file holds no rows under its header.");
    // Any single problem discards every row, so an import is all or nothing.
    if (!out.problems.isEmpty())
        out.rows.clear();
    return out;
}

QVector<QStringList> importedTable(const TextTable &current, const QVector<QStringList> &rows, Mode mode)
{
    QVector<QStringList> all;
    // Replace keeps only row 0, the header row, and Append keeps every current row. For example,
    // with 6 current grid rows and 3 imported rows, Append gives 9 rows and Replace gives 4.
    const int keep = mode == Mode::Append ? current.rowCountGrid() : 1;
    all.reserve(keep + rows.size());
    for (int r = 0; r < keep; ++r)
        all.append(current.rowCells(r));
    all.append(rows);
    return all;
}

void apply(ConfigDocument &doc, CsvTable table, const QVector<QStringList> &rows)
{
    TextTable &t = table == CsvTable::Channels ? doc.channels() : doc.filters();
    t.replaceAll(rows);
    const int last = t.rowCountGrid() - 1;
    // A cursor or selection below the new last row is moved up in the same column. For example, a
    // cursor on row 9 in a new table of 4 rows goes to row 3.
    if (t.row() > last || t.selection().bottom() > last)
        t.setCurrent(t.col(), qMin(t.row(), last));
    doc.markChanged();
}

} // namespace hx::TableCsv
