#pragma once

// The commands on the main tree of the design, apart from the window that
// shows it: adding the nodes of records, the moves, deleting a field's
// node, the rules that enable the edit commands, and the fill of the tree
// from the model's links with its paste entries (editor/TreeFill.cpp).
//
// The commands work on a NodeTree and the model arrays. What they need of
// the window on screen is TreeCommandsWindow: the main window implements
// it, tests give a fake.

#include "platform/NodeTree.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace qme {

struct tGroup;

// One change of an edit command's state: its menu item or its toolbar
// button, by name (a button is keyed by the name of its menu item).
struct CommandStateChange
{
    enum Target { MenuItem, ToolbarButton };
    Target target = MenuItem;
    QString name;
    bool enabled = false;

    bool operator==(const CommandStateChange &other) const = default;
};
using CommandStateChanges = QList<CommandStateChange>;

// What the tree commands ask of the window that shows the tree.
class TreeCommandsWindow
{
public:
    virtual ~TreeCommandsWindow() = default;
    // Sets the edit commands' items and buttons as listed, in that order.
    virtual void applyCommandStates(const CommandStateChanges &changes) = 0;
    // Bulk work on the tree hides it first; afterwards the tree gets back
    // the visibility the window keeps for it (gbTreeVisible).
    virtual void hideTreeForBulkWork() = 0;
    virtual void showTreeAfterBulkWork() = 0;
    // The view lets go of the tree while a fill adds the whole design and
    // takes it in again, once, when the design is all there.
    virtual void detachTreeView() = 0;
    virtual void attachTreeView() = 0;
    // Brings the node into view.
    virtual void scrollToNode(Node *node) = 0;
    // Gives the tree the keyboard focus.
    virtual void focusTree() = 0;
    // Repaints the window once a fill is done.
    virtual void repaintWindow() = 0;
    // The current views of the node texts (giShowProp, giShowGrpProp).
    virtual qint16 fieldView() const = 0;
    virtual qint16 groupView() const = 0;
};

class TreeCommands
{
public:
    TreeCommands(NodeTree &tree, TreeCommandsWindow &window);

    NodeTree &tree() const { return m_tree; }

    // Selects the node and makes it the drop highlight (null: nothing).
    void mSelectNode(Node *node);
    // Selects the node of the key, makes it the current node and brings it
    // into view; a field key of a picture names its "p_" node. An unknown
    // key does nothing.
    void SetFocusToNode(const QString &sKey);

    // Nodes of existing records (index 0 or more), placed by the selected
    // node; each returns the node added, or null when none could be.
    Node *moInsertGroupNode(qint32 lIndex);
    Node *mInsertFieldNode(qint32 lIndex);
    Node *mInsertPictureNode(qint32 lIndex);
    Node *mInsertWorkflowFieldNode(qint32 lIndex);
    // The image of a field's node by its kind.
    static QString msFieldImage(qint32 lIndex);

    // The states the edit commands take for the selected node, in the
    // order the rules set them: a later change of the same item or button
    // wins. What the rules leave as it is is not listed; read-only mode
    // and an empty selection change nothing.
    CommandStateChanges mUpdateCommandStates() const;
    // Whether a node may be inserted at oNode's place, or as a child of
    // oNode.
    static bool mbInsertPositionAllowed(const Node *oNode);
    static bool mbChildInsertAllowed(const Node *oNode);
    void mMoveNodeDownOne();
    void mMoveNodeToDropTarget();
    void mMoveSelectedRight();
    // Deletes the selected field's record; the caller removes the node.
    void mDeleteFieldNode();

    // ---- Fill (editor/TreeFill.cpp) ----------------------------------------------------
    // The fill from the model and the paste entries. Every group and field
    // is walked at most once per fill or paste, so that links that run in a
    // circle end the walk.
    void mFillTree();
    void mFillGroups(qint32 lCurGroupIndex);
    void mFillFields(qint32 lCurFieldIndex);
    void mPlaceSubgroupNodes(qint32 lGroupIndex);
    qint32 lGetFirstGroupField(qint32 nGroupId) const;
    void mRemoveActualOccFields();
    void mPasteGroups(qint32 lCurGroupIndex);
    void mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep);

private:
    void mScrollInView();
    Node *mAddFieldNode(qint32 lIndex, const QString &key, const QString &image);
    Node *mPlacingNodeOfField(qint32 lIndex) const;
    void mAddNodeOfFieldKind(qint32 lIndex);
    qint32 mlGroupAnchorOfNode(const Node *node) const;
    bool mbTellUnreachable() const;
    // What the links of group g lead to: its child groups, its fields, its
    // sub-groups placed between the fields, then its next groups.
    void mFillLinksOfGroup(qint32 g);
    // The record of a group node, or null for another node or a group
    // that is not there.
    static tGroup *groupOfNode(const Node *node);
    // The slot of a field's omod, or -1 when no live slot has it.
    static qint32 fieldOfOmod(qint32 omod);

    NodeTree &m_tree;
    TreeCommandsWindow &m_window;
    QSet<qint32> m_groupsWalked;
    QSet<qint32> m_fieldsWalked;
};

} // namespace qme
