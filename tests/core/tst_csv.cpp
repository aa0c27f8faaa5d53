/*
 * Tests the CSV layer, from quoting and parsing single fields up to exporting and importing whole
 * channel and filter tables through the File menu's commands. ScriptedPlatformServices stands in
 * for the dialogs: each test queues save paths, open paths and answers, which the commands take in
 * order, and then reads the message boxes they raised. Answer Yes to the import question replaces
 * the table, No appends to it, and Cancel leaves the document alone. A refused import or a failed
 * write raises only an error box and leaves the document and its saved flag as they were.
 */
#include "document/ConfigDocument.h"
#include "document/Csv.h"
#include "document/CsvCommands.h"
#include "document/TableCsv.h"
#include "platform/ScriptedPlatformServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace hx;

namespace {

// Collects every grid row, the title row included, so that comparisons cover the headers as well
// as the data.
QVector<QStringList> rowsOf(const TextTable &t)
{
    QVector<QStringList> rows;
    for (int r = 0; r < t.rowCountGrid(); ++r)
        rows.append(t.rowCells(r));
    return rows;
}

QStringList channel(const QString &status, const QString &physId, const QString &net, const QString &filter,
                    const QString &comment)
{
    // Only the first five cells are given; the five trailing cells stay empty, so every channel
    // row holds ten cells.
    return {status, physId, net, filter, comment, "", "", "", "", ""};
}

QStringList filter(const QString &name, const QString &conPhysId = QString())
{
    // Fifteen cells: the filter name in the second, the condition physID in the fourteenth. The
    // first cell is empty and does not appear in an export, which starts with the name.
    return {"",  name, "5",        "Standard", "5", "Disabled", "60", "Disabled",
            "0", "0",  "Disabled", "0",        "0", conPhysId,  "0"};
}

QByteArray utf8(const char *text)
{
    // Wraps the raw bytes as they are, so rows built with it carry exact UTF-8 sequences.
    return QByteArray(text);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY fails the current test if the file cannot be created.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A document with texts a spreadsheet file must carry whole.
void fill(ConfigDocument &doc)
{
    // The rows hold commas, quotes, non-ASCII letters, leading and trailing spaces, a semicolon
    // and a field of two quotes, each of which the CSV quoting has to carry unchanged.
    doc.channels().replaceAll(
        {ConfigDocument::channelTitles(),
         channel("Active", "NET1.PLC2.\"Tank\", level", "1 2", "Fast, \"short\"", "Größe 5 € – ok"),
         channel("InActive", "NET1.A", "0", "Default filter", ""), channel("Active", " spaced ", "10", "a;b", "\"\"")});
    doc.filters().replaceAll({ConfigDocument::filterTitles(), filter("Default filter"),
                              filter("Fast, \"short\"", "NET1.Ü,x"), filter("a;b")});
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a text with the field Csv::field must write for it: quoted only for a comma,
    // quote or line break, with inner quotes doubled.
    void fieldsAreQuotedWhereTheyMustBe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "NET1.A"
                               << "NET1.A";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("semicolon stays bare") << "a;b"
                                              << "a;b";
    }
    void fieldsAreQuotedWhereTheyMustBe()
    {
        QFETCH(QString, text);
        QTEST(Csv::field(text), "field");
        // And reads back as it was.
        const Csv::Parsed p = Csv::parse(Csv::field(text) + ",x\r\n");
        QVERIFY(p.error.isEmpty());
        // A line break inside a quoted field parses back, even though a table import refuses such
        // a field.
        QCOMPARE(p.records.first().fields, QStringList({text, "x"}));
    }

    void parseCountsLinesAndSkipsBlankOnes()
    {
        const Csv::Parsed p = Csv::parse("a,b\n\r\n\"x\ny\",2\rlast,\n");
        QVERIFY(p.error.isEmpty());
        QCOMPARE(p.records.size(), 3);
        QCOMPARE(p.records[0].line, 1);
        QCOMPARE(p.records[1].line, 3);
        QCOMPARE(p.records[1].fields, QStringList({"x\ny", "2"}));
        QCOMPARE(p.records[2].line, 5);
        // A trailing comma yields an empty last field.
        QCOMPARE(p.records[2].fields, QStringList({"last", ""}));
    }

    void exportIsUtf8WithBomAndTitles()
    {
        ConfigDocument doc;
        doc.channels().replaceAll({ConfigDocument::channelTitles(), channel("", "NET1.A", "0", "Default filter", "é")});
        const QByteArray bytes = TableCsv::exportTable(doc, CsvTable::Channels);
        // The row holds ten cells but five titled fields are written; the empty status goes out as
        // InActive, and lines end in CRLF after a UTF-8 byte order mark.
        QCOMPARE(bytes,
                 QByteArray("\xEF\xBB\xBF"
                            "Status,Selected physID,Net,Filter,Comments\r\n"
                            "InActive,NET1.A,0,Default filter,\xC3\xA9\r\n"));
        QVERIFY(TableCsv::exportTable(doc, CsvTable::Filters)
                    .startsWith("\xEF\xBB\xBF"
                                "Filter name,Sample Time,Sample Mode,Deviation Tolerance,"
                                "Value Heartbeat function,HB Secs,Value threshold function,TH min,TH max,"
                                "Condition function,Con min,Con max,Con physID,Con net\r\nDefault filter,5,"));
    }

    // Export, then import replacing the table: the same tables, through the
    // File menu's commands and real files.
    void roundTrip()
    {
        QTemporaryDir dir;
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        fill(doc);
        const auto channels = rowsOf(doc.channels());
        const auto filters = rowsOf(doc.filters());
        CsvCommands csv(doc, platform);
        // The first path has no extension, and the export adds ".csv", as the check below shows.
        platform.savePaths << dir.filePath("channels") << dir.filePath("filters.csv");
        csv.exportTable(CsvTable::Channels);
        csv.exportTable(CsvTable::Filters);
        QVERIFY(QFile::exists(dir.filePath("channels.csv")));
        // Neither file existed, so no overwrite question was asked and no box was shown.
        QVERIFY(platform.boxes.isEmpty());

        ConfigDocument other;
        CsvCommands csv2(other, platform);
        platform.openPaths << dir.filePath("channels.csv") << dir.filePath("filters.csv");
        platform.answers << Answer::Yes << Answer::Yes;
        csv2.importTable(CsvTable::Channels);
        csv2.importTable(CsvTable::Filters);
        // Each import asks once, naming the three data rows the file holds.
        QCOMPARE(platform.texts("warningYesNoCancel"),
                 QStringList({CsvCommands::replaceQuestion(CsvTable::Channels, 3),
                              CsvCommands::replaceQuestion(CsvTable::Filters, 3)}));
        QCOMPARE(platform.texts("error"), QStringList());
        QCOMPARE(rowsOf(other.channels()), channels);
        QCOMPARE(rowsOf(other.filters()), filters);
        // An import that changes the document marks it unsaved.
        QVERIFY(!other.saved());
    }

    void appendKeepsTheRowsAndCancelKeepsAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("in.csv");
        // No byte order mark and semicolons, as some spreadsheet programs save.
        writeFile(path, "Status;Selected physID;Net;Filter;Comments\r\nActive;NET1.B;1;Default filter;x\r\n");
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        fill(doc);
        const auto before = rowsOf(doc.channels());
        // Marking the document saved lets the test see whether an import changes that flag.
        doc.setSaved(true);
        CsvCommands csv(doc, platform);

        platform.openPaths << path;
        platform.answers << Answer::Cancel;
        csv.importTable(CsvTable::Channels);
        // Cancel leaves both the rows and the saved flag untouched.
        QCOMPARE(rowsOf(doc.channels()), before);
        QVERIFY(doc.saved());

        platform.openPaths << path;
        platform.answers << Answer::No;
        csv.importTable(CsvTable::Channels);
        // Four grid rows (titles and three rows) plus the one appended row.
        QCOMPARE(doc.channels().rowCountGrid(), 5);
        QCOMPARE(rowsOf(doc.channels()).mid(0, 4), before);
        QCOMPARE(doc.channels().rowCells(4), channel("Active", "NET1.B", "1", "Default filter", "x"));
        QVERIFY(!doc.saved());
    }

