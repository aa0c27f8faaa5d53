#pragma once

#include <QString>
#include <QVariant>

namespace hx {

// The text of a value read from the device, as the program shows and
// compares it: Booleans "True"/"False", integers in plain decimal, reals in
// the shortest plain decimal ("5", "2.5", "0.001", never "5.0" or an
// exponent), texts as they are, nothing as the empty text.
// Never use QVariant::toString() for device values: it says "true".
QString deviceText(const QVariant &value);

// The same value as a cell shows it: numbers in the user's locale
// (NumberText: "2,5" in a comma locale), everything else as deviceText().
QString cellText(const QVariant &value);

// Converts a value the way an automation server converts an argument to
// the type of a member: a text "5" becomes 5, "2.5" becomes 2.5, "True" and
// "False" (any case) become Booleans, numbers become texts in deviceText()
// form. A text is read in the device's own form only (a point, no group
// separators), whatever the user's locale: "2,5" and "1,500" are no numbers
// to the device. targetType is QMetaType::Bool, Int, LongLong, Double or QString.
// Returns an invalid QVariant when the value does not convert.
QVariant convertDeviceValue(const QVariant &value, int targetType);

} // namespace hx
