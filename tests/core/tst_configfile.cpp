#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "document/Cp1252.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace hx;

class TestConfigFile : public QObject {
    Q_OBJECT

    static QByteArray lines(const QStringList &l, const char *eol = "\r\n")
    {
        QByteArray out;
        for (const QString &s : l)
            out += s.toLatin1() + eol;
        return out;
    }
    static QStringList filterRecord(const QString &name)
    {
        return {"----------", name, "5", "Standard", "5", "Disabled", "60", "Disabled", "0", "0", "Disabled",
                "0", "0", "", "0"};
    }

private slots:
    void startupDocument()
    {
        ConfigDocument doc;
        QAbstractItemModelTester t1(&doc.channels(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&doc.filters(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(doc.channels().rowCountGrid(), 2);
        QCOMPARE(doc.channels().titles(), ConfigDocument::channelTitles());
        QCOMPARE(doc.channels().colWidths(), QList<int>({60, 340, 50, 120, 120, 60, 60, 180, 60, 60}));
        QCOMPARE(doc.filters().rowCountGrid(), 2);
        QCOMPARE(doc.filters().rowCells(1), ConfigDocument::defaultFilterRow());
        QCOMPARE(doc.filters().colWidth(FiCol::Name), 75);
        QCOMPARE(doc.title(), QString("Harvex Configuration Program - NONE - \"Untitled\""));
        QVERIFY(doc.saved());
        QCOMPARE(doc.pickerAnchor, QPoint(1, 1));
    }

    void newConfigurationKeepsCommentsAndSavedFlag()
    {
        ConfigDocument doc;
        doc.setComments({"keep me"});
        doc.setSaved(false);
        doc.setFileName("/tmp/a.configuration");
        doc.channels().setRowCountGrid(5);
        doc.channels().setCell(1, 3, "X");
        doc.channels().setColWidth(1, 10);
        doc.filters().setRowCountGrid(4);
        doc.filters().setCell(1, 1, "changed");
        doc.newConfiguration();
        QCOMPARE(doc.channels().rowCountGrid(), 2);
        QCOMPARE(doc.channels().rowCells(1), QStringList(QList<QString>(10)));
        QCOMPARE(doc.channels().colWidth(1), 340);
        QCOMPARE(doc.filters().rowCountGrid(), 2);
        QCOMPARE(doc.filters().rowCells(1), ConfigDocument::defaultFilterRow());
        QCOMPARE(doc.filters().colWidths(), ConfigDocument::filterWidthsNew());
        QCOMPARE(doc.comments(), QStringList({"keep me"}));
        QVERIFY(!doc.saved());
        QCOMPARE(doc.title(), QString("Harvex Configuration Program - NONE - \"Untitled\""));
    }

    void exampleFileByteForByte()
    {
        ConfigDocument doc;
        doc.channels().setRowCells(1, {"Active", "NET1.Boiler.Temp", "1", "Default filter", ""});
        QTemporaryDir dir;
        const QString path = dir.filePath("x.configuration");
        QString err;
        QVERIFY2(ConfigFile::save(doc, path, "12.12.2026", &err), qPrintable(err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = lines({"----------", "Active", "NET1.Boiler.Temp", "1", "Default filter", "",
                                           "EndOfChannelOverview", "----------", "Default filter", "5", "Standard", "5",
                                           "Disabled", "60", "Disabled", "0", "0", "Disabled", "0", "0", "", "0",
                                           "EndOfFilters", "----------", "EndOfComments", "----------", "Date:",
                                           "12.12.2026"});
        QCOMPARE(f.readAll(), expected);
        QCOMPARE(doc.lastEdited(), QString("12.12.2026"));
    }

    void roundTrip()
    {
        ConfigDocument doc;
        TextTable &ch = doc.channels();
        ch.setRowCountGrid(4);
        ch.setRowCells(1, {"Active", "A.B.C", "1 2", "F1", "first", "9", "1.5", "[Status OK.]", "3", "0"});
        ch.setRowCells(2, {"", "A.B.D", "0", "F2", "", "1", "2", "x", "4", "1"});
        ch.setRowCells(3, {"active", "Ökonomie€", "", "", "ÿ with ‰", "", "", "", "", ""});
        TextTable &fi = doc.filters();
        fi.setRowCountGrid(3);
        fi.setRowCells(1, {"YES", "F1", "1", "Standard", "0", "Enabled", "10", "Over", "1", "2", "Inside", "3", "4",
                           "A.B.E", "3 4"});
        fi.setRowCells(2, {"NO", "F2", "2.5", "Optimise measured line", "1", "Disabled", "0", "Disabled", "0", "0",
                           "Disabled", "0", "0", "", "0"});
        doc.setComments({"first line", "", "  indented ", "Ünïcödé €"});

        QTemporaryDir dir;
        const QString path = dir.filePath("r.configuration");
        QString err;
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

        const QStringList ch = {"----------", "Active", "P", "1", "F", "c"};
        const QStringList tail = {"EndOfFilters", "----------", "note", "EndOfComments", "----------", "Date:", "1.1.2026"};
        QTest::newRow("plain") << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail) << true
                               << 1 << 1 << QStringList {"note"} << "1.1.2026";
        QTest::newRow("LF and CR line ends")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail, "\n") << true << 1 << 1
            << QStringList {"note"} << "1.1.2026";
        QTest::newRow("CR only, no final line end")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail, "\r").chopped(1) << true
            << 1 << 1 << QStringList {"note"} << "1.1.2026";
        QTest::newRow("markers in other case")
            << lines(ch + QStringList {"ENDOFCHANNELOVERVIEW"} + filterRecord("F")
                     + QStringList {"endoffilters", "----------", "note", "EndofComments", "----------", "DATE:", "d"})
            << true << 1 << 1 << QStringList {"note"} << "d";
        QTest::newRow("separator with spaces is no separator")
            << lines(ch + QStringList {"---------- ", "Active", "Q", "1", "F", "", "EndOfChannelOverview"}
                     + filterRecord("F") + tail)
            << true << 1 << 1 << QStringList {"note"} << "1.1.2026";
        QTest::newRow("no EndOfComments")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                     + QStringList {"EndOfFilters", "----------", "note", "----------", "Date:", "d"})
            << true << 1 << 1 << QStringList() << "d";
        QTest::newRow("comment line of ten hyphens is lost")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                     + QStringList {"EndOfFilters", "----------", "a", "----------", "b", "EndOfComments", "Date:", "d"})
            << true << 1 << 1 << QStringList {"a", "b"} << "d";
        QTest::newRow("no Date line takes the first line")
            << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F") + QStringList {"EndOfFilters"})
            << true << 1 << 1 << QStringList() << "----------";
        QTest::newRow("channel records, no filter record")
            << lines(ch + ch + QStringList {"EndOfChannelOverview", "EndOfFilters", "EndOfComments", "Date:", "d"})
            << false << 2 << 0 << QStringList {"old"} << "old date";
        QTest::newRow("no channel record") << lines(QStringList {"EndOfChannelOverview"} + filterRecord("F") + tail)
                                           << false << 0 << 1 << QStringList {"old"} << "old date";
        QTest::newRow("channel record cut short by the end")
            << lines(ch + QStringList {"----------", "Active", "P2", "EndOfChannelOverview"}) << false << 1 << 1
            << QStringList {"old"}
            << "old date";
        QTest::newRow("record runs into the next section")
            << lines(QStringList {"----------", "Active", "P", "EndOfChannelOverview"} + filterRecord("F") + tail)
            << true << 1 << 1 << QStringList {"note"} << "1.1.2026";
        QTest::newRow("Date: as the last line") << lines(ch + QStringList {"EndOfChannelOverview"} + filterRecord("F")
                                                         + QStringList {"EndOfFilters", "Date:"})
                                                << false << 1 << 1 << QStringList() << "old date";
        QTest::newRow("empty file") << QByteArray() << false << 0 << 1 << QStringList {"old"} << "old date";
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
        doc.setComments({"old"});
        doc.setLastEdited("old date");
        QString err;
        QCOMPARE(ConfigFile::parse(doc, file, &err), ok);
        QCOMPARE(err.isEmpty(), ok);
        QCOMPARE(doc.channels().dataRowCount(), channelRows);
        QCOMPARE(doc.filters().dataRowCount(), filterRows);
        QCOMPARE(doc.comments(), comments);
        QCOMPARE(doc.lastEdited(), date);
        QCOMPARE(doc.channels().titles(), ConfigDocument::channelTitles());
        QCOMPARE(doc.filters().titles(), ConfigDocument::filterTitles());
    }

