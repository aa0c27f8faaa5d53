// Expected cell texts for tests that run in any locale: a text written with
// decimal points, as the program writes it in the user's locale.

#pragma once

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace hx::test {

// "4.5" becomes "4,5" in a comma locale; "9999.00 Hours" "9999,00 Hours".
// Only a point between two digits is a decimal point ("NET1.A" stays).
inline QString userNumbers(QString text)
{
    static const QRegularExpression point(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    return text.replace(point, QLocale().decimalPoint());
}

inline QStringList userNumbers(QStringList texts)
{
    for (QString &t : texts)
        t = userNumbers(t);
    return texts;
}

} // namespace hx::test
