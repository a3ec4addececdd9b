#pragma once

// The update buffer of execute.kirv.set as the simulated host reads it, and
// the application of its records to the dictionary.
//
// Lengths count the characters of the buffer as the host received it: the
// call's 4GL literal read, every "" pair made one ". A buffer is a run of
// records without separators; a record is a header of ten characters and
// its data:
//
//   letter, first length L1, second length L2, object set (three decimal
//   digits each)
//
//   "f"  L2 and object set "000"; data L1: becomes the prefix
//   "u"  keys = the first L1 characters of the data, values = the next L2
//   "v"  data L2 = the values; keys = their first L1 characters
//   "V"  data L2; keys = prefix + its first L1 characters, values = prefix
//        + data
//   "i"  / "I"  L2 "000"; data L1: values = data / prefix + data
//   "d"  / "D"  L2 "000"; data L1: keys = data / prefix + data
//
// The prefix in force is the one given to readKirvBuffer until an "f"
// record replaces it. An empty buffer is valid and holds no record.
//
// A key or value text is pairs "column", value joined by ", ": the column
// name as a KIRV literal (in double quotes, "" for one quote), ", ", and the
// value, a KIRV literal for a text or an optional "-" and decimal digits
// for a number.

#include "vemosim/Dictionary.h"
#include "vemosim/HostErrors.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme::sim {

// The longest buffer literal the host takes, its two quotes included.
inline constexpr qsizetype kKirvMaxBufferLiteral = 32750;

// The highest object set handle: records carry it in three digits.
inline constexpr qint32 kKirvMaxObjectSet = 999;

enum class KirvOperation { Insert, Update, Delete };

// One insert, update or delete record, its texts whole (prefix included).
struct KirvRecord
{
    KirvOperation operation = KirvOperation::Insert;
    QChar letter;
    qint32 objectSet = 0;
    // Update and delete.
    QString keys;
    // Update and insert.
    QString values;
    // Where the record's header starts in the buffer (0-based).
    qsizetype position = 0;
};

struct KirvBufferRead
{
    // KirvResult::Done or KirvResult::Malformed (a letter, a digit or a
    // length that does not fit, a header or data past the end).
    qint32 result = KirvResult::Done;
    QString reason;
    // The insert, update and delete records, in order.
    QList<KirvRecord> records;
    // The prefix in force after the last record.
    QString prefix;

    bool ok() const { return result == KirvResult::Done; }
};

// buffer as received, read with prefix in force at its start.
KirvBufferRead readKirvBuffer(const QString &buffer, const QString &prefix);

struct KirvPair
{
    QString column;
    bool number = false;
    // A text's content (quotes removed, "" made one); a number's sign and
    // digits.
    QString value;
};

struct KirvPairsRead
{
    bool ok = false;
    QString reason;
    QList<KirvPair> pairs;
};

// The pairs of a key or value text; an empty text holds none.
KirvPairsRead readKirvPairs(const QString &text);

struct KirvApplied
{
    // A KIRV result: Done, Malformed, KeyExists, RowMissing, ValueTooLong,
    // UnknownColumn, KeyColumns or DatabaseError.
    qint32 result = KirvResult::Done;
    QString reason;

    bool ok() const { return result == KirvResult::Done; }
};

// Applies record to the stored table named table, in whatever transaction
// the dictionary has open:
//   - every column must be one of the table (106), each value of its
//     column's kind (101) and fitting it (105), no column named twice (101);
//   - an insert's values and an update's or a delete's keys name every key
//     column (107); keys name nothing but key columns (107);
//   - an update's values may name a key column only with the value of the
//     keys (107), and the row must exist (104);
//   - an insert of an existing key is 103; a delete of a missing row is
//     done.
// Refused, it writes nothing.
KirvApplied applyKirvRecord(Dictionary &dictionary, const QString &table, const KirvRecord &record);

// The KIRV result of a row operation of the dictionary: Done 0, KeyExists
// 103, RowMissing 104, a refused value of the wrong kind 101, too long 105,
// an unknown column 106, a database failure 109.
qint32 kirvResultOf(const RowResult &result);

} // namespace qme::sim
