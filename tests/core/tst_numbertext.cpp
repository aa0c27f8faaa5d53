// Numbers in cells: one reading and one writing for every user of a cell,
// in the user's locale, with the point form also read.

#include "document/NumberText.h"

#include <QLocale>
#include <QtTest>

using namespace hx;

namespace {

// Makes locale the user's locale for one case.
class UserLocale {
public:
    // m_before is default-constructed, and so captures the current default locale, before this
    // body replaces it; the destructor then puts it back, so each case leaves the locale as it
    // found it.
    explicit UserLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~UserLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

// Used in the expected column to mean that the text must give no number at all.
const double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Each case sets the user's locale through UserLocale, then checks how NumberText reads, writes
// and compares cell texts.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void toReal_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // NaN: no number
        auto row = [](const char *name, const char *locale, const char *text, double expected) {
            QTest::newRow(name) << QString::fromLatin1(locale) << QString::fromUtf8(text) << expected;
        };
        row("de: comma", "de_DE", "0,5", 0.5);
        row("de: point form too", "de_DE", "0.5", 0.5);
        // In de_DE the point is only ever read as the decimal point of the point form, so "1.500"
        // is one and a half, not fifteen hundred.
        row("de: a point is never a group separator", "de_DE", "1.500", 1.5);
        // Mixing a group separator with the decimal comma gives no number, rather than 1000.5.
        row("de: group separators refused", "de_DE", "1.000,5", kNone);
        row("de: sign and exponent", "de_DE", "-2,5e1", -25);
        row("de: spaces around", "de_DE", " 3 ", 3);
        row("C: point", "C", "0.5", 0.5);
        // In the C locale a comma is neither a decimal nor a group separator, so "0,5" and "1,500"
        // both give no number.
        row("C: a comma is no decimal separator", "C", "0,5", kNone);
        row("C: nor a group separator", "C", "1,500", kNone);
        row("empty", "C", "", kNone);
        row("text", "de_DE", "abc", kNone);
        // Texts that parse to infinity or NaN, and "1e999", which overflows a double, all count as
        // no number.
        row("infinity", "C", "inf", kNone);
        row("NaN", "de_DE", "nan", kNone);
        row("overflow", "C", "1e999", kNone);
    }
    void toReal()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        UserLocale user(locale);
        const auto v = NumberText::toReal(text);
        // For a NaN expectation the result must be empty; if it is not, the message shows the
        // value that was read.
        if (std::isnan(expected))
            QVERIFY2(!v, qPrintable(QString::number(v.value_or(0))));
        else
            QCOMPARE(v, std::optional<double>(expected));
    }

    void toInteger_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "de_DE"
                               << "60" << 60 << true;
        QTest::newRow("negative") << "C"
                                  << "-1" << -1 << true;
        QTest::newRow("a decimal is no integer") << "de_DE"
                                                 << "5,0" << 0 << false;
        QTest::newRow("group separator") << "de_DE"
                                         << "1.000" << 0 << false;
        // 2147483648 is one more than the largest 32-bit int, so it must be refused rather than
        // wrap or saturate.
        QTest::newRow("beyond 32 bits") << "C"
                                        << "2147483648" << 0 << false;
    }
    void toInteger()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        UserLocale user(locale);
        const auto v = NumberText::toInteger(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QTEST(*v, "expected");
    }

    // Plain texts are read without the locale's parser: they must mean
    // exactly what the parser makes of them, in every kind of locale.
    void plainTextsReadAsTheParserReadsThem()
    {
        // The reference reader: it tries the user's locale first and then the C locale, both
        // refusing group separators, and it accepts only a finite result. For example, de_DE
        // refuses "0.5" and the C locale then reads it as 0.5.
        auto parsed = [](const QLocale &user, const QString &t, bool integer) -> std::optional<double> {
            for (QLocale l : {user, QLocale::c()}) {
                l.setNumberOptions(l.numberOptions() | QLocale::RejectGroupSeparator);
                bool ok = false;
                // toInt's result widens to double, so integer and real results compare as the same
                // optional<double> type.
                const double v = integer ? l.toInt(t, &ok) : l.toDouble(t, &ok);
                if (ok && std::isfinite(v))
                    return v;
            }
            return std::nullopt;
        };
        // Hand-picked edge cases: signed zero, leading zeros, a bare point or comma at either end,
        // a lone minus, repeated separators, the 32-bit int limits, and more digits than a double
        // holds.
        QStringList texts {"0",
                           "-0",
                           "7",
                           "007",
                           "-12",
                           "1.5",
                           "1,5",
                           "-0,25",
                           "5.",
                           ".5",
                           ",5",
                           "-",
                           "1.2.3",
                           "1,2,3",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "123456789012345678901234567890",
                           "0.1000000000000000055511151231257827"};
        // The fixed seed makes the 300 random texts the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator rng(42);
        for (int i = 0; i < 300; ++i) {
            // One text in four gets a minus sign, then 1 to 12 integer digits. Half get a point or
            // comma with 0 to 11 fraction digits, which also yields forms such as "5.".
            QString t = rng.bounded(4) == 0 ? QStringLiteral("-") : QString();
            const int intDigits = 1 + int(rng.bounded(12));
            for (int d = 0; d < intDigits; ++d)
                t += QChar(u'0' + int(rng.bounded(10)));
            if (rng.bounded(2)) {
                t += rng.bounded(2) ? u'.' : u',';
                const int fracDigits = int(rng.bounded(12));
                for (int d = 0; d < fracDigits; ++d)
                    t += QChar(u'0' + int(rng.bounded(10)));
            }
            texts << t;
        }
        // Every text is checked in six locales against the reference reader, for both toReal and
        // toInteger.
        for (const char *name : {"C", "de_DE", "en_US", "fr_FR", "ar_EG", "hi_IN"}) {
            UserLocale user(QString::fromLatin1(name));
            for (const QString &t : texts) {
                QCOMPARE(NumberText::toReal(t), parsed(QLocale(), t, false));
                const auto i = NumberText::toInteger(t);
                // toInteger's int is widened to double to match the reference's optional<double>.
                QCOMPARE(i ? std::optional<double>(*i) : std::nullopt, parsed(QLocale(), t, true));
            }
        }
    }

    // Written numbers use the user's decimal separator, with no exponent and no group separator.
    // -0.0 is written as "0". 0.1+0.2 is written with the shortest digits that read back to the
    // same double.
    void fromReal_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("de: comma") << "de_DE" << 2.5 << "2,5";
        QTest::newRow("C: point") << "C" << 2.5 << "2.5";
        QTest::newRow("whole") << "de_DE" << 5.0 << "5";
        QTest::newRow("small, no exponent") << "de_DE" << 0.001 << "0,001";
        QTest::newRow("large, no group separator") << "de_DE" << 1234567.25 << "1234567,25";
        QTest::newRow("negative zero") << "C" << -0.0 << "0";
        QTest::newRow("shortest digits") << "C" << 0.1 + 0.2 << "0.30000000000000004";
    }
    void fromReal()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        UserLocale user(locale);
        const QString text = NumberText::fromReal(value);
        QTEST(text, "text");
        // Each written text must read back to the value. A -0.0 is compared with 0.0, since its
        // text is "0".
        QCOMPARE(NumberText::toReal(text), std::optional<double>(value == 0 ? 0.0 : value));
    }

    void fromFloatKeepsItsOwnDigits()
    {
        UserLocale user(QStringLiteral("de_DE"));
        // A float is written with its own shortest digits, so 0.1f gives "0,1", not the longer
        // digits of its double value. fixed keeps exactly two decimals, with no group separator.
        QCOMPARE(NumberText::fromFloat(0.1f), QStringLiteral("0,1"));
        QCOMPARE(NumberText::fixed(9999, 2), QStringLiteral("9999,00"));
    }

    // sameValue compares the numbers that texts read as in the user's locale. Texts that are equal
    // match even when they are not numbers, an empty text never equals "0", and in C a comma text
    // matches only itself.
    void sameValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("read back and typed") << "de_DE"
                                             << "0,5"
                                             << "0.50" << true;
        QTest::newRow("whole and decimal") << "de_DE"
                                           << "5"
                                           << "5,0" << true;
        QTest::newRow("exponent") << "C"
                                  << "5e-1"
                                  << "0.5" << true;
        QTest::newRow("different numbers") << "de_DE"
                                           << "0,5"
                                           << "0,6" << false;
        QTest::newRow("C: a comma text is only equal to itself") << "C"
                                                                 << "0,5"
                                                                 << "0.5" << false;
        QTest::newRow("equal texts") << "C"
                                     << "abc"
                                     << "abc" << true;
        QTest::newRow("empty and zero") << "C"
                                        << ""
                                        << "0" << false;
        QTest::newRow("de: point and comma") << "de_DE"
                                             << "1.25"
                                             << "1,25" << true;
        QTest::newRow("C: point and comma") << "C"
                                            << "1.25"
                                            << "1,25" << false;
        QTest::newRow("negative zero") << "C"
                                       << "-0"
                                       << "0" << true;
        QTest::newRow("leading zero") << "de_DE"
                                      << "05"
                                      << "5" << true;
        // Both texts read as the same double, so they count as the same value.
        QTest::newRow("more digits than a double holds") << "C"
                                                         << "0.1"
                                                         << "0.10000000000000001" << true;
        // 0.3 and 0.1+0.2 are different doubles, so their texts are not the same value.
        QTest::newRow("shortest digits differ") << "de_DE"
                                                << "0,3"
                                                << "0,30000000000000004" << false;
        QTest::newRow("large") << "C"
                               << "123456789012345"
                               << "123456789012346" << false;
    }
    void sameValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, a);
        QFETCH(QString, b);
        UserLocale user(locale);
        // Both argument orders must give the same answer.
        QTEST(NumberText::sameValue(a, b), "same");
        QTEST(NumberText::sameValue(b, a), "same");
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
