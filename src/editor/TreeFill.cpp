// The fill of the main tree from the model's links, the repairs it makes on
// links that lead astray, the placement of sub-groups between the fields of
// their group, and the paste entries that fill a part of the tree.

#include "editor/TreeCommands.h"

#include "host/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Messages.h"
#include "model/globals.h"

namespace qme {

// A group or field that the stored links do not reach is told about one
// by one, unless nobody watches, or the design is known to be incomplete:
// the user has been told that once, and the rows that would link them are
// the ones the host did not give.
bool TreeCommands::mbTellUnreachable() const
{
    const QString mode = gFormContext.sEditMode.text();
    const bool automatic = mode == QLatin1String("a") || mode == QLatin1String("i");
    return !automatic && !gbDesignIncomplete;
}

// Only existing records get nodes here. The slot check must come first, because the insert methods
// take -1, and mInsertFieldNode also -2, as an order to make a new record.
void TreeCommands::mAddNodeOfFieldKind(qint32 lIndex)
{
    if (!gbIsFieldSlot(lIndex))
        return;
    const tField &field = gaFields[size_t(lIndex)];
    // The picture test comes before the field type, so a record with control 4 gets a "p_" node
    // even if its type is a workflow one.
    if (field.lControl == 4)
        mInsertPictureNode(lIndex);
    else if (gbIsWorkflowFieldType(field.lFieldType))
        mInsertWorkflowFieldNode(lIndex);
    else
        mInsertFieldNode(lIndex);
}

// Walks the links from the form down, then sweeps the arrays for records the walk left without a
// node key. Those go straight under the root, whatever group or parent their record names.
void TreeCommands::mFillTree()
{
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    // The tree is filled once: a second fill would add nothing and still
    // indent existing nodes.
    if (m_tree.count() == 0) {
        // The view takes the design in once, when it is all there: following
        // every node as it is added and moved costs time that grows with
        // the square of the design's size.
        m_window.detachTreeView();
        mFillGroups(0);

        for (qint32 g = 1; gbIsGroupElement(g); ++g) {
            const tGroup &group = gaGroups[size_t(g)];
            // A virtual group has no node by design, so its empty key does not mean that the walk
            // missed it.
            if (!group.sNodeKey.isEmpty() || group.bVirtualGroup || group.Grpi <= 0)
                continue;
            mSelectNode(m_tree.node(kRootKey));
            moInsertGroupNode(g);
            if (mbTellUnreachable())
                glShowMessage(2, 25, 48,
                              QStringLiteral(" ") + QString::number(gaGroups[size_t(g)].Grpi));
        }
        for (qint32 f = 1; f <= giNrOfFields && gbIsFieldSlot(f); ++f) {
            const tField &field = gaFields[size_t(f)];
            if (!field.sNodeKey.isEmpty() || field.lFieldId <= 0)
                continue;
            mSelectNode(m_tree.node(kRootKey));
            mAddNodeOfFieldKind(f);
            if (mbTellUnreachable())
                glShowMessage(2, 24, 48, gaFields[size_t(f)].sFieldName);
        }
        // The removal looks fields up by their nodes, so it has to wait until the walk and both
        // sweeps are done.
        mRemoveActualOccFields();
        m_window.attachTreeView();
    }

    m_window.applyCommandStates(mUpdateCommandStates());
    Node *root = m_tree.node(kRootKey);
    mSelectNode(root);
    if (root)
        m_window.scrollToNode(root);
    m_window.applyCommandStates(mUpdateCommandStates());
    m_window.repaintWindow();
}

// Places one group by its parent and previous links, then follows its own links. Links count from
// 1 and slots from 0, so link 1 is the form in slot 0 and link 0 means none. The set of walked
// groups ends a chain that loops back.
void TreeCommands::mFillGroups(qint32 lCurGroupIndex)
{
    qint32 g = lCurGroupIndex;
    if (!gbIsGroupElement(g) || m_groupsWalked.contains(g))
        return;
    m_groupsWalked.insert(g);

    if (g < 1) {
        qint32 form = 0;
        moInsertGroupNode(form);
    } else if (!gaGroups[size_t(g)].bVirtualGroup) {
        const tGroup &group = gaGroups[size_t(g)];
        const qint32 previous = group.lPreviousGroup - 1;
        const bool previousVirtual = group.lPreviousGroup != 0 && gbIsGroupElement(previous)
            && gaGroups[size_t(previous)].bVirtualGroup;
        QString placing;
        // moInsertGroupNode adds a group as the last child of a selected root, but after any other
        // selected node. A first sub-group therefore starts as its parent's sibling and has to be
        // indented: with parent link 4 and previous link 0 it is added after the node of slot 3,
        // then moved right. A virtual predecessor has no node, so its parent's node stands in.
        if (group.lParentGroup == 1)
            placing = kRootKey;
        else if (group.lPreviousGroup == 0)
            placing = gsGroupKey(group.lParentGroup - 1);
        else if (previousVirtual)
            placing = gsGroupKey(gaGroups[size_t(previous)].lParentGroup - 1);
        else
            placing = gsGroupKey(previous);
        mSelectNode(m_tree.node(placing));
        const bool indent = (group.lPreviousGroup == 0 && group.lParentGroup != 0
                             && group.lParentGroup != 1)
            || previousVirtual;
        // When no node was added, the selection is still the placing node, and moving right would
        // shift that one instead.
        if (moInsertGroupNode(g) && indent)
            mMoveSelectedRight();
    }
    // Runs for a virtual group too: it has no node, but its sub-groups and fields still need
    // theirs.
    mFillLinksOfGroup(g);
}

// The order matters: sub-groups can be placed between the fields only when both have their nodes,
// and the next group is placed after this one's node.
void TreeCommands::mFillLinksOfGroup(qint32 g)
{
    const qint16 child = gaGroups[size_t(g)].lChildGroup;
    if (child > 0)
        mFillGroups(child - 1);
    const qint16 firstField = gaGroups[size_t(g)].lFirstField;
    if (firstField > 0)
        mFillFields(fieldOfOmod(firstField));
    mPlaceSubgroupNodes(g);
    const qint16 next = gaGroups[size_t(g)].lNextGroup;
    if (next > 0)
        mFillGroups(next - 1);
}

// The node to select before the field's own is added: the parent field, else the group. A virtual
// group is replaced by its parent: Grpi 5 means slot 4, and if that is virtual with parent link 3,
// the node of slot 2 is returned.
Node *TreeCommands::mPlacingNodeOfField(qint32 lIndex) const
{
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lParentField != 0) {
        const qint32 parent = fieldOfOmod(field.lParentField);
        return parent > 0 ? m_tree.node(gsFieldKey(parent)) : nullptr;
    }
    const qint32 groupIndex = field.Grpi - 1;
    if (field.Grpi > 1 && gbIsGroupElement(groupIndex)
        && gaGroups[size_t(groupIndex)].bVirtualGroup)
        return m_tree.node(gsGroupKey(gaGroups[size_t(groupIndex)].lParentGroup - 1));
    return m_tree.node(gsGroupKey(groupIndex));
}