    void recordRunningIntoNextSectionKeepsLinesAsTheyStand()
    {
        ConfigDocument doc;
        QString err;
        QVERIFY(ConfigFile::parse(doc, lines(QStringList {"----------", "active", "P", "EndOfChannelOverview"}
                                              + filterRecord("F") + QStringList {"EndOfFilters", "Date:", "d"}),
                                  &err));
        QCOMPARE(doc.channels().rowCells(1).mid(0, 5),
                 QStringList({"active", "P", "EndOfChannelOverview", "----------", "F"}));
    }

    void unwritableDocumentIsRefused_data()
    {
        QTest::addColumn<int>("table"); // 0 channels, 1 filters, 2 comments
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("line break in a PhysId") << 0 << 1 << "A\nB" << "channel table, row 1, column \"Selected physID\"";
        QTest::newRow("separator as a comment cell") << 0 << 4 << "----------" << "record separator";
        QTest::newRow("marker in another case") << 1 << 1 << "endoffilters" << "filter table, row 1, column \"Filter name\"";
        QTest::newRow("date label") << 1 << 13 << "date:" << "\"Date:\"";
        QTest::newRow("character outside the code page") << 0 << 3 << "Filter 漢" << "漢";
        QTest::newRow("comment line with CR") << 2 << 0 << "a\rb" << "comments, line 1";
    }

    void unwritableDocumentIsRefused()
    {
        QFETCH(int, table);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, mentions);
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
        QVERIFY(!ConfigFile::save(doc, path, "d", &err));
        QVERIFY2(err.contains(mentions), qPrintable(err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("previous"));
        QCOMPARE(doc.lastEdited(), QString());
    }

    void failedSaveLeavesPreviousFile()
    {
        ConfigDocument doc;
        QTemporaryDir dir;
        // The target's folder does not exist: nothing can be written.
        QString err;
        QVERIFY(!ConfigFile::save(doc, dir.filePath("missing/dir/x.configuration"), "d", &err));
        QVERIFY(err.contains("Cannot write"));
        // A disk that fills up in the middle of the write: the previous file stays whole.
        const QString path = dir.filePath("x.configuration");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous");
        }
        doc.channels().setRowCountGrid(5000);
        for (int r = 1; r < 5000; ++r)
            doc.channels().setCell(1, r, QString("NET1.Node%1.Variable").arg(r));
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const bool wrote = ConfigFile::save(doc, path, "d", &err);
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!wrote);
        QVERIFY2(err.contains("Cannot write"), qPrintable(err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("previous"));
    }

    void codePageRoundTripsEveryByte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QByteArray back;
        QVERIFY(cp1252::encode(cp1252::decode(all), &back));
        QCOMPARE(back, all);
        QCOMPARE(cp1252::decode("\x80\x9f"), QString::fromUtf8("€Ÿ"));
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
