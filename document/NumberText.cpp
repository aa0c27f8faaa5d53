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
    const auto x = toReal(a);
    const auto y = toReal(b);
    return x && y && *x == *y;
}

} // namespace NumberText
} // namespace hx
