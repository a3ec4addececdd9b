#pragma once

#include <QString>

namespace qme {

// The numeric value of a text: an optional sign, decimal digits and an
// optional fraction after "."; blanks anywhere in the number are ignored
// (" 1 2" is 12, "- 3 . 5" is -3.5), and it is 0 when no digit follows.
// Whatever comes after the number is ignored.
double gdValueOfText(const QString &text);

// A number as boxes and logs write it: a leading blank when not negative,
// "." as the decimal separator, no needless zeros (8.25 -> " 8.25",
// 440 -> " 440", -5 -> "-5").
QString gsNumberText(double value);

// A number rounded half away from zero; beyond the 64-bit range it stops
// at the range's ends.
qint64 glRoundHalfAway(double value);

// A fixed-width text the host gave back, less the blanks that fill it to
// its width on the right; blanks in front are the text's own.
QString gsWithoutTrailingBlanks(const QString &text);

} // namespace qme
