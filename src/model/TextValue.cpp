#include "model/TextValue.h"

#include <cmath>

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
    return qint64(std::round(value));
}

} // namespace qme