void TreeCommands::mFillFields(qint32 lCurFieldIndex)
{
    const qint32 f = lCurFieldIndex;
    if (!gbIsFieldSlot(f) || m_fieldsWalked.contains(f))
        return;
    m_fieldsWalked.insert(f);

    mSelectNode(mPlacingNodeOfField(f));
    mAddNodeOfFieldKind(f);
    // Looked up by the stored key, as its prefix differs between pictures and other fields.
    Node *own = m_tree.node(gaFields[size_t(f)].sNodeKey);

    m_window.hideTreeForBulkWork();
    // The node was added beside its parent field, so it is moved right to stand under it.
    if (gaFields[size_t(f)].lParentField != 0 && own) {
        mSelectNode(own);
        mMoveSelectedRight();
    }
    m_window.showTreeAfterBulkWork();

    const qint16 child = gaFields[size_t(f)].lChildField;
    if (child > 0)
        mFillFields(fieldOfOmod(child));
    const qint16 next = gaFields[size_t(f)].lNextField;
    if (next > 0) {
        const qint32 nextIndex = fieldOfOmod(next);
        // A next link that leaves the group or finds no field is cut in the record itself, not
        // just passed over in this walk.
        if (nextIndex > 0 && gaFields[size_t(nextIndex)].Grpi == gaFields[size_t(f)].Grpi)
            mFillFields(nextIndex);
        else
            gaFields[size_t(f)].lNextField = 0;
    }
}

// Takes a group's slot but returns a field's nOmod number. The chain is followed to the first
// field with a domain code or a column, or to its end. A label whose child has a domain code gives
// the child: label 3 with child 4 and next 5 returns 4, or goes on to 5 if 4 has no code.
qint32 TreeCommands::lGetFirstGroupField(qint32 nGroupId) const
{
    if (!gbIsGroupElement(nGroupId))
        return 0;
    qint32 omod = gaGroups[size_t(nGroupId)].lFirstField;
    QSet<qint32> seen;
    while (true) {
        // A chain that loops ends with the first number met twice.
        if (seen.contains(omod))
            return omod;
        seen.insert(omod);
        const qint32 index = gvFieldIndexByOmod(omod);
        const tField field = gbIsFieldSlot(index) ? gaFields[size_t(index)] : tField();
        if (!field.sDomainCode.isEmpty() || field.iColumnId != 0 || field.lNextField == 0)
            return omod;
        if (field.lChildField != 0) {
            const qint32 childIndex = gvFieldIndexByOmod(field.lChildField);
            if (gbIsFieldSlot(childIndex) && !gaFields[size_t(childIndex)].sDomainCode.isEmpty())
                return field.lChildField;
        }
        omod = field.lNextField;
    }
}

