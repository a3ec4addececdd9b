#pragma once

// The descriptions of the host's tables and column sets, and the readers of
// the record images laid out by them.
//
// A record image is one text holding the columns of one description in
// sequence order, without separators. A fixed-text column (type 6) takes
// exactly its width. A multibyte column (type 11) in an image that the host
// filled holds its text and one terminator, the character with code 1, so
// the columns after it move with the text's length. The described layout
// reserves a multibyte column's width plus one terminator position; the
// layout "without terminators" reserves only the width.
//
// Positions and widths count characters of the image and are 1-based.
// Naming an undescribed table or column is a fault of the calling code: it
// is reported on the standard error output and answered with 0 (or an
// empty value), never by reading outside the registry.

#include <array>

#include <QHash>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qme {

// Column types of a description.
inline constexpr qint16 kFieldTypeFixed = 6;
inline constexpr qint16 kFieldTypeMultibyte = 11;

// The limits of the registry: table numbers 1 to 34, sequence numbers 1 to 60.
inline constexpr qint16 kMaxTableNumber = 34;
inline constexpr qint32 kMaxTableColumns = 60;

// The terminator after the text of a multibyte column in a host-filled image.
inline constexpr QChar kFieldTerminator = QChar(0x0001);

// ---- The registry (filled at start-up, read-only afterwards) ----------------

// Name of a described table or column set -> its table number.
inline QHash<QString, qint16> gcolTables;

// Three entries per column under "table.column.spos" (sequence number),
// "table.column.flen" (width, multibyte widths already multiplied by the
// bytes per character) and "table.column.dtyp" (type).
inline QHash<QString, qint32> gcolFieldDescriptions;

// True when the column of that table is registered (asks without a warning).
bool gbFieldIsDescribed(const QString &table, const QString &column);

// Column names by table number and sequence number; index 0 of either
// dimension stays empty, and an empty name after the last column ends a table.
inline std::array<std::array<QString, kMaxTableColumns + 1>, kMaxTableNumber + 1>
    gasTableFieldNames;

// ---- Registration ---------------------------------------------------------------

// Gives a table name its number. A number outside 1 to 34 is refused with a
// warning and false.
bool mAddTableNumber(const QString &table, qint16 tableNumber);

// Registers one column of a table whose number is already registered. A
// multibyte width is multiplied by glBytesPerChar first. An unknown table, a
// sequence number outside 1 to 60 or a width that does not fit a record is
// refused with a warning and false; nothing is stored then.
bool mAddFieldDescription(const QString &table, const QString &column, qint32 sequence,
                          qint32 width, qint16 type);

// Empties the registry, so that a test can register again with other bytes
// per character, script TIV or backend generation. The program never calls it.
void gResetTableDescriptions();

// ---- Widths and positions in the described layout -------------------------------

// The column's width.
qint32 glGetFieldLength(const QString &table, const QString &column);

// The column's type (6 or 11).
qint16 giGetFieldType(const QString &table, const QString &column);

// The column's start: 1 plus the widths of the columns before it, plus one
// terminator position for each multibyte column among them unless
// bNoZeroChars is set.
qint32 glGetFieldStart(const QString &table, const QString &column, bool bNoZeroChars);

// The column's end in the described layout; a multibyte column ends on its
// terminator position.
qint32 glGetFieldEnd(const QString &table, const QString &column);

// The end of the table's last column: all widths plus one per multibyte column.
qint16 mGetRecordLength(const QString &table);

// ---- Reading record images ------------------------------------------------------

// The number of characters from start up to the next terminator: 0 when it
// stands at start, minus start when none follows.
qint32 glGetVarFieldLength(const QString &record, qint32 start);

// The column's start in an image the host filled: fixed columns before it
// count their widths; a multibyte column before it moves the position to
// just after the next terminator, or not at all when none follows.
qint32 glGetFieldStartInRecord(const QString &table, const QString &column, const QString &record);

// Reads one column by name: the text without leading and trailing blanks,
// every "" pair made one ", and in next the position just after the column
// (after its terminator for a multibyte column). A multibyte column without
// a terminator gives an empty (invalid) value and next = start + width + 1.
// A column reaching beyond the image gives what the image holds. An
// undescribed column gives an empty value and leaves next unchanged.
QVariant gvGetFieldValue(const QString &table, const QString &column, const QString &record,
                         qint32 &next);

// Reads the named column at position and moves position past it. Only the
// column's width and type are used, so the caller chooses the order. Texts
// lose leading and trailing blanks; "" pairs stay as they are. An
// undescribed column gives an empty value and leaves position unchanged.
QVariant gvGetNextFieldValue(const QString &table, const QString &column, const QString &record,
                             qint32 &position);

} // namespace qme
