#pragma once

// The private steps of the layout calculation (mod_Alignment), for the
// library's own sources and for tests that run a step on a prepared grid.
// The program calls only gCalculateAlignment and giGetFieldHeight
// (layout/Alignment.h).
//
// Group indexes, lines, rows, columns, items and positions are 32-bit. A
// step never reads or writes an element of the grid that does not exist:
// in the first and third pass a missing cell or item counts as absent and
// the step that needs it is skipped; the second pass ends at once on a
// missing element (except the rows its propagation skips).

#include "layout/AlignmentGrid.h"

#include <vector>

#include <QtGlobal>

namespace qme {

class Node;

// ---- Grid and row building -------------------------------------------

// A fresh grid: gaAlignment with the bounds 0 to the upper bound of
// gaGroups, each entry with line 0 holding an empty column grid (grid
// column 0 only, the sentinel), both member lists -1; entry 0's lists 0.
void mPrepareAlignmentGrid();

void mBuildAlignmentRows(const Node *oNode);
void mBuildFieldRow(const Node *oNode, qint32 g, qint32 r, qint32 c, qint32 k, qint32 pk, qint32 pr,
                    qint32 pc);
void mPlaceFieldInCell(qint32 f, qint32 g, qint32 L, qint32 &r, qint32 &c, qint32 &k, qint32 &pk,
                       qint32 &pr, qint32 &pc);
void mGetLabelAndFieldLength(qint32 f, qint32 &lbl, qint32 &fld);
void mLoadLabelAndDomainText(qint32 f);
bool mbIsInList(const std::vector<qint32> &list, qint32 value);
// Registration of group h in the member lists by its lAlignmentGroupId.
void mRegisterAlignmentGroup(qint32 h);

// ---- Column alignment ----------------------------------------------------

void mMergeRowIntoColumns(qint32 g, qint32 L, qint32 r, qint32 c, qint32 pk, qint32 pr, qint32 pc,
                          const Node *oNode);
qint32 miAlignLabelStart(qint32 g, qint32 L, qint32 r, qint32 c, qint32 pk, qint32 pr, qint32 pc);
void mAlignFieldStart(qint32 g, qint32 L, qint32 r, qint32 c, qint32 x, qint32 pk, qint32 pr);
void mMergeAlignmentGroupColumns();
void mApplyColumnsToRows();

// ---- Write-back and lines -------------------------------------------------

void mApplyAlignmentToFields();
bool mbCalcFieldYPositions(const Node *oNode, qint32 &C, qint32 &M);

// ---- Grid access shared by the passes ------------------------------------------------

namespace alignment {

// The column grid of group g (row 0 of line 0), or null when the entry or
// its line 0 is missing.
std::vector<tAlignColumn> *gridOf(qint32 g);
// A grid column with its five arrays of bounds 0 to 1.
tAlignColumn newGridColumn();
bool isGridColumn(const tAlignColumn &column);
// The cell (r, c) of line L of group g, or null when any part is missing.
tAlignColumn *cellAt(qint32 g, qint32 L, qint32 r, qint32 c);
// The highest item index of the cell that all five arrays hold (0: none).
qint32 itemCount(const tAlignColumn &cell);
bool hasItem(const tAlignColumn &cell, qint32 k);
// Grows the five item arrays of the cell to hold item k (never shrinks).
void growItems(tAlignColumn &cell, qint32 k);

// Grid column values: GL, GF, GE, W0, W1.
inline qint32 &GL(tAlignColumn &column)
{
    return column.aLabelX[1];
}
inline qint32 &GF(tAlignColumn &column)
{
    return column.aFieldX[1];
}
inline qint32 &GE(tAlignColumn &column)
{
    return column.iEnd;
}
inline qint32 &W0(tAlignColumn &column)
{
    return column.aFieldEnd[0];
}
inline qint32 &W1(tAlignColumn &column)
{
    return column.aFieldEnd[1];
}

// The node of field f in the main tree (by gsFieldKey, else its sNodeKey),
// or null.
const Node *fieldNode(qint32 f);
// The field index of a field or picture node, or 0 when the node is none.
qint32 fieldOfNode(const Node *node);
// The group index of a group node, or -1.
qint32 groupOfNode(const Node *node);
// Check box or option set.
bool isCheckOrOption(qint32 f);
// The head of the cell: its first item whose tree parent is a
// group node or a field whose children are not behind it; 0 when none.
// lastNode receives the node looked at last (the head's, or item n's).
qint32 findHead(const tAlignColumn &cell, const Node *&lastNode);

} // namespace alignment

} // namespace qme
