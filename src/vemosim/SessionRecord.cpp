/*
 * Cuts the text record a session returns out of a row's padded image, and finds the row a session
 * opens on from the key text it is given. Column positions come from adding up the widths of a
 * table's layout, so a record can list columns in another order than the layout. A start key takes
 * the opposite way: the image reader turns the text into values, which are then compared with rows
 * in key order. Failures come back as a code and a reason in the returned struct, so ok() is
 * tested before the rest is used.
 */
#include "vemosim/SessionRecord.h"

#include "vemosim/HostCatalog.h"

namespace qme::sim {

namespace {

// Where each column of layout starts in a padded image, and how many
// positions it takes there (a multibyte column with its terminator).
struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
};

Span spanOf(const ImageLayout &layout, const QString &column, int bytesPerChar)
{
    qsizetype start = 0;
    for (const CatalogColumn &c : layout.columns) {
        const qsizetype length = c.valueWidth(bytesPerChar) + (c.multibyte ? 1 : 0);
        if (c.name == column)
            return {start, length};
        start += length;
    }
    // A start of -1 marks a name the layout lacks. formatReturnRecord() checks its names first, so
    // it does not meet this case.
    return {-1, 0};
}

ReturnRecord refused(qint32 error, const QString &reason)
{
    ReturnRecord record;
    record.error = error;
    record.reason = reason;
    return record;
}

const ImageLayout *recordLayout(const QString &table, ReturnRecord *refusal)
{
    const ImageLayout *layout = findImageLayout(table);
    if (!layout)
        *refusal = refused(HostError::UnknownTableOrColumn,
                           QStringLiteral("%1 has no record layout").arg(table));
    return layout;
}

} // namespace

QStringList splitColumnList(const QString &columns)
{
    // Splitting an empty text would give one empty name, which the column check would then refuse
    // as unknown.
    if (columns.trimmed().isEmpty())
        return {};
    QStringList names = columns.split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

ReturnRecord checkReturnColumns(const QString &table, const QString &columns)
{
    ReturnRecord result;
    const ImageLayout *layout = recordLayout(table, &result);
    if (!layout)
        return result;
    for (const QString &name : splitColumnList(columns)) {
        if (!layout->column(name)) {
            return refused(HostError::UnknownTableOrColumn,
                           QStringLiteral("%1 has no column \"%2\"").arg(table, name));
        }
    }
    return result;
}

ReturnRecord formatReturnRecord(const QString &table, const QVariantMap &row,
                                const RecordFormat &format)
{
    ReturnRecord result = checkReturnColumns(table, format.columns);
    if (!result.ok())
        return result;
    const QStringList names = splitColumnList(format.columns);
    // Leaves before the padding below, so the record stays empty whatever the buffer length.
    if (names.isEmpty())
        return result;

    // The writer checks and formats every column of the layout; the record
    // takes the spans of the columns asked for out of its padded image.
    const ImageWrite image = writeRecordImage(table, row, format.bytesPerChar, ImageMode::Padded);
    if (!image.ok())
        return refused(image.error, image.reason);
    const ImageLayout *layout = findImageLayout(table);
    for (const QString &name : names) {
        const CatalogColumn *column = layout->column(name);
        const Span span = spanOf(*layout, name, format.bytesPerChar);
        QString columnImage = image.image.mid(span.start, span.length);
        // The terminator is taken off first, because the blanks to drop stand before it; then it
        // is put back. "AB", two blanks and the terminator become "AB" and the terminator.
        if (column->multibyte && format.imageMode == ImageMode::Compact)
            columnImage = withoutTrailingBlanks(columnImage.chopped(1)) + kImageTerminator;
        result.record += columnImage;
    }
    // With a buffer of 10, a record of 6 gains 4 blanks and one of 12 loses its last 2. A negative
    // length counts as 0 and gives an empty record.
    result.record
        = result.record.leftJustified(qMax(format.bufferLength, 0), QLatin1Char(' '), true);
    return result;
}

StartKey readStartKey(const QString &table, const QString &startKey, int bytesPerChar)
{
    StartKey key;
    const StoredTable *stored = findStoredTable(table);
    if (!stored || !findImageLayout(table)) {
        key.error = HostError::UnknownTableOrColumn;
        key.reason = QStringLiteral("%1 has no record layout").arg(table);
        return key;
    }
    const ImageRead read = readRecordImage(table, startKey, bytesPerChar);
    if (!read.ok()) {
        key.error = read.error;
        key.reason = QStringLiteral("start key: ") + read.reason;
        return key;
    }
    // Stops at the first column that differs from the key, so the values form a prefix of it
    // without gaps.
    for (qsizetype i = 0; i < read.columns.size() && i < stored->key.size(); ++i) {
        if (read.columns.at(i).column != stored->key.at(i))
            break;
        key.values.append(read.columns.at(i));
    }
    return key;
}

int compareWithStartKey(const QVariantMap &row, const QList<ColumnValue> &key)
{
    for (const ColumnValue &part : key) {
        const QVariant value = row.value(part.column);
        int order = 0;
        if (isNumberValue(part.value)) {
            // Compared rather than subtracted, since a difference of two 64-bit numbers can
            // overflow.
            const qint64 a = value.toLongLong();
            const qint64 b = part.value.toLongLong();
            order = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            order = QString::compare(value.toString(), part.value.toString(), Qt::CaseSensitive);
        }
        if (order != 0)
            return order;
    }
    return 0;
}

// Scans from the front and relies on ascending rows: for keys 10, 20, 30 a start of 15 gives index
// 1 and 31 gives -1. An empty key equals any row, so it gives index 0 unless rows is empty.
int startRowOf(const QList<QVariantMap> &rows, const QList<ColumnValue> &key)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (compareWithStartKey(rows.at(i), key) >= 0)
            return int(i);
    }
    return -1;
}

} // namespace qme::sim
