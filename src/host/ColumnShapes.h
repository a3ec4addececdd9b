#pragma once

// Reading record images column after column with the columns' widths and
// types looked up once: a parse of many rows reads each row by position
// instead of looking every column up by name in the table descriptions
// (TableDescriptions.h) for every row.

#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

// The width and type of a described column.
struct ColumnShape
{
    bool described = false;
    qint32 width = 0;
    qint16 type = 0;
};

// The shapes of the named columns of table, in the order given. An
// undescribed column is reported once, as a read of it by name reports it,
// and reads as such a read does.
std::vector<ColumnShape> gColumnShapes(const QString &table, const QStringList &columns);

// gvGetNextFieldValue(table, column, record, position).toString() for the
// column of that shape: the text at position without the blanks around it
// ("" pairs as they are), position moved past it.
QString gsNextColumnShaped(const ColumnShape &shape, const QString &record, qint32 &position);

} // namespace qme
