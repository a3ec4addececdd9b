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

#include <functional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace qme {

class HostAnswerWatch;
struct tGroup;
class TreeCommands;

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
    // Loads the table-field picker, hidden, when it is not loaded yet, and
    // sets gbTableFieldsLoaded; a loaded picker fills again what its last
    // fill missed. The loaded picker answers through
    // tableFieldPickerServices().
    virtual void loadTableFieldPicker() = 0;
    // Deletes the picker, when one is loaded, and clears gbTableFieldsLoaded.
    virtual void unloadTableFieldPicker() = 0;
    // The View menu's choice of view: ticks the field (bFields) or group
    // view and, with bRefresh, rewrites the node texts of that kind.
    virtual void mShowPropertyView(bool bFields, bool bRefresh) = 0;
    // Shows the table dialog of Generate form modally. It sets gsMainTable,
    // and the tree commands' mbType4A and mbOkPressed.
    virtual void showType4Dialog(TreeCommands &commands) = 0;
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

    // The label field's name, set at start-up.
    QString msNewFieldName = QStringLiteral("label.only");

    // Loads the form commands when they are due; false when they could not
    // be read (the list is as it was, and the user has been told). A
    // command that rebuilds the links reads them before it changes
    // anything, so that a list it cannot read leaves everything as it was.
    static bool mEnsureCommandsLoaded();

    // ---- Insert (editor/TreeInsert.cpp) --------------------------------------------------
    // The node creators. lIndex -1 makes a new record (a label field, a
    // picture, a group), 0 or more adds the node of that existing record;
    // for a field -2 makes the selection field of sTableName. On return
    // lIndex holds the record's index. Each returns the node added, or null
    // when none could be (no slot at all, or a record without a place).
    // A new workflow field (-1) is the workflow table's status field, added
    // through a picker loaded afresh in workflow mode and deleted after.
    Node *moInsertGroupNode(qint32 &lIndex);
    Node *mInsertFieldNode(qint32 &lIndex, const QString &sTableName = QString());
    Node *mInsertPictureNode(qint32 &lIndex);
    Node *mInsertWorkflowFieldNode(qint32 &lIndex);
    // The image of a field's node by its kind.
    static QString msFieldImage(qint32 lIndex);
    // Insert field and Insert picture at the selected node: under a group
    // always, after a field only where a node may follow it, else the box
    // that says so. True when a node was made; the labels of new fields
    // are fetched then.
    bool mInsertNewField();
    bool mInsertNewPicture();
    // Insert workflow field at the selected node, by the same rule; the
    // field comes from a picker loaded afresh in workflow mode.
    bool mInsertNewWorkflowField();
    // The selection field of a selection group's parent table, for the
    // property sheet while the group is selected.
    bool bAddSelectionField(const QString &isTableName);
    bool bRenameSelectionField(const QString &iOldTableName, const QString &iNewTableName);
    bool bDeleteSelectionField(const QString &iTableName);

    // ---- Delete (editor/TreeDelete.cpp) --------------------------------------------------
    // The Delete command on the selected node: asks, frees the records of
    // the node and everything below it, settles the linked form commands
    // and removes the subtree; the next sibling, else the previous one,
    // else the parent becomes the current node. True when it deleted.
    bool mDeleteSelectedNode();
    // The records of the node of sKey and of everything below it, the
    // deepest first, with a question per linked form command. The tree is
    // left as it is.
    void mDeleteFieldNode(const QString &sKey);
    void mDeleteGroupNode(const QString &sKey);
    // Groups aligned with the group of sGroupKey fall back to their own.
    static void mResetAlignmentToGroup(const QString &sGroupKey);

    // ---- Command rules ---------------------------------------------------------------
    // The states the edit commands take for the selected node, in the
    // order the rules set them: a later change of the same item or button
    // wins. What the rules leave as it is is not listed; read-only mode
    // and an empty selection change nothing.
    CommandStateChanges mUpdateCommandStates() const;
    // Whether a node may be inserted at oNode's place, or as a child of
    // oNode.
    static bool mbInsertPositionAllowed(const Node *oNode);
    static bool mbChildInsertAllowed(const Node *oNode);
    // oNode's place among its siblings, 0 for the first.
    static qint32 mlGetSiblingPosition(const Node *oNode);

    // ---- Moves (editor/TreeMoves.cpp) ---------------------------------------------------
    // One step of the selected node up or down, out of its parent at either
    // end; placing it directly after the drop highlight. Only a moved
    // group's level and the counts of its parents change, and no move
    // raises gbDesignChanged.
    void mMoveNodeUpOne();
    void mMoveNodeDownOne();
    void mMoveNodeToDropTarget();
    // The four Move commands on the selected node.
    void mMoveSelectedUp();
    void mMoveSelectedDown();
    void mMoveSelectedLeft();
    void mMoveSelectedRight();
    // A move of the selected node (a Move command, a drop) given as the
    // user's command: in the position view the texts of the nodes whose
    // place it changed are written again, and when the host did not give
    // their texts the move is given back with one answer.
    void mMoveAsCommand(const std::function<void()> &move);

    // ---- Drag and drop (editor/TreeDrag.cpp) -------------------------------------------
    // The node of sAncestorKey lies above the node of sKey.
    bool mbIsAncestorKey(const QString &sAncestorKey, const QString &sKey) const;
    // The drop-highlight rules for the node under the pointer while the
    // selected node is dragged: a group never goes below a field or above
    // a group that is too deep; a field may go anywhere.
    void mDragOverGroup(Node *oNode);
    void mDragOverField(const QString &sKey, Node *oNode);
    // One drag-over event of a node of this tree with oNode under the
    // pointer; true when oNode is then the drop highlight.
    bool mDragOverNode(Node *oNode);
    // A row dragged from the table-field picker (sKey, the picker's node):
    // oNode under the pointer becomes the drop highlight, whatever it is.
    void mDragOverFromTableFields(const QString &sKey, Node *oNode);
    // Moves the dragged (selected) node to the node of sTargetKey.
    void mMoveDraggedNode(const QString &sTargetKey);
    // Set by the group rule when the dragged group goes under a parent that
    // shows another text; kept after the drag.
    bool mbGroupToOtherParent = false;

    // ---- Table fields (editor/TableFieldInsert.cpp) ------------------------------------
    // Every field made from a row of the table-field picker is made here.
    // A new field from the picker row of sTableFieldKey ("t_" and the row;
    // empty for a heading) with its node sText and image sImage, placed by
    // relation at the node of sRelativeKey: 4 as its last child (the
    // relative opens), 2 directly after it. With a main table the field is
    // the column itself; without one, sText empty asks for a heading, and
    // bFromField and bYesNoField for the from-field of a range and for a
    // yes/no companion instead of the to-field; mbType4A puts from and to
    // on one line. The three hidden flags start the field hidden. The new
    // node is the drop highlight and the selected node. False, with
    // nothing made, when the reserve has run out, when the picker's
    // selected row has a domain that cannot be a field (the box only with
    // bShowError), or when the relative node is not there. The design
    // changed flag is the caller's.
    bool mbInsertTableField(qint16 relation, const QString &sRelativeKey,
                            const QString &sTableFieldKey, const QString &sText,
                            const QString &sImage, bool bFromField, bool bYesNoField,
                            bool bShowError, bool bInitialHidden, bool bInitialHiddenOverview,
                            bool bInitialHiddenDetails);
    // Inserts the picker's selected row at the node of sKey, the drop
    // target: as the last child of a group; of a field, after it where a
    // node may follow, else as its child, which a field that already has
    // children refuses with a box. A column listed under a reference goes
    // under the form field made from that reference. The target ends in
    // view. A field that would take the design past the most fields a
    // Save stores is not made: one box names the count (unless the command
    // that runs the drop checks the count it made at its end).
    void mDropFromTableFields(const QString &sKey);
    // The drop of the picker's selected row at the drop highlight, with the
    // busy pointer and the tree hidden around it; false when nothing is
    // highlighted. The window's drop from the picker and Add both run it.
    bool mDropFromPicker();
    // The fields made from the from-th one of m_madeTableFields on, their
    // linked multi-occurrence labels settled in one batch with the host
    // (gSettleLinkedMoLabels): the nodes of those it changed get their
    // texts again, and they leave the list.
    void mSettleMadeFieldLabels(qsizetype from = 0);
    // The picker's Add for its node sKey: the picker's selected row is
    // dropped at the current node.
    void mMoveTableField(const QString &sKey);
    // Whether a command may build fields from what it read since reads
    // began: the picker's list (when a picker is loaded) and every host
    // answer since then complete. Otherwise nothing may be built, and the
    // user is told once: the dictionary in use when a call of the command
    // found it so, else notBuilt.
    bool mbPickerRowsRead(const HostAnswerWatch &reads, const QString &notBuilt) const;
    // From and to of a range field on one line; set by the generate-form
    // dialog, false until then.
    bool mbType4A = false;

    // ---- Generate form (editor/GenerateForm.cpp) ---------------------------------------
    // The Generate form command: asks before it replaces a design that holds
    // more than the form; in a session without a main table the table
    // dialog asks for the table first, and Cancel ends the command. Then
    // the picker is loaded (hidden) when it is not, what the design is
    // built from is read (mbReadGenerateSources: a read not given whole
    // ends the command), the design generated, the labels and domains of
    // what it made fetched and the links rebuilt; an answer missed there
    // gives the design, the tree and the form commands back as they were,
    // with one answer. Else the node texts are rewritten and the form made
    // the current node.
    void mGenerateFormCommand();
    // Replaces the design by one generated from the picker's top-level
    // rows. With a main table the key columns go into a repeating overview
    // group in key order and every other column into a details group, a
    // reference column with its referenced table's description column
    // under it. Without one each key column becomes a from and a to field
    // in a selection group; in sessions of type 4 every text column also
    // gets a yes/no companion in a group of attachments. The walk stops
    // when the reserve runs out. It reads nothing of the host that
    // mbReadGenerateSources has read; the labels, domains and links are
    // the command's.
    struct GenerateSources
    {
        QString sIndexFields; // the main table's key columns, in slots of 18
        qint32 n = 0; // their number
    };
    void mGenerateForm(const GenerateSources &sources);
    // What the design is built from besides the picker's rows, read before
    // anything of it changes: the domains, the key columns, in a session of
    // type 4 the yes/no domain (unknown to the host: warning 45), the form
    // commands of a design that is replaced, the columns of the tables the
    // reference columns refer to, and the definitions and constants of the
    // domains of all these. False, with the user told
    // once (mbPickerRowsRead), when one of them, the picker's list or any
    // other host answer since reads began was not given whole.
    bool mbReadGenerateSources(const HostAnswerWatch &reads, GenerateSources &sources);
    // Moves the key fields under the overview node up to their place in
    // the key-column list (n slots of 18 characters), one step at a time.
    void mSortIndexFieldsInOverview(Node *oOverview, const QString &sIndexFields, qint32 n);
    // The table dialog was closed with OK; false after any other close.
    bool mbOkPressed = false;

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

    // ---- Hidden table fields (editor/HiddenTableFields.cpp) ----------------------------
    // Both commands need a session with a main table, a design that is not
    // read-only and a form version with the initially-hidden feature;
    // without them they do nothing. Each marks the design changed, makes
    // its first new field the current node and rebuilds the links.

    // Every top-level row of the table-field picker (loaded hidden when it
    // is not) whose column no live field bears yet and that is not combined
    // becomes a field under the root, initially hidden, also in the
    // overview and the details, and only in the multi-occurrence view; a
    // reference column brings its description column along. The walk stops
    // when the reserve runs out. The picker ends without a selection. The
    // design is marked changed only when a field was added.
    void mInsertHiddenTableFields();

    // The views of the field names: per name, in the order the entries were
    // last added, two letters, "t" shown or "f" not, for the single- and the
    // multi-occurrence view, followed by the node key of the first field
    // found with the name ("tff_12").
    class FieldViews
    {
    public:
        struct Entry
        {
            QString sFieldName;
            QString sViews;

            bool operator==(const Entry &other) const = default;
        };

        bool contains(const QString &sFieldName) const { return m_at.contains(sFieldName); }
        // The entry's text, empty for a name without one.
        QString item(const QString &sFieldName) const;
        // Adds the entry at the end; false, with nothing changed, when the
        // name has one.
        bool add(const QString &sFieldName, const QString &sViews);
        // False when the name has no entry.
        bool remove(const QString &sFieldName);
        qint32 count() const { return qint32(m_at.size()); }
        // The entries from the first to the last.
        QList<Entry> entries() const;

    private:
        // Removing leaves a dead entry behind, so that taking a name out of
        // the middle costs no shift.
        std::vector<Entry> m_entries;
        std::vector<bool> m_live;
        QHash<QString, size_t> m_at; // the live entry of each name
    };

    // Walks the model's links from the group (bIsGroup) or field of lIndex
    // into oCollection: a group's child groups and fields with its own
    // views combined into bInSO and bInMO, then its next groups with bInSO
    // and bInMO as given; a field's entry, its child fields, then its next
    // fields up to the first of another group. A name met again gets the
    // views it is shown in now and moves to the end; its key stays. Links
    // that name no live record are skipped, and every record is walked at
    // most once.
    static void mCollectFieldViews(bool bIsGroup, qint32 lIndex, FieldViews &oCollection,
                                   bool bInSO, bool bInMO);

    // Every field name shown in the single-occurrence view and nowhere in
    // the multi-occurrence view gets a copy of its first field under the
    // root, made as a paste makes it (one level deep: shown only in the
    // multi-occurrence view, initially hidden) but without the clipboard,
    // which keeps what it holds. All or nothing: copies a paste would
    // refuse, or more fields than a Save stores, add none, with one box,
    // and leave the current node as it was. The form itself must be in
    // both views, and the clipboard services installed. The views are taken
    // from links rebuilt from the tree first. The design is marked changed
    // only when a copy was made.
    void mAddHiddenOverviewCopies();

