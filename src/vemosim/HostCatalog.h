#pragma once

// The simulated host's catalogue: the record-image layouts it writes and
// reads, and the columns of the tables its dictionary stores.
//
// Image layouts. Every layout the editor describes, under the editor's
// name, with its columns in order, their widths in host characters and
// whether they are fixed or multibyte text. The host always has the columns
// that the editor describes only for newer sessions or backends
// (kxadv315 zb_tabp and zb_selg, kxadv308 zb_uuid); they come last in their
// layouts, so an editor without them reads the columns before them alike.
//
// Stored tables. The eighteen dictionary tables with every column the host
// keeps (the columns of the table's layout plus key and extra columns), the
// primary key in order and further indexes. The schema of the seed creates
// exactly these; opening a dictionary checks that they agree.
//
// Every column has a kind: a number column holds a whole number written as
// zero-filled digits in images; every other column holds text.
//
// The catalogue is built on first use and read-only afterwards.

#include "vemosim/HostErrors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace qme::sim {

// Bytes per character the host accepts as a setting.
inline constexpr int kMinBytesPerChar = 1;
inline constexpr int kMaxBytesPerChar = 4;

inline bool isValidBytesPerChar(int bytesPerChar)
{
    return bytesPerChar >= kMinBytesPerChar && bytesPerChar <= kMaxBytesPerChar;
}

// Ends the text of a multibyte column in a record image.
inline constexpr QChar kImageTerminator = QChar(0x0001);

enum class ColumnKind { Text, Number };

struct CatalogColumn
{
    QString name;
    // In host characters. 0 only for the long texts of stored tables (a
    // documentation or a script), which have no limit and no image.
    int width = 0;
    // Multibyte text: width × bytes per character characters in an image,
    // followed by a terminator.
    bool multibyte = false;
    ColumnKind kind = ColumnKind::Text;

    bool isNumber() const { return kind == ColumnKind::Number; }
    bool isUnlimited() const { return width == 0; }
    // The characters the column's value may take: width × bytes per
    // character for a multibyte column, else its width.
    int valueWidth(int bytesPerChar) const { return multibyte ? width * bytesPerChar : width; }
    bool operator==(const CatalogColumn &other) const = default;
};

struct ImageLayout
{
    QString name;
    QList<CatalogColumn> columns;

    // Every column's value width plus one terminator position per
    // multibyte column: the length of a padded image.
    int recordLength(int bytesPerChar) const;
    // Null when the layout has no such column.
    const CatalogColumn *column(const QString &name) const;
};

// The positions of a table's columns by name: an open-addressed table over
// a plain hash of the name's characters. The names are a few characters
// long and met for every value of every row, where a general string hash
// costs more than the rest of the look-up.
class ColumnIndex
{
public:
    explicit ColumnIndex(const QList<CatalogColumn> &columns = {});
    // -1 when no column has that name.
    qsizetype find(QStringView name) const;

private:
    static quint32 hashOf(QStringView name);

    QList<QString> m_names;
    QList<qsizetype> m_positions; // -1 for a free slot
    quint32 m_mask = 0;
};

struct StoredTable
{
    QString name;
    QList<CatalogColumn> columns;
    // Primary key, in order.
    QStringList key;
    // Further indexes (not unique), each in column order.
    QList<QStringList> indexes;

    // Worked out once when the catalogue is built, for the row layer that
    // meets these names on every row it reads or writes:
    // the place of the table in storedTables();
    qsizetype index = -1;
    // the position of every column by its name;
    ColumnIndex positions = ColumnIndex();
    // the positions of the key columns, in key order;
    QList<qsizetype> keyPositions = {};
    // per position, whether the column is a key column;
    QList<bool> keyColumn = {};
    // every position, in the order of the column names (the order in which
    // a row given by name is checked, so that the first fault named is the
    // same whichever way the row came).
    QList<qsizetype> nameOrder = {};

    // Null when the table has no such column.
    const CatalogColumn *column(const QString &name) const;
    // -1 when the table has no such column.
    qsizetype position(QStringView name) const { return positions.find(name); }
};

// The 29 layouts, in the order the editor lists them.
const QList<ImageLayout> &imageLayouts();
// Null when no layout has that name (names match exactly).
const ImageLayout *findImageLayout(const QString &name);

// The 18 stored tables, in name order.
const QList<StoredTable> &storedTables();
// Null when no stored table has that name (names match exactly).
const StoredTable *findStoredTable(const QString &name);

// ---- Values of columns ----------------------------------------------------------

// text without its trailing blanks (other white space stays).
QString withoutTrailingBlanks(const QString &text);
// The same for a view (QStringView, QLatin1StringView): the view shortened.
template<typename View> View withoutTrailingBlanks(View text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.first(end);
}

// A text value is a QString; a number value is a QVariant of an integer type.
bool isTextValue(const QVariant &value);
bool isNumberValue(const QVariant &value);

// Whether number can be written in width positions: its digits when it is
// not negative, "-" and its digits when it is.
bool numberFitsWidth(qint64 number, int width);

struct CheckedValue
{
    // HostError::None, WrongArguments (a value of the other kind or of no
    // kind, a text holding the image terminator Chr(1) or a surrogate
    // without its pair, which is no valid Unicode) or ValueTooLong
    // (a text longer than the column's value width without its trailing
    // blanks, a number that does not fit the width).
    qint32 error = HostError::None;
    QString reason;
    // The value as the host keeps it: a text without trailing blanks, a
    // number as qint64.
    QVariant value;

    bool ok() const { return error == HostError::None; }
};

// value checked against column at bytesPerChar (must be valid).
CheckedValue checkColumnValue(const CatalogColumn &column, const QVariant &value, int bytesPerChar);

} // namespace qme::sim
