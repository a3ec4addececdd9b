// The moves of the main tree: one step up or down, placing a node after the
// drop highlight, and the four Move commands. A move changes the tree and,
// for a moved group, its level and the sub-group counts of the parents it
// leaves and joins; the links are rebuilt from the tree later.
//
// Every change of place is one move of the tree, so that a view following
// the tree moves one row, whatever the number of siblings passed.

#include "editor/TreeCommands.h"

#include "editor/NodeTexts.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
#include "model/Items.h"
#include "model/globals.h"

namespace qme {

void TreeCommands::mMoveGroupCount(const Node *node, const Node *from, const Node *to)
{
    if (!node || !gbIsGroupKey(node->key()))
        return;
    if (tGroup *left = groupOfNode(from))
        --left->iNrOfSubGroups;
    if (tGroup *joined = groupOfNode(to))
        ++joined->iNrOfSubGroups;
}

void TreeCommands::mMoveNodeDownOne()
{
    Node *s = m_tree.selectedItem();
    if (!s)
        return;
    Node *p = s->parent();
    if (Node *n = s->next()) {
        m_tree.move(n, NodeTree::Previous, s);
    } else if (p && p->next()) {
        // Out of the parent at its end: first in the parent's next sibling,
        // which stands at the parent's depth, so the level stays.
        Node *r = p->next();
        if (m_tree.move(s, NodeTree::First, r))
            mMoveGroupCount(s, p, r);
    }
    mSelectNode(s);
}

void TreeCommands::mMoveNodeUpOne()
{
    Node *s = m_tree.selectedItem();
    if (!s)
        return;
    Node *p = s->parent();
    if (Node *v = s->previous()) {
        m_tree.move(s, NodeTree::Previous, v);
    } else if (p && p->previous()) {
        // Out of the parent at its start: last in the parent's previous
        // sibling.
        Node *q = p->previous();
        m_window.hideTreeForBulkWork();
        if (m_tree.move(s, NodeTree::Last, q))
            mMoveGroupCount(s, p, q);
        m_window.showTreeAfterBulkWork();
    }
    mSelectNode(s);
}

void TreeCommands::mMoveNodeToDropTarget()
{
    Node *s = m_tree.selectedItem();
    Node *t = m_tree.dropHighlight();
    if (!s || !t)
        return;
    m_window.hideTreeForBulkWork();
    // Placed on itself the node goes first among its siblings.
    if (t == s)
        m_tree.move(s, NodeTree::First, s->parent());
    else
        m_tree.move(s, NodeTree::Next, t);
    mSelectNode(s);
    m_window.showTreeAfterBulkWork();
}

void TreeCommands::mMoveSelectedUp()
{
    Node *s = m_tree.selectedItem();
    if (!s || s->key() == kRootKey)
        return;
    m_window.hideTreeForBulkWork();
    mMoveNodeUpOne();
    mScrollInView();
    m_window.showTreeAfterBulkWork();
}

void TreeCommands::mMoveSelectedDown()
{
    Node *s = m_tree.selectedItem();
    if (!s || s->key() == kRootKey)
        return;
    m_window.hideTreeForBulkWork();
    mMoveNodeDownOne();
    mScrollInView();
    m_window.showTreeAfterBulkWork();
}

void TreeCommands::mMoveSelectedLeft()
{
    Node *s = m_tree.selectedItem();
    if (!s)
        return;
    Node *p = s->parent();
    if (!p || p->key() == kRootKey)
        return;
    if (gbIsFieldKey(s->key()) && !mbInsertPositionAllowed(s) && !mbInsertPositionAllowed(p))
        return;
    if (gbIsGroupKey(s->key())) {
        if (tGroup *group = groupOfNode(s))
            --group->lGroupLevel;
        mMoveGroupCount(s, p, p->parent());
    }
    m_tree.setDropHighlight(p);
    m_window.hideTreeForBulkWork();
    mMoveNodeToDropTarget();
    mScrollInView();
    m_window.showTreeAfterBulkWork();
}

void TreeCommands::mMoveSelectedRight()
{
    Node *s = m_tree.selectedItem();
    if (!s || !s->previous())
        return;
    Node *v = s->previous();
    const bool sIsGroup = gbIsGroupKey(s->key());
    if (gbIsFieldKey(v->key())) {
        if (sIsGroup)
            return;
        if (!mbChildInsertAllowed(v))
            return;
    }
    if (sIsGroup) {
        if (tGroup *group = groupOfNode(s))
            ++group->lGroupLevel;
        mMoveGroupCount(s, s->parent(), v);
    }
    m_window.hideTreeForBulkWork();
    if (!v->firstChild()) {
        m_tree.move(s, NodeTree::First, v);
        m_tree.setDropHighlight(s);
    } else {
        m_tree.setDropHighlight(v->lastChild());
        mMoveNodeToDropTarget();
    }
    mScrollInView();
    m_window.showTreeAfterBulkWork();
}

namespace {

// Whether every node below node stands where the insert-position rule lets
// a node stand: each one with a previous sibling may follow it. Below a
// field that is not the first child of a field the fields form a single
// line, one child each; a field with more children there is what the
// store's chains cannot hold, and the next start would place them
// otherwise.
bool fieldLinesKept(const Node *node)
{
    for (const Node *child = node ? node->firstChild() : nullptr; child; child = child->next()) {
        if (child->previous() && !TreeCommands::mbInsertPositionAllowed(child->previous()))
            return false;
        if (!fieldLinesKept(child))
            return false;
    }
    return true;
}

} // namespace

void TreeCommands::mMoveAsCommand(const std::function<void()> &move)
{
    Node *s = m_tree.selectedItem();
    if (!s) {
        move();
        return;
    }
    // A move that would leave fields where the store's chains cannot hold
    // them (a field with children of its own moved into a line below a
    // field) does nothing, as a move the rules refuse; a design loaded in
    // such a shape is not held to it.
    const bool linesKept = gbIsFieldKey(s->key()) && fieldLinesKept(m_tree.firstRootNode());
    const auto linesBroken = [&] { return linesKept && !fieldLinesKept(m_tree.firstRootNode()); };
    Node *oldParent = s->parent();
    Node *oldPrevious = s->previous();
    // Only the position view shows what a place gives a node; in the other
    // views a move asks the host nothing.
    const qint16 view = m_window.fieldView();
    if (view != kFieldViewPosition) {
        move();
        if (linesBroken()) {
            if (oldPrevious)
                m_tree.move(s, NodeTree::Next, oldPrevious);
            else
                m_tree.move(s, NodeTree::First, oldParent);
            mSelectNode(s);
        }
        return;
    }
    // The texts name properties by the host's texts: a move whose texts
    // the host did not give is given back, with one answer, so that the
    // view never shows a property's code in place of its name.
    const DesignSnapshot before(m_tree);
    const HostAnswerWatch reads;
    const DictionaryInUseWatch inUse;
    {
        const DictionaryInUseQuiet quiet;
        const PlaceTextsAfterMove texts(s, view);
        move();
        if (linesBroken()) {
            before.restore();
            return;
        }
        texts.write();
    }
    if (reads.allReal())
        return;
    before.restore();
    // A refusal has been told by the host's box.
    if (inUse.met())
        gTellDictionaryInUse(kDictionaryInUseReadText);
}

} // namespace qme
