#include "document/NumberText.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace hx {
namespace NumberText {

namespace {

QLocale strict(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() | QLocale::RejectGroupSeparator);
    return l;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u'.' || c == u',';
}

// Whether a text is a number in the plain form fromReal() writes, short:
// an optional minus, an integer part without leading zeros, optionally a
// point or a comma and digits that do not end in zero, not "-0", and at
// most 15 digits in all. Where such a text reads as a number it is the
// decimal it spells (group separators are refused), and two different
// decimals of at most 15 significant digits, between 1e-14 and 1e15, are
// never the same double.
bool isShortPlain(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && t[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(t[i]))
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == u'0'))
        return false;
    qsizetype digits = intDigits;
    if (i == n)
        return !(intStart == 1 && t[intStart] == u'0') && digits <= 15; // "-0" is zero
    if (!isSeparator(t[i]))
        return false;
    const qsizetype fracStart = ++i;
    while (i < n && isDigit(t[i]))
        ++i;
    if (i != n || i == fracStart || t[n - 1] == u'0')
        return false;
    digits += n - fracStart;
    return digits <= 15;
}

// Whether two texts are equal when a point and a comma count as the same.
bool sameButSeparator(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(isSeparator(a[i]) && isSeparator(b[i])))
            return false;
    return true;
}

// The user's decimal separator, looked up again only when the user's
// locale is another than at the last call.
QChar userDecimalPoint()
{
    thread_local struct {
        bool known = false;
        QLocale locale;
        QChar point;
    } last;
    const QLocale now;
    if (!last.known || !(now == last.locale)) {
        const QString point = now.decimalPoint();
        last = {true, now, point.size() == 1 ? point.front() : QChar()};
    }
    return last.point;
}

// Most cells hold a plain number: an optional minus, digits without a
// leading zero, and optionally the user's separator or a point followed by
// digits. Such a text means the decimal it spells in either form, so it is
// read without the locale's parser. Anything else (spaces, signs, exponents,
// group separators, other digits) gets nothing here and goes to the parser.
template <typename T> std::optional<T> plainNumber(QStringView t, bool allowFraction)
{
    constexpr qsizetype MaxPlain = 40;
    const qsizetype n = t.size();
    if (n == 0 || n > MaxPlain)
        return std::nullopt;
    char ascii[MaxPlain];
    qsizetype i = 0;
    if (t[0] == u'-')
        ascii[i++] = '-';
    const qsizetype intStart = i;
    while (i < n && isDigit(t[i])) {
        ascii[i] = char(t[i].unicode());
        ++i;
    }
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == u'0'))
        return std::nullopt;
    if (i < n) {
        if (!allowFraction || !(t[i] == u'.' || t[i] == userDecimalPoint()))
            return std::nullopt;
        ascii[i++] = '.';
        const qsizetype fracStart = i;
        while (i < n && isDigit(t[i])) {
            ascii[i] = char(t[i].unicode());
            ++i;
        }
        if (i != n || i == fracStart)
            return std::nullopt;
    }
    T v {};
    const auto [end, ec] = std::from_chars(ascii, ascii + n, v);
    if (ec != std::errc() || end != ascii + n)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> toReal(const QString &text)
{
    if (const auto plain = plainNumber<double>(text, true); plain && std::isfinite(*plain))
        return plain;
    bool ok = false;
    double v = strict(QLocale()).toDouble(text, &ok);
    if (!ok)
        v = strict(QLocale::c()).toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> toInteger(const QString &text)
{
    if (const auto plain = plainNumber<int>(text, false))
        return plain;
    bool ok = false;
    int v = strict(QLocale()).toInt(text, &ok);
    if (!ok)
        v = strict(QLocale::c()).toInt(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString fromReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    QLocale user;
    user.setNumberOptions(QLocale::OmitGroupSeparator);
    return user.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString fromFloat(float value)
{
    if (!std::isfinite(value))
        return fromReal(double(value));
    // The float's own shortest digits; the double nearest to them has the
    // same shortest digits.
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    double nearest = 0;
    std::from_chars(digits, end, nearest);
    return fromReal(nearest);
}

QString fixed(double value, int decimals)
{
    QLocale user;
    user.setNumberOptions(QLocale::OmitGroupSeparator);
    return user.toString(value, 'f', decimals);
}

bool sameValue(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Cells written by fromReal() mostly hold short plain numbers; two of
    // them that differ in more than the separator are different numbers
    // (or no numbers, and then different texts), without reading them.
    if (isShortPlain(a) && isShortPlain(b) && !sameButSeparator(a, b))
        return false;
    const auto x = toReal(a);
    const auto y = toReal(b);
    return x && y && *x == *y;
}

} // namespace NumberText
} // namespace hx
