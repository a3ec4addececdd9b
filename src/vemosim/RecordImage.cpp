/*
 * Turns a row into one string of adjoining columns and back, both ways driven by the column list
 * of the layout. The writer has each value checked before it lays it out, so the layout steps rely
 * on values that fit. The reader moves one running position through the image, cuts out the text
 * of a column and then converts it. Either direction stops at the first failure and hands back the
 * error and its reason with the partial output cleared.
 */
#include "vemosim/RecordImage.h"

namespace qme::sim {

namespace {

QString numberImage(qint64 number, int width)
{
    // The caller made sure the number fits, so the digits never exceed
    // their positions.
    if (number < 0) {
        // The sign is dropped from the text instead of negating the number, which would overflow
        // for the smallest qint64. -13 in 5 positions gives "13", then "0013", then "-0013".
        const QString digits = QString::number(number).mid(1);
        return QLatin1Char('-') + digits.rightJustified(width - 1, QLatin1Char('0'));
    }
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

QString badBytesPerChar(int bytesPerChar)
{
    return QStringLiteral("bytes per character %1 is not between %2 and %3")
        .arg(bytesPerChar)
        .arg(kMinBytesPerChar)
        .arg(kMaxBytesPerChar);
}

} // namespace

ImageWrite writeRecordImage(const QString &layoutName, const QVariantMap &row, int bytesPerChar,
                            ImageMode mode)
{
    ImageWrite result;
    const auto refuse = [&](qint32 error, const QString &reason) {
        result.error = error;
        result.reason = reason;
        result.image.clear();
        return result;
    };

    if (!isValidBytesPerChar(bytesPerChar))
        return refuse(HostError::WrongArguments, badBytesPerChar(bytesPerChar));
    const ImageLayout *layout = findImageLayout(layoutName);
    if (!layout)
        return refuse(HostError::UnknownTableOrColumn,
                      QStringLiteral("no layout %1").arg(layoutName));

    for (const CatalogColumn &column : layout->columns) {
        const auto found = row.constFind(column.name);
        // Only a missing key is refused here; a key with a null value goes on to checkColumnValue.
        if (found == row.cend()) {
            return refuse(
                HostError::UnknownTableOrColumn,
                QStringLiteral("the row has no %1 for layout %2").arg(column.name, layoutName));
        }
        const CheckedValue checked = checkColumnValue(column, *found, bytesPerChar);
        if (!checked.ok())
            return refuse(checked.error, checked.reason);

        if (column.isNumber()) {
            result.image += numberImage(checked.value.toLongLong(), column.width);
        } else if (column.multibyte) {
            const QString text = checked.value.toString();
            // At width 4 and 2 bytes per character, "ab" takes 9 characters padded (2, 6 blanks,
            // the terminator) and 3 compact. leftJustified does not cut a longer text, so the
            // length rests on the check above.
            result.image += mode == ImageMode::Padded
                ? text.leftJustified(column.valueWidth(bytesPerChar), QLatin1Char(' '))
                : text;
            result.image += kImageTerminator;
        } else {
            result.image += checked.value.toString().leftJustified(column.width, QLatin1Char(' '));
        }
    }
    return result;
}

ImageRead readRecordImage(const QString &layoutName, const QString &image, int bytesPerChar)
{
    ImageRead result;
    const auto refuse = [&](qint32 error, const QString &reason) {
        result.error = error;
        result.reason = reason;
        result.columns.clear();
        return result;
    };

    if (!isValidBytesPerChar(bytesPerChar))
        return refuse(HostError::WrongArguments, badBytesPerChar(bytesPerChar));
    const ImageLayout *layout = findImageLayout(layoutName);
    if (!layout)
        return refuse(HostError::UnknownTableOrColumn,
                      QStringLiteral("no layout %1").arg(layoutName));

    qsizetype position = 0; // 0-based
    for (const CatalogColumn &column : layout->columns) {
        // An image that ends exactly at a column's end yields no entry for the next column, not an
        // empty one, so callers can tell the columns that were sent.
        if (position >= image.size())
            break;
        QString text;
        if (column.multibyte) {
            const qsizetype width = column.valueWidth(bytesPerChar);
            const qsizetype terminator = image.indexOf(kImageTerminator, position);
            // The terminator may stand right after a full text, hence <=: from position 0 with
            // width 8, index 8 still ends this column, while index 9 lies beyond it and the column
            // is read by width.
            if (terminator >= 0 && terminator <= position + width) {
                text = image.mid(position, terminator - position);
                position = terminator + 1;
            } else {
                text = image.mid(position, width);
                position += width + 1;
            }
        } else {
            // mid gives what is left when the image ends early; the position still moves on by the
            // full width, past the end, and the loop stops at the next column.
            text = image.mid(position, column.width);
            position += column.width;
        }

        if (!column.isNumber()) {
            result.columns.append({column.name, withoutTrailingBlanks(text)});
            continue;
        }
        // "-04" becomes the digits "04" and the negative flag, then 4, then -4. An all-blank
        // column leaves no digits, so the loop below does not run and the number stays 0. Blanks
        // between sign and digits are refused, as trimming happens before the sign is removed.
        QString digits = text.trimmed();
        bool negative = false;
        if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
            negative = digits.startsWith(QLatin1Char('-'));
            digits.remove(0, 1);
            if (digits.isEmpty()) {
                return refuse(HostError::WrongArguments,
                              QStringLiteral("%1 holds a sign without digits").arg(column.name));
            }
        }
        qint64 number = 0;
        for (const QChar d : std::as_const(digits)) {
            // Compares with the ASCII digits because QChar::isDigit also accepts those of other
            // scripts, which the subtraction below would turn into wrong numbers.
            if (d < QLatin1Char('0') || d > QLatin1Char('9')) {
                return refuse(
                    HostError::WrongArguments,
                    QStringLiteral("%1 holds \"%2\", not a number").arg(column.name, text));
            }
            // At most a few digits: the widest number column has 5 positions.
            number = number * 10 + (d.unicode() - '0');
        }
        result.columns.append({column.name, negative ? -number : number});
    }
    return result;
}

QVariantMap ImageRead::values() const
{
    // The map sorts by column name, so layout order is lost here; valueList keeps it.
    QVariantMap map;
    for (const ColumnValue &c : columns)
        map.insert(c.column, c.value);
    return map;
}

QVariantList ImageRead::valueList() const
{
    QVariantList list;
    for (const ColumnValue &c : columns)
        list.append(c.value);
    return list;
}

} // namespace qme::sim
