/*
 * Turns device values into text and converts values between types as an automation server would.
 * deviceText fixes one locale-independent form (True/False, plain decimals, NaN/INF). cellText
 * replaces only floats and doubles with the user-locale NumberText form. convertDeviceValue reads
 * texts through parseBool and parseNumber with a C locale that rejects group separators, then
 * range-checks integer results.
 */
#include "device/DeviceText.h"

#include "document/NumberText.h"

#include <QLocale>
#include <QMetaType>
#include <cmath>
#include <limits>

namespace hx {

QString deviceText(const QVariant &value)
{
    // An invalid or null value gives an empty text, so nothing reads as empty and not as "0" or
    // "False".
    if (!value.isValid() || value.isNull())
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    // Signed types go through toLongLong and unsigned through toULongLong, so a quint64 above 2^63
    // keeps its digits instead of turning negative.
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        // This returns "0" for both zeros, -0.0 included.
        if (d == 0)
            return QStringLiteral("0");
        // Floats are shown with their own shortest digits, not the double's.
        if (value.typeId() == QMetaType::Float)
            return QString::number(value.toFloat(), 'f', QLocale::FloatingPointShortest);
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    // Any other type, e.g. QString, falls back to QVariant::toString.
    default: return value.toString();
    }
}

QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    // Only floats and doubles differ from deviceText; Booleans stay True/False and integers keep
    // plain decimals.
    case QMetaType::Float: return NumberText::fromFloat(value.toFloat());
    case QMetaType::Double: return NumberText::fromReal(value.toDouble());
    default: return deviceText(value);
    }
}

namespace {

QLocale deviceLocale()
{
    QLocale c = QLocale::c();
    // RejectGroupSeparator makes "1,500" fail instead of reading as 1500; the C locale never takes
    // a comma as a decimal point.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

bool parseBool(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // The words are matched in any case after trimming, so " true " gives true.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return false;
    }
    bool numOk = false;
    const double d = deviceLocale().toDouble(t, &numOk);
    *ok = numOk;
    // Texts other than the two words read as numbers: "2.5" gives true, "0" false, and "abc" sets
    // ok to false.
    return numOk && d != 0;
}

bool parseNumber(const QVariant &v, double *out, bool *isInteger, qint64 *intOut)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        *isInteger = true;
        *intOut = v.toBool() ? 1 : 0;
        *out = double(*intOut);
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        *isInteger = true;
        *intOut = v.toLongLong();
        *out = double(*intOut);
        return true;
    case QMetaType::Float:
    case QMetaType::Double:
        *isInteger = false;
        *out = v.toDouble();
        // NaN and infinities are refused, so they never convert to a number or a Boolean.
        return std::isfinite(*out);
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return false;
        bool ok = false;
        const qint64 i = deviceLocale().toLongLong(t, &ok);
        if (ok) {
            *isInteger = true;
            *intOut = i;
            *out = double(i);
            return true;
        }
        const double d = deviceLocale().toDouble(t, &ok);
        if (!ok || !std::isfinite(d))
            return false;
        *isInteger = false;
        *out = d;
        return true;
    }
    default: return false;
    }
}

} // namespace

QVariant convertDeviceValue(const QVariant &value, int targetType)
{
    switch (targetType) {
    case QMetaType::QString:
        // An invalid value becomes an empty QString rather than an invalid result, so converting
        // nothing to text always succeeds.
        if (!value.isValid())
            return QString();
        return deviceText(value);
    case QMetaType::Bool: {
        // Texts go through parseBool, so "True"/"False" in any case convert. Other values count as
        // true when nonzero, e.g. 2.0 gives true.
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const bool b = parseBool(value.toString(), &ok);
            return ok ? QVariant(b) : QVariant();
        }
        double d = 0;
        bool isInt = false;
        qint64 i = 0;
        if (!parseNumber(value, &d, &isInt, &i))
            return {};
        return QVariant(d != 0);
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        double d = 0;
        bool isInt = false;
        qint64 i = 0;
        if (!parseNumber(value, &d, &isInt, &i))
            return {};
        if (!isInt) {
            // 2^63 itself does not fit; NaN fits nowhere.
            if (!(d < double(std::numeric_limits<qint64>::max()) && d >= double(std::numeric_limits<qint64>::min())))
                return {};
            // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            i = std::llround(d);
        }
        if (targetType == QMetaType::Int) {
            // A value that fits a qint64 but not an int, e.g. 3000000000, gives an invalid result
            // instead of being truncated.
            if (i > std::numeric_limits<int>::max() || i < std::numeric_limits<int>::min())
                return {};
            return QVariant(int(i));
        }
        return QVariant(i);
    }
    case QMetaType::Double: {
        double d = 0;
        bool isInt = false;
        qint64 i = 0;
        if (!parseNumber(value, &d, &isInt, &i))
            return {};
        // An integer source arrives through a double, so above 2^53 its lowest digits may change.
        return QVariant(d);
    }
    // Any other targetType, e.g. QMetaType::Float, gives an invalid QVariant.
    default: return {};
    }
}

} // namespace hx
