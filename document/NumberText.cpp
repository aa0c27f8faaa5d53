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

} // namespace

std::optional<double> toReal(const QString &text)
{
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
