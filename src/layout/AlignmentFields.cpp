// The third pass of the layout calculation (positions written
// into the field records, lines counted along the tree) and the number of
// lines a field occupies.

#include "layout/Alignment.h"
#include "layout/AlignmentSteps.h"
#include "layout/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/MainWindowServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <algorithm>
#include <limits>

namespace qme {

using namespace alignment;

namespace {

// Copies the finished horizontal positions from gaAlignment into gaFields, then numbers the lines
// by walking the group tree. The grid must be complete by then, because the columns are taken from
// it as they stand. The walk does not use the grid: it asks giGetFieldHeight for the lines a field
// needs and carries the running line through the recursion in two counters passed by reference.
constexpr qint32 kFlagControl = 2;
constexpr qint32 kFlagLabelInControl = 4;
constexpr qint32 kLabelAbove = 2;
constexpr qint32 kDataTypeText = 10;
constexpr qint32 kWideForm = 100;

// The record members are 16-bit: a value beyond their range is clamped,
// never wrapped, so that the column check of the store sees it.
qint16 clamp16(qint64 value)
{
    return qint16(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max()));
}

} // namespace

void mApplyAlignmentToFields()
{
    for (qint32 g = 0; size_t(g) < gaAlignment.size(); ++g) {
        const std::vector<tAlignColumn> *grid = gridOf(g);
        const std::vector<tAlignLine> &lines = gaAlignment[size_t(g)].aLines;
        for (size_t l = 1; l < lines.size(); ++l) {
            const std::vector<tAlignRow> &rows = lines[l].aRows;
            for (size_t r = 1; r < rows.size(); ++r) {
                const tAlignRow &row = rows[r];
                const qint32 lastColumn = qint32(row.aColumns.size()) - 1;
                // A row opened for a later column has empty cells on its left, so the scan begins
                // at its first real one; the floor of 1 keeps it off the unused element 0.
                for (qint32 c = std::max(row.iFirstColumn, 1); c <= lastColumn; ++c) {
                    const tAlignColumn &cell = row.aColumns[size_t(c)];
                    const qint32 n = itemCount(cell);
                    for (qint32 k = 1; k <= n; ++k) {
                        const size_t i = size_t(k);
                        const qint32 f = cell.aField[i];
                        if (!gbIsFieldSlot(f))
                            continue;
                        tField &field = gaFields[size_t(f)];
                        // a.
                        if (cell.aLabelX[i] != -1) {
                            // An item with -1 here has no separate label, and its record keeps the
                            // nLabelXPos it had.
                            field.nLabelXPos = clamp16(cell.aLabelX[i]);
                            if (cell.aFlags[i] & kFlagLabelInControl)
                                field.iFieldXPos = clamp16(cell.aFieldX[i]);
                        }
                        // b.
                        if (cell.aFieldX[i] != -1 && (cell.aFlags[i] & kFlagControl))
                            field.iFieldXPos = clamp16(cell.aFieldX[i]);
                        // c. From layout column 2 on, counted from the end of
                        // the previous grid column (skipped when it is missing).
                        if (c == 1) {
                            field.nFieldEndPos = clamp16(cell.aFieldEnd[i]);
                        } else if (grid && size_t(c) - 1 < grid->size()) {
                            // Subtracts in 64 bits so that the clamp sees the true difference. An
                            // item ending at 30 after a grid column with iEnd 12 stores 18.
                            field.nFieldEndPos
                                = clamp16(qint64(cell.aFieldEnd[i]) - (*grid)[size_t(c) - 1].iEnd);
                        }
                        // d. and e.
                        field.iColumnId = clamp16(c);
                        if (field.iFieldXPos == 0)
                            field.iFieldXPos = 1;
                    }
                }
            }
        }
    }

    qint32 C = 0;
    qint32 M = 0;
    if (const Node *root = mainWindowServices().tvwGroups().node(gsGroupKey(0)))
        mbCalcFieldYPositions(root, C, M);
}

bool mbCalcFieldYPositions(const Node *oNode, qint32 &C, qint32 &M)
{
    if (!oNode)
        return true;
    for (const Node *child = oNode->firstChild(); child; child = child->next()) {
        bool groupBox = false;
        if (const qint32 f = fieldOfNode(child)) {
            tField &field = gaFields[size_t(f)];
            // 1. Only the first child of a field stays on its parent's line.
            bool firstChild = false;
            if (field.lParentField != 0) {
                const qint32 p = gvFieldIndexByOmod(field.lParentField);
                // The parent's lChildField decides, not the tree order. A field whose parent is
                // not found starts a new line.
                firstChild = gbIsFieldSlot(p) && gaFields[size_t(p)].lChildField == field.nOmod;
            }
            if (!firstChild)
                M = 0;
            const qint32 h = giGetFieldHeight(f);
            if (h > M) {
                C += h - M;
                M = h;
            }
            // C is still 0 when nothing before or in this field had any height; lines count from
            // 1.
            field.iFieldYPos = C == 0 ? qint16(1) : clamp16(C);
        } else if (const qint32 g = groupOfNode(child); g >= 0) {
            // 2.
            const tGroup &group = gaGroups[size_t(g)];
            // A box costs one line above its content and, through groupBox, one more after its
            // children are walked.
            if (group.bShowGroupBox && (group.lFirstField != 0 || group.lChildGroup != 0)) {
                ++C;
                groupBox = true;
            }
            if (group.lGroupLevel == 1 && !group.bVirtualGroup) {
                // lParentGroup counts from 1, gaGroups from 0.
                const qint32 parent = group.lParentGroup - 1;
                if (gbIsGroupElement(parent) && gaGroups[size_t(parent)].iGroupWidth > kWideForm)
                    ++C;
            }
        }
        // 3.
        if (child->childCount() > 0)
            mbCalcFieldYPositions(child, C, M);
        // 4.
        if (groupBox)
            ++C;
    }
    return true;
}

// Adds control lines and label lines. A label beside the control shares one line with it, hence
// the minus 1: with 3 constants and a one-line label, control 3 takes 3 lines, or 4 with the label
// above.
qint16 giGetFieldHeight(qint32 fieldIndex)
{
    if (!gbIsFieldSlot(fieldIndex))
        return 0;
    const tField &field = gaFields[size_t(fieldIndex)];
    const bool hasDomain = gbFieldHasDomain(fieldIndex);
    qint64 lines = 0;
    if (hasDomain) {
        // A domain index outside gaDomains counts as a domain not loaded.
        const bool loaded = field.nDomainIndex > 0 && size_t(field.nDomainIndex) < gaDomains.size();
        const qint32 dataType = loaded ? gaDomains[size_t(field.nDomainIndex)].lDataType : 0;
        // With no domain loaded, control 3 adds no lines, while control 0 still counts as 1.
        const qint32 constants = loaded ? gaDomains[size_t(field.nDomainIndex)].nNrOfConstants : 0;
        switch (field.lControl) {
        case 0:
            lines = dataType == kDataTypeText ? field.iFieldHeight : 1;
            break;
        case 1:
        case 2:
        case 4:
        case 6:
        case 7:
        case 8:
            lines = 1;
            break;
        case 3:
            lines = constants;
            break;
        default:
            lines = 0;
            break;
        }
    }
    if (!field.sLabelCode.trimmed().isEmpty()) {
        if (hasDomain && field.lLabelPosition != kLabelAbove)
            lines += field.iLabelHeightSO - 1;
        else
            lines += field.iLabelHeightSO;
    }
    return clamp16(lines);
}

} // namespace qme
