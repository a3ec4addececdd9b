#include "host/TableDescriptions.h"

#include "host/CallStrings.h"
#include "host/ColumnShapes.h"
#include "model/globals.h"

#include <limits>
#include <utility>
#include <vector>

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

// The layout of one table, worked out from the registry once after the
// registry last changed, so that a position is an array read instead of a
// walk over the columns before it with three hash look-ups each. The widths
// are those registered, so multibyte widths carry the bytes per character
// that held at registration, as the keys of gcolFieldDescriptions do.
struct TableLayout
{
    // The table's columns by name, as registered.
    QHash<QString, ColumnDescription> columns;
    // The registry generation the derived members below were computed at.
    quint64 generation = 0;
    qint16 number = 0;
    // The first sequence number whose name (by table number) has no
    // description of this table; kMaxTableColumns + 1 when none lacks one.
    // A column at or before it has every column before it described.
    qint32 firstGap = kMaxTableColumns + 1;
    // By sequence number: 1 plus the widths of the columns before it, and
    // that plus one terminator position per multibyte column before it.
    std::array<qint32, kMaxTableColumns + 2> startWithoutTerminators {};
    std::array<qint32, kMaxTableColumns + 2> startDescribed {};
    // The sequence numbers of the multibyte columns before the first gap.
    std::vector<qint32> multibyte;
};

QHash<QString, TableLayout> g_layouts;
// Raised by every registration and reset; a layout computed at an older
// generation is worked out again before it is read.
quint64 g_registryGeneration = 1;

void deriveLayout(TableLayout &layout, qint16 number)
{
    layout.number = number;
    layout.firstGap = kMaxTableColumns + 1;
    layout.multibyte.clear();
    qint32 plain = 1;
    qint32 described = 1;
    for (qint32 i = 1; i <= kMaxTableColumns + 1; ++i) {
        layout.startWithoutTerminators[size_t(i)] = plain;
        layout.startDescribed[size_t(i)] = described;
        if (i > kMaxTableColumns || layout.firstGap <= kMaxTableColumns)
            continue;
        const auto it = layout.columns.constFind(gasTableFieldNames[number][i]);
        if (it == layout.columns.constEnd()) {
            layout.firstGap = i;
            continue;
        }
        plain += it->width;
        described += it->width;
        if (it->type == kFieldTypeMultibyte) {
            ++described;
            layout.multibyte.push_back(i);
        }
    }
    layout.generation = g_registryGeneration;
}

// The layout of a described table, up to date; null with a warning when the
// table is not described.
const TableLayout *layoutOf(const QString &table)
{
    const qint16 number = tableNumber(table);
    if (number == 0)
        return nullptr;
    TableLayout &layout = g_layouts[table];
    if (layout.generation != g_registryGeneration || layout.number != number)
        deriveLayout(layout, number);
    return &layout;
}

} // namespace

bool gbFieldIsDescribed(const QString &table, const QString &column)
{
    if (!gcolTables.contains(table))
        return false;
    const auto it = g_layouts.constFind(table);
    return it != g_layouts.constEnd() && it->columns.contains(column);
}