    // Every problem is named by its line; nothing changes, nothing is asked.
    void refusedImportChangesNothing_data()
    {
        // Each row gives the table asked for, the file bytes, and every problem expected, in line
        // and field order.
        QTest::addColumn<CsvTable>("table");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        const QByteArray ch = "\xEF\xBB\xBFStatus,Selected physID,Net,Filter,Comments\r\n";
        const QByteArray ok = "Active,NET1.A,0,Default filter,\r\n";
        QTest::newRow("line break") << CsvTable::Channels
                                    << ch + ok + "Active,NET1.B,0,F,\"two\r\nlines\"\r\n"
                + ok << QStringList {"Line 3: the \"Comments\" field cannot be taken: it contains a line break."};
        QTest::newRow("outside the code page")
            << CsvTable::Channels << ch + ok + ok + utf8("Active,NET1.\xC4\x80,0,F,\r\n")
            << QStringList {"Line 4: the \"Selected physID\" field cannot be taken: its character U+0100 cannot be "
                            "stored in a configuration file."};
        // A single line can give two problems, one per field. The marker is matched without regard
        // to case.
        QTest::newRow("separator and marker")
            << CsvTable::Channels << ch + "Active,NET1.A,0,----------,endoffilters\r\n"
            << QStringList {
                   "Line 2: the \"Filter\" field cannot be taken: it is the record separator \"----------\".",
                   "Line 2: the \"Comments\" field cannot be taken: it reads as the file marker \"EndOfFilters\"."};
        // Status is matched with case, and a row short of fields is refused. The last line carries
        // two extra empty fields and draws no problem.
        QTest::newRow("status and field count")
            << CsvTable::Channels << ch + "active,NET1.A,0,F,\r\nActive,NET1.A,0\r\nActive,NET1.A,0,F,,,\r\n"
            << QStringList {"Line 2: the \"Status\" field cannot be taken: it must be \"Active\" or \"InActive\".",
                            "Line 3: the row has 3 fields, the header 5."};
        QTest::newRow("quote never ends") << CsvTable::Channels << ch + ok + "Active,\"NET1.A,0,F,\r\n" + ok
                                          << QStringList {"Line 3: a quoted field that starts here never ends."};
        QTest::newRow("text after a quote") << CsvTable::Channels << ch + "Active,\"NET1\"x,0,F,\r\n"
                                            << QStringList {"Line 2: text follows the closing quote of a field."};
        QTest::newRow("wrong header") << CsvTable::Channels
                                      << QByteArray("Status,PhysId,Net,Filter,Comments\r\n")
                + ok << QStringList {"Line 1: the header must be \"Status,Selected physID,Net,Filter,Comments\"."};
        QTest::newRow("the other table") << CsvTable::Filters
                                         << ch
                + ok << QStringList {"Line 1: the file holds the channel table, not the filter table."};
        QTest::newRow("header only") << CsvTable::Channels << ch
                                     << QStringList {"Line 2: the file holds no rows under its header."};
        QTest::newRow("empty file")
            << CsvTable::Channels << QByteArray()
            << QStringList {"Line 1: the header must be \"Status,Selected physID,Net,Filter,Comments\"."};
        // The two bytes after "Gr" are not a valid UTF-8 sequence.
        QTest::newRow("not UTF-8") << CsvTable::Channels
                                   << ch + ok
                + "Active,Gr\xF6\xDF"
                  "e,0,F,\r\n" << QStringList {"Line 3: the file is not UTF-8 text."};
    }
    void refusedImportChangesNothing()
    {
        QFETCH(CsvTable, table);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        // TableCsv::read is checked alone first, on a fresh document, before the same bytes go
        // through CsvCommands.
        QCOMPARE(TableCsv::read(ConfigDocument(), table, file).problems, problems);

        QTemporaryDir dir;
        const QString path = dir.filePath("in.csv");
        writeFile(path, file);
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        fill(doc);
        doc.setSaved(true);
        const auto channels = rowsOf(doc.channels());
        const auto filters = rowsOf(doc.filters());
        CsvCommands csv(doc, platform);
        platform.openPaths << path;
        // A Yes is queued, but a single error box shows that no question was asked before the
        // refusal.
        platform.answers << Answer::Yes;
        csv.importTable(table);
        QCOMPARE(platform.boxes.size(), 1);
        QCOMPARE(platform.boxes.first().kind, QStringLiteral("error"));
        // The box names the file, leaves a blank line, then lists the problems one per line.
        QCOMPARE(platform.boxes.first().text,
                 QStringLiteral("The file \"%1\" was not imported; nothing was changed.\n\n%2")
                     .arg(path, problems.join('\n')));
        QCOMPARE(rowsOf(doc.channels()), channels);
        QCOMPARE(rowsOf(doc.filters()), filters);
        QVERIFY(doc.saved());
    }

