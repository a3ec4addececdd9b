#pragma once

// The layout grid of the layout calculation: per group index
// its lines, each line's rows, each row's cells and each cell's items, and
// in line 0 the group's column grid. The preview reads it after a
// calculation.
//
// Index bases are fixed: element 0 of gaAlignment is the form;
// aLines element 0 is no line, its row 0 is the group's column grid; rows,
// cells and items count from 1 and their element 0 exists, is unused and
// stays 0 (an empty row, an empty cell, item value 0). Cells of a row below
// its iFirstColumn exist and are empty (their item arrays have no elements).
//
// Every position, length, end and count is a 32-bit value, so that no
// intermediate value wraps; the calculation clamps what it writes into the
// 16-bit record members.

#include <vector>

#include <QtGlobal>

namespace qme {

// A cell (items 1 to n) or a grid column (element 1 of aLabelX and aFieldX:
// label start and control start; aFieldEnd elements 0 and 1: the working
// values W0 and W1; iEnd: the column's end; every array has the bounds 0 to
// 1, and aFlags and aField are not used).
struct tAlignColumn
{
    std::vector<qint32> aFlags; // 1 separate label, 2 control, 4 label inside the control
    std::vector<qint32> aField; // field index in gaFields
    std::vector<qint32> aLabelX; // label start column, -1 for no separate label
    std::vector<qint32> aFieldX; // control start column
    std::vector<qint32> aFieldEnd; // last column the item occupies
    qint32 iEnd = 0; // the column after the cell's content
};

struct tAlignRow
{
    qint32 iFirstColumn = 0; // the column of the row's first cell
    qint32 iExtraLines = 0; // lines that labels placed above need in this row
    std::vector<tAlignColumn> aColumns;
};

struct tAlignLine
{
    std::vector<tAlignRow> aRows;
};

struct tAlignGroup
{
    // Group indexes; an empty list is the single element -1.
    std::vector<qint32> aMembers; // groups whose alignment id is +-this index
    std::vector<qint32> aPosMembers; // groups taking part in column 1 of this entry's merge
    std::vector<tAlignLine> aLines; // element 0: the column grid in its row 0
};

} // namespace qme
