/*
 * Reads a buffer of row changes written as text and applies them one at a time to the dictionary's
 * tables. readKirvBuffer cuts the buffer into records by their fixed headers and leaves the key
 * and value texts unparsed. applyKirvRecord then takes one record, has readKirvPairs split its
 * texts into name and value pairs, checks those against the stored table and calls insert, update
 * or remove. Nothing is shared between the calls except the prefix, which the caller passes in and
 * gets back. Errors travel as a result code with a reason, never as exceptions thrown here.
 */
#include "vemosim/KirvBuffer.h"

#include "vemosim/HostCatalog.h"

#include <optional>

#include <QVariantList>

namespace qme::sim {

namespace {

// One letter and three fields of three digits: 1 + 3 * 3.
constexpr qsizetype kHeaderLength = 10;

// The most digits a number value may have: more cannot fit any column (and
// would not fit a qint64).
constexpr qsizetype kMaxNumberDigits = 18;

// The same separator stands between a name and its value and between two pairs, so a text of pairs
// is one flat list: "a", 1, "b", 2.
const QString kPairSeparator = QStringLiteral(", ");

// The three-digit field at position, or -1 when it holds anything else.
int threeDigits(const QString &buffer, qsizetype position)
{
    // The caller must have made sure that three characters are there, since at() does not check
    // the range. A sign is refused like a letter, so -1 can't be mistaken for a number; "042"
    // gives 0, 4, 42.
    int number = 0;
    for (qsizetype i = position; i < position + 3; ++i) {
        const QChar c = buffer.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// A KIRV literal starting at position (on its opening quote): its content
// in *content and the position after its closing quote, or -1.
qsizetype readLiteral(const QString &text, qsizetype position, QString *content)
{
    if (position >= text.size() || text.at(position) != QLatin1Char('"'))
        return -1;
    content->clear();
    // The runs between quotes are taken whole; a literal without a doubled
    // quote, as most are, is one copy of its run (an empty one stays null,
    // as the appends leave it).
    qsizetype from = position + 1;
    // Each round ends at a quote. For "a""b" the first quote found is doubled, so a and one quote
    // are appended and the search goes on behind the pair; the next quote is single, b is appended
    // and the content is a"b.
    while (true) {
        const qsizetype quote = text.indexOf(QLatin1Char('"'), from);
        if (quote < 0)
            return -1;
        // The size test comes first because the closing quote may be the last character of the
        // text.
        const bool doubled = quote + 1 < text.size() && text.at(quote + 1) == QLatin1Char('"');
        if (!doubled && content->isEmpty() && quote > from) {
            *content = text.mid(from, quote - from);
            return quote + 1;
        }
        content->append(QStringView(text).mid(from, quote - from));
        if (doubled) {
            content->append(QLatin1Char('"'));
            from = quote + 2;
            continue;
        }
        return quote + 1;
    }
}

// An optional "-" and digits starting at position: the token in *token and
// the position after it, or -1.
qsizetype readNumber(const QString &text, qsizetype position, QString *token)
{
    qsizetype end = position;
    if (end < text.size() && text.at(end) == QLatin1Char('-'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < text.size() && text.at(end) >= QLatin1Char('0')
           && text.at(end) <= QLatin1Char('9'))
        ++end;
    // A lone "-" or an empty rest is no number. A fraction isn't refused here: of 1.5 only the 1
    // is taken, and readKirvPairs then stops at the point because no separator follows.
    if (end == digitsStart)
        return -1;
    *token = text.mid(position, end - position);
    return end;
}

bool startsWithAt(const QString &text, qsizetype position, const QString &part)
{
    return QStringView(text).mid(position).startsWith(part);
}

KirvApplied refusal(qint32 result, const QString &reason)
{
    return {result, reason};
}

// The pairs of text as the row of table by column position: a QString or a
// qint64 for each column named.
KirvApplied rowOf(const StoredTable &table, const QString &text, const QString &what,
                  ColumnValues *row)
{
    // An empty slot means that the column was not named, which is different from a column named
    // with an empty text. The row has one slot per table column, so the later checks can index it
    // by column position.
    row->assign(size_t(table.columns.size()), std::nullopt);
    const KirvPairsRead read = readKirvPairs(text);
    if (!read.ok)
        return refusal(KirvResult::Malformed, QStringLiteral("%1: %2").arg(what, read.reason));
    for (const KirvPair &pair : read.pairs) {
        const qsizetype position = table.position(pair.column);
        if (position < 0) {
            return refusal(KirvResult::UnknownColumn,
                           QStringLiteral("%1 has no column \"%2\"").arg(table.name, pair.column));
        }
        std::optional<QVariant> &value = (*row)[size_t(position)];
        const CatalogColumn &column = table.columns.at(position);
        // A name given twice is refused even when both values are equal, so no value silently wins
        // over another.
        if (value) {
            return refusal(KirvResult::Malformed,
                           QStringLiteral("%1 name %2 twice").arg(what, pair.column));
        }
        // Whether a pair is a number depends only on its quotes, so "5" in quotes is refused for a
        // number column and a bare 5 for a text column.
        if (column.isNumber() != pair.number) {
            return refusal(
                KirvResult::Malformed,
                QStringLiteral("%1 takes a %2")
                    .arg(pair.column,
                         column.isNumber() ? QStringLiteral("number") : QStringLiteral("text")));
        }
        if (!pair.number) {
            value = QVariant(pair.value);
            continue;
        }
        // The sign doesn't count as a digit: a minus with 18 digits passes, while 19 digits are
        // refused even if they are leading zeros.
        const bool negative = pair.value.startsWith(QLatin1Char('-'));
        if (pair.value.size() - (negative ? 1 : 0) > kMaxNumberDigits) {
            return refusal(KirvResult::ValueTooLong,
                           QStringLiteral("%1 does not fit the %2 positions of %3")
                               .arg(pair.value)
                               .arg(column.width)
                               .arg(pair.column));
        }
        // With at most 18 digits the conversion can't overflow. The column's own width is not
        // compared here.
        value = QVariant(pair.value.toLongLong());
    }
    return {};
}

// The value as the dictionary compares it.
QVariant comparable(const QVariant &value)
{
    return isTextValue(value) ? QVariant(withoutTrailingBlanks(value.toString())) : value;
}

// Whether keys names exactly the key columns of table: the first key column
// missing in key order, else the first other column in name order.
KirvApplied checkKeys(const StoredTable &table, const ColumnValues &keys, const QString &what)
{
    // Indexing by position relies on keys having been filled by rowOf for this same table.
    for (const qsizetype position : table.keyPositions) {
        if (!keys[size_t(position)]) {
            return refusal(KirvResult::KeyColumns,
                           QStringLiteral("%1 do not name the key column %2 of %3")
                               .arg(what, table.columns.at(position).name, table.name));
        }
    }
    for (const qsizetype position : table.nameOrder) {
        if (keys[size_t(position)] && !table.keyColumn.at(position)) {
            return refusal(KirvResult::KeyColumns,
                           QStringLiteral("%1 name %2, which is no key column of %3")
                               .arg(what, table.columns.at(position).name, table.name));
        }
    }
    return {};
}

KirvApplied rowAnswer(const RowResult &result)
{
    return {kirvResultOf(result), result.reason};
}

} // namespace

// Either the whole buffer is read or no record is returned. An empty buffer gives no records and
// the prefix unchanged.
KirvBufferRead readKirvBuffer(const QString &buffer, const QString &prefix)
{
    KirvBufferRead read;
    read.prefix = prefix;
    const auto refuse = [&read](qsizetype position, const QString &why) {
        read.result = KirvResult::Malformed;
        read.reason = QStringLiteral("record at %1: %2").arg(position).arg(why);
        // Records already read are dropped too, so a caller can't apply the front half of a broken
        // buffer.
        read.records.clear();
        return read;
    };

    qsizetype position = 0;
    while (position < buffer.size()) {
        // This must come before the letter and the fields are read, as threeDigits doesn't check
        // the end of the buffer itself.
        if (buffer.size() - position < kHeaderLength)
            return refuse(position, QStringLiteral("the header is cut off"));
        const QChar letter = buffer.at(position);
        const int first = threeDigits(buffer, position + 1);
        const int second = threeDigits(buffer, position + 4);
        const int objectSet = threeDigits(buffer, position + 7);
        if (first < 0 || second < 0 || objectSet < 0)
            return refuse(position, QStringLiteral("a header field is not three digits"));

        qsizetype dataLength = 0;
        switch (letter.unicode()) {
        case 'f':
            if (second != 0 || objectSet != 0)
                return refuse(position, QStringLiteral("the prefix record names more than it"));
            dataLength = first;
            break;
        case 'u':
            // Keys and values lie one after the other, so both lengths add up.
            dataLength = first + second;
            break;
        case 'v':
        case 'V':
            // Here the keys are the front part of the values, so the second length covers all the
            // data and the first can't exceed it. With lengths 6 and 14, the data "a", 1, "b", 2
            // gives the keys "a", 1 and the values all 14 characters.
            if (first > second)
                return refuse(position, QStringLiteral("the keys are longer than the values"));
            dataLength = second;
            break;
        case 'i':
        case 'I':
        case 'd':
        case 'D':
            if (second != 0)
                return refuse(position, QStringLiteral("a second length where none belongs"));
            dataLength = first;
            break;
        default:
            return refuse(position, QStringLiteral("no record has the letter \"%1\"").arg(letter));
        }

        const qsizetype dataStart = position + kHeaderLength;
        if (buffer.size() - dataStart < dataLength)
            return refuse(position,
                          QStringLiteral("its %1 characters of data pass the end").arg(dataLength));
        const QString data = buffer.mid(dataStart, dataLength);

        KirvRecord record;
        record.letter = letter;
        record.objectSet = objectSet;
        record.position = position;
        switch (letter.unicode()) {
        case 'f':
            // A new prefix replaces the old one and holds for the records after it; one of length
            // 0 clears it.
            read.prefix = data;
            break;
        case 'u':
            record.operation = KirvOperation::Update;
            record.keys = data.left(first);
            record.values = data.mid(first);
            break;
        case 'v':
            record.operation = KirvOperation::Update;
            record.keys = data.left(first);
            record.values = data;
            break;
        case 'V':
            record.operation = KirvOperation::Update;
            // The prefix is joined as plain text, so it has to bring its own closing separator
            // when pairs follow it.
            record.keys = read.prefix + data.left(first);
            record.values = read.prefix + data;
            break;
        case 'i':
        case 'I':
            record.operation = KirvOperation::Insert;
            record.values = letter == QLatin1Char('I') ? read.prefix + data : data;
            break;
        // Only the two delete letters can get here, because the first switch has already refused
        // unknown ones.
        default:
            record.operation = KirvOperation::Delete;
            record.keys = letter == QLatin1Char('D') ? read.prefix + data : data;
            break;
        }
        // The prefix record changes no row. The prefix in force at the end is returned, so it can
        // be handed to the call for the next buffer.
        if (letter != QLatin1Char('f'))
            read.records.append(record);
        position = dataStart + dataLength;
    }
    return read;
}

// An empty text is valid and gives no pairs. A separator at the very end is refused, because a
// quoted name must follow it.
KirvPairsRead readKirvPairs(const QString &text)
{
    KirvPairsRead read;
    const auto refuse = [&read](qsizetype position, const QString &why) {
        read.ok = false;
        read.reason = QStringLiteral("%1 at %2").arg(why).arg(position);
        read.pairs.clear();
        return read;
    };

    qsizetype position = 0;
    while (position < text.size()) {
        if (!read.pairs.isEmpty()) {
            if (!startsWithAt(text, position, kPairSeparator))
                return refuse(position, QStringLiteral("\", \" expected between pairs"));
            position += kPairSeparator.size();
        }
        KirvPair pair;
        // The start is kept because a failed read overwrites position with -1, and the reason has
        // to name the place.
        const qsizetype nameStart = position;
        position = readLiteral(text, position, &pair.column);
        if (position < 0)
            return refuse(nameStart, QStringLiteral("a quoted column name expected"));
        if (!startsWithAt(text, position, kPairSeparator))
            return refuse(position, QStringLiteral("\", \" expected after the column name"));
        position += kPairSeparator.size();
        const qsizetype valueStart = position;
        if (position < text.size() && text.at(position) == QLatin1Char('"')) {
            position = readLiteral(text, position, &pair.value);
        } else {
            pair.number = true;
            position = readNumber(text, position, &pair.value);
        }
        if (position < 0)
            return refuse(valueStart, QStringLiteral("a text or a number expected"));
        read.pairs.append(std::move(pair));
    }
    read.ok = true;
    return read;
}

KirvApplied applyKirvRecord(Dictionary &dictionary, const QString &tableName,
                            const KirvRecord &record)
{
    // A table that isn't found gets the same code as an unknown column; only the reason tells them
    // apart.
    const StoredTable *table = findStoredTable(tableName);
    if (!table) {
        return refusal(KirvResult::UnknownColumn,
                       QStringLiteral("the dictionary has no table %1").arg(tableName));
    }

    ColumnValues keys;
    ColumnValues values;
    // An insert has no keys and a delete no values, so that row stays without slots and must not
    // be indexed in the cases below.
    if (record.operation != KirvOperation::Insert) {
        const KirvApplied read = rowOf(*table, record.keys, QStringLiteral("the keys"), &keys);
        if (!read.ok())
            return read;
    }
    if (record.operation != KirvOperation::Delete) {
        const KirvApplied read
            = rowOf(*table, record.values, QStringLiteral("the values"), &values);
        if (!read.ok())
            return read;
    }

    switch (record.operation) {
    case KirvOperation::Insert: {
        // Only key columns are required; the other columns may stay unnamed and reach the
        // dictionary as empty slots.
        for (const qsizetype position : table->keyPositions) {
            if (!values[size_t(position)]) {
                return refusal(KirvResult::KeyColumns,
                               QStringLiteral("the values do not name the key column %1 of %2")
                                   .arg(table->columns.at(position).name, table->name));
            }
        }
        return rowAnswer(dictionary.insert(*table, values));
    }
    case KirvOperation::Update: {
        // Every key slot is known to be filled after this check, which the dereferences below
        // depend on.
        if (const KirvApplied checked = checkKeys(*table, keys, QStringLiteral("the keys"));
            !checked.ok())
            return checked;
        for (const qsizetype position : table->keyPositions) {
            std::optional<QVariant> &value = values[size_t(position)];
            const QVariant &key = *keys[size_t(position)];
            // The values may repeat a key column but not change it. Trailing blanks don't count,
            // so "A " against "A" is no change.
            if (value && comparable(*value) != comparable(key)) {
                return refusal(KirvResult::KeyColumns,
                               QStringLiteral("the values change the key column %1")
                                   .arg(table->columns.at(position).name));
            }
            // The row is written with the keys' own values.
            value = key;
        }
        return rowAnswer(dictionary.update(*table, values));
    }
    case KirvOperation::Delete: {
        if (const KirvApplied checked = checkKeys(*table, keys, QStringLiteral("the keys"));
            !checked.ok())
            return checked;
        // The key is a plain list without names, so its values must follow the order of the
        // table's key positions.
        QVariantList key;
        for (const qsizetype position : table->keyPositions)
            key.append(*keys[size_t(position)]);
        const RowResult removed = dictionary.remove(table->name, key);
        // The store deletes rows that may not be there.
        if (removed.outcome == RowOutcome::RowMissing)
            return {};
        return rowAnswer(removed);
    }
    }
    return {};
}

qint32 kirvResultOf(const RowResult &result)
{
    switch (result.outcome) {
    case RowOutcome::Done:
        return KirvResult::Done;
    case RowOutcome::KeyExists:
        return KirvResult::KeyExists;
    case RowOutcome::RowMissing:
        return KirvResult::RowMissing;
    case RowOutcome::Refused:
        // A refusal is split by its cause, while a failure below is told apart only when the
        // dictionary is busy; all other causes end as a database error.
        switch (result.error) {
        case HostError::ValueTooLong:
            return KirvResult::ValueTooLong;
        case HostError::UnknownTableOrColumn:
            return KirvResult::UnknownColumn;
        case HostError::WrongArguments:
            return KirvResult::Malformed;
        default:
            return KirvResult::DatabaseError;
        }
    case RowOutcome::Failed:
        if (result.error == HostError::DictionaryBusy)
            return KirvResult::DictionaryInUse;
        break;
    }
    return KirvResult::DatabaseError;
}

} // namespace qme::sim
