#pragma once

#include "document/NumberText.h"

#include <QString>

namespace hx {

// A part of a whole in percent with one decimal in the user's locale, as the
// memory figures show it: "12.5 %"; 0 % of nothing.
inline QString percentText(double part, double whole)
{
    return NumberText::fixed(whole > 0 ? 100.0 * part / whole : 0.0, 1) + QStringLiteral(" %");
}

} // namespace hx
