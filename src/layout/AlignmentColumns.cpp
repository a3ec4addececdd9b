// The alignment of cells with their group's column grid during
// the first pass, the merge of the grids of alignment groups and the second
// pass that moves every cell onto its grid column.

#include "layout/AlignmentSteps.h"
#include "layout/globals.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"

#include <algorithm>

namespace qme {

using namespace alignment;

namespace {

constexpr qint32 kLabelAbove = 2;

const QString kPositiveDifferenceText = QStringLiteral("Positive Difference");

// An index that is no field slot counts as a label that is not above, so callers pass what a
// cell's aField holds without checking it.
bool labelAbove(qint32 f)
{
    return gbIsFieldSlot(f) && gaFields[size_t(f)].lLabelPosition == kLabelAbove;
}

bool checkBoxesOnly(qint32 g)
{
    return gbIsGroupElement(g) && gaGroups[size_t(g)].bCheckBoxesOnly;
}

// Moves item k of a cell right by amount: the label and control columns
// unless they are -1, and the last column.
void shiftItem(tAlignColumn &cell, qint32 k, qint32 amount)
{
    const size_t i = size_t(k);
    if (cell.aLabelX[i] != -1)
        cell.aLabelX[i] += amount;
    if (cell.aFieldX[i] != -1)
        cell.aFieldX[i] += amount;
    cell.aFieldEnd[i] += amount;
}

// Label start, control start and end of grid columns from..to grow by d.
void shiftGridColumns(std::vector<tAlignColumn> &grid, qint32 from, qint32 to, qint32 d)
{
    // Column 0 is the sentinel that column 1 is measured against, so it must not move. A from
    // behind the last column shifts nothing, which lets callers pass c + 1 unchecked.
    for (qint32 i = std::max(from, 1); i <= to && size_t(i) < grid.size(); ++i) {
        GL(grid[size_t(i)]) += d;
        GF(grid[size_t(i)]) += d;
        GE(grid[size_t(i)]) += d;
    }
}

// Index 0 holds the sentinel, so the last index is also the number of real columns. An empty grid
// gives -1.
qint32 lastGridColumn(const std::vector<tAlignColumn> &grid)
{
    return qint32(grid.size()) - 1;
}

// A list whose single entry is -1 stands for no members, just as an empty one does.
bool isEmptyList(const std::vector<qint32> &list)
{
    return list.empty() || (list.size() == 1 && list.front() == -1);
}

// The number of grid columns of a member, -1 for an index that has no grid.
qint32 columnCount(qint32 h)
{
    const std::vector<tAlignColumn> *grid = gridOf(h);
    return grid ? lastGridColumn(*grid) : -1;
}

// The member with the most grid columns, the first on a tie; -1 for none.
qint32 widestMember(const std::vector<qint32> &list)
{
    qint32 widest = -1;
    // This equals the count of a member without a grid, so such a member cannot win: the counts
    // -1, 2, 2 choose the second entry.
    qint32 widestCount = -1;
    for (const qint32 h : list) {
        const qint32 count = h < 0 ? -1 : columnCount(h);
        if (count > widestCount) {
            widest = h;
            widestCount = count;
        }
    }
    return widest;
}

// A merged grid column.
struct MergedColumn
{
    qint32 label = 0;
    qint32 control = 0;
    qint32 end = 0;
};

// The same shift as shiftGridColumns, but on the merged copy, so the members' own grids stay
// untouched until step 6.
void shiftMerged(std::vector<MergedColumn> &merged, qint32 from, qint32 to, qint32 d)
{
    for (qint32 i = std::max(from, 1); i <= to && size_t(i) < merged.size(); ++i) {
        merged[size_t(i)].label += d;
        merged[size_t(i)].control += d;
        merged[size_t(i)].end += d;
    }
}

// Merges the grids of one entry's members: a copy of the widest grid is widened until the compared
// members fit, then written back. Column 1 is compared over the position members, later columns
// over aMembers. The result goes to the position members: one that is also in aMembers takes its
// columns whole, another takes the starts of column 1 and moves the rest along.
void mergeEntry(qint32 entry)
{
    const std::vector<qint32> members = gaAlignment[size_t(entry)].aMembers;
    const std::vector<qint32> posMembers = gaAlignment[size_t(entry)].aPosMembers;

    // 1.
    if (isEmptyList(members))
        return;
    // A lone member has nothing to merge with, except in entry 0, where two or more position
    // members are enough.
    if (!(members.size() >= 2 || (entry == 0 && posMembers.size() >= 2)))
        return;

    // 2. and 3.
    const std::vector<qint32> noMembers;
    const std::vector<qint32> &posList = isEmptyList(posMembers) ? noMembers : posMembers;
    const qint32 widestPos = widestMember(posList);
    const qint32 widestMem = widestMember(members);
    const qint32 nCols = std::max({columnCount(widestPos), columnCount(widestMem), 0});
    // When member 0 is alone in entry 0, the position members supply the base grid instead, and
    // lastMerged then limits step 5 to column 1.
    const bool onlyForm = entry == 0 && members.size() == 1 && members.front() == 0;
    const qint32 base = onlyForm ? widestPos : widestMem;
    const std::vector<tAlignColumn> *baseGrid = gridOf(base);
    if (!baseGrid)
        return;
    const qint32 B = lastGridColumn(*baseGrid);
    const qint32 lastMerged = onlyForm ? std::min(B, 1) : B;

    // 4.
    std::vector<MergedColumn> merged(size_t(nCols) + 1);
    // In a grid of check boxes only, the control start takes the place of the label start and the
    // end that of the control start. Step 5 measures the members with the same exchange, so boxes
    // are compared with the labels of other groups.
    const bool baseCheckBoxes = checkBoxesOnly(base);
    for (qint32 c = 1; c <= B && c <= nCols; ++c) {
        tAlignColumn column = (*baseGrid)[size_t(c)];
        if (!isGridColumn(column))
            return;
        MergedColumn &m = merged[size_t(c)];
        m.label = baseCheckBoxes ? GF(column) : GL(column);
        m.control = baseCheckBoxes ? GE(column) : GF(column);
        m.end = GE(column);
    }

    // 5.
    for (qint32 c = 1; c <= lastMerged && c <= nCols; ++c) {
        const std::vector<qint32> &list = c == 1 ? posList : members;
        MergedColumn &mc = merged[size_t(c)];
        // Each member can only widen the merged column. Take merged 5, 20, 40 for label, control
        // and end, and a member with 3, 21, 45. The label gives d = -2, so m = -2; the control
        // gives 1 + 2 = 3 and moves control and end to 23 and 43; the end gives 2 + 2 = 4 and
        // becomes 47. That is the member moved right by 2, with its control and end included.
        for (const qint32 h : list) {
            std::vector<tAlignColumn> *grid = gridOf(h);
            if (h < 0 || !grid || lastGridColumn(*grid) < c || !isGridColumn((*grid)[size_t(c)]))
                continue;
            tAlignColumn &column = (*grid)[size_t(c)];
            const bool boxes = checkBoxesOnly(h);
            const qint32 a = boxes ? GF(column) : GL(column);
            const qint32 b = boxes ? GE(column) : GF(column);

            qint32 d = a - mc.label;
            if (d > 0)
                shiftMerged(merged, c, B, d);
            qint32 m = d < 0 ? d : 0;

            d = (b - mc.control) - m;
            if (d > 0) {
                mc.control += d;
                mc.end += d;
                shiftMerged(merged, c + 1, B, d);
            } else if (d < 0) {
                m = d;
            }

            // A member found only in the position list does not widen the end of column 1, because
            // step 6 lets it keep an end of its own.
            if (mbIsInList(members, h) || c != 1) {
                d = (GE(column) - mc.end) - m;
                if (d > 0) {
                    mc.end += d;
                    shiftMerged(merged, c + 1, B, d);
                }
            }
        }
    }

    // 6.
    for (const qint32 h : posList) {
        std::vector<tAlignColumn> *grid = gridOf(h);
        if (h < 0 || !grid)
            continue;
        const qint32 count = lastGridColumn(*grid);
        if (mbIsInList(members, h)) {
            // A member in both lists has no more columns than the base, the widest of a list it
            // stands in, so the merged columns left at zero behind the base's last one are not
            // written to it.
            for (qint32 c = 1; c <= count && c <= nCols; ++c) {
                tAlignColumn &column = (*grid)[size_t(c)];
                if (!isGridColumn(column))
                    continue;
                // A check-box grid takes the merged label start here as well; step d of
                // mApplyColumnsToRows later moves its boxes to that start.
                GL(column) = merged[size_t(c)].label;
                GF(column) = merged[size_t(c)].control;
                GE(column) = merged[size_t(c)].end;
            }
        } else if (count >= 1 && nCols >= 1 && !checkBoxesOnly(h) && isGridColumn((*grid)[1])) {
            tAlignColumn &first = (*grid)[1];
            // The member's end and later columns keep their distance from its control: with a
            // merged control start of 23 and its own at 20, they all move by 3. When d is not
            // above 0, the grid stays as it is.
            const qint32 d = merged[1].control - GF(first);
            if (d > 0) {
                GL(first) = merged[1].label;
                GF(first) = merged[1].control;
                GE(first) += d;
                for (qint32 c = 2; c <= count; ++c) {
                    tAlignColumn &column = (*grid)[size_t(c)];
                    if (!isGridColumn(column))
                        continue;
                    GL(column) += d;
                    GF(column) += d;
                    GE(column) += d;
                }
            }
        }
    }
}

} // namespace

// ---- First pass: a completed cell meets its grid --------------------------------------

void mMergeRowIntoColumns(qint32 g, qint32 L, qint32 r, qint32 c, qint32 pk, qint32 pr, qint32 pc,
                          const Node *oNode)
{
    // Takes one cell into its group's grid: the grid is lengthened to column c, cell and column
    // are aligned with each other, and the columns behind are pushed clear. Column c - 1 is read
    // as the left neighbour, so c must be at least 1.
    std::vector<tAlignColumn> *grid = gridOf(g);
    if (!grid || c < 1)
        return;

    // 1.
    if (grid->size() < size_t(c) + 1)
        grid->resize(size_t(c) + 1, newGridColumn());
    // Grid columns hold their five arrays with the bounds 0 to 1, the
    // sentinel column 0 included.
    for (tAlignColumn &column : *grid) {
        for (std::vector<qint32> *values : {&column.aFlags, &column.aField, &column.aLabelX,
                                            &column.aFieldX, &column.aFieldEnd}) {
            if (values->size() < 2)
                values->resize(2, 0);
        }
    }
    // With the sentinel's end at 0, column 1 can read a previous end like any other column.
    if (c == 1) {
        GE((*grid)[0]) = 0;
        W0((*grid)[0]) = 0;
    }

    // 2. Aligned now unless a node on the way up through fields whose
    // children stand behind them is not its parent's first child.
    bool aligned = true;
    for (const Node *node = oNode; node;) {
        const Node *parent = node->parent();
        const qint32 p = fieldOfNode(parent);
        if (!p || !gaFields[size_t(p)].bImmediateBehind)
            break;
        // A later child stands behind its parent's control, not at the column start. Its cell
        // keeps its positions, and step 4 takes only its end into account.
        if (parent->firstChild() != node) {
            aligned = false;
            break;
        }
        node = parent;
    }

    // 3.
    if (aligned) {
        // The label comes first because its step may move the whole cell, control included. Of x,
        // mAlignFieldStart uses only whether it is -1; otherwise x is the label start from before
        // that move.
        const qint32 x = miAlignLabelStart(g, L, r, c, pk, pr, pc);
        mAlignFieldStart(g, L, r, c, x, pk, pr);
    }

    // 4.
    grid = gridOf(g);
    const tAlignColumn *cell = cellAt(g, L, r, c);
    if (!grid || !cell)
        return;
    tAlignColumn &column = (*grid)[size_t(c)];
    // This also runs for a cell that was not aligned, so the column's end covers it too.
    if (cell->iEnd > GE(column))
        GE(column) = cell->iEnd;

    // 5.
    const qint32 rowLast
        = qint32(gaAlignment[size_t(g)].aLines[size_t(L)].aRows[size_t(r)].aColumns.size()) - 1;
    const qint32 gridLast = lastGridColumn(*grid);
    if (rowLast < gridLast && c < gridLast) {
        // The next column has to start at least one position behind this end: an end of 30 and a
        // next start of 28 give d = 3, so the next column starts at 31 and those behind it move
        // along.
        const qint32 d = GE(column) - GL((*grid)[size_t(c) + 1]) + 1;
        if (d > 0)
            shiftGridColumns(*grid, c + 1, gridLast, d);
    }
}

// Aligns the label of the cell's first item with the label start of column c: a label further
// right pushes the grid, one further left moves the cell. The parent is item pk in row pr and
// column pc; pr equal to r means that it shares the row. The result is -1, with nothing moved,
// when there is no label column or the label stands above its control.
qint32 miAlignLabelStart(qint32 g, qint32 L, qint32 r, qint32 c, qint32 pk, qint32 pr, qint32 pc)
{
    tAlignColumn *cell = cellAt(g, L, r, c);
    std::vector<tAlignColumn> *grid = gridOf(g);
    if (!cell || !hasItem(*cell, 1) || !grid || c < 1 || size_t(c) >= grid->size())
        return -1;

    // 1.
    qint32 x = cell->aLabelX[1];
    if (labelAbove(cell->aField[1]))
        x = -1;
    if (x == -1)
        return -1;

    // 2. and 3.
    qint32 d = 0;
    bool behindParent = false;
    if (pr < r) {
        const tAlignColumn *parentCell = cellAt(g, L, pr, pc);
        if (parentCell && hasItem(*parentCell, pk)) {
            const qint32 p = parentCell->aField[size_t(pk)];
            if (gbIsFieldSlot(p) && gaFields[size_t(p)].bImmediateBehind) {
                behindParent = true;
                const qint32 pe = parentCell->aFieldEnd[size_t(pk)];
                // A child behind its parent belongs two positions after the parent's end: with pe
                // = 20 and x = 18, d is -4 and step 5 moves the cell to 22.
                d = x - (pe + 2);
                if (d > 0)
                    prompts().messageBox(kPositiveDifferenceText, vbOKOnly, kApplicationTitle);
            }
        }
    }
    tAlignColumn &column = (*grid)[size_t(c)];
    const qint32 previousEnd = GE((*grid)[size_t(c) - 1]);
    if (!behindParent) {
        // A label that would start inside the previous column goes to the position after its end,
        // not to the grid's label start: x = 15 and a previous end of 20 give d = -6, hence 21.
        if (c > 1 && x < previousEnd)
            d = x - previousEnd - 1;
        else
            d = x - GL(column);
    }

    // 4.
    if (d > 0) {
        const qint32 last = lastGridColumn(*grid);
        for (qint32 i = c; i <= last; ++i) {
            tAlignColumn &gi = (*grid)[size_t(i)];
            GL(gi) += d;
            // A control start of 0 behind a previous end above 0 stays 0, so mAlignFieldStart can
            // still see that it is not set.
            if (GF(gi) >= previousEnd)
                GF(gi) += d;
            // Column c keeps its own end here; the caller raises it from the cell afterwards.
            if (i > c && GE(gi) > 0)
                GE(gi) += d;
        }
    }

    // 5.
    if (d < 0) {
        // Here d is negative, so subtracting it moves to the right: d = -4 adds 4 to each item and
        // to the cell's end.
        const qint32 n = itemCount(*cell);
        for (qint32 k = 1; k <= n; ++k)
            shiftItem(*cell, k, -d);
        // This changes the grid only when the cell was moved clear of the previous column; a cell
        // moved to the label start already stands there.
        if (pr == r)
            GL(column) = cell->aLabelX[1];
        cell->iEnd -= d;
    }

    // 6.
    return x;
}

// Aligns the control of the cell's head, the item found by findHead, with the control start of
// column c. A control further right pushes the grid; one further left moves the items from the
// head onwards. When the head has no control column and no domain, step 3 makes room for the label
// text instead. It expects the cell as miAlignLabelStart left it.
void mAlignFieldStart(qint32 g, qint32 L, qint32 r, qint32 c, qint32 x, qint32 pk, qint32 pr)
{
    tAlignColumn *cell = cellAt(g, L, r, c);
    std::vector<tAlignColumn> *grid = gridOf(g);
    if (!cell || !grid || c < 1 || size_t(c) >= grid->size())
        return;
    const qint32 n = itemCount(*cell);
    if (n < 1)
        return;

    // 1. The head.
    const Node *lastNode = nullptr;
    qint32 j = findHead(*cell, lastNode);
    qint32 fx = -1;
    if (j > 0) {
        // A head whose label is above but that has no separate label keeps
        // its control column when it has a domain (settled for this program).
        if (labelAbove(cell->aField[1])
            && (cell->aLabelX[size_t(j)] != -1 || !gbFieldHasDomain(cell->aField[size_t(j)])))
            cell->aFieldX[size_t(j)] = cell->aLabelX[size_t(j)];
        fx = cell->aFieldX[size_t(j)];
    } else {
        // Without a head, item 1 takes its place and fx stays -1, so step 2 is passed over.
        j = 1;
    }
    const size_t h = size_t(j);
    const qint32 headField = cell->aField[h];
    tAlignColumn &column = (*grid)[size_t(c)];
    tAlignColumn &previous = (*grid)[size_t(c) - 1];
    const qint32 last = lastGridColumn(*grid);

    if (fx != -1) {
        // 2a.
        qint32 d = fx - GF(column);

        // 2b.
        if (x == -1) {
            if (!isCheckOrOption(headField)) {
                // A control start of 0 is not set yet. A cell in its parent's row sets it to its
                // own control, which makes d 0; one in a lower row takes the start of the parent's
                // control and is then measured against it.
                if (GF(column) == 0) {
                    if (pr < r) {
                        const tAlignColumn *parentCell = cellAt(g, L, pr, c);
                        if (parentCell && hasItem(*parentCell, pk))
                            GF(column) = parentCell->aFieldX[size_t(pk)];
                    } else {
                        GF(column) = fx;
                    }
                    d = fx - GF(column);
                }
                if (W0(column) < cell->aFieldEnd[h] && pr == r)
                    W0(column) = cell->aFieldEnd[h] - W0(previous);
            }
            if (GL(column) == 0) {
                if (pr < r) {
                    const tAlignColumn *parentCell = cellAt(g, L, pr, c);
                    if (parentCell && hasItem(*parentCell, pk))
                        GL(column) = parentCell->aFieldX[size_t(pk)];
                } else {
                    GL(column) = fx;
                    // The control must clear the previous column: fx = 18 and a previous end of 20
                    // give d = -3, and step 2e moves the control to 21.
                    if (fx < GE(previous) && pr == r)
                        d = fx - GE(previous) - 1;
                }
            }
        }

        // 2c. A grid column whose labels stand above their controls. In a
        // lower row (pr below r) the growth mirrors the same-row rule with
        // W1 (mended: the plain rule read past the grid column there).
        if (x != -1 && GL(column) == GF(column) && GL(column) > 1) {
            const qint32 t = fx - W1(column) - 1;
            if (t < 0) {
                const bool endBeyondHead = GE(column) > cell->aFieldEnd[h];
                if (pr == r)
                    GE(column) += endBeyondHead ? W1(column) : W0(column) + 1;
                else
                    GE(column) += endBeyondHead ? W1(column) : W1(column) + 1;
            }
        }

        // 2d.
        if (d > 0) {
            GF(column) += d;
            // d equals fx only if the control start was 0 before. That first setting is no move,
            // so the end stays.
            if (d != fx)
                GE(column) += d;
            shiftGridColumns(*grid, c + 1, last, d);
        }

        // 2e.
        if (d < 0) {
            // The head and the items behind it move right by -d, while items before the head stay:
            // a control at 12 against a control start of 15 gives d = -3 and lands on 15. The
            // head's label stays too, so the gap to its control grows.
            cell->aFieldX[h] -= d;
            for (qint32 k = j + 1; k <= n; ++k) {
                const size_t i = size_t(k);
                if (cell->aLabelX[i] != -1)
                    cell->aLabelX[i] -= d;
                cell->aFieldX[i] -= d;
                cell->aFieldEnd[i] -= d;
            }
            // Checked before the control start is written, because a label start equal to it has
            // to follow it.
            if (GF(column) == GL(column))
                GL(column) = cell->aFieldX[h];
            // When d was measured from the control start, this writes the value already there. It
            // is a change when d came from the previous column's end.
            GF(column) = cell->aFieldX[h];
            if (checkBoxesOnly(g))
                GL(column) = cell->aFieldX[h];
            cell->iEnd -= d;
            cell->aFieldEnd[h] -= d;
        }
        return;
    }

    // 3.
    if (gbFieldHasDomain(headField))
        return;
    qint32 d = 0;
    if (GL(column) != GF(column) && !labelAbove(headField)) {
        // A label beside the controls pushes them to the position behind its text: a cell end of
        // 25 and a control start of 20 give d = 6, so the controls start at 26 and the column's
        // end moves along.
        if (GF(column) <= cell->iEnd) {
            d = cell->iEnd + 1 - GF(column);
            GF(column) += d;
            GE(column) += d;
        }
    } else {
        // With no separate label area the text runs across the whole column, so only a text longer
        // than the column moves the end, and by just the excess: 30 to 34 gives d = 4.
        GF(column) = GL(column);
        if (GE(column) < cell->iEnd) {
            d = cell->iEnd - GE(column);
            GE(column) += d;
        }
        if (cell->aFieldEnd[h] + 1 > W1(column))
            W1(column) = cell->aFieldEnd[h];
    }
    shiftGridColumns(*grid, c + 1, last, d);
}

// ---- Second pass ------------------------------------------------------------------------

void mMergeAlignmentGroupColumns()
{
    // The entries work on the same grids in ascending order, so one that shares a member with an
    // earlier entry starts from what that entry wrote.
    for (qint32 i = 0; size_t(i) < gaAlignment.size(); ++i)
        mergeEntry(i);
}

// Moves the cells onto their grid columns, line by line. The first pass must be complete, because
// the grids are merged here and no longer grow with the cells. A missing grid, a column outside it
// or a cell without items ends the whole pass, and what follows keeps its positions from the first
// pass.
void mApplyColumnsToRows()
{
    mMergeAlignmentGroupColumns();

    // Check-box offset: the one computed last.
    qint32 offset = 0;
    for (qint32 g = 0; size_t(g) < gaAlignment.size(); ++g) {
        std::vector<tAlignColumn> *grid = gridOf(g);
        if (!grid)
            return;
        std::vector<tAlignLine> &lines = gaAlignment[size_t(g)].aLines;
        const bool boxes = checkBoxesOnly(g);
        for (size_t l = 1; l < lines.size(); ++l) {
            std::vector<tAlignRow> &rows = lines[l].aRows;
            for (size_t r = 1; r < rows.size(); ++r) {
                const qint32 first = rows[r].iFirstColumn;
                const qint32 lastColumn = qint32(rows[r].aColumns.size()) - 1;
                if (first < 1 && lastColumn >= 0)
                    return;
                for (qint32 c = first; c <= lastColumn; ++c) {
                    if (size_t(c) >= grid->size() || !isGridColumn((*grid)[size_t(c)]))
                        return;
                    tAlignColumn &column = (*grid)[size_t(c)];
                    tAlignColumn &cell = rows[r].aColumns[size_t(c)];
                    const qint32 n = itemCount(cell);
                    if (n < 1)
                        return;

                    // a.
                    const Node *lastNode = nullptr;
                    const qint32 j = findHead(cell, lastNode);
                    const qint32 lastField = fieldOfNode(lastNode);
                    // The children behind the last node of row 1 continue in later rows, so a
                    // shift of this cell has to reach the same column there. Those rows are
                    // handled afterwards and are compared with the grid from their shifted
                    // positions.
                    const bool propagate = r == 1 && lastNode && lastNode->childCount() > 0
                        && lastField && gaFields[size_t(lastField)].bImmediateBehind;
                    const auto propagateShift = [&](qint32 amount) {
                        if (!propagate)
                            return;
                        for (size_t later = r + 1; later < rows.size(); ++later) {
                            tAlignRow &row = rows[later];
                            // A later row without a cell in column c is left alone.
                            if (c < row.iFirstColumn || size_t(c) >= row.aColumns.size())
                                continue;
                            tAlignColumn &other = row.aColumns[size_t(c)];
                            const qint32 m = itemCount(other);
                            if (m < 1)
                                continue;
                            for (qint32 k = 1; k <= m; ++k)
                                shiftItem(other, k, amount);
                            other.iEnd += amount;
                        }
                    };

                    // b.
                    if (cell.aLabelX[1] != -1 && cell.aLabelX[1] < GL(column)) {
                        // Cells move only to the right here; a label already right of the label
                        // start stays, as one behind its parent's control may be.
                        const qint32 amount = GL(column) - cell.aLabelX[1];
                        for (qint32 k = 1; k <= n; ++k)
                            shiftItem(cell, k, amount);
                        cell.iEnd += amount;
                        propagateShift(amount);
                    }

                    // c.
                    if (!boxes && cell.aFieldX[1] != -1 && j > 0 && cell.aFieldX[1] != GF(column)) {
                        // Step b has already moved the control along with the label, so diff is
                        // what remains between control and grid. It may be negative, which pulls
                        // the controls back to the left.
                        const qint32 diff = GF(column) - cell.aFieldX[1];
                        const bool firstAbove = labelAbove(cell.aField[1]);
                        for (qint32 k = j; k <= n; ++k) {
                            const size_t i = size_t(k);
                            // The head's own label stays at the label start while its control
                            // moves; the labels of items behind it travel with their controls. If
                            // the first label stands above, the head's label moves as well.
                            if (cell.aLabelX[i] != -1 && (k > j || firstAbove))
                                cell.aLabelX[i] += diff;
                            if (cell.aFieldX[i] != -1)
                                cell.aFieldX[i] += diff;
                            cell.aFieldEnd[i] += diff;
                        }
                        cell.iEnd += diff;
                        propagateShift(diff);
                    }

                    // d.
                    for (qint32 k = 1; k <= n; ++k) {
                        const size_t i = size_t(k);
                        const qint32 f = cell.aField[i];
                        if (cell.aLabelX[i] == -1 && cell.aFieldX[i] != -1 && isCheckOrOption(f)) {
                            if (boxes) {
                                // Taken from item 1 before its control is changed, and used for
                                // the items after it too: a box at 14 in a column starting at 10
                                // gives 4, so the box goes to 10 and its text to 12.
                                if (k == 1)
                                    offset = cell.aFieldX[1] - GL(column);
                                cell.aFieldX[i] -= offset;
                                cell.aFieldEnd[i] -= offset;
                            }
                            cell.aLabelX[i] = cell.aFieldX[i] + 2;
                        }
                        // This comes last, so that a label above its control takes the control's
                        // final start, replacing the text position set just before.
                        if (cell.aFieldX[i] != -1 && labelAbove(f))
                            cell.aLabelX[i] = cell.aFieldX[i];
                    }
                    // e. The cell, its line and the grid were changed in place.
                }
            }
        }
    }
}

} // namespace qme
