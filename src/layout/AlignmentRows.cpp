// The entry of the layout calculation, the fresh grid and the
// first pass (row building), with the grid access the passes share.

#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/AlignmentSteps.h"
#include "layout/globals.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/MainWindowServices.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/DomainFetchers.h"

#include <algorithm>

namespace qme {

namespace {

// Runs the layout calculation from the domain fetch to the written positions and turns the group
// tree into rows of cells. A field directly under a group opens a line; from there the recursion
// puts a child that stands behind its parent into the same cell, another first child into the next
// column, and a further sibling into a new row. Where a chain of items in a cell ends, the row is
// merged into the group's column grid. The steps share gaAlignment, which has one entry per group
// and must be reset before the walk.
constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlOptionSet = 3;
constexpr qint32 kLabelAbove = 2;

// Item flags.
constexpr qint32 kFlagLabel = 1;
constexpr qint32 kFlagControl = 2;
constexpr qint32 kFlagLabelInControl = 4;

// The label code of a get.label request is as wide as this column.
const QString kLabelCodeTable = QStringLiteral("kxadv422");
const QString kLabelCodeColumn = QStringLiteral("clab");

bool inAlignment(qint32 g)
{
    return g >= 0 && size_t(g) < gaAlignment.size();
}

// Adds value to list as mBuildAlignmentRows needs it:
// nothing when it is there, in place of a last -1, else at the end.
void addToList(std::vector<qint32> &list, qint32 value)
{
    if (mbIsInList(list, value))
        return;
    // The -1 stands for an empty list and must go with the first real entry: {-1} plus 3 gives
    // {3}, plus 5 gives {3, 5}.
    if (!list.empty() && list.back() == -1)
        list.back() = value;
    else
        list.push_back(value);
}

tAlignGroup freshEntry()
{
    tAlignGroup entry;
    entry.aMembers.assign(1, -1);
    entry.aPosMembers.assign(1, -1);
    tAlignRow gridRow;
    gridRow.aColumns.push_back(alignment::newGridColumn());
    tAlignLine gridLine;
    gridLine.aRows.push_back(std::move(gridRow));
    entry.aLines.push_back(std::move(gridLine));
    return entry;
}

} // namespace

// ---- Grid access ----------------------------------------------------------------------

namespace alignment {

// The pointer refers to storage inside gaAlignment and lapses when mPrepareAlignmentGrid clears
// it.
std::vector<tAlignColumn> *gridOf(qint32 g)
{
    if (!inAlignment(g))
        return nullptr;
    std::vector<tAlignLine> &lines = gaAlignment[size_t(g)].aLines;
    if (lines.empty() || lines.front().aRows.empty())
        return nullptr;
    return &lines.front().aRows.front().aColumns;
}

tAlignColumn newGridColumn()
{
    tAlignColumn column;
    column.aFlags.assign(2, 0);
    column.aField.assign(2, 0);
    column.aLabelX.assign(2, 0);
    column.aFieldX.assign(2, 0);
    column.aFieldEnd.assign(2, 0);
    return column;
}

// Tests just the three arrays that GL, GF, W0 and W1 index without a check of their own.
bool isGridColumn(const tAlignColumn &column)
{
    return column.aLabelX.size() >= 2 && column.aFieldX.size() >= 2 && column.aFieldEnd.size() >= 2;
}

// The negative tests come before the casts to size_t. The pointer lapses when the row's cells are
// resized, as mBuildFieldRow does for a new column.
tAlignColumn *cellAt(qint32 g, qint32 L, qint32 r, qint32 c)
{
    if (!inAlignment(g) || L < 0 || r < 0 || c < 0)
        return nullptr;
    std::vector<tAlignLine> &lines = gaAlignment[size_t(g)].aLines;
    if (size_t(L) >= lines.size())
        return nullptr;
    std::vector<tAlignRow> &rows = lines[size_t(L)].aRows;
    if (size_t(r) >= rows.size())
        return nullptr;
    std::vector<tAlignColumn> &cells = rows[size_t(r)].aColumns;
    if (size_t(c) >= cells.size())
        return nullptr;
    return &cells[size_t(c)];
}

qint32 itemCount(const tAlignColumn &cell)
{
    // The shortest array decides, so an index up to the result is valid in all five. Arrays of 3
    // elements hold 2 items, since element 0 is unused; an empty cell holds none.
    const size_t size = std::min({cell.aFlags.size(), cell.aField.size(), cell.aLabelX.size(),
                                  cell.aFieldX.size(), cell.aFieldEnd.size()});
    return size == 0 ? 0 : qint32(size - 1);
}

bool hasItem(const tAlignColumn &cell, qint32 k)
{
    return k >= 1 && k <= itemCount(cell);
}

void growItems(tAlignColumn &cell, qint32 k)
{
    const size_t wanted = size_t(std::max(k, 0)) + 1;
    for (std::vector<qint32> *items :
         {&cell.aFlags, &cell.aField, &cell.aLabelX, &cell.aFieldX, &cell.aFieldEnd}) {
        if (items->size() < wanted)
            items->resize(wanted, 0);
    }
}

const Node *fieldNode(qint32 f)
{
    if (!gbIsFieldSlot(f))
        return nullptr;
    const NodeTree &tree = mainWindowServices().tvwGroups();
    if (const Node *node = tree.node(gsFieldKey(f)))
        return node;
    const QString &key = gaFields[size_t(f)].sNodeKey;
    return key.isEmpty() ? nullptr : tree.node(key);
}

// Returns 0 for "no field" because slot 0 is not used as one; groupOfNode needs -1 instead, as
// group 0 is the form.
qint32 fieldOfNode(const Node *node)
{
    if (!node || !gbIsFieldKey(node->key()))
        return 0;
    const qint32 f = glKeyIndex(node->key());
    return gbIsFieldSlot(f) ? f : 0;
}

qint32 groupOfNode(const Node *node)
{
    if (!node || !gbIsGroupKey(node->key()))
        return -1;
    const qint32 g = glKeyIndex(node->key());
    return gbIsGroupElement(g) ? g : -1;
}

bool isCheckOrOption(qint32 f)
{
    if (!gbIsFieldSlot(f))
        return false;
    const qint32 control = gaFields[size_t(f)].lControl;
    return control == kControlCheckBox || control == kControlOptionSet;
}

// An item standing behind its parent continues a chain and is passed over; the first one that does
// not is the head. Items without a tree node are skipped. lastNode is set even when the result is
// 0, and is null if no item had a node.
qint32 findHead(const tAlignColumn &cell, const Node *&lastNode)
{
    lastNode = nullptr;
    const qint32 n = itemCount(cell);
    for (qint32 i = 1; i <= n; ++i) {
        const Node *node = fieldNode(cell.aField[size_t(i)]);
        if (!node)
            continue;
        lastNode = node;
        const Node *parent = node->parent();
        if (!parent)
            continue;
        if (gbIsGroupKey(parent->key()))
            return i;
        const qint32 p = fieldOfNode(parent);
        if (p && !gaFields[size_t(p)].bImmediateBehind)
            return i;
    }
    return 0;
}

} // namespace alignment

using namespace alignment;

// ---- The entry ---------------------------------------------------------------------------

bool gCalculateAlignment()
{
    {
        // The domains the design's fields name; one that only the picker
        // listed is no concern of the layout.
        const OnlyDomainsOfFields ofFields;
        gFetchDomains();
        gFetchEnumConstants();
    }
    // The passes follow parent and group links, so these must be rebuilt first. On failure the
    // calculation stops before the grid is reset.
    if (!gRebuildPointers())
        return false;

    // Comes after the rebuild because the grid is sized from gaGroups, and fields may by then
    // belong to virtual groups that need an entry of their own.
    mPrepareAlignmentGrid();

    if (const Node *root = mainWindowServices().tvwGroups().node(gsGroupKey(0)))
        mBuildAlignmentRows(root);
    mApplyColumnsToRows();
    mApplyAlignmentToFields();
    return true;
}

void mPrepareAlignmentGrid()
{
    // Without the clear, resize would keep the old entries and their lines from the previous
    // calculation.
    gaAlignment.clear();
    gaAlignment.resize(gaGroups.size(), freshEntry());
    if (!gaAlignment.empty()) {
        gaAlignment.front().aMembers.front() = 0;
        gaAlignment.front().aPosMembers.front() = 0;
    }
}

// ---- Pass 1 ------------------------------------------------------------------------------

bool mbIsInList(const std::vector<qint32> &list, qint32 value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The sign of the id chooses the second list. Group 5 with id 3 joins both lists of entry 3; with
// id -3 it joins aMembers of entry 3 but aPosMembers of entry 0.
void mRegisterAlignmentGroup(qint32 h)
{
    if (!gbIsGroupElement(h))
        return;
    const qint32 id = gaGroups[size_t(h)].lAlignmentGroupId;
    // An id that names no entry of the grid has no list to join.
    const qint32 memberEntry = id < 0 ? -id : id;
    if (inAlignment(memberEntry))
        addToList(gaAlignment[size_t(memberEntry)].aMembers, h);
    const qint32 posEntry = id >= 0 ? id : 0;
    if (inAlignment(posEntry))
        addToList(gaAlignment[size_t(posEntry)].aPosMembers, h);
}

void mBuildAlignmentRows(const Node *oNode)
{
    const qint32 g = groupOfNode(oNode);
    if (g < 0 || oNode->childCount() == 0)
        return;
    // Assumed true until a sub-group or another kind of field clears it, here or in
    // mPlaceFieldInCell.
    gaGroups[size_t(g)].bCheckBoxesOnly = true;
    for (const Node *child = oNode->firstChild(); child; child = child->next()) {
        if (gbIsGroupKey(child->key())) {
            gaGroups[size_t(g)].bCheckBoxesOnly = false;
            mBuildAlignmentRows(child);
            continue;
        }
        const qint32 f = fieldOfNode(child);
        if (!f)
            continue;
        // The field's own group: after the link rebuild a field beside
        // sub-groups belongs to a virtual group, which has no node.
        const qint32 fieldGroup = gaFields[size_t(f)].Grpi - 1;
        if (!gbIsGroupElement(fieldGroup) || !inAlignment(fieldGroup))
            continue;
        mRegisterAlignmentGroup(fieldGroup);
        // mBuildFieldRow works on the group's last line, so the new line must be appended right
        // before the call. Its row 0 is the unused one; the field goes to row 1.
        tAlignLine line;
        line.aRows.emplace_back();
        gaAlignment[size_t(fieldGroup)].aLines.push_back(std::move(line));
        mBuildFieldRow(child, fieldGroup, 1, 1, 1, 1, 1, 1);
        if (!isCheckOrOption(f))
            gaGroups[size_t(g)].bCheckBoxesOnly = false;
    }
}

// Places one field, then its first child, then its next sibling, each by recursion. r, c and k say
// where this field goes; pr, pc and pk say where its parent item is.
void mBuildFieldRow(const Node *oNode, qint32 g, qint32 r, qint32 c, qint32 k, qint32 pk, qint32 pr,
                    qint32 pc)
{
    const qint32 f = fieldOfNode(oNode);
    if (!f || !inAlignment(g) || r < 1 || c < 1 || k < 1)
        return;
    const qint32 L = qint32(gaAlignment[size_t(g)].aLines.size()) - 1;
    if (L < 1)
        return;
    {
        std::vector<tAlignRow> &rows = gaAlignment[size_t(g)].aLines[size_t(L)].aRows;
        if (size_t(r) >= rows.size()) {
            rows.resize(size_t(r) + 1);
            // Set when the row is created and not changed by later items here; the cells to the
            // left of c stay empty.
            rows[size_t(r)].iFirstColumn = c;
        }
        std::vector<tAlignColumn> &cells = rows[size_t(r)].aColumns;
        if (cells.size() < size_t(c) + 1)
            cells.resize(size_t(c) + 1);
        growItems(cells[size_t(c)], k);
    }

    if (gbPreviewLayout)
        mLoadLabelAndDomainText(f);

    // Takes pk, pr and pc by reference: the parent item it settles on is what the merge and the
    // sibling's call below receive.
    mPlaceFieldInCell(f, g, L, r, c, k, pk, pr, pc);

    const bool behind = gaFields[size_t(f)].bImmediateBehind;
    const bool hasChildren = oNode->childCount() > 0;
    // A field with children behind it leaves the merge to the end of that chain, when the cell has
    // its full width.
    if (!hasChildren || !behind)
        mMergeRowIntoColumns(g, L, r, c, pk, pr, pc, oNode);

    if (hasChildren) {
        const Node *first = oNode->firstChild();
        if (fieldOfNode(first)) {
            // The child becomes item k + 1 of this same cell, with item k as its parent.
            if (behind)
                mBuildFieldRow(first, g, r, c, k + 1, k, r, pc);
            else
                mBuildFieldRow(first, g, r, c + 1, 1, 0, r, pc);
        }
    }

    const Node *sibling = oNode->next();
    if (fieldOfNode(oNode->parent()) && fieldOfNode(sibling)) {
        // Read after the child's recursion, so the sibling lands below every row its predecessor's
        // subtree added: if that subtree reaches row 3, the sibling starts row 4. Siblings
        // directly under a group are not handled here; they get lines of their own in
        // mBuildAlignmentRows.
        const qint32 lastRow = qint32(gaAlignment[size_t(g)].aLines[size_t(L)].aRows.size()) - 1;
        mBuildFieldRow(sibling, g, lastRow + 1, c, 1, pk, pr, pc);
    }
}

// Computes label start, control start and end of one item from the end of its parent item. It
// fills a copy of the cell and puts it back at the end. The cell must exist already, or nothing is
// placed.
void mPlaceFieldInCell(qint32 f, qint32 g, qint32 L, qint32 &r, qint32 &c, qint32 &k, qint32 &pk,
                       qint32 &pr, qint32 &pc)
{
    if (!gbIsFieldSlot(f) || !gbIsGroupElement(g) || k < 1)
        return;
    tAlignColumn *target = cellAt(g, L, r, c);
    if (!target)
        return;
    tAlignColumn cell = *target;
    growItems(cell, k);

    // 1.
    if (!isCheckOrOption(f))
        gaGroups[size_t(g)].bCheckBoxesOnly = false;

    // 2.
    qint32 lbl = 0;
    qint32 fld = 0;
    mGetLabelAndFieldLength(f, lbl, fld);
    const tField &field = gaFields[size_t(f)];

    // 3. The start value.
    qint32 s = 0;
    // s is the last column taken before this item, which then starts at s + 2 and so leaves one
    // column free. A parent ending at 16 gives a start of 18.
    bool fromParent = false;
    if (field.lParentField != 0) {
        const qint32 p = gvFieldIndexByOmod(field.lParentField);
        if (gbIsFieldSlot(p)) {
            const bool parentBehind = gaFields[size_t(p)].bImmediateBehind;
            if (parentBehind) {
                pc = c;
                // In the parent's own row the parent is the item just before this one. A sibling
                // moved to a lower row is item 1 there and takes item 1 of the cell above.
                pk = (pr < r && k == 1) ? k : k - 1;
            } else {
                pc = c - 1;
                pk = 1;
            }
            if (pc <= 0)
                pc = 1;
            // A parent item that the grid does not hold gives no start.
            const tAlignColumn *parentCell = cellAt(g, L, pr, pc);
            if (parentCell && hasItem(*parentCell, pk)) {
                s = parentCell->aFieldEnd[size_t(pk)];
                // Cancels the free column after a parent that is just a label: if its text ends at
                // 10, the child starts at 11 instead of 12.
                if (parentBehind && !gbFieldHasDomain(p))
                    s -= 1;
                fromParent = true;
            }
        }
    }
    if (!fromParent)
        s = (k == 1 && c == 1) ? -1 : 0;

    // 4. to 8.
    const size_t i = size_t(k);
    cell.aField[i] = f;
    const bool hasDomain = gbFieldHasDomain(f);
    const bool hasLabelCode = !field.sLabelCode.trimmed().isEmpty();
    const bool labelAbove = field.lLabelPosition == kLabelAbove;
    // Check boxes and option sets are left out because their label text is part of the control.
    const bool separateLabel = !isCheckOrOption(f) && hasLabelCode && field.iLabelLengthSO != 0;
    tAlignRow &row = gaAlignment[size_t(g)].aLines[size_t(L)].aRows[size_t(r)];
    qint32 e = 0;
    if (separateLabel) {
        cell.aLabelX[i] = s + 2;
        e = cell.aLabelX[i] + lbl;
        cell.aFlags[i] = kFlagLabel;
        if (labelAbove) {
            const qint32 height = field.iLabelHeightSO;
            // A label above a control needs its full height as extra lines. Without a control it
            // stands on the row's own line, so a label of height 2 adds 1 instead of 2. The row
            // keeps the largest need of its items.
            row.iExtraLines = std::max(row.iExtraLines, hasDomain ? height : height - 1);
        }
        if (!hasDomain) {
            row.iExtraLines = std::max(row.iExtraLines, 0);
            cell.aFieldX[i] = labelAbove ? cell.aLabelX[i] : cell.aLabelX[i] + lbl;
        } else {
            cell.aFlags[i] = kFlagLabel | kFlagControl;
            if (labelAbove) {
                cell.aFieldX[i] = cell.aLabelX[i];
                e = std::max(e, cell.aFieldX[i] + fld);
            } else {
                // One column separates label and control. With s = -1, a label of 10 and a control
                // of 5, the label starts at 1, the control at 12, and the item ends at 16.
                cell.aFieldX[i] = e + 1;
                e = e + 1 + fld;
            }
        }
    } else if (hasDomain) {
        cell.aFlags[i] = (hasLabelCode && field.iLabelLengthSO != 0)
            ? kFlagControl | kFlagLabelInControl
            : kFlagControl;
        cell.aLabelX[i] = -1;
        cell.aFieldX[i] = s + 2;
        e = cell.aFieldX[i] + fld;
    } else {
        // With neither label nor control the item takes no width: its end lies one before its
        // start.
        cell.aLabelX[i] = -1;
        cell.aFieldX[i] = s + 2;
        e = cell.aFieldX[i];
    }
    // e is the first column after the item, so the last one it occupies is e - 1.
    cell.aFieldEnd[i] = e - 1;
    cell.iEnd = e;
    *target = std::move(cell);
}

// Besides returning the two lengths it may set the field's nDomainIndex, looking the domain up by
// package and code while the index is still 0.
void mGetLabelAndFieldLength(qint32 f, qint32 &lbl, qint32 &fld)
{
    lbl = 0;
    fld = 0;
    if (!gbIsFieldSlot(f))
        return;
    tField &field = gaFields[size_t(f)];
    fld = field.iFieldLength;
    if (field.nDomainIndex == 0 && !field.sDomainPackage.isEmpty())
        field.nDomainIndex = giFindOrAddDomain(field.sDomainPackage + field.sDomainCode);
    switch (field.lControl) {
    case kControlCheckBox:
        // The label's width goes into the control's here and lbl stays 0, so a label of 8 gives a
        // control of 10.
        fld = field.sLabelCode.isEmpty() ? 2 : field.iLabelLengthSO + 2;
        break;
    case kControlOptionSet:
        fld = field.iFieldLength + 2;
        break;
    default:
        lbl = field.iLabelLengthSO;
        break;
    }
    // With the label above, both share the same columns, so the control is made at least as wide
    // as the label.
    if (field.lLabelPosition == kLabelAbove && gbFieldHasDomain(f))
        fld = std::max<qint32>(fld, field.iLabelLengthSO);
}

void mLoadLabelAndDomainText(qint32 f)
{
    if (!gbIsFieldSlot(f))
        return;
    // An already loaded description is kept, so repeated previews do not request it again.
    if (!gaFields[size_t(f)].sLabelCode.isEmpty() && gaFields[size_t(f)].sLabelDescSO.isEmpty()) {
        const tField &field = gaFields[size_t(f)];
        QString text = field.sLabelDescSO;
        // Copies: the field's own label length and height never change here.
        qint16 length = field.iLabelLengthSO;
        qint16 height = field.iLabelHeightSO;
        const QString code
            = field.sLabelCode.leftJustified(glGetFieldLength(kLabelCodeTable, kLabelCodeColumn));
        const qint32 result = glGetLabel(gFormContext.sPackage, code, gFormContext.sFormLanguage,
                                         text, length, height, 0, 1);
        // Only a label found in this size gives the text; otherwise it stays
        // empty and the next preview asks again.
        if (result == 0)
            gaFields[size_t(f)].sLabelDescSO = text.trimmed();
    }
    tField &field = gaFields[size_t(f)];
    // A field without a domain package has no data type to describe; its label text is already
    // done by now.
    if (field.sDomainPackage.isEmpty())
        return;
    if (field.nDomainIndex == 0)
        field.nDomainIndex = giFindOrAddDomain(field.sDomainPackage + field.sDomainCode);
    const qint32 d = field.nDomainIndex;
    if (d < 1 || size_t(d) >= gaDomains.size())
        return;
    tDomain &domain = gaDomains[size_t(d)];
    // Fills the description once per domain, and just when the type is a valid index into
    // gaDataTypes.
    if (domain.sDataTypeDesc.isEmpty() && domain.lDataType != -1 && domain.lDataType >= 0
        && size_t(domain.lDataType) < gaDataTypes.size())
        domain.sDataTypeDesc = gaDataTypes[size_t(domain.lDataType)].sDescription;
}

} // namespace qme
