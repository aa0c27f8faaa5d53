/*
 * Tests the reading and writing of configuration files: the line layout with its record separators
 * and end markers, line ends, the code page and a leading UTF-8 mark. It also covers the texts the
 * writer refuses, and how load and save fail on folders, FIFOs, devices, size, memory and a full
 * disk. Several tests draw random documents or byte files from fixed seeds and hold the code
 * against separate models: a plain line split, a reader built straight from the layout, and a
 * write-then-read round trip. Tables are used through their grid rows, with row 0 as the title row
 * and data from row 1. After each refused or failed save, the previous file's bytes are checked.
 */
#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "document/ConfigFileLayout.h"
#include "document/Cp1252.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hx;

// The static helpers build file bytes and compare documents. Each slot works with its own
// documents and temporary folders through ConfigFile's load, parse and save, and through its
// lower-level line, layout and check functions.
class TestConfigFile : public QObject {
    Q_OBJECT

    static QByteArray lines(const QStringList &l, const char *eol = "\r\n")
    {
        // Every text is converted to Latin-1, and each one gets eol, the last included.
        QByteArray out;
        for (const QString &s : l)
            out += s.toLatin1() + eol;
        return out;
    }
    // The columns the file holds: channel columns 0 to 4 (the status as
    // written), filter columns 1 to 14, and the comments.
    static bool sameContent(const ConfigDocument &a, const ConfigDocument &b)
    {
        // Row counts and comments must match exactly before any cell is compared.
        if (a.channels().rowCountGrid() != b.channels().rowCountGrid()
            || a.filters().rowCountGrid() != b.filters().rowCountGrid() || a.comments() != b.comments())
            return false;
        for (int r = 1; r < a.channels().rowCountGrid(); ++r)
            for (int c = 0; c <= 4; ++c) {
                QString want = a.channels().cell(c, r);
                // Status is written only as Active or InActive, so any other text, even "active",
                // reads back as InActive.
                if (c == 0)
                    want = want == "Active" ? "Active" : "InActive";
                if (b.channels().cell(c, r) != want)
                    return false;
            }
        // Filter column 0 has no line in the file, so the comparison starts at column 1.
        for (int r = 1; r < a.filters().rowCountGrid(); ++r)
            for (int c = 1; c <= 14; ++c)
                if (a.filters().cell(c, r) != b.filters().cell(c, r))
                    return false;
        return true;
    }
    static QStringList filterRecord(const QString &name)
    {
        // A separator and the fourteen lines of one filter record named name, with the values the
        // default filter is written with.
        return {"----------", name, "5",        "Standard", "5", "Disabled", "60", "Disabled",
                "0",          "0",  "Disabled", "0",        "0", "",         "0"};
    }

private slots:
    void startupDocument()
    {
        ConfigDocument doc;
        // The testers check that both tables keep Qt's model rules while the document is looked
        // at.
        QAbstractItemModelTester t1(&doc.channels(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&doc.filters(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A grid of two rows: the title row and one empty channel row.
        QCOMPARE(doc.channels().rowCountGrid(), 2);
        QCOMPARE(doc.channels().titles(), ConfigDocument::channelTitles());
        QCOMPARE(doc.channels().colWidths(), QList<int>({60, 340, 50, 120, 120, 60, 60, 180, 60, 60}));
        QCOMPARE(doc.filters().rowCountGrid(), 2);
        QCOMPARE(doc.filters().rowCells(1), ConfigDocument::defaultFilterRow());
        QCOMPARE(doc.filters().colWidth(FiCol::Name), 75);
        QCOMPARE(doc.title(), QString("Harvex Configuration Program - NONE - \"Untitled\""));
        // A new document counts as saved, so closing it at once needs no question.
        QVERIFY(doc.saved());
    }

    void newConfigurationKeepsCommentsAndSavedFlag()
    {
        // Comments, the unsaved state and a file name are set first, so the test can see which of
        // them newConfiguration keeps.
        ConfigDocument doc;
        doc.setComments({"keep me"});
        doc.setSaved(false);
        doc.setFileName("/tmp/a.configuration");
        doc.channels().setRowCountGrid(5);
        doc.channels().setCell(1, 3, "X");
        doc.channels().setColWidth(1, 10);
        doc.filters().setRowCountGrid(4);
        doc.filters().setCell(1, 1, "changed");
        // Both tables go back to their startup rows and column widths, while the comments and the
        // unsaved state stay as they were.
        doc.newConfiguration();
        QCOMPARE(doc.channels().rowCountGrid(), 2);
        QCOMPARE(doc.channels().rowCells(1), QStringList(QList<QString>(10)));
        QCOMPARE(doc.channels().colWidth(1), 340);
        QCOMPARE(doc.filters().rowCountGrid(), 2);
        QCOMPARE(doc.filters().rowCells(1), ConfigDocument::defaultFilterRow());
        QCOMPARE(doc.filters().colWidths(), ConfigDocument::filterWidthsNew());
        QCOMPARE(doc.comments(), QStringList({"keep me"}));
        QVERIFY(!doc.saved());
        // The title no longer names the file that was set before.
        QCOMPARE(doc.title(), QString("Harvex Configuration Program - NONE - \"Untitled\""));
    }

    void exampleFileByteForByte()
    {
        ConfigDocument doc;
        // Only the five columns a channel record holds are given.
        doc.channels().setRowCells(1, {"Active", "NET1.Boiler.Temp", "1", "Default filter", ""});
        QTemporaryDir dir;
        const QString path = dir.filePath("x.configuration");
        QString err;
        // The date is passed in as text, so the bytes are the same on every run.
        QVERIFY2(ConfigFile::save(doc, path, "12.12.2026", &err), qPrintable(err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = lines({"----------",
                                           "Active",
                                           "NET1.Boiler.Temp",
                                           "1",
                                           "Default filter",
                                           "",
                                           "EndOfChannelOverview",
                                           "----------",
                                           "Default filter",
                                           "5",
                                           "Standard",
                                           "5",
                                           "Disabled",
                                           "60",
                                           "Disabled",
                                           "0",
                                           "0",
                                           "Disabled",
                                           "0",
                                           "0",
                                           "",
                                           "0",
                                           "EndOfFilters",
                                           "----------",
                                           "EndOfComments",
                                           "----------",
                                           "Date:",
                                           "12.12.2026"});
        QCOMPARE(f.readAll(), expected);
        // The date given to save becomes the document's last-edited text.
        QCOMPARE(doc.lastEdited(), QString("12.12.2026"));
    }

    void roundTrip()
    {
        ConfigDocument doc;
        TextTable &ch = doc.channels();
        ch.setRowCountGrid(4);
        // Row 1 fills all ten columns; columns 5 to 9 are not in the file and read back empty.
        ch.setRowCells(1, {"Active", "A.B.C", "1 2", "F1", "first", "9", "1.5", "[Status OK.]", "3", "0"});
        ch.setRowCells(2, {"", "A.B.D", "0", "F2", "", "1", "2", "x", "4", "1"});
        // Lowercase "active" reads back as InActive, and the other characters are ones the code
        // page holds, since the save succeeds.
        ch.setRowCells(3, {"active", "Ökonomie€", "", "", "ÿ with ‰", "", "", "", "", ""});
        TextTable &fi = doc.filters();
        fi.setRowCountGrid(3);
        // Filter column 0 (YES, NO) is not written and reads back empty.
        fi.setRowCells(
            1,
            {"YES", "F1", "1", "Standard", "0", "Enabled", "10", "Over", "1", "2", "Inside", "3", "4", "A.B.E", "3 4"});
        fi.setRowCells(2,
                       {"NO", "F2", "2.5", "Optimise measured line", "1", "Disabled", "0", "Disabled", "0", "0",
                        "Disabled", "0", "0", "", "0"});
        // An empty line, and a line with leading and trailing spaces, come back exactly as they
        // are.
        doc.setComments({"first line", "", "  indented ", "Ünïcödé €"});

        QTemporaryDir dir;
        const QString path = dir.filePath("r.configuration");
        QString err;
        // The date is written as given, in any form.
        QVERIFY2(ConfigFile::save(doc, path, "2026-12-12", &err), qPrintable(err));

        ConfigDocument back;
        QVERIFY2(ConfigFile::load(back, path, &err), qPrintable(err));
        QCOMPARE(back.channels().rowCountGrid(), 4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 10; ++c) {
                QString want = c <= 4 ? ch.cell(c, r) : QString();
                if (c == 0)
                    want = want == "Active" ? "Active" : "InActive";
                QCOMPARE(back.channels().cell(c, r), want);
            }
        QCOMPARE(back.filters().rowCountGrid(), 3);
        for (int r = 1; r < 3; ++r) {
            QCOMPARE(back.filters().cell(0, r), QString());
            for (int c = 1; c < 15; ++c)
                QCOMPARE(back.filters().cell(c, r), fi.cell(c, r));
        }
        QCOMPARE(back.comments(), doc.comments());
        QCOMPARE(back.lastEdited(), QString("2026-12-12"));
        QCOMPARE(back.channels().titles(), ConfigDocument::channelTitles());
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("channelRows");
        QTest::addColumn<int>("filterRows");
        QTest::addColumn<QStringList>("comments");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("notRead"); // what a file that was read lacked: "comments", "date"

        // One channel record: a separator and five lines.
        const QStringList ch = {"----------", "Active", "P", "1", "F", "c"};
        // After the filters come a separator, the comment "note", the comment end, a separator,
        // the date label and the date.
        const QStringList tail = {"EndOfFilters", "----------", "note",    "EndOfComments",
                                  "----------",   "Date:",      "1.1.2026"};
        // A whole file with one channel record, one filter record, one comment and a date.
        QTest::newRow("plain") << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail) << true
                               << 1 << 1 << QStringList {"note"} << "1.1.2026"
                               << "";
        // LF alone ends lines the same as CR LF.
        QTest::newRow("LF and CR line ends")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail, "\n") << true << 1 << 1
            << QStringList {"note"} << "1.1.2026"
            << "";
        // CR alone also ends a line, and the last line needs no line end at all.
        QTest::newRow("CR only, no final line end")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail, "\r").chopped(1) << true << 1
            << 1 << QStringList {"note"} << "1.1.2026"
            << "";
        // Markers and the date label match in any letter case.
        QTest::newRow("markers in other case")
            << lines(ch + QStringList {"ENDOFCHANNELOVERVIEW"} + filterRecord("F")
                     + QStringList {"endoffilters", "----------", "note", "EndofComments", "----------", "DATE:", "d"})
            << true << 1 << 1 << QStringList {"note"} << "d"
            << "";
        // A separator followed by a space opens no record, so only the first channel record is
        // read; the lines after it up to the marker belong to no record.
        QTest::newRow("separator with spaces is no separator")
            << lines(ch + QStringList {"---------- ", "Active", "Q", "1", "F", "", "EndOfChannelOverview"}
                     + filterRecord("F") + tail)
            << true << 1 << 1 << QStringList {"note"} << "1.1.2026"
            << "";
        // Without EndOfComments no comment is taken, but the date is still found. The file is read
        // and marked incomplete for its comments.
        QTest::newRow("no EndOfComments")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                     + QStringList {"EndOfFilters", "----------", "note", "----------", "Date:", "d"})
            << true << 1 << 1 << QStringList() << "d"
            << "comments";
        // A separator line among the comments is skipped, so the comments are a and b.
        QTest::newRow("comment line of ten hyphens is lost") << lines(
            ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
            + QStringList {"EndOfFilters", "----------", "a", "----------", "b", "EndOfComments", "Date:", "d"})
                                                             << true << 1 << 1 << QStringList {"a", "b"} << "d"
                                                             << "";
        // With no Date: label, the date is taken from the first line of the file, here a
        // separator. The file reads, marked incomplete for both comments and date.
        QTest::newRow("no Date line takes the first line")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + QStringList {"EndOfFilters"})
            << true << 1 << 1 << QStringList() << "----------"
            << "comments date";
        // A file that ends inside the comments keeps no comments and falls back to the first line
        // for the date.
        QTest::newRow("cut short inside the comments")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                     + QStringList {"EndOfFilters", "----------", "note 1", "note 2"})
            << true << 1 << 1 << QStringList() << "----------"
            << "comments date";
        // A date line without its label is not taken for the date. The comments are still read.
        QTest::newRow("date without its label")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                     + QStringList {"EndOfFilters", "----------", "note", "EndOfComments", "----------", "1.1.2026"})
            << true << 1 << 1 << QStringList {"note"} << "----------"
            << "date";
        // Channel records with no filter record fail. The two channel rows are still put into the
        // document and the filter table is left empty, while comments and date keep their old
        // values.
        QTest::newRow("channel records, no filter record")
            << lines(ch + ch + QStringList {"EndOfChannelOverview", "EndOfFilters", "EndOfComments", "Date:", "d"})
            << false << 2 << 0 << QStringList {"old"} << "old date"
            << "";
        // Without a channel record the read fails before the filters are reached, so the filter
        // table keeps its one startup row.
        QTest::newRow("no channel record") << lines(QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail)
                                           << false << 0 << 1 << QStringList {"old"} << "old date"
                                           << "";
        // The second record has only three lines before the end of the file. The read fails with
        // the first, whole record already stored, and the filters are untouched.
        QTest::newRow("channel record cut short by the end")
            << lines(ch + QStringList {"----------", "Active", "P2", "EndOfChannelOverview"}) << false << 1 << 1
            << QStringList {"old"} << "old date"
            << "";
        // A record with fewer than five lines before the marker takes the lines after it as they
        // stand, as long as the file goes on.
        QTest::newRow("record runs into the next section")
            << lines(QStringList {"----------", "Active", "P", "EndOfChannelOverview"} + filterRecord("F") + tail)
            << true << 1 << 1 << QStringList {"note"} << "1.1.2026"
            << "";
        // Date: as the very last line leaves no line for the date. The read fails after the tables
        // are read and the comments emptied, and the old date is kept.
        QTest::newRow("Date: as the last line") << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                                                         + QStringList {"EndOfFilters", "Date:"})
                                                << false << 1 << 1 << QStringList() << "old date"
                                                << "";
        // An empty file holds no channel record: the read fails and the channel table is left with
        // no rows.
        QTest::newRow("empty file") << QByteArray() << false << 0 << 1 << QStringList {"old"} << "old date"
                                    << "";
    }

    void reader()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, ok);
        QFETCH(int, channelRows);
        QFETCH(int, filterRows);
        QFETCH(QStringList, comments);
        QFETCH(QString, date);
        ConfigDocument doc;
        // Old comments and an old date, so each row shows which of them a failed or incomplete
        // read replaces.
        doc.setComments({"old"});
        doc.setLastEdited("old date");
        QFETCH(QString, notRead);
        QString err;
        // incomplete starts with a stale text, so the test sees that parse always overwrites or
        // clears it.
        QString incomplete = "stale";
        QCOMPARE(ConfigFile::parse(doc, file, &err, &incomplete), ok);
        // An error message is given exactly when parse fails.
        QCOMPARE(err.isEmpty(), ok);
        QVERIFY2(incomplete.contains("incomplete") == !notRead.isEmpty(), qPrintable(incomplete));
        QCOMPARE(incomplete.contains("its comments were not read"), notRead.contains("comments"));
        QCOMPARE(incomplete.contains("its date was not read"), notRead.contains("date"));
        QCOMPARE(doc.channels().dataRowCount(), channelRows);
        QCOMPARE(doc.filters().dataRowCount(), filterRows);
        QCOMPARE(doc.comments(), comments);
        QCOMPARE(doc.lastEdited(), date);
        QCOMPARE(doc.channels().titles(), ConfigDocument::channelTitles());
        QCOMPARE(doc.filters().titles(), ConfigDocument::filterTitles());
    }

    // Text editors that save as UTF-8 put a byte order mark before the first
    // separator: the first record is still read, and the text as UTF-8.
    void byteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("comment");
        const QStringList ch = {"----------", "Active", "P", "1", "F", "c"};
        const QStringList tail = {"EndOfFilters", "----------", "EndOfComments", "Date:", "d"};
        const QStringList ch2 = {"----------", "Active", "Q", "1", "F", "c", "EndOfChannelOverview"};
        // Two channel records; the first record's comment line "c" is the line the rows below
        // change.
        const QByteArray ascii = lines(ch + ch2 + filterRecord("F") + tail);
        QTest::newRow("UTF-8 mark, ASCII text") << QByteArray("\xEF\xBB\xBF") + ascii << "c";
        QByteArray utf8 = ascii;
        // The comment is swapped for UTF-8 bytes, which a file with the mark must decode as UTF-8.
        utf8.replace("\r\nc\r\n", "\r\nGr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\r\n");
        QTest::newRow("UTF-8 mark, UTF-8 text") << QByteArray("\xEF\xBB\xBF") + utf8 << QString::fromUtf8("Grüße €");
        QByteArray cp = ascii;
        // Without a leading mark, the same three bytes as the mark, standing in a comment, are
        // read as three code page characters.
        cp.replace("\r\nc\r\n", "\r\n\xEF\xBB\xBF\r\n");
        QTest::newRow("no mark: the code page") << cp << QString::fromUtf8("ï»¿");
    }

    // Each file is read both from memory and from disk. Both reads must give two rows with the
    // expected comment, so the mark never hides the first separator.
    void byteOrderMark()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, comment);
        QTemporaryDir dir;
        const QString path = dir.filePath("bom.configuration");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        for (const bool fromDisk : {false, true}) {
            ConfigDocument doc;
            QString err;
            QVERIFY2(fromDisk ? ConfigFile::load(doc, path, &err) : ConfigFile::parse(doc, file, &err),
                     qPrintable(err));
            QCOMPARE(doc.channels().dataRowCount(), 2);
            QCOMPARE(doc.channels().rowCells(1).mid(0, 5), QStringList({"Active", "P", "1", "F", comment}));
            QCOMPARE(doc.channels().cell(1, 2), QString("Q"));
        }
    }

    void recordRunningIntoNextSectionKeepsLinesAsTheyStand()
    {
        ConfigDocument doc;
        QString err;
        // The status "active" and the marker on the third line of the record.
        QVERIFY(ConfigFile::parse(doc,
                                  lines(QStringList {"----------", "active", "P", "EndOfChannelOverview"}
                                        + filterRecord("F") + QStringList {"EndOfFilters", "Date:", "d"}),
                                  &err));
        // The record takes the five lines after its separator as they are: the status keeps its
        // letter case, and the marker, the next separator and the filter name fill its cells.
        QCOMPARE(doc.channels().rowCells(1).mid(0, 5),
                 QStringList({"active", "P", "EndOfChannelOverview", "----------", "F"}));
    }

    void unwritableDocumentIsRefused_data()
    {
        QTest::addColumn<int>("table"); // 0 channels, 1 filters, 2 comments
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mentions");
        // Each row puts into row 1 of a table, or as the single comment, one text the reader would
        // not read back, and names what the error must mention: place, column or reason.
        QTest::newRow("line break in a PhysId") << 0 << 1 << "A\nB"
                                                << "channel table, row 1, column \"Selected physID\"";
        QTest::newRow("separator as a comment cell") << 0 << 4 << "----------"
                                                     << "record separator";
        QTest::newRow("marker in another case") << 1 << 1 << "endoffilters"
                                                << "filter table, row 1, column \"Filter name\"";
        // Filter column 13 holding the date label in another case.
        QTest::newRow("date label") << 1 << 13 << "date:"
                                    << "\"Date:\"";
        QTest::newRow("character outside the code page") << 0 << 3 << "Filter 漢"
                                                         << "its character U+6F22 cannot";
        QTest::newRow("line separator named by its code") << 2 << 0 << "a\u2028b"
                                                          << "comments, line 1, its character U+2028 cannot";
        // A character beyond 16 bits is named by its full code point, not by its two halves.
        QTest::newRow("character beyond 16 bits") << 1 << 13 << "A.\U0001F600"
                                                  << "U+1F600";
        QTest::newRow("comment line with CR") << 2 << 0 << "a\rb"
                                              << "comments, line 1";
        // A comment equal to the comment end marker in another letter case.
        QTest::newRow("comment that is the comment end")
            << 2 << 0 << "endofcomments"
            << "comments, line 1, it reads as the file marker \"EndOfComments\"";
    }

    void unwritableDocumentIsRefused()
    {
        QFETCH(int, table);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, mentions);
        // A startup document with the single awkward text put in.
        ConfigDocument doc;
        if (table == 0)
            doc.channels().setCell(col, 1, text);
        else if (table == 1)
            doc.filters().setCell(col, 1, text);
        else
            doc.setComments({text});
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous");
        }
        QString err;
        // A refused save leaves the previous file's bytes, and it does not set the last-edited
        // date.
        QVERIFY(!ConfigFile::save(doc, path, "d", &err));
        QVERIFY2(err.contains(mentions), qPrintable(err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("previous"));
        QCOMPARE(doc.lastEdited(), QString());
    }

    // What the reader takes differently from what was written is refused, and
    // only that: random documents of awkward cells are written, and every one
    // the writer accepts reads back equal, while every one it refuses would
    // not have (read back from the file the format would have made of it).
    void writerRefusesExactlyWhatWouldNotReadBack()
    {
        // Texts at the edges of the format: markers in several letter cases, separators with and
        // without a trailing space, the date label, line breaks, a line separator and a character
        // outside the code page.
        const QStringList pool {"",
                                "x",
                                "Active",
                                "12.12.2026",
                                "Ökonomie €",
                                "----------",
                                "---------- ",
                                "EndOfChannelOverview",
                                "endofchanneloverview",
                                "EndOfFilters",
                                "ENDOFFILTERS",
                                "EndOfComments",
                                "endOfComments",
                                "Date:",
                                "DATE:",
                                "Date: ",
                                "漢",
                                "a\u2028b",
                                "a\nb",
                                "a\rb"};
        // A fixed seed, so every run draws the same documents.
        QRandomGenerator rng(20261212);
        int rarity = 1; // one cell in rarity is drawn from the pool
        auto pick = [&] {
            // The other cells get one of t0 to t3, texts that never clash with the format.
            return rng.bounded(rarity) == 0 ? pool[int(rng.bounded(int(pool.size())))]
                                            : QString("t%1").arg(rng.bounded(4));
        };
        const QString date = "12.12.2026";
        QTemporaryDir dir;
        const QString path = dir.filePath("p.configuration");
        int accepted = 0;
        int refused = 0;
        for (int round = 0; round < 3000; ++round) {
            // Rarity cycles through 3, 20 and 60, so some documents have many awkward cells and
            // others few, and both accepted and refused documents occur.
            rarity = QList<int> {3, 20, 60}[round % 3];
            ConfigDocument doc;
            doc.channels().setRowCountGrid(1 + int(rng.bounded(4)));
            for (int r = 1; r < doc.channels().rowCountGrid(); ++r)
                for (int c = 0; c <= 4; ++c)
                    doc.channels().setCell(c, r, c == 0 ? (rng.bounded(2) ? "Active" : "") : pick());
            doc.filters().setRowCountGrid(1 + int(rng.bounded(3)));
            for (int r = 1; r < doc.filters().rowCountGrid(); ++r)
                for (int c = 1; c <= 14; ++c)
                    doc.filters().setCell(c, r, pick());
            QStringList comments;
            for (int i = int(rng.bounded(4)); i > 0; --i)
                comments << pick();
            doc.setComments(comments);

            // The file the format makes of the document, and what Open reads from it.
            QByteArray bytes;
            ConfigDocument naive;
            QString err;
            QString incomplete;
            // readsBack holds when the document's lines encode, parse without error, and give back
            // the same file columns, comments and date.
            const bool readsBack = ConfigFile::encodeLines(ConfigFile::buildLines(doc, date), &bytes, &err)
                && ConfigFile::parse(naive, bytes, &err, &incomplete) && sameContent(doc, naive)
                && naive.lastEdited() == date;

            const QString problem = ConfigFile::checkWritable(doc, date);
            // checkWritable refuses exactly the documents that do not read back, and nothing more.
            QVERIFY2(problem.isEmpty() == readsBack, qPrintable(QString("round %1: %2").arg(round).arg(problem)));
            if (!problem.isEmpty()) {
                QVERIFY2(problem.startsWith("The configuration was not saved: "), qPrintable(problem));
                ++refused;
                continue;
            }
            // An accepted document reads back with nothing marked incomplete.
            QVERIFY(incomplete.isEmpty());
            // Now and then through the disk, as Save and Open do it.
            if (++accepted % 25 == 0) {
                QVERIFY2(ConfigFile::save(doc, path, date, &err), qPrintable(err));
                ConfigDocument back;
                QVERIFY2(ConfigFile::load(back, path, &err, &incomplete), qPrintable(err));
                QVERIFY(incomplete.isEmpty());
                QVERIFY(sameContent(doc, back));
                QCOMPARE(back.lastEdited(), date);
            }
        }
        // More than 300 of each, so both sides of the check were tried.
        QVERIFY2(accepted > 300 && refused > 300,
                 qPrintable(QString("%1 accepted, %2 refused").arg(accepted).arg(refused)));
    }

    // A table without rows would make a file that Open refuses.
    void tableWithoutRowsIsNotWritten_data()
    {
        QTest::addColumn<bool>("channels");
        QTest::newRow("no channel row") << true;
        QTest::newRow("no filter row") << false;
    }

    // A grid of one row keeps only the title row. Save refuses such a table before any file is
    // made.
    void tableWithoutRowsIsNotWritten()
    {
        QFETCH(bool, channels);
        ConfigDocument doc;
        (channels ? doc.channels() : doc.filters()).setRowCountGrid(1);
        QTemporaryDir dir;
        QString err;
        QVERIFY(!ConfigFile::save(doc, dir.filePath("x.configuration"), "d", &err));
        QVERIFY2(err.contains(channels ? "the channel table has no rows" : "the filter table has no rows"),
                 qPrintable(err));
        QVERIFY(!QFile::exists(dir.filePath("x.configuration")));
    }

    void dateTheFileCanHold_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // dateText turns a date format into a text the code page can hold; each row gives a format
        // and the text it should produce.
        QTest::newRow("as the user has it") << "dd.MM.yyyy"
                                            << "01.02.2026";
        // Month names come out in English whatever the locale.
        QTest::newRow("month name in English") << "d MMMM yyyy"
                                               << "1 February 2026";
        // The right-to-left marks are dropped.
        QTest::newRow("right-to-left marks") << QString::fromUtf8("d\u200F/M\u200F/yyyy") << "1/2/2026";
        // The quoted text outside the code page is dropped.
        QTest::newRow("quoted Cyrillic") << QString::fromUtf8("d.MM.yy '\u0433'.") << "1.02.26";
        // A month name the code page cannot hold is written as the month's number, with dots
        // between the parts.
        QTest::newRow("Cyrillic month name") << QString::fromUtf8("dd MMMM yyyy '\u0433'.") << "01.02.2026";
        // A format whose separators the code page cannot hold gets dots between its parts, in the
        // format's own order.
        QTest::newRow("no separator of its own") << QString::fromUtf8("yyyy\u5E74M\u6708d\u65E5") << "2026.2.1";
    }

    void dateTheFileCanHold()
    {
        QFETCH(QString, format);
        QTEST(ConfigFile::dateText(QDate(2026, 2, 1), format), "text");
    }

    void everyLocalesDateCanBeSaved()
    {
        // Every locale Qt knows, each with its own short date format.
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &l : locales) {
            const QString text = ConfigFile::dateText(QDate(2026, 12, 31), l.dateFormat(QLocale::ShortFormat));
            QVERIFY2(cp1252::canEncode(text) && !text.isEmpty(), qPrintable(l.name()));
            // The day must survive whatever the format drops.
            QVERIFY2(text.contains("31"), qPrintable(l.name() + ": " + text));
        }
    }

    void notAFile_data()
    {
        QTest::addColumn<QString>("kind"); // "folder", "fifo", "device"
        QTest::addColumn<QString>("says");
        QTest::newRow("folder") << "folder"
                                << "it is a folder, not a file.";
        QTest::newRow("FIFO") << "fifo"
                              << "it is a FIFO (named pipe), not a file.";
        QTest::newRow("device") << "device"
                                << "it is a device, not a file.";
    }

    void notAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QString path = dir.filePath("x.configuration");
        // /dev/null serves as the device.
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            path = "/dev/null";
        ConfigDocument doc;
        doc.channels().setCell(1, 1, "before");
        QString err;
        // Neither read (a FIFO would wait for a writer for ever) nor written over.
        QVERIFY(!ConfigFile::load(doc, path, &err));
        // The error ends with the kind of file the path is.
        QVERIFY2(err.endsWith(says), qPrintable(err));
        QCOMPARE(doc.channels().cell(1, 1), QString("before"));
        QVERIFY(!ConfigFile::save(doc, path, "d", &err));
        QVERIFY2(err.endsWith(says), qPrintable(err));
        // otherKindOfFile names a kind for each of the three, so the text is not empty.
        QCOMPARE(ConfigFile::otherKindOfFile(path).isEmpty(), false);
    }

    // A file is refused by its size before it is read.
    void fileLargerThanTheLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(ConfigFile::MaxFileBytes + 1)); // sparse: takes no disk
        }
        ConfigDocument doc;
        doc.channels().setCell(1, 1, "before");
        QString err;
        // load checks the size before it reads, so a file one byte over MaxFileBytes fails at once
        // and the document keeps its cell.
        QVERIFY(!ConfigFile::load(doc, path, &err));
        QCOMPARE(err, QString("The file is 513 MB: a configuration file can be at most 512 MB."));
        QCOMPARE(doc.channels().cell(1, 1), QString("before"));
    }

    // Memory that runs out while a file is read is a failure to report, not
    // the end of the program.
    void memoryRunningOutIsReported()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The test is skipped under the address sanitizer, which maps more address space than the
        // limit below leaves.
        QSKIP("the address sanitizer reserves more address space than a limit allows");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath("big.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A sparse 300 MB file, below the size limit, so only memory can stop the read.
            QVERIFY(f.resize(qint64(300) << 20));
        }
        QFile statm("/proc/self/statm");
        if (!statm.open(QIODevice::ReadOnly))
            QSKIP("no /proc/self/statm");
        // The first field of statm is the program's size in pages; times the page size, it gives
        // the bytes already mapped.
        const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        struct rlimit old;
        getrlimit(RLIMIT_AS, &old);
        struct rlimit small = old;
        // The address-space limit leaves 100 MB above what is used, less than reading a 300 MB
        // file needs.
        small.rlim_cur = rlim_t(used + (qint64(100) << 20));
        ConfigDocument doc;
        QString err;
        QVERIFY(setrlimit(RLIMIT_AS, &small) == 0);
        const bool ok = ConfigFile::load(doc, path, &err);
        // The old limit is put back straight after the load and before any check, so a failing
        // check does not leave the process short of memory.
        setrlimit(RLIMIT_AS, &old);
        QVERIFY(!ok);
        QVERIFY2(err.contains("not enough memory"), qPrintable(err));
