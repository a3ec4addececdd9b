// Drag and drop on the main tree: which node under the pointer becomes the
// drop highlight for a node of the tree or a row of the table-field picker,
// and the drop of the tree's own nodes. The window carries the drag and the
// events; the picker's drops come through the table-field insertion.

#include "editor/TreeCommands.h"

#include "model/Items.h"
#include "model/Messages.h"
#include "model/globals.h"

namespace qme {

bool TreeCommands::mbIsAncestorKey(const QString &sAncestorKey, const QString &sKey) const
{
    const Node *node = m_tree.node(sKey);
    if (!node)
        return false;
    for (const Node *up = node->parent(); up; up = up->parent()) {
        if (up->key() == sAncestorKey)
            return true;
    }
    return false;
}

void TreeCommands::mDragOverGroup(Node *oNode)
{
    mbGroupToOtherParent = false;
    if (!oNode)
        return;
    if (oNode->key() == kRootKey) {
        m_tree.setDropHighlight(oNode);
        return;
    }
    // A group never goes below a field, nor above a group that would end
    // too deep.
    if (oNode->parent() && gbIsFieldKey(oNode->parent()->key()))
        return;
    if (const tGroup *first = groupOfNode(oNode->firstChild())) {
        if (first->lGroupLevel > 19)
            return;
    }
    m_tree.setDropHighlight(oNode);
    // Parents are told apart by what they show: two parents with the same
    // text count as one.
    const Node *dragged = m_tree.selectedItem();
    if (gbIsGroupKey(oNode->key()) && dragged) {
        const QString draggedParent = dragged->parent() ? dragged->parent()->text() : QString();
        const QString targetParent = oNode->parent() ? oNode->parent()->text() : QString();
        if (draggedParent != targetParent)
            mbGroupToOtherParent = true;
    }
}

void TreeCommands::mDragOverField(const QString &sKey, Node *oNode)
{
    Q_UNUSED(sKey);
    if (oNode)
        m_tree.setDropHighlight(oNode);
}

void TreeCommands::mDragOverFromTableFields(const QString &sKey, Node *oNode)
{
    // A row of the picker is no node of this tree: it may go anywhere.
    Q_UNUSED(sKey);
    if (oNode)
        m_tree.setDropHighlight(oNode);
}

bool TreeCommands::mDragOverNode(Node *oNode)
{
    if (!oNode)
        return true;
    Node *highlight = m_tree.dropHighlight();
    if (highlight && highlight->key() != oNode->key())
        m_tree.setDropHighlight(nullptr);
    Node *dragged = m_tree.selectedItem();
    if (!dragged)
        return true;
    // Nothing goes into its own subtree; the event ends without scrolling.
    if (mbIsAncestorKey(dragged->key(), oNode->key()))
        return false;
    if (gbIsGroupKey(dragged->key()))
        mDragOverGroup(oNode);
    else
        mDragOverField(dragged->key(), oNode);
    return true;
}

void TreeCommands::mMoveDraggedNode(const QString &sTargetKey)
{
    Node *s = m_tree.selectedItem();
    Node *t = m_tree.node(sTargetKey);
    if (!s || !t)
        return;
    const bool sIsGroup = gbIsGroupKey(s->key());
    tGroup *dragged = groupOfNode(s);
    // The drag-over rules keep these out; a drop that slipped past them
    // moves nothing rather than break a count.
    const bool movable = s != t && s->key() != kRootKey && !s->isAncestorOf(t);

    if (gbIsGroupKey(t->key())) {
        if (sIsGroup && mbGroupToOtherParent && dragged)
            dragged->lAlignmentGroupId = qint16(-glKeyIndex(s->key()));
        if (movable) {
            Node *from = s->parent();
            m_window.hideTreeForBulkWork();
            if (m_tree.move(s, NodeTree::Last, t))
                mMoveGroupCount(s, from, t);
            mSelectNode(s);
            m_window.showTreeAfterBulkWork();
            if (dragged) {
                if (const tGroup *target = groupOfNode(t))
                    dragged->lGroupLevel = qint16(target->lGroupLevel + 1);
            }
        }
        mScrollInView();
        return;
    }

    if (movable) {
        if (!sIsGroup && !mbInsertPositionAllowed(t)) {
            if (t->firstChild()) {
                glShowMessage(2, 9, 48, QString(), QString(), QString());
                return;
            }
            // Behind a field where nothing may follow, the field takes the
            // dropped one as its only child; the target stays highlighted.
            m_window.hideTreeForBulkWork();
            m_tree.move(s, NodeTree::First, t);
            m_window.showTreeAfterBulkWork();
            return;
        }
        Node *from = s->parent();
        m_window.hideTreeForBulkWork();
        if (m_tree.move(s, NodeTree::Next, t))
            mMoveGroupCount(s, from, t->parent());
        mSelectNode(s);
        m_window.showTreeAfterBulkWork();
        if (dragged) {
            if (const tGroup *parent = groupOfNode(s->parent()))
                dragged->lGroupLevel = qint16(parent->lGroupLevel + 1);
        }
    }
    mScrollInView();
}

} // namespace qme
