#include "host/TableDescriptions.h"

#include "host/CallStrings.h"
#include "model/globals.h"

#include <limits>

namespace qme {

namespace {

// The widest column a record can hold: record lengths are 16-bit numbers.
constexpr qint64 kMaxFieldWidth = std::numeric_limits<qint16>::max();

QString descriptionKey(const QString &table, const QString &column, const char *ending)
{
    return table + QLatin1Char('.') + column + QLatin1Char('.') + QLatin1String(ending);
}

// The registered number of a table, or 0 with a warning.
qint16 tableNumber(const QString &table)
{
    const auto it = gcolTables.constFind(table);
    if (it == gcolTables.constEnd() || it.value() < 1 || it.value() > kMaxTableNumber) {
        qWarning("Table descriptions: table \"%s\" is not described", qPrintable(table));
        return 0;
    }
    return it.value();
}

struct ColumnDescription
{
    qint16 table = 0;
    qint32 sequence = 0;
    qint32 width = 0;
    qint16 type = 0;
};

} // namespace

bool gbFieldIsDescribed(const QString &table, const QString &column)
{
    return gcolTables.contains(table)
            && gcolFieldDescriptions.contains(descriptionKey(table, column, "flen"));
}

namespace {

// The description of one column; false with a warning when the table or the
// column is not described.
bool findColumn(const QString &table, const QString &column, ColumnDescription &found)
{
    const qint16 number = tableNumber(table);
    if (number == 0)
        return false;
    // The readers of rows ask for every column of every row, and for each
    // one for the columns before it: the three keys share one buffer, so
    // that a look-up allocates once instead of once per part of each key.
    QString key;
    key.reserve(table.size() + column.size() + 6);
    key.append(table).append(QLatin1Char('.')).append(column).append(QLatin1Char('.'));
    const qsizetype stem = key.size();
    const auto find = [&key, stem](QLatin1StringView ending) {
        key.truncate(stem);
        key.append(ending);
        return gcolFieldDescriptions.constFind(key);
    };
    const auto sequence = find(QLatin1StringView("spos"));
    const auto width = find(QLatin1StringView("flen"));
    const auto type = find(QLatin1StringView("dtyp"));
    if (sequence == gcolFieldDescriptions.constEnd() || width == gcolFieldDescriptions.constEnd()
        || type == gcolFieldDescriptions.constEnd() || sequence.value() < 1
        || sequence.value() > kMaxTableColumns) {
        qWarning("Table descriptions: column \"%s\" of table \"%s\" is not described",
                 qPrintable(column), qPrintable(table));
        return false;
    }
    found.table = number;
    found.sequence = sequence.value();
    found.width = width.value();
    found.type = qint16(type.value());
    return true;
}

// The columns before the given one, in sequence order; false when one of
// them is not described (a gap in the registration).
template<typename Visit>
bool forEachColumnBefore(const QString &table, const ColumnDescription &column, Visit visit)
{
    for (qint32 i = 1; i < column.sequence; ++i) {
        ColumnDescription before;
        if (!findColumn(table, gasTableFieldNames[column.table][i], before))
            return false;
        visit(before);
    }
    return true;
}

// The characters of the image from start on, at most count of them; the
// parts outside the image are left out.
QString imageSlice(const QString &record, qint64 start, qint64 count)
{
    qint64 first = start;
    qint64 last = start + count - 1;
    if (first < 1)
        first = 1;
    if (last > record.size())
        last = record.size();
    if (last < first)
        return QString();
    return record.mid(qsizetype(first - 1), qsizetype(last - first + 1));
}

// Leading and trailing blanks removed; other white space stays.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Reads one column at start. Sets next to the position after it.
QVariant readColumn(const ColumnDescription &column, const QString &record, qint32 start,
                    bool undouble, qint32 &next)
{
    if (column.type == kFieldTypeMultibyte) {
        const qint32 length = glGetVarFieldLength(record, start);
        if (length < 0) {
            next = start + column.width + 1;
            return QVariant();
        }
        next = start + length + 1;
        const QString text = trimBlanks(imageSlice(record, start, length));
        return undouble ? gsUndoubleQuotes(text) : text;
    }
    next = start + column.width;
    const QString text = trimBlanks(imageSlice(record, start, column.width));
    return undouble ? gsUndoubleQuotes(text) : text;
}

} // namespace

bool mAddTableNumber(const QString &table, qint16 tableNumber)
{
    if (tableNumber < 1 || tableNumber > kMaxTableNumber) {
        qWarning("Table descriptions: table number %d of \"%s\" is outside 1 to %d, refused",
                 int(tableNumber), qPrintable(table), int(kMaxTableNumber));
        return false;
    }
    gcolTables.insert(table, tableNumber);
    return true;
}

bool mAddFieldDescription(const QString &table, const QString &column, qint32 sequence,
                          qint32 width, qint16 type)
{
    const qint16 number = tableNumber(table);
    if (number == 0)
        return false;
    if (sequence < 1 || sequence > kMaxTableColumns) {
        qWarning("Table descriptions: sequence number %d of \"%s.%s\" is outside 1 to %d, refused",
                 int(sequence), qPrintable(table), qPrintable(column), int(kMaxTableColumns));
        return false;
    }
    qint64 registered = width;
    if (type == kFieldTypeMultibyte)
        registered *= glBytesPerChar;
    if (registered < 0 || registered > kMaxFieldWidth) {
        qWarning("Table descriptions: width %lld of \"%s.%s\" does not fit a record, refused",
                 static_cast<long long>(registered), qPrintable(table), qPrintable(column));
        return false;
    }
    gcolFieldDescriptions.insert(descriptionKey(table, column, "spos"), sequence);
    gcolFieldDescriptions.insert(descriptionKey(table, column, "flen"), qint32(registered));
    gcolFieldDescriptions.insert(descriptionKey(table, column, "dtyp"), type);
    gasTableFieldNames[number][sequence] = column;
    return true;
}

void gResetTableDescriptions()
{
    gcolTables.clear();
    gcolFieldDescriptions.clear();
    for (auto &names : gasTableFieldNames)
        names.fill(QString());
}

qint32 glGetFieldLength(const QString &table, const QString &column)
{
    ColumnDescription found;
    return findColumn(table, column, found) ? found.width : 0;
}

qint16 giGetFieldType(const QString &table, const QString &column)
{
    ColumnDescription found;
    return findColumn(table, column, found) ? found.type : qint16(0);
}

qint32 glGetFieldStart(const QString &table, const QString &column, bool bNoZeroChars)
{
    ColumnDescription found;
    if (!findColumn(table, column, found))
        return 0;
    qint32 position = 1;
    const bool complete = forEachColumnBefore(table, found, [&](const ColumnDescription &before) {
        position += before.width;
        if (before.type == kFieldTypeMultibyte && !bNoZeroChars)
            ++position;
    });
    return complete ? position : 0;
}

qint32 glGetFieldEnd(const QString &table, const QString &column)
{
    ColumnDescription found;
    if (!findColumn(table, column, found))
        return 0;
    const qint32 start = glGetFieldStart(table, column, false);
    if (start == 0)
        return 0;
    return start + found.width - 1 + (found.type == kFieldTypeMultibyte ? 1 : 0);
}

qint16 mGetRecordLength(const QString &table)
{
    const qint16 number = tableNumber(table);
    if (number == 0)
        return 0;
    const auto &names = gasTableFieldNames[number];
    qint32 last = 1;
    while (last < kMaxTableColumns && !names[last + 1].isEmpty())
        ++last;
    return qint16(glGetFieldEnd(table, names[last]));
}

qint32 glGetVarFieldLength(const QString &record, qint32 start)
{
    if (start < 1) {
        qWarning("Table descriptions: a multibyte column cannot start at %d", int(start));
        return -1;
    }
    if (start > record.size())
        return -start;
    const qsizetype terminator = record.indexOf(kFieldTerminator, start - 1);
    if (terminator < 0)
        return -start;
    return qint32(terminator + 1 - start);
}

qint32 glGetFieldStartInRecord(const QString &table, const QString &column, const QString &record)
{
    ColumnDescription found;
    if (!findColumn(table, column, found))
        return 0;
    qint32 position = 1;
    const bool complete = forEachColumnBefore(table, found, [&](const ColumnDescription &before) {
        if (before.type != kFieldTypeMultibyte) {
            position += before.width;
            return;
        }
        if (position > record.size())
            return;
        const qsizetype terminator = record.indexOf(kFieldTerminator, position - 1);
        if (terminator >= 0)
            position = qint32(terminator) + 2;
    });
    return complete ? position : 0;
}

QVariant gvGetFieldValue(const QString &table, const QString &column, const QString &record,
                         qint32 &next)
{
    ColumnDescription found;
    if (!findColumn(table, column, found))
        return QVariant();
    const qint32 start = glGetFieldStartInRecord(table, column, record);
    if (start == 0)
        return QVariant();
    return readColumn(found, record, start, true, next);
}

QVariant gvGetNextFieldValue(const QString &table, const QString &column, const QString &record,
                             qint32 &position)
{
    ColumnDescription found;
    if (!findColumn(table, column, found))
        return QVariant();
    return readColumn(found, record, position, false, position);
}

} // namespace qme
