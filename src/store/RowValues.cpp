/*
 * Writes the values of a design row as quoted column-and-value pairs, and reads column texts back
 * out of host record images. Each pair maker builds one string, and gsRowValues sets the table's
 * form key pairs before the joined pairs. On the reading side a position runs through the record:
 * gsColumnByName looks up where a column starts and leaves the position after it, and gsNextColumn
 * goes on from a position it is given.
 */
#include "store/RowValues.h"

#include "host/CallStrings.h"
#include "host/KeyPairs.h"
#include "host/TableDescriptions.h"
#include "model/Log.h"

#include <iterator>
#include <limits>

namespace qme {

namespace {

// Host numbers are at most a few digits wide; anything beyond this many is
// out of every member's range anyway.
constexpr qint64 kNumberCeiling = qint64(1) << 40;

} // namespace

qint64 glFitLogged(qint64 value, qint64 low, qint64 high, const QString &what)
{
    if (value >= low && value <= high)
        return value;
    // Reached only outside the range, so one comparison picks the end: with 0 to 255, 300 becomes
    // 255 and -5 becomes 0.
    const qint64 taken = value < low ? low : high;
    gLogMessage(QStringLiteral("Value out of range: ") + what + QStringLiteral(" = ")
                + QString::number(value) + QStringLiteral(", taken as ") + QString::number(taken));
    return taken;
}

// A store writes some thirty pairs for each of thousands of rows: each pair
// is made in one string, its room reserved once.
QString gsNumberPair(const QString &column, qint64 value)
{
    // The digits from the right, a sign before them.
    char16_t digits[24];
    qsizetype start = std::size(digits);
    // Negated as unsigned, because the lowest qint64 has no positive counterpart in the signed
    // type.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // The body runs before the test, so 0 still yields one digit; -305 places 5, 0, 3 from the
    // right, then the sign.
    do {
        digits[--start] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--start] = u'-';
    const QStringView number(digits + start, qsizetype(std::size(digits)) - start);

    QString pair;
    pair.reserve(column.size() + 6 + number.size());
    gAppendQuotedKirv(pair, column);
    pair.append(QLatin1StringView(", "));
    pair.append(number);
    return pair;
}

QString gsTextPair(const QString &column, const QString &text)
{
    QString pair;
    pair.reserve(column.size() + text.size() + 10);
    gAppendQuotedKirv(pair, column);
    pair.append(QLatin1StringView(", "));
    gAppendQuotedKirv(pair, text);
    return pair;
}

qint64 glHostBooleanNumber(bool value)
{
    return value ? 1 : 2;
}

QString gsBooleanPair(const QString &column, bool value)
{
    return gsNumberPair(column, glHostBooleanNumber(value));
}

QString gsRowValues(const QString &table, const QStringList &pairs)
{
    return gsFormKeyPairs(table) + QStringLiteral(", ") + pairs.join(QStringLiteral(", "));
}

QString gsBooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

qint64 glImageNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative)
        ++pos;
    qint64 magnitude = 0;
    for (; pos < trimmed.size(); ++pos) {
        const char16_t c = trimmed.at(pos).unicode();
        if (c < u'0' || c > u'9')
            break;
        // Past the ceiling further digits are skipped but still consumed, so a long run cannot
        // overflow: twenty nines come out as thirteen, still beyond any 32-bit range.
        if (magnitude < kNumberCeiling)
            magnitude = magnitude * 10 + (c - u'0');
    }
    return negative ? -magnitude : magnitude;
}

QString gsColumnByName(const QString &table, const QString &column, const QString &record,
                       qint32 &next)
{
    const qint32 start = glGetFieldStartInRecord(table, column, record);
    // A start of 0 means there is no such column: next keeps the caller's old value.
    if (start == 0)
        return QString();
    next = start;
    return gvGetNextFieldValue(table, column, record, next).toString();
}

QString gsNextColumn(const QString &table, const QString &column, const QString &record,
                     qint32 &position)
{
    return gvGetNextFieldValue(table, column, record, position).toString();
}

bool gbHostBoolean(const QString &text)
{
    // Only the number counts, so "01" is True, while 2 and a blank text (read as 0) are False.
    return glImageNumber(text) == 1;
}

} // namespace qme
