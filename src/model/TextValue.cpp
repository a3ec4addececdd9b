#include "model/TextValue.h"

#include <cmath>
#include <limits>

namespace qme {

double gdValueOfText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    double value = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            value += scale * (text.at(i).unicode() - '0');
            scale /= 10;
            ++i;
        }
    }
    return negative ? -value : value;
}

QString gsNumberText(double value)
{
    const QString digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

qint64 glRoundHalfAway(double value)
{
    // Values beyond the 64-bit range (a long run of digits typed into a box)
    // stop at its ends instead of overflowing.
    const double rounded = std::round(value);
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
