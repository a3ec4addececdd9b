#pragma once

// What the row mappers and the batch fetchers share: the value pairs of a
// design row as the data-access layer takes them, and the reading of the
// columns of host record images.
//
// Every image these readers see has been made single-quoted exactly once
// where it came back from the host (the data-access fetch, or the fetcher
// right after its 4GL call), so its columns lie at their places. The
// readers here therefore never turn "" into " again.

#include "host/globals.h"
#include "model/globals.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <limits>
#include <type_traits>

namespace qme {

// ---- Value pairs ------------------------------------------------------------

// The column name as a data-access literal, ", " and the value: a number
// in decimal digits with "-" when negative; a text as a data-access
// literal; a Boolean (True or False) as the host's 1 or 2.
QString gsNumberPair(const QString &column, qint64 value);
QString gsTextPair(const QString &column, const QString &text);
QString gsBooleanPair(const QString &column, bool value);

// The form key pairs of table, then the pairs, all joined by ", ".
QString gsRowValues(const QString &table, const QStringList &pairs);

// The host's number of a Boolean: 1 for True, 2 for False.
qint64 glHostBooleanNumber(bool value);

// A row as the store writes it, column by column: the value pairs it sends.
struct tPairsRow
{
    QStringList pairs;
    void number(const QString &column, qint64 value) { pairs << gsNumberPair(column, value); }
    void text(const QString &column, const QString &text) { pairs << gsTextPair(column, text); }
    void boolean(const QString &column, bool value) { pairs << gsBooleanPair(column, value); }
};

// The value pairs of table's row of the field in slot fieldIndex, as
// write(field, row) hands its columns to a tPairsRow, after the form key
// pairs; also sets gsRecordValues. Empty for a slot outside gaFields.
template <typename Write>
QString gsFieldRowValues(const QString &table, qint16 fieldIndex, Write write)
{
    gsRecordValues.clear();
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size())
        return QString();
    tPairsRow row;
    write(gaFields[size_t(fieldIndex)], row);
    gsRecordValues = gsRowValues(table, row.pairs);
    return gsRecordValues;
}

// The same row as the load reads it back: the text of each column, a number
// in its decimal digits, a Boolean as the host's number, a text as it was
// written.
struct tImageRow
{
    QHash<QString, QString> texts;
    void number(const QString &column, qint64 value)
    {
        texts.insert(column, QString::number(value));
    }
    void text(const QString &column, const QString &text) { texts.insert(column, text); }
    void boolean(const QString &column, bool value)
    {
        number(column, glHostBooleanNumber(value));
    }
};

// "True" or "False", as the log writes a Boolean.
QString gsBooleanText(bool value);

// ---- Reading images ------------------------------------------------------------

// The number a column text holds: blanks around are ignored, then an
// optional "-" and decimal digits ("-004" is -4); a blank text is 0, and
// reading stops at the first character that is no digit.
qint64 glImageNumber(const QString &text);

// The column of table read by its name from record: its text without the
// blanks around it, and in next the position after it (after its
// terminator for a multibyte column). Doubled quotes stay as they are.
// A multibyte column without its terminator reads as empty text, next then
// lying one position past its described width.
QString gsColumnByName(const QString &table, const QString &column, const QString &record,
                       qint32 &next);

// The column read at position, which moves past it; quotes as above.
QString gsNextColumn(const QString &table, const QString &column, const QString &record,
                     qint32 &position);

// A number from a host image fitted to a member: a value outside the
// member's range is logged with what names it and taken as the nearest
// value inside. Byte values are 0 to 255.
//
// The forms that take a function instead of a text call it for the name
// only when the value is out of range: a load fits thousands of values,
// nearly all within range, and need not name each.
inline constexpr qint64 kHostByteMax = 255;

// value when it lies within low to high, else the nearer end, logged with
// what names the value.
qint64 glFitLogged(qint64 value, qint64 low, qint64 high, const QString &what);

// glFitLogged with the name made by name() only for a value out of range.
template<typename Name>
    requires std::is_invocable_r_v<QString, const Name &>
qint64 glFitNamed(qint64 value, qint64 low, qint64 high, const Name &name)
{
    return value >= low && value <= high ? value : glFitLogged(value, low, high, name());
}

template<typename Name>
    requires std::is_invocable_r_v<QString, const Name &>
qint16 giFitInt16(qint64 value, const Name &name)
{
    return qint16(glFitNamed(value, std::numeric_limits<qint16>::min(),
                             std::numeric_limits<qint16>::max(), name));
}

template<typename Name>
    requires std::is_invocable_r_v<QString, const Name &>
qint32 glFitInt32(qint64 value, const Name &name)
{
    return qint32(glFitNamed(value, std::numeric_limits<qint32>::min(),
                             std::numeric_limits<qint32>::max(), name));
}

template<typename Name>
    requires std::is_invocable_r_v<QString, const Name &>
qint16 giFitByte(qint64 value, const Name &name)
{
    return qint16(glFitNamed(value, 0, kHostByteMax, name));
}

inline qint16 giFitInt16(qint64 value, const QString &what)
{
    return giFitInt16(value, [&what] { return what; });
}
inline qint32 glFitInt32(qint64 value, const QString &what)
{
    return glFitInt32(value, [&what] { return what; });
}
inline qint16 giFitByte(qint64 value, const QString &what)
{
    return giFitByte(value, [&what] { return what; });
}

// A host Boolean column: True only for 1.
bool gbHostBoolean(const QString &text);

} // namespace qme
