// The trend's history of sampled values: what Load data adds, how it stays
// bounded, and its CSV export.

#include "datalogger/core/TrendHistory.h"
#include "document/ConfigDocument.h"
#include "user_numbers.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>

using namespace hx;

namespace {

const QString Ok = QStringLiteral("[Status OK.]");
const QString Hard = QStringLiteral("[Hard warning, point data not valid.]");

void addRow(TextTable &t, const QString &physId, const QString &value, const QString &status,
            const QString &idNo = QString())
{
    QStringList row(ChCol::Count);
    row[ChCol::PhysId] = physId;
    row[ChCol::Value] = value;
    row[ChCol::SampleStatus] = status;
    row[ChCol::IdNo] = idNo;
    row[ChCol::ChannelNo] = QStringLiteral("0");
    t.appendRow(row);
}

class UserLocale {
public:
    explicit UserLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~UserLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

} // namespace

class TrendHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Rows up to the last one read, with a PhysId and a number in the
    // user's locale; the status decides whether the sample is OK.
    void collectTakesReadRowsWithNumbers()
    {
        TextTable t(ChCol::Count, 1);
        addRow(t, QStringLiteral("NET1.A"), test::userNumbers(QStringLiteral("86.5139430898376")), Ok);
        addRow(t, QStringLiteral("NET1.B"), QStringLiteral("7"), Hard);
        addRow(t, QString(), QStringLiteral("1"), Ok);                   // no PhysId
        addRow(t, QStringLiteral("NET1.C"), QStringLiteral("True"), Ok); // no number
        addRow(t, QStringLiteral("NET1.D"), QStringLiteral("old"), Ok);
        addRow(t, QStringLiteral("NET1.F"), QStringLiteral("0"), Ok, QStringLiteral("0")); // nothing sampled yet
        addRow(t, QStringLiteral("NET1.E"), QStringLiteral("3"), Ok); // below the rows read
        TrendHistory h;
        QCOMPARE(h.collect(t, 5, 1000), 2);
        QCOMPARE(h.channels(), (QStringList {"NET1.A", "NET1.B"}));
        const QList<TrendSample> a = h.samples(QStringLiteral("NET1.A"));
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].value, 86.5139430898376);
        QVERIFY(a[0].ok);
        QVERIFY(!h.samples(QStringLiteral("NET1.B"))[0].ok);
        QCOMPARE(h.samples(QStringLiteral("NET1.B"))[0].status, Hard);
        QCOMPARE(h.collect(t, 0, 2000), 0);  // a pass that read nothing
        QCOMPARE(h.collect(t, 99, 3000), 3); // past the table: up to its end
        // Id No. 0: the channel holds no sample (not yet, or since a reset);
        // its "0" is no value to draw.
        QVERIFY(h.samples(QStringLiteral("NET1.F")).isEmpty());
    }

    // Only warnings make a sample not OK; action and compress bits are
    // normal sampling.
    void statusOk_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << Ok << true;
        QTest::newRow("compress") << QStringLiteral("[Compress enabled.]") << true;
        QTest::newRow("actions") << QStringLiteral("[Condition action, on start IdNo = + 1.][HeartBeat action.]")
                                 << true;
        QTest::newRow("hard") << Hard << false;
        QTest::newRow("soft + compress") << QStringLiteral(
            "[Soft warning, point data is valid with high or low warning.][Compress enabled.]")
                                         << false;
        QTest::newRow("condition") << QStringLiteral("[Condition warning, point data valid.]") << false;
        QTest::newRow("PC AQ") << QStringLiteral("[PC AQ warning.]") << false;
        QTest::newRow("internal") << QStringLiteral("[Internal warning, see channel error code.]") << false;
    }
    void statusOk()
    {
        QFETCH(QString, cell);
        QFETCH(bool, ok);
        QCOMPARE(sampleStatusOk(cell), ok);
    }

    // Older than the span behind the newest sample goes, also for channels
    // that get no new samples; a channel keeps at most its cap and is
    // forgotten when empty. A clock set back does not reorder a line.
    void staysBounded()
    {
        TrendHistory h(1000, 3);
        h.add(QStringLiteral("A"), 0, 1, true);
        h.add(QStringLiteral("B"), 100, 1, true);
        for (int i = 1; i <= 5; ++i)
            h.add(QStringLiteral("A"), 100 + i * 10, i, true);
        QCOMPARE(h.samples(QStringLiteral("A")).size(), 3);
        QCOMPARE(h.samples(QStringLiteral("A")).first().value, 3.0);
        h.add(QStringLiteral("A"), 1150, 9, true);
        QCOMPARE(h.channels(), QStringList {"A"}); // B's sample at 100 fell out
        QCOMPARE(h.samples(QStringLiteral("B")).size(), 0);
        h.add(QStringLiteral("A"), 500, 10, true); // clock set back
        QCOMPARE(h.samples(QStringLiteral("A")).last().timeMs, qint64(1150));
        QCOMPARE(h.sampleCount(), 3);

        // An hour of one-second refreshes of 32 channels and more stays at the cap.
        TrendHistory hour;
        for (qint64 s = 0; s < 2 * 3600; ++s)
            for (int c = 0; c < 32; ++c)
                hour.add(QString::number(c), s * 1000, double(s), true);
        QCOMPARE(hour.sampleCount(), 32 * 3601);
    }

    void samplesSinceAndCsv()
    {
        const qint64 t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0)).toMSecsSinceEpoch();
        TrendHistory h;
        h.add(QStringLiteral("NET1.A"), t0, 0.5, true, Ok);
        h.add(QStringLiteral("NET1.B"), t0 + 500, -2.25, false, Hard);
        h.add(QStringLiteral("NET1.A"), t0 + 1000, 1e-7, true, Ok);
        h.add(QStringLiteral("NET1.C"), t0 + 1000, 3, true, Ok);
        QCOMPARE(h.samplesSince(QStringLiteral("NET1.A"), t0 + 1).size(), 1);
        // Time order across channels, point decimals in any locale, status
        // texts with commas quoted, CR LF as in the other exports; channels
        // not asked for are left out.
        UserLocale de(QStringLiteral("de_DE"));
        QCOMPARE(h.toCsv({QStringLiteral("NET1.A"), QStringLiteral("NET1.B")}, t0),
                 QStringLiteral("Time,PhysId,Value,Status\r\n"
                                "2026-03-01T12:00:00.000,NET1.A,0.5,[Status OK.]\r\n"
                                "2026-03-01T12:00:00.500,NET1.B,-2.25,\"[Hard warning, point data not valid.]\"\r\n"
                                "2026-03-01T12:00:01.000,NET1.A,1e-07,[Status OK.]\r\n"));
    }

    void roundedValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("tip");
        QTest::newRow("C") << "C"
                           << "86.5139430898376"
                           << "86.5139";
        QTest::newRow("de") << "de_DE"
                            << "86,5139430898376"
                            << "86,5139";
        QTest::newRow("whole") << "C"
                               << "5"
                               << "5";
        QTest::newRow("small") << "C"
                               << "0.000123456789"
                               << "0.000123457";
        QTest::newRow("no number") << "C"
                                   << "True"
                                   << "";
        QTest::newRow("empty") << "C"
                               << ""
                               << "";
    }
    void roundedValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, cell);
        QFETCH(QString, tip);
        UserLocale user(locale);
        QCOMPARE(roundedValueText(cell), tip);
    }
};

QTEST_GUILESS_MAIN(TrendHistoryTest)
#include "tst_trendhistory.moc"
