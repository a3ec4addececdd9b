#pragma once

// The queries of the simulated host's KIRV service: the four texts of
// am_define_full_query read into a plan, the plan run on the dictionary,
// and its rows written as record images.
//
// The host understands exactly the forms the editor sends:
//   columns    "table.column" items joined by ", " or ","; every table one
//              of the table list, every column one of the catalogue with a
//              width;
//   tables     one table, or the two tables of the one reference, joined by
//              ", " or ",";
//   condition  "<table>._index<n> = {<v1>,<v2>,...}", preceded by
//              "<table>.<reference> REFERS TO <table> AND " when the list
//              names two tables. A value is 'text' (no quote inside,
//              trailing blanks as sent) or decimal digits. Fewer values
//              than index columns match the leading columns; more, a text
//              for a number column or a number for a text column is not
//              understood;
//   order      empty (key order) or one "table.column" (ascending, ties in
//              key order).
// Key order is the primary key of the first table, for a join the table the
// reference starts from.
//
// Index catalogue: _index1 of a stored table is its primary key, _index2
// and up are its further indexes in order (HostCatalog.h). The one reference:
// kxadv301.cmba REFERS TO kxadv308 joins each kxadv301 row to the kxadv308
// row with the same form key and sequ (an inner join).
//
// SQL is built from the catalogue's names only; every value of a condition
// is a bound parameter.

#include "vemosim/Dictionary.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qme::sim {

// The fetch answer for a query the host cannot read.
inline constexpr qint32 kKirvQueryNotUnderstood = -302;
// The fetch answer for mode 2 on a query that had no mode 1.
inline constexpr qint32 kKirvQueryNotStarted = -303;

// The columns of an index ("_index1", "_index2", ...) of a stored table;
// empty when the table has no such index.
QStringList kirvIndexColumns(const QString &table, const QString &index);

struct KirvReference
{
    QString from;
    QString name;
    QString to;
    // Columns equal in both rows.
    QStringList columns;
};

// The reference name of table from; null when there is none.
const KirvReference *findKirvReference(const QString &from, const QString &name);

struct KirvColumnRef
{
    // Index into KirvQueryPlan::tables.
    int table = 0;
    const CatalogColumn *column = nullptr;
};

struct KirvQueryPlan
{
    // The first table gives the key order; a second one is joined to it.
    QList<const StoredTable *> tables;
    // The columns equal in both tables of a join.
    QStringList joinColumns;
    // The select list, in order.
    QList<KirvColumnRef> columns;
    // The leading index columns the values match, of tables[indexTable].
    int indexTable = 0;
    QStringList indexColumns;
    // A text without its trailing blanks, or a number (qint64).
    QVariantList values;
    std::optional<KirvColumnRef> order;
};

struct KirvQueryRead
{
    bool ok = false;
    // Why a query is not understood.
    QString reason;
    KirvQueryPlan plan;
};

KirvQueryRead readKirvQuery(const QString &columns, const QString &tables, const QString &condition,
                            const QString &order);

// The images of the rows of a plan, one after another in one text.
struct KirvImages
{
    QString text;
    // Where the image of each row ends in text, in row order.
    QList<qsizetype> ends;
};

// Runs plan and writes the image of every row, its columns at their widths
// as the record-image writer writes them (RecordImage.h), straight from the
// statement's columns into images, without a value per column. A statement
// that fails gives its failure; a stored value that does not fit its column
// gives Failed with error Dictionary and checkColumnValue's reason for the
// first such value. images is left as it was unless the result is Done.
RowResult kirvImages(const Dictionary &dictionary, const KirvQueryPlan &plan, int bytesPerChar,
                     ImageMode mode, KirvImages *images);

} // namespace qme::sim
