#pragma once

#include <QString>

namespace qme {

// The numeric value of a text: leading blanks are skipped, then an optional
// sign, decimal digits and an optional fraction after "."; 0 when no digit
// follows. Whatever comes after the number is ignored.
double gdValueOfText(const QString &text);

} // namespace qme
