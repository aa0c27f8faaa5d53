#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace hx {

class ConfigDocument;
class TextTable;

// The two tables of the configuration document as spreadsheet files: one
// CSV file per table, the column titles as its header row, the columns the
// configuration file stores (channel "Status" to "Comments", filter "Filter
// name" to "Con net").
enum class CsvTable { Channels, Filters };

namespace TableCsv {

// Table columns held by a file of the table, in file order.
QList<int> columns(CsvTable table);
QStringList header(CsvTable table);
// "channel" or "filter".
QString tableWord(CsvTable table);

// The file of the table: UTF-8 with a byte order mark, CR LF line ends. The
// "Status" is written as the configuration file writes it ("Active" or
// "InActive").
QByteArray exportTable(const ConfigDocument &doc, CsvTable table);

struct Import {
    // One entry per data row of the file, as wide as the table; columns the
    // file does not hold are empty.
    QVector<QStringList> rows;
    // "Line 4: ..." for every problem found, in file order. Rows are taken
    // only when this is empty.
    QStringList problems;
};

// Reads a file of the table. The header must hold the table's column titles
// in order (separated by commas, or semicolons as some spreadsheet programs
// write them); every row as many fields, each a text the configuration file
// can hold, a "Status" of "Active", "InActive" or nothing.
Import read(const ConfigDocument &doc, CsvTable table, const QByteArray &bytes);

enum class Mode { Replace, Append };

// The whole table (title row first) after taking in rows.
QVector<QStringList> importedTable(const TextTable &current, const QVector<QStringList> &rows, Mode mode);

// Replaces the table with rows (title row first) in one step and marks the
// document changed. Every import ends here.
void apply(ConfigDocument &doc, CsvTable table, const QVector<QStringList> &rows);

} // namespace TableCsv
} // namespace hx
