/*
 * Converts between numbers and their text form, independent of the locale, and holds two small
 * helpers for rounding and for trimming fixed-width text.
 */
#include "model/TextValue.h"

#include <cmath>
#include <limits>

namespace qme {

double gdValueOfText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Blanks count for nothing wherever they stand in the number.
    const auto skipBlanks = [&] {
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
    };
    // QChar::isDigit also accepts digits of other scripts; the limit of 128 keeps those out, since
    // subtracting '0' would give them a wrong value.
    const auto isDigit = [&] { return i < n && text.at(i).isDigit() && text.at(i).unicode() < 128; };
    skipBlanks();
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
        skipBlanks();
    }
    double value = 0;
    while (isDigit()) {
        value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
        skipBlanks();
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        skipBlanks();
        double scale = 0.1;
        while (isDigit()) {
            // Each digit weighs a tenth of the one before: "3.25" gives 3 + 0.1 * 2 + 0.01 * 5.
            value += scale * (text.at(i).unicode() - '0');
            scale /= 10;
            ++i;
            skipBlanks();
        }
    }
    return negative ? -value : value;
}

QString gsNumberText(double value)
{
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
    const QString digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

qint64 glRoundHalfAway(double value)
{
    // Values beyond the 64-bit range (a long run of digits typed into a box)
    // stop at its ends instead of overflowing.
    const double rounded = std::round(value);
    // Written as a negated test so that NaN, which fails every comparison, also ends here instead
    // of reaching the cast. The limit lies just inside the 64-bit range.
    if (!(rounded > -9.2e18))
        return std::numeric_limits<qint64>::min();
    if (rounded > 9.2e18)
        return std::numeric_limits<qint64>::max();
    return qint64(rounded);
}

QString gsWithoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace qme