qint32 TreeCommands::mlGroupAnchorOfNode(const Node *node) const
{
    const qint32 index = glKeyIndex(node->key());
    if (gbIsGroupKey(node->key()))
        return lGetFirstGroupField(index);
    return gbIsFieldSlot(index) ? gaFields[size_t(index)].nOmod : 0;
}

// Sorts sub-groups among the fields by nOmod, a sub-group counting as its first field. With fields
// 2, 3 and 8 and a sub-group starting at 5, the search stops at 8 and the sub-group goes to 3, the
// node before it.
void TreeCommands::mPlaceSubgroupNodes(qint32 lGroupIndex)
{
    const qint32 g = lGroupIndex;
    if (!gbIsGroupElement(g))
        return;
    Node *groupNode = m_tree.node(gsGroupKey(g));
    qint32 sub = gaGroups[size_t(g)].lChildGroup;
    QSet<qint32> seen;
    for (int i = 1; i <= gaGroups[size_t(g)].iNrOfSubGroups; ++i) {
        const qint32 s = sub - 1;
        if (!gbIsGroupElement(s) || seen.contains(s))
            break;
        seen.insert(s);
        // Read before the move below, so the walk keeps to the order the links had until then.
        sub = gaGroups[size_t(s)].lNextGroup;
        if (gaGroups[size_t(s)].lFirstField <= 0 || gaGroups[size_t(g)].lFirstField <= 0)
            continue;
        Node *subNode = m_tree.node(gsGroupKey(s));
        Node *first = m_tree.node(gsFieldKey(fieldOfOmod(gaGroups[size_t(g)].lFirstField)));
        if (!groupNode || !subNode || !first || first->parent() != groupNode)
            continue;
        const qint32 e = lGetFirstGroupField(s);
        // A sub-group that begins before the group's own first field stays where the fill put it.
        if (e < lGetFirstGroupField(g))
            continue;
        Node *above = first->next();
        while (above && mlGroupAnchorOfNode(above) <= e)
            above = above->next();
        Node *target = above ? above->previous() : groupNode->lastChild();
        // The sub-group is itself among the nodes searched; finding it as the target means it
        // already stands in its place.
        if (!target || target == subNode)
            continue;
        mSelectNode(subNode);
        m_tree.setDropHighlight(target);
        mMoveNodeToDropTarget();
    }
}

void TreeCommands::mRemoveActualOccFields()
{
    for (qint32 f = 1; f <= giNrOfFields && gbIsFieldSlot(f); ++f) {
        if (!gbLoadRemovesField(gaFields[size_t(f)]))
            continue;
        // Pictures have "p_" keys, so this lookup passes them by.
        Node *node = m_tree.node(QStringLiteral("f_") + QString::number(f));
        if (!node)
            continue;
        mDeleteFieldNode(node->key());
        m_tree.remove(node);
    }
}

// The first group goes in at the selection, not where its links point; the groups and fields it
// links to, its next groups included, are then placed by their links.
void TreeCommands::mPasteGroups(qint32 lCurGroupIndex)
{
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    Node *remembered = m_tree.selectedItem();
    qint32 g = lCurGroupIndex;
    if (moInsertGroupNode(g)) {
        // Marked by hand, as mFillGroups is not used for this one; a link back to it then ends
        // there.
        m_groupsWalked.insert(g);
        mFillLinksOfGroup(g);
    }
    mSelectNode(remembered);
    m_window.focusTree();
}

// The selection only decides whether the paste is allowed; the field is placed by its own parent
// and group. Its next link is not followed, and its children come along only when iOneLevelDeep is
// false.
void TreeCommands::mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep)
{
    Node *selected = m_tree.selectedItem();
    if (selected && selected->key() != kRootKey && !mbInsertPositionAllowed(selected))
        return;
    const qint32 f = lCurFieldIndex;
    if (!gbIsFieldSlot(f))
        return;
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    m_fieldsWalked.insert(f);
    mSelectNode(mPlacingNodeOfField(f));
    mAddNodeOfFieldKind(f);
    if (!iOneLevelDeep && gaFields[size_t(f)].lChildField > 0)
        mFillFields(fieldOfOmod(gaFields[size_t(f)].lChildField));
    mSelectNode(selected);
    m_window.focusTree();
}

} // namespace qme
