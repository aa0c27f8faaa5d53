#pragma once

#include <QString>
#include <optional>

namespace hx {

// Numbers in cells. A cell holds a number as text in the user's locale
// (QLocale(), decimal separator included); every reader and writer of cells
// turns texts into numbers and back here, so that the check, the sort, the
// memory report and the writers agree on what a cell means.
//
// Reading a cell:
//   - the user's form first: the locale's decimal separator, sign and
//     exponent; surrounding spaces are ignored;
//   - then the point form ("0.5", "-1e3"), so that a file or a cell written
//     under another locale still reads the same;
//   - group (thousands) separators are refused in both, so a text has at
//     most one meaning: in a comma locale "0,5" and "0.5" are both one half,
//     "1.500" is one and a half (never 1500); in a point locale "0,5" is
//     no number at all.
//   - infinity and NaN are no numbers.
// Writing a cell: the shortest digits that read back as the same value,
// plain decimal ("5", "2,5", "0,001", never "5,0" or an exponent), with the
// user's decimal separator and no group separators.
//
// What is sent to the device is never a cell text: the writers send the
// number itself (see ChannelWriter).
namespace NumberText {

// The number a cell text holds, or nothing.
std::optional<double> toReal(const QString &text);
// The 32-bit integer a cell text holds, or nothing ("5,0" is no integer).
std::optional<int> toInteger(const QString &text);

// The cell text of a number read from the device.
QString fromReal(double value);
// A single-precision value with its own shortest digits ("0,1", not the
// double's "0,100000001490116").
QString fromFloat(float value);
// A figure for the user with a fixed number of decimals ("9999,00").
QString fixed(double value, int decimals);

// Whether two cells hold the same value: equal numbers when both hold a
// number ("0,5", "0.50" and "5e-1" are one value), else equal texts.
bool sameValue(const QString &a, const QString &b);

} // namespace NumberText

} // namespace hx