#endif
    }

    // The system's reason reaches the message: a full disk says so.
    void fullDiskSaysSo()
    {
        QFile full("/dev/full");
        // /dev/full can be opened, and every write to it fails for lack of space. Unbuffered, the
        // failure shows in writeAll itself.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full");
        QString why;
        QVERIFY(!ConfigFile::writeAll(full, QByteArray(100000, 'x'), &why));
        QCOMPARE(why, QString("No space left on device"));
    }

    void failedSaveLeavesPreviousFile()
    {
        ConfigDocument doc;
        QTemporaryDir dir;
        // The target's folder does not exist: nothing can be written.
        QString err;
        // Save into a folder that does not exist fails with a "Cannot write" message.
        QVERIFY(!ConfigFile::save(doc, dir.filePath("missing/dir/x.configuration"), "d", &err));
        QVERIFY(err.contains("Cannot write"));
        // A disk that fills up in the middle of the write: the previous file stays whole.
        const QString path = dir.filePath("x.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous");
        }
        // 5000 rows make a file far larger than the 4096-byte limit set below.
        doc.channels().setRowCountGrid(5000);
        for (int r = 1; r < 5000; ++r)
            doc.channels().setCell(1, r, QString("NET1.Node%1.Variable").arg(r));
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        // SIGXFSZ is ignored, so a write past the file size limit fails with EFBIG instead of
        // ending the process.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const bool wrote = ConfigFile::save(doc, path, "d", &err);
        // The limit is put back before any check.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!wrote);
        // The system's reason for the short write, not "Unknown error".
        QCOMPARE(err, "Cannot write the file \"" + path + "\": " + QString::fromLocal8Bit(strerror(EFBIG)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("previous"));
    }

    // Line breaks and characters outside the code page are found wherever
    // they stand in a text, short or long.
    void everyPositionOfAnAwkwardCharacterIsFound()
    {
        // Line feed, carriage return, a character outside the code page, and the Unicode line
        // separator.
        const QList<QChar> awkward {QChar(u'\n'), QChar(u'\r'), QChar(0x6F22), QChar(0x2028)};
        // Every length up to 40 and every position in it.
        for (int len = 1; len <= 40; ++len)
            for (int at = 0; at < len; ++at)
                for (QChar bad : awkward) {
                    ConfigDocument doc;
                    QString text(len, QLatin1Char('x'));
                    text[at] = bad;
                    doc.channels().setCell(1, 1, text);
                    const QString problem = ConfigFile::checkWritable(doc, "d");
                    // The error must name the cell wherever the bad character stands.
                    QVERIFY2(problem.contains("row 1, column \"Selected physID\""),
                             qPrintable(QString("length %1, at %2: %3").arg(len).arg(at).arg(problem)));
                }
    }

    // A file of several megabytes is the same, byte for byte, as its lines
    // encoded one by one, and reads back as it was written; a text refused
    // near its end leaves the previous file as it was and no other file
    // behind.
    void largeFileIsWrittenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("lastCell");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("written") << "last"
                                 << "";
        QTest::newRow("line break in the last cell") << "a\nb"
                                                     << "it contains a line break";
        QTest::newRow("character outside the code page in the last cell") << "Ventil 漢"
                                                                          << "U+6F22";
        QTest::newRow("separator in the last channel cell") << "----------"
                                                            << "record separator";
    }

    void largeFileIsWrittenWholeOrNotAtAll()
    {
        QFETCH(QString, lastCell);
        QFETCH(QString, refusal);
        ConfigDocument doc;
        // 60000 rows of mixed texts make a file of several megabytes.
        const int rows = 60000;
        const QStringList texts {"",
                                 "0",
                                 "Active",
                                 "Ökonomie € – „Zähler“",
                                 "NET1.Node12.Very_Long_Variable_Name_42",
                                 QString(300, QLatin1Char('y')) + "é"};
        doc.channels().setRowCountGrid(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            // Every third row has an empty status.
            doc.channels().setCell(0, r, r % 3 ? "Active" : "");
            for (int c = 1; c <= 4; ++c)
                doc.channels().setCell(c, r, texts[(r + c) % texts.size()] + QString::number(r % 11));
        }
        // The last channel cell of the last row decides whether the save is refused.
        doc.channels().setCell(4, rows, lastCell);
        doc.setComments({"first", "Größe"});
        QTemporaryDir dir;
        const QString path = dir.filePath("big.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous");
        }
        QString err;
        const bool wrote = ConfigFile::save(doc, path, "12.12.2026", &err);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray onDisk = f.readAll();
        // Whether the save succeeded or not, only the target is in the folder: no temporary or
        // hidden file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"big.configuration"});
        if (!refusal.isEmpty()) {
            QVERIFY(!wrote);
            QVERIFY2(err.contains(refusal), qPrintable(err));
            QCOMPARE(onDisk, QByteArray("previous"));
            return;
        }
        QVERIFY2(wrote, qPrintable(err));
        QByteArray expected;
        // The expected bytes are the document's lines encoded one by one, which the saved file
        // must match.
        QVERIFY(ConfigFile::encodeLines(ConfigFile::buildLines(doc, "12.12.2026"), &expected, &err));
        QVERIFY(expected.size() > 4 * 1024 * 1024);
        QVERIFY(onDisk == expected);
        // Read back, the many repeated texts come back each in its own cell.
        ConfigDocument back;
        QVERIFY2(ConfigFile::load(back, path, &err), qPrintable(err));
        QVERIFY(sameContent(doc, back));
        back.channels().setCell(2, 1, "changed");
        // Row 67 held the same text as row 1 in column 2, since 66 is a multiple of both 6 and 11:
        // (1 + 2) % 6 = (67 + 2) % 6 = 3 and 1 % 11 = 67 % 11 = 1. Changing row 1 leaves row 67 as
        // it was, so each equal text reads back as a cell of its own.
        QCOMPARE(back.channels().cell(2, 1 + 66), doc.channels().cell(2, 1 + 66));
        // Saved again over the large file, which is let go in the background:
        // the new file is in place at once, and the old one is closed.
        const int openFiles = QDir("/proc/self/fd").count();
        QVERIFY2(ConfigFile::save(back, path, "13.12.2026", &err), qPrintable(err));
        ConfigDocument again;
        QVERIFY2(ConfigFile::load(again, path, &err), qPrintable(err));
        QCOMPARE(again.channels().cell(2, 1), QString("changed"));
        QVERIFY(sameContent(back, again));
        // Waiting for the global thread pool lets the old file's release in the background finish
        // before the open descriptors are counted again.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(QDir("/proc/self/fd").count(), openFiles);
        // After the second save, the folder still holds only the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"big.configuration"});
    }

    // Bytes of a file made of the lines a configuration file holds, in a
    // random order and number, with every kind of line end and the marker
    // texts in any letter case; some end in the middle of a line.
    static QByteArray randomFile(QRandomGenerator &rng, const ConfigDocument &doc)
    {
        // The separator appears three times so that it is drawn often; there are marker texts in
        // several letter cases, and date labels with and without a trailing space.
        const QList<QByteArray> words {"",
                                       "x",
                                       "Active",
                                       "InActive",
                                       "NET1.Node2.Var",
                                       "0123456789abcdef0123",
                                       "Größe",
                                       doc.separator.toLatin1(),
                                       doc.separator.toLatin1(),
                                       doc.separator.toLatin1(),
                                       doc.channelEndMarker.toLatin1(),
                                       doc.channelEndMarker.toLower().toLatin1(),
                                       doc.filterEndMarker.toUpper().toLatin1(),
                                       doc.filterEndMarker.toLatin1(),
                                       doc.commentEndMarker.toLatin1(),
                                       "date:",
                                       "Date:",
                                       "Date: "};
        // CR LF is drawn three times as often as the others. The empty end joins a line to the
        // next, and the doubled ends can add empty lines.
        const QList<QByteArray> ends {"\r\n", "\r\n", "\r\n", "\n", "\r", "", "\r\r\n", "\n\r"};
        // Words pass through QString and back to Latin-1, so Größe becomes its Latin-1 bytes
        // rather than UTF-8.
        auto word = [&] { return QString::fromUtf8(words[rng.bounded(words.size())]).toLatin1(); };
        QList<QByteArray> lines;
        // Half of the files are up to 119 random words; the other half are built the way the
        // writer lays a file out, then edited.
        if (rng.bounded(2)) {
            const int parts = int(rng.bounded(120));
            for (int i = 0; i < parts; ++i)
                lines << word();
        } else {
            // A file as written, then changed in a few places.
            const QByteArray sep = doc.separator.toLatin1();
            for (int r = int(rng.bounded(6)); r > 0; --r)
                lines << sep << "Active" << word() << "0" << word() << "";
            lines << doc.channelEndMarker.toLatin1();
            for (int r = int(rng.bounded(4)); r > 0; --r) {
                lines << sep;
                for (int k = 0; k < 14; ++k)
                    lines << (rng.bounded(4) ? QByteArray::number(k) : word());
            }
            lines << doc.filterEndMarker.toLatin1() << sep;
            for (int r = int(rng.bounded(4)); r > 0; --r)
                lines << word();
            lines << doc.commentEndMarker.toLatin1() << sep << "Date:" << "13.12.2026";
            // Up to three edits, each dropping a line, inserting a word, or cutting the file at a
            // line.
            for (int changes = int(rng.bounded(4)); changes > 0 && !lines.isEmpty(); --changes) {
                const qsizetype at = rng.bounded(lines.size());
                switch (rng.bounded(3)) {
                case 0:
                    lines.removeAt(at);
                    break;
                case 1:
                    lines.insert(at, word());
                    break;
                default:
                    lines = lines.mid(0, at);
                }
            }
        }
        QByteArray bytes;
        for (const QByteArray &line : std::as_const(lines))
            bytes += line + ends[rng.bounded(ends.size())];
        return bytes;
    }

    // The lines of a file, its separator lines and the first line of each
    // marker come out the same whether the bytes are there at once or
    // arrive in pieces of any size, and as a plain split of the bytes finds
    // them. Bytes not yet arrived are LFs, so that a look past them shows.
    void linesAreFoundAlikeInPieces()
    {
        using ConfigFile::detail::Lines;
        ConfigDocument doc;
        const QList<const QString *> markers {&doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker,
                                              &ConfigFile::DateLabel};
        QRandomGenerator rng(20261213);
        for (int round = 0; round < 3000; ++round) {
            const QByteArray bytes = randomFile(rng, doc);
            // A plain split: CR LF, CR or LF ends a line.
            QList<QByteArray> want;
            qsizetype from = 0;
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                if (bytes[i] != '\r' && bytes[i] != '\n')
                    continue;
                want.append(bytes.mid(from, i - from));
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                from = i + 1;
            }
            if (from < bytes.size())
                want.append(bytes.mid(from));

            // whole scans all the bytes at once, while pieces gets them in steps.
            Lines whole(bytes, doc);
            QByteArray arriving(bytes.size(), '\n');
            Lines pieces(doc);
            for (qsizetype got = 0; got < bytes.size();) {
                const qsizetype n = qMin<qsizetype>(bytes.size() - got, 1 + rng.bounded(40));
                std::memcpy(arriving.data() + got, bytes.constData() + got, size_t(n));
                got += n;
                // scan is told how many bytes have arrived, after each piece of 1 to 40 bytes;
                // finish then takes the whole buffer.
                pieces.scan(arriving.constData(), got);
            }
            pieces.finish(arriving);
            for (const Lines *lines : {&whole, &pieces}) {
                QCOMPARE(lines->size(), want.size());
                QList<quint32> separators;
                for (qsizetype i = 0; i < want.size(); ++i) {
                    QCOMPARE(lines->at(i).toByteArray(), want[i]);
                    if (want[i] == doc.separator.toLatin1())
                        separators.append(quint32(i));
                }
                // separators lists the index of every line exactly equal to the separator, in file
                // order.
                QCOMPARE(lines->separators(), separators);
                for (int m = 0; m < markers.size(); ++m) {
                    qsizetype first = -1;
                    for (qsizetype i = 0; i < want.size() && first < 0; ++i)
                        if (QString::fromLatin1(want[i]).compare(*markers[m], Qt::CaseInsensitive) == 0)
                            first = i;
                    // first gives, for each marker and the date label, the index of the first line
                    // equal to it in any letter case, or -1 when there is none.
                    QCOMPARE(lines->first(Lines::Marker(m)), first);
                }
            }
        }
    }

    // What a document holds after a read, to compare two reads.
    static QStringList contentOf(const ConfigDocument &doc)
    {
        QStringList out;
        for (int r = 0; r < doc.channels().rowCountGrid(); ++r)
            for (int c = 0; c < doc.channels().colCount(); ++c)
                out << QString("c%1,%2=%3").arg(r).arg(c).arg(doc.channels().cell(c, r));
        for (int r = 0; r < doc.filters().rowCountGrid(); ++r)
            for (int c = 0; c < doc.filters().colCount(); ++c)
                out << QString("f%1,%2=%3").arg(r).arg(c).arg(doc.filters().cell(c, r));
        out << doc.comments() << "date=" + doc.lastEdited();
        return out;
    }

    // A reader written straight from the layout the writer checks against.
    static bool readByLayout(ConfigDocument &doc, const QByteArray &bytes, QString *error, QString *incomplete)
    {
        using namespace ConfigFile::detail;
        // incomplete is cleared first, so only this read's finding is left in it.
        incomplete->clear();
        const Lines lines(bytes, doc);
        // layoutOf gives the record starts, any cut record, the comment lines, and the positions
        // of the comment end, the date label and the date.
        const Layout l = layoutOf(lines);
        // Builds a table from record starts: the k-th line after each separator goes to column
        // first + k - 1, the title row 0 is kept, and every other column stays empty.
        auto table = [&](TextTable &t, const QVector<quint32> &records, int count, int first) {
            QVector<QStringList> rows {t.rowCells(0)};
            for (quint32 s : records) {
                QStringList row(t.colCount());
                for (int k = 1; k <= count; ++k)
                    row[first + k - 1] = lines.text(s + k);
                rows.append(row);
            }
            t.replaceAll(rows);
        };
        // Channel lines fill columns from 0, while filter lines start at column 1.
        table(doc.channels(), l.channelRecords, Layout::ChannelLines, 0);
        // A cut channel record fails after the whole channel records are stored. The error counts
        // lines from 1 and names the line where the record would end.
        if (l.channelCut >= 0)
            return *error = pastEnd(QString("channel record that starts at line %1").arg(l.channelCut + 1),
                                    l.channelCut + Layout::ChannelLines),
                   false;
        // No channel record fails after the channel table was emptied, so the filters keep what
        // they held.
        if (l.channelRecords.isEmpty())
            return *error = "The file holds no channel record: it is not a configuration file.", false;
        // Filters are replaced only once the channel checks have passed.
        table(doc.filters(), l.filterRecords, Layout::FilterLines, 1);
        if (l.filterCut >= 0)
            return *error = pastEnd(QString("filter record that starts at line %1").arg(l.filterCut + 1),
                                    l.filterCut + Layout::FilterLines),
                   false;
        if (l.filterRecords.isEmpty())
            return *error = "The file holds no filter record: the channel table was read, the filters were not.",
                   false;
        QStringList comments;
        for (quint32 i : l.commentLines)
            comments << lines.text(i);
        doc.setComments(comments);
        // A date line past the end fails after the comments were set.
        if (l.dateLine >= lines.size())
            return *error = pastEnd("date", l.dateLine), false;
        doc.setLastEdited(lines.text(l.dateLine));
        // A missing comment end or date label still lets the read succeed, marked incomplete.
        if (l.commentEnd < 0 || l.dateLabel < 0)
            *incomplete = "incomplete";
        return true;
    }

    // The reader takes every file, well formed or not, as the layout says:
    // the same tables, comments and date, the same message, and the same
    // word on a file that is incomplete.
    void readerFollowsTheLayout()
    {
        ConfigDocument probe;
        // A fixed seed, different from the other random tests, so these files differ from theirs.
        QRandomGenerator rng(1312);
        int read = 0;
        QMap<QString, int> outcomes;
        for (int round = 0; round < 4000; ++round) {
            const QByteArray bytes = randomFile(rng, probe);
            ConfigDocument a;
            ConfigDocument b;
            QString errA, errB, incA, incB;
            const bool okA = ConfigFile::parse(a, bytes, &errA, &incA);
            const bool okB = readByLayout(b, bytes, &errB, &incB);
            QCOMPARE(okA, okB);
            read += okA;
            // Outcomes are counted as read, read and incomplete, or by the error text up to its
            // first colon.
            outcomes[okA ? (incA.isEmpty() ? "read" : "read, incomplete") : errA.section(':', 0, 0)] += 1;
            QCOMPARE(errA, errB);
            QCOMPARE(incA.isEmpty(), incB.isEmpty());
            // The contents must be equal even when both reads fail, since a failed read leaves
            // what it had put in.
            QCOMPARE(contentOf(a), contentOf(b));
        }
        // Files read whole and incomplete, and each way of not being read, were met.
        QCOMPARE(outcomes.size(), 5);
        QVERIFY(read > 0);
    }

    // The columns a file has no lines for (filled by the program) are read
    // without a cell of their own: they read as empty, take a text where
    // one is written, keep their place when rows come and go, and a table
    // put back from its cells keeps its number of rows.
    void columnsAFileDoesNotFillReadAsEmpty()
    {
        ConfigDocument doc;
        QString err;
        // Three channel records with different statuses, one filter record, and an empty comment
        // section.
        QVERIFY2(ConfigFile::parse(doc, lines({"----------", "Active", "N.a", "1", "F", "c1", "----------", "InActive",
                                              "N.b", "2", "F", "c2", "----------", "Active", "N.c", "3", "F", "c3",
                                              "EndOfChannelOverview"})
                                           + lines(filterRecord("F")) + lines({"EndOfFilters", "----------",
                                                                               "EndOfComments", "----------", "Date:",
                                                                               "d"}),
                                       &err),
                 qPrintable(err));
        TextTable &t = doc.channels();
        QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(t.rowCountGrid(), 4);
        // The Value column stores fewer cells than there are grid rows, because the file gave it
        // none, yet every row reads it as empty.
        QVERIFY(t.cells()[ChCol::Value].size() < t.rowCountGrid());
        auto column = [&](int c) {
            QStringList out;
            for (int r = 1; r < t.rowCountGrid(); ++r)
                out << t.cell(c, r);
            return out;
        };
        QCOMPARE(column(ChCol::Value), QStringList({"", "", ""}));
        QCOMPARE(t.rowCells(2).mid(0, 7), QStringList({"InActive", "N.b", "2", "F", "c2", "", ""}));
        // The model's data for such a cell is an empty text as well.
        QCOMPARE(t.data(t.index(3, ChCol::Value)).toString(), QString());

        t.setCell(ChCol::Value, 2, "42");
        QCOMPARE(column(ChCol::Value), QStringList({"", "42", ""}));
        // A row inserted at 1 moves the 42 down with its row.
        t.insertRowAt(1, {"Active", "N.new"});
        QCOMPARE(column(ChCol::PhysId), QStringList({"N.new", "N.a", "N.b", "N.c"}));
        QCOMPARE(column(ChCol::Value), QStringList({"", "", "42", ""}));
        QCOMPARE(column(ChCol::IdNo), QStringList({"", "", "", ""}));
        // Removing a row moves the later cells up in every column, short ones included.
        t.removeRowAt(2);
        QCOMPARE(column(ChCol::Value), QStringList({"", "42", ""}));
        // Growing the grid to 6 adds empty rows to every column.
        t.setRowCountGrid(6);
        QCOMPARE(column(ChCol::Value), QStringList({"", "42", "", "", ""}));
        // Status reads as the file wrote it.
        QCOMPARE(column(ChCol::Status), QStringList({"Active", "InActive", "Active", "", ""}));

        // Put back from its cells (as an undo does), the table keeps its
        // empty last rows; cells that differ only in how far a column
        // reaches hold the same texts, a row more does not.
        t.appendRow();
        const TextTable::Cells seven = t.cells();
        t.setRowCountGrid(3);
        // Put back from seven rows' cells after the grid was cut to 3, the grid has seven rows
        // again, its empty last rows included.
        t.replaceAllCells(seven);
        QCOMPARE(t.rowCountGrid(), 7);
        QCOMPARE(column(ChCol::Value), QStringList({"", "42", "", "", "", ""}));
        t.removeRowAt(6);
        const TextTable::Cells six = t.cells();
        TextTable::Cells longer = six;
        // A column stored longer with empty cells still holds the same texts. A text in the added
        // cell, or a longer Status column, makes the texts differ.
        longer[ChCol::IdNo].resize(6);
        QVERIFY(TextTable::sameTexts(six, longer));
        longer[ChCol::IdNo][5] = "x";
        QVERIFY(!TextTable::sameTexts(six, longer));
        TextTable::Cells moreRows = six;
        moreRows[ChCol::Status].append(QString());
        QVERIFY(!TextTable::sameTexts(six, moreRows));
    }

    void codePageRoundTripsEveryByte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QByteArray back;
        // All 256 byte values decode and encode back to the same bytes.
        QVERIFY(cp1252::encode(cp1252::decode(all), &back));
        QCOMPARE(back, all);
        QCOMPARE(cp1252::decode("\x80\x9f"), QString::fromUtf8("€Ÿ"));
    }
};

// Runs on a QCoreApplication; the models and files need no display.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
