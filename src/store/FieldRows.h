#pragma once

// The mapping between a field or picture (a slot of gaFields) and its two
// host rows kxadv301 (name, domain, input properties) and kxadv308
// (placement, links, label and display options): the column list of the
// field query, which joins both rows, the reader of the fetched rows and
// the writers of the value pairs the store sends.
//
// Writer and reader are not mirrors; these differences belong to the rows:
//   - mult, zcsp and aggr are written as constants (2, 0, 2), never read;
//   - zopm is written as "1" and read into sZoomToParallelMenus;
//   - a table field is written with empty pacd and cdom;
//   - a picture writes its width into maxd and its height into za_hght,
//     where other fields write iMaxDispLen and iFieldHeight; they are read
//     back as the picture's size only from backend generation 5;
//   - elem is written as -1 for a multi-currency field; read, 0 is element 1
//     and -1 a multi-currency field of element 1;
//   - zoom 0 and 32 are read as 1;
//   - za_misc carries bInitialHiddenOverview and bInitialHiddenDetails in
//     bits 2 and 3 when the form version allows feature bit 256, else
//     bInitialHidden in bit 2; zb_uuid is written only with that feature
//     bit and read from backend generation 5.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

struct tField;

// The kxadv301 columns of the field query, in its order (omod last).
QStringList gFieldQueryColumnNames301();
// The kxadv308 columns of the field query, in its order; zb_uuid from
// backend generation 5.
QStringList gFieldQueryColumnNames308();

// The column list of the field query: the kxadv301 columns, then the
// kxadv308 ones, each as "<table>.<name>", joined by ", ".
QString gsFieldQueryColumns();

// Parses rowCount joined rows of one fetch into gaFields and the omod list.
// recordLength is that of kxadv301 plus that of kxadv308. The kxadv301
// part of a row is read column after column, then the kxadv308 part from
// where it ends; the next row begins after the last column read. A row
// whose sequ is not a slot from 1 to 32000 is logged and passed over.
// gaFields grows to sequ + 50 (the new slots free) when a row lies beyond
// it; giNrOfFields rises to the highest sequ. Each row's field is stored
// (bStored True; b302Loaded, bRemove302 and bTableFieldChecked False), gets
// its host copies, its domain index when it names a domain package, an
// entry at the end of the omod list and the log line "Field <name>
// Loaded". The hidden-in-view flags of a design stored before form
// version 12 and the drag-and-drop type of older pictures are brought to
// the current rows' meaning, marking the field (and the design) changed.
// Reading stops at the end of what the batch received, whatever rowCount
// says: true when rowCount rows were there, false (with a log line) when
// fewer were or rowCount is negative.
bool mParseFieldRecords(const QString &batch, qint32 rowCount, qint32 recordLength);

// The picture sizes the load reads for the field from the columns of its
// display length and display height, once those members hold what the
// columns hold: a picture's width and height, where it stores them; a
// field that is no picture its display length as its width and no height.
// Both 0 before backend generation 5, which has no such sizes.
void gReadPictureSizes(tField &f);

// The value pairs of the field row and of the placement row of the field
// in slot fieldIndex: the form key pairs, then every column in the order
// the store writes it. Each also sets gsRecordValues. The placement row
// logs the field's group and links when logging is on. A slot outside
// gaFields gives an empty text.
QString msBuild301Values(qint16 fieldIndex);
QString msBuild308Values(qint16 fieldIndex);

// Gives the field in slot fieldIndex the members of its two rows as the
// next load reads them back from the rows the store writes of it now, with
// the supported form version a store writes: the differences above applied
// (a table field's domain read back empty, element 0 as 1, a picture's
// display length its width and its display height its height, a field's
// picture sizes its display length and 0, ...). The members no row holds
// stay as they are.
void gReadBackFieldRows(qint16 fieldIndex);

} // namespace qme