    void manyProblemsAreCounted()
    {
        // No byte order mark, and each of the 40 rows has an invalid status, giving 40 problems.
        QByteArray file = "Status,Selected physID,Net,Filter,Comments\r\n";
        for (int i = 0; i < 40; ++i)
            file += "x,NET1.A,0,F,\r\n";
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"), file);
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        CsvCommands csv(doc, platform);
        platform.openPaths << dir.filePath("in.csv");
        csv.importTable(CsvTable::Channels);
        // value(0) yields an empty string if no error box was shown, so the size check below fails
        // instead of crashing.
        const QStringList lines = platform.texts("error").value(0).split('\n');
        // Heading, blank line, the shown problems, and one line counting the rest. With 40
        // problems and 25 left over, 15 are shown.
        QCOMPARE(lines.size(), 2 + CsvCommands::ShownProblems + 1);
        QVERIFY(lines.last() == QStringLiteral("... and 25 more."));
    }

    void aKnownDataloggerLimitsTheChannelRows()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"),
                  "Status,Selected physID,Net,Filter,Comments\r\nActive,A,0,F,\r\nActive,B,0,F,\r\n");
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        // The limit is two channels.
        doc.setCapacity(2);
        CsvCommands csv(doc, platform);
        platform.openPaths << dir.filePath("in.csv") << dir.filePath("in.csv");
        platform.answers << Answer::No << Answer::Yes; // append: 3 rows; replace: 2
        const auto before = rowsOf(doc.channels());
        csv.importTable(CsvTable::Channels);
        QCOMPARE(platform.texts("error"),
                 QStringList {
                     "The datalogger has 2 channels, and the channel table would have 3 rows. Nothing was imported."});
        QCOMPARE(rowsOf(doc.channels()), before);
        csv.importTable(CsvTable::Channels);
        // rowCountGrid counts the title row too, so 3 is the two replaced rows under the titles.
        QCOMPARE(doc.channels().rowCountGrid(), 3);
    }

    void exportReportsAFileItCannotWrite()
    {
        QTemporaryDir dir;
        ScriptedPlatformServices platform;
        ConfigDocument doc;
        CsvCommands csv(doc, platform);
        // The folder does not exist, so the write fails and the reason follows the quoted path.
        const QString path = dir.filePath("missing/folder/x.csv");
        platform.savePaths << path;
        csv.exportTable(CsvTable::Channels);
        QCOMPARE(platform.texts("error").size(), 1);
        QVERIFY(platform.texts("error").first().startsWith(QStringLiteral("Cannot write the file \"%1\": ").arg(path)));

        // An existing file is replaced only after Yes; No leaves it whole.
        const QString existing = dir.filePath("old.csv");
        writeFile(existing, "keep");
        platform.savePaths << existing;
        platform.answers << Answer::No;
        // The file already exists, so the command asks first; the queued No stops the write.
        csv.exportTable(CsvTable::Channels);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }
};

// Runs the test class under a QCoreApplication; the moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
