// The memory status report, worked out from a document and a fake disk.

#include "datalogger/core/MemoryStatus.h"
#include "platform/ScriptedPlatformServices.h"
#include "memory_fixture.h"
#include "user_numbers.h"

#include <QtTest>

using namespace hx;

namespace {

using hx::test::fillMemoryDocument;

// value_or(Keep) turns an empty timeWithoutPc into this text, so a row expecting Keep checks that
// the report leaves Label8 unset.
const QString Keep = QStringLiteral("<keeps its text>");

} // namespace

class MemoryStatusTest : public QObject {
    Q_OBJECT

private slots:
    // The disk has 2048 Mbytes, 512 of them free (524,288,000 bytes).
    void report_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("diskFull");  // Label6
        QTest::addColumn<QString>("withoutPc"); // Label8
        QTest::addColumn<QString>("used");      // Label10
        QTest::addColumn<QStringList>("boxes");

        const QStringList f1 {"F1|1"};
        // With nothing sampling, both times show 9999.00 Hours, and the one inactive channel still
        // counts as used.
        QTest::newRow("no active channel") << QStringList {"InActive|F1|NET1.A"} << f1 << 100 << "9999.00 Hours"
                                           << "9999.00 Hours"
                                           << "1" << QStringList();
        // With capacity 8 the report sets no time without PC, while the disk full time is still
        // 9999.00.
        QTest::newRow("no active channel, capacity 8")
            << QStringList {"InActive|F1|NET1.A"} << f1 << 8 << "9999.00 Hours" << Keep << "1" << QStringList();
        // Two channels at 1 s give 7200 samples an hour; 524,288,000 / 18 / 7200 = 4045.43 hours,
        // and the other rows follow the same ratio.
        QTest::newRow("two active on Sample Time 1")
            << QStringList {"Active|F1|NET1.A", "Active|F1|NET1.B"} << f1 << 100 << "4045.43 Hours"
            << "11.93 Hours"
            << "2" << QStringList();
        // Of these four rows, two take part in sampling (the disk time matches two channels at 1
        // s), and three count as used.
        QTest::newRow("inactive channel counted only as used")
            << QStringList {"Active|F1|NET1.A", "InActive|F1|NET1.B", "Active|F1|", "active|F1|NET1.C"} << f1 << 100
            << "4045.43 Hours"
            << "11.93 Hours"
            << "3" << QStringList();
        // Nope is not a filter, so the second channel keeps F10's 10 s: 720 samples an hour give
        // 40454.32 hours.
        QTest::newRow("unknown filter keeps the previous time")
            << QStringList {"Active|F10|NET1.A", "Active|Nope|NET1.B"} << QStringList {"F1|1", "F10|10"} << 100
            << "40454.32 Hours"
            << "119.28 Hours"
            << "2" << QStringList();
        // An unknown filter before any known one counts as 1 s, the same as one channel on F1.
        QTest::newRow("unknown filter first: 1 second")
            << QStringList {"Active|Nope|NET1.A"} << f1 << 100 << "8090.86 Hours"
            << "23.86 Hours"
            << "1" << QStringList();
        // When two filters share a name, the first one (2 s) is used: 1800 samples an hour give
        // 16181.73 hours.
        QTest::newRow("first filter of a name")
            << QStringList {"Active|F|NET1.A"} << QStringList {"F|2", "F|1"} << 100 << "16181.73 Hours"
            << "47.71 Hours"
            << "1" << QStringList();
        // A sample time that is not a number shows dashes for both times and one error box, and
        // errorText is then "PresetStrError".
        QTest::newRow("Sample Time not a number")
            << QStringList {"Active|Bad|NET1.A", "Active|Bad|NET1.B"} << QStringList {"Bad|abc"} << 100 << "-------"
            << "-------"
            << "2" << QStringList {"error: 'abc' is not a valid floating point value"};
        QTest::newRow("Sample Time 0") << QStringList {"Active|Zero|NET1.A"} << QStringList {"Zero|0"} << 8 << "-------"
                                       << "-------"
                                       << "1"
                                       << QStringList {"error: '0' is not a valid sample time: it must be more than 0"};
    }
    void report()
    {
        QFETCH(QStringList, channels);
        QFETCH(QStringList, filters);
        QFETCH(int, capacity);
        QFETCH(QString, diskFull);
        QFETCH(QString, withoutPc);
        QFETCH(QString, used);
        QFETCH(QStringList, boxes);
        ScriptedPlatformServices ui;
        ConfigDocument doc;
        doc.setCapacity(capacity);
        fillMemoryDocument(doc, channels, filters);

        // The report reads the disk figures from ui and shows its error boxes there, which the
        // loop below collects.
        const MemoryReport r = MemoryStatus::compute(doc, ui);
        QCOMPARE(r.totalSpace, QStringLiteral("2048 Mbytes"));
        QCOMPARE(r.freeSpace, QStringLiteral("512 Mbytes"));
        QCOMPARE(r.diskFullTime, test::userNumbers(diskFull));
        QCOMPARE(r.timeWithoutPc.value_or(Keep), test::userNumbers(withoutPc));
        QCOMPARE(r.channelsUsed, used);
        QCOMPARE(r.errorText, boxes.isEmpty() ? QString() : QStringLiteral("PresetStrError"));
        QStringList shown;
        for (const auto &b : ui.boxes)
            shown << b.kind + QStringLiteral(": ") + b.text;
        QCOMPARE(shown, boxes);
    }

    // Whole units of 1,024,000 bytes, the used and free parts of the disk
    // bar, and each filter's share of the sampling for the chart.
    void diskBarAndShares()
    {
        ScriptedPlatformServices ui;
        // The first field is the free bytes and the second the total, both rounded down to whole
        // units of 1,024,000: 3 and 2048 Mbytes.
        ui.disk = {3 * 1024000 + 5, 2048 * qint64(1024000) + 1023999, true};
        ConfigDocument doc;
        fillMemoryDocument(doc, {"Active|F1|NET1.A", "Active|F10|NET1.B", "InActive|F10|NET1.C", "Active|F1|NET1.D"},
                           {"F1|1", "F10|10"});
        const MemoryReport r = MemoryStatus::compute(doc, ui);
        QCOMPARE(r.totalSpace, QStringLiteral("2048 Mbytes"));
        QCOMPARE(r.freeSpace, QStringLiteral("3 Mbytes"));
        QCOMPARE(r.freeMbytes, 3);
        // Used is total minus free in whole units: 2048 − 3 = 2045.
        QCOMPARE(r.usedMbytes, 2045);
        // F1 has two active channels at 1 s (7200 an hour) and F10 has one active at 10 s (360 an
        // hour); the inactive F10 channel adds nothing, giving 7560 in total.
        QCOMPARE(r.samplesPerHour, 7560.0);
        QCOMPARE(r.shares.size(), 2);
        QCOMPARE(r.shares[0].filter, QStringLiteral("F1"));
        QCOMPARE(r.shares[0].samplesPerHour, 7200.0);
        QCOMPARE(r.shares[0].channels, 2);
        QCOMPARE(r.shares[1].filter, QStringLiteral("F10"));
        QCOMPARE(r.shares[1].samplesPerHour, 360.0);
    }
};

QTEST_GUILESS_MAIN(MemoryStatusTest)
#include "tst_memory.moc"