private:
    void mScrollInView();
    Node *mAddFieldNode(qint32 lIndex, const QString &key, const QString &image,
                        bool beforeSelected);
    static qint32 mNewFieldRecord(const QString &kind);
    enum class NewFieldKind { Label, Picture, Workflow };
    bool mInsertAtSelection(NewFieldKind kind);
    // Asks, for each form command in use linked to the field (or group)
    // index, whether it goes with the item; those kept become session
    // commands. Commands already settled by the Delete's own questions
    // are linked to nothing deleted and not asked again.
    void mSettleLinkedCommands(bool group, qint32 index, const QString &nodeText);
    // Asks, for each form command in use linked to the field (or group)
    // index and not in answers yet, whether it goes with the item, and
    // notes the answer. False at the first question that got neither Yes
    // nor No (one not asked).
    bool mAskLinkedCommands(bool group, qint32 index, const QString &nodeText,
                            QHash<size_t, qint32> &answers);
    // Yes marks the command for deletion; No makes it a session command.
    static void mApplyCommandAnswers(const QHash<size_t, qint32> &answers);
    // The questions of node and of everything below it, in the order the
    // deletion frees the items.
    bool mAskCommandsOfNode(const Node *node, bool group, QHash<size_t, qint32> &answers);
    // Asks every command question of the subtree of node and, when each got
    // Yes or No, settles the commands by the answers; False (nothing
    // changed) otherwise.
    bool mSettleCommandsOfSubtree(const Node *node);
    // The group counts of a group node that leaves parent from for parent to.
    static void mMoveGroupCount(const Node *node, const Node *from, const Node *to);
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
    // Set while Generate form or the hidden table fields make their fields:
    // each checks the count of the design it made once, at its end, and
    // gives the design back when a Save could not store it; the drops they
    // run on the way (a reference's description) do not check on their own.
    bool m_fieldCountCheckedAtEnd = false;
    // What a refused read of a made field's domain says became of it (empty:
    // the field was not inserted). The hidden table fields set it while they
    // make their fields, since such a refusal gives every field of the run
    // back, and the box saying so is the command's one answer.
    QString m_notInsertedOutcome;
    // The slots of the fields mbInsertTableField made in the command that
    // runs, in the order made: their multi-occurrence labels are settled
    // with the host in one batch once the command has made them all
    // (mSettleMadeFieldLabels).
    QList<qint32> m_madeTableFields;
    QSet<qint32> m_groupsWalked;
    QSet<qint32> m_fieldsWalked;
};

} // namespace qme