namespace {

// The description of one column and its table's layout; null with a
// warning when the table or the column is not described.
const TableLayout *findColumn(const QString &table, const QString &column,
                              ColumnDescription &found)
{
    const TableLayout *layout = layoutOf(table);
    if (!layout)
        return nullptr;
    const auto it = layout->columns.constFind(column);
    if (it == layout->columns.constEnd()) {
        qWarning("Table descriptions: column \"%s\" of table \"%s\" is not described",
                 qPrintable(column), qPrintable(table));
        return nullptr;
    }
    found = *it;
    found.table = layout->number;
    return layout;
}

// True when every column before the given one is described; otherwise the
// first that is not is reported as an undescribed column.
bool columnsBeforeDescribed(const QString &table, const TableLayout &layout,
                            const ColumnDescription &column)
{
    if (column.sequence <= layout.firstGap)
        return true;
    qWarning("Table descriptions: column \"%s\" of table \"%s\" is not described",
             qPrintable(gasTableFieldNames[layout.number][layout.firstGap]), qPrintable(table));
    return false;
}

// The characters of the image from start on, at most count of them (the
// parts outside the image left out), without leading and trailing blanks
// (other white space stays): null when nothing of the image is in range,
// an empty text when only blanks are. Cut from the image once.
QString trimmedSlice(const QString &record, qint64 start, qint64 count)
{
    qint64 first = start;
    qint64 last = start + count - 1;
    if (first < 1)
        first = 1;
    if (last > record.size())
        last = record.size();
    if (last < first)
        return QString();
    qsizetype from = qsizetype(first - 1);
    qsizetype to = qsizetype(last);
    while (from < to && record.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && record.at(to - 1) == QLatin1Char(' '))
        --to;
    if (from == to)
        return QStringLiteral("");
    return record.mid(from, to - from);
}

// Reads one column at start. Sets next to the position after it.
// The column's text, without the QVariant the callers by name hand back; a
// multi-byte column whose length cannot be read gives a null text and
// *readable false.
QString readColumnText(const ColumnDescription &column, const QString &record, qint32 start,
                       bool undouble, qint32 &next, bool *readable = nullptr)
{
    if (readable)
        *readable = true;
    if (column.type == kFieldTypeMultibyte) {
        const qint32 length = glGetVarFieldLength(record, start);
        if (length < 0) {
            next = start + column.width + 1;
            if (readable)
                *readable = false;
            return QString();
        }
        next = start + length + 1;
        const QString text = trimmedSlice(record, start, length);
        return undouble ? gsUndoubleQuotes(text) : text;
    }
    next = start + column.width;
    const QString text = trimmedSlice(record, start, column.width);
    return undouble ? gsUndoubleQuotes(text) : text;
}

QVariant readColumn(const ColumnDescription &column, const QString &record, qint32 start,
                    bool undouble, qint32 &next)
{
    bool readable = true;
    QString text = readColumnText(column, record, start, undouble, next, &readable);
    return readable ? QVariant(std::move(text)) : QVariant();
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
    ++g_registryGeneration;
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
    g_layouts[table].columns.insert(column, {number, sequence, qint32(registered), type});
    ++g_registryGeneration;
    return true;
}

void gResetTableDescriptions()
{
    gcolTables.clear();
    gcolFieldDescriptions.clear();
    for (auto &names : gasTableFieldNames)
        names.fill(QString());
    g_layouts.clear();
    ++g_registryGeneration;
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
    const TableLayout *layout = findColumn(table, column, found);
    if (!layout || !columnsBeforeDescribed(table, *layout, found))
        return 0;
    const auto &starts = bNoZeroChars ? layout->startWithoutTerminators : layout->startDescribed;
    return starts[size_t(found.sequence)];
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
    const TableLayout *layout = findColumn(table, column, found);
    if (!layout || !columnsBeforeDescribed(table, *layout, found))
        return 0;
    // The fixed columns between two multibyte ones move the position by
    // their widths together; only a multibyte column needs the image.
    const auto &widthsBefore = layout->startWithoutTerminators;
    qint32 position = 1;
    qint32 next = 1; // the first column not yet passed
    for (const qint32 sequence : layout->multibyte) {
        if (sequence >= found.sequence)
            break;
        position += widthsBefore[size_t(sequence)] - widthsBefore[size_t(next)];
        next = sequence + 1;
        if (position > record.size())
            continue;
        const qsizetype terminator = record.indexOf(kFieldTerminator, position - 1);
        if (terminator >= 0)
            position = qint32(terminator) + 2;
    }
    return position + widthsBefore[size_t(found.sequence)] - widthsBefore[size_t(next)];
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

std::vector<ColumnShape> gColumnShapes(const QString &table, const QStringList &columns)
{
    std::vector<ColumnShape> shapes;
    shapes.reserve(size_t(columns.size()));
    for (const QString &column : columns) {
        ColumnShape shape;
        ColumnDescription found;
        if (findColumn(table, column, found)) {
            shape.described = true;
            shape.width = found.width;
            shape.type = found.type;
        }
        shapes.push_back(shape);
    }
    return shapes;
}

QString gsNextColumnShaped(const ColumnShape &shape, const QString &record, qint32 &position)
{
    if (!shape.described)
        return QString();
    ColumnDescription column;
    column.width = shape.width;
    column.type = shape.type;
    return readColumnText(column, record, position, false, position);
}

} // namespace qme
