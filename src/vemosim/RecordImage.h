#pragma once

// Record images as the simulated host writes and reads them.
//
// An image holds the columns of one layout of the catalogue in order,
// without separators:
//   - fixed text: left-aligned, filled with blanks to the column's width;
//   - number: zero-filled digits to the width; a negative number is "-"
//     and its digits zero-filled to width − 1 ("-13" in 3, "-004" in 4);
//     the host's Boolean columns hold the numbers 1 (yes) and 2 (no);
//   - multibyte text: at most width × bytes per character characters and
//     the terminator Chr(1). Padded images fill the text with blanks to
//     width × bytes per character before the terminator, so every image
//     of a layout has its record length; compact images put the
//     terminator right after the text.
// A value that does not fit its column is refused, never cut.

#include "vemosim/HostCatalog.h"
#include "vemosim/HostErrors.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qme::sim {

enum class ImageMode { Padded, Compact };

struct ImageWrite
{
    // HostError::None, or why no image was written:
    //   UnknownTableOrColumn  no such layout, or the row lacks a column of it
    //   WrongArguments        a value of the wrong kind, a text holding the
    //                         terminator or a lone surrogate, or bytes per
    //                         character outside 1..4
    //   ValueTooLong          a value that does not fit its column
    qint32 error = HostError::None;
    QString reason;
    QString image;

    bool ok() const { return error == HostError::None; }
};

// The image of row (column name -> value; texts as QString, numbers as an
// integer QVariant) in layout. Every column of the layout must have a value;
// further values are ignored. Trailing blanks of texts do not count.
ImageWrite writeRecordImage(const QString &layout, const QVariantMap &row, int bytesPerChar,
                            ImageMode mode);

struct ColumnValue
{
    QString column;
    // A text (QString, trailing blanks removed) or a number (qint64).
    QVariant value;

    bool operator==(const ColumnValue &other) const = default;
};

struct ImageRead
{
    // HostError::None, or why the image could not be read:
    //   UnknownTableOrColumn  no such layout
    //   WrongArguments        a number column that holds no number, or bytes
    //                         per character outside 1..4
    qint32 error = HostError::None;
    QString reason;
    // The columns the image reaches, in layout order.
    QList<ColumnValue> columns;

    bool ok() const { return error == HostError::None; }
    QVariantMap values() const;
    QVariantList valueList() const;
};

// The columns of layout from an image the editor sent.
//   - A fixed column takes its width.
//   - A multibyte column ends at a terminator found within its first
//     width × bytes per character + 1 positions, and the next column
//     follows it; without one, the column is width × bytes per character
//     characters and the one position after them (where the editor writes
//     a blank) is skipped.
//   - A number column holds digits, after blanks and an optional leading
//     "+" (start keys) or "-"; all blanks read as 0.
//   - Texts lose their trailing blanks.
// An image shorter than the layout gives the columns that start inside it
// (a start key holds only the leading key columns); a column cut by the
// image's end gives what the image holds.
ImageRead readRecordImage(const QString &layout, const QString &image, int bytesPerChar);

} // namespace qme::sim
