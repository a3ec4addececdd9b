#pragma once

// The mapping between a group record (an element of gaGroups) and its host
// row in kxadv315: the column list of the group query, the reader of the
// fetched rows and the writer of the value pairs the store sends.
//
// Conversions, writing and reading:
//   - Booleans are written as the member's value + 2 (1 yes, 2 no) and read
//     as True only for 1;
//   - algr holds the alignment group a as a + 1 when a is 0 or more and as
//     a - 1 when negative; it reads back as algr - 1, or algr + 1 when
//     negative, so a host 0 reads as -1;
//   - za_misc holds bCheckOnGroupBox, bRichView, bNewPageMO and
//     bButtonGroupOnDashboard in its bits 0 to 3;
//   - za_revi is written as glFormVersion on every row and read from the
//     root row (grpi 1) only, into glStoredFormVersion; a group level whose
//     negative is greater than glStoredFormVersion replaces it (designs
//     upgraded from early form versions carry their version there);
//   - zb_tabp and zb_selg are written and read only when glSessionTiv is
//     1075 or more.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

// The kxadv315 columns the group query names, in its order (chld after
// next), zb_tabp and zb_selg at a session TIV of 1075 or more.
QStringList gGroupQueryColumnNames();

// The column list of the group query: each name as "kxadv315.<name>",
// joined by ", ".
QString gsGroupQueryColumns();

// Places the rows of one fetched batch into gaGroups: row i is the
// recordLength characters from position (i - 1) * recordLength + 1. Row
// grpi goes to element grpi - 1; elements between the upper bound and it
// are made free slots (Grpi -1). Every row is stored (bStored True, bChanged
// False) with the host copies of its links; members without a column keep
// what the element held. Logs "Group <label code> Loaded" per row (the
// form's description for the root). A row whose grpi is below 1 is logged
// and passed over. Reading stops at the end of what the batch received,
// whatever rowCount says: true when rowCount rows were there, false (with a
// log line) when fewer were or rowCount is negative.
bool mParseGroupRecords(const QString &batch, qint32 rowCount, qint32 recordLength);

// The value pairs of the group in element groupIndex into gsRecordValues:
// the form key pairs, then grpi, repe, levl, labl, fram, inso, inmo, pare,
// prev, next, fld1, algr, virt, chld, wdth, za_revi, za_cbox, za_newp,
// za_besi, za_misc and, at TIV 1075 or more, zb_tabp and zb_selg. When
// logging is on, logs the five links of the group, one TAB-led line each.
// An index outside gaGroups leaves gsRecordValues empty.
void mBuildGroupValues(qint16 groupIndex);

} // namespace qme
