#pragma once

#include "platform/NodeTreeModel.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QTreeView>

class QMimeData;

namespace qme {

class ImageList;
class NodeTreeView;

// Takes drops on a NodeTreeView. The view only reports where a drag is; the
// owner decides what may be dropped where, and scrolls and highlights.
class NodeTreeDropTarget
{
public:
    virtual ~NodeTreeDropTarget() = default;
    // The pointer moves over the view during a drag; pos in viewport
    // coordinates. Answer true where a drop would be taken (the drag
    // move is then accepted), false to refuse it (ignored: the
    // platform's "no drop" cursor).
    virtual bool nodeDragMove(NodeTreeView *view, const QMimeData *data, const QPoint &pos) = 0;
    // The drop at pos; true when it was taken.
    virtual bool nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos) = 0;
    // The action a drag takes on while it is over the view: a move, or a
    // copy for a drag that only visits (the drag then shows the plain drag
    // symbol in place of the node's own look).
    virtual Qt::DropAction nodeDragAction(NodeTreeView *view, const QMimeData *data) const
    {
        Q_UNUSED(view);
        Q_UNUSED(data);
        return Qt::MoveAction;
    }
};

// The widget of a NodeTree: a one-column tree view without header over a
// NodeTreeModel that the view owns.
//
// The NodeTree is the single source and the view follows it:
// - the tree's selected node is the view's current and only selected row;
// - a node is expanded in the view exactly when its expanded flag is set in
//   the tree; after a re-parent the view takes the flags of the moved subtree
//   from the tree again;
// - the tree's drop highlight is painted in the selection colours of an
//   active window, independent of the selection and whether or not the view
//   has the focus.
// What the user does goes back into the tree: a left click on a node or a
// keyboard move makes it the tree's selected node and emits nodeSelected
// (also when the user clicks the node that is selected already); expanding
// and collapsing in the view set the node's expanded flag. Nothing else of
// the view changes the tree.
//
// The mouse is reported as signals and the owner decides: a press of any
// button (nodePressed; buttons other than the left one select nothing), the
// pointer moving the start-drag distance away from a press on a node with a
// button held (dragMayStart, once per press), a release (mouseReleased).
// While a press is held the view neither selects nor scrolls on moves. The
// view never starts a drag on its own: the owner calls startNodeDrag with
// the data of its choice (see NodeDragData.h). Drops are taken only while a
// NodeTreeDropTarget is set, and only for the node drag MIME type; the view
// draws no drop indicator and does not scroll during a drag.
//
// The tree must outlive the view, or be detached first with
// setNodeTree(nullptr). Listeners of the tree's changes connect to
// nodeModel()'s signals (the tree has one observer, the model).
class NodeTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit NodeTreeView(QWidget *parent = nullptr);
    ~NodeTreeView() override;

    NodeTree *nodeTree() const { return m_model->tree(); }
    void setNodeTree(NodeTree *tree);
    NodeTreeModel *nodeModel() const { return m_model; }
    // The view shows its own model only; other models are refused.
    void setModel(QAbstractItemModel *model) override;

    // Node images by the node's image key (not owned).
    void setImageList(const ImageList *images);

    // The hit test: the node shown at pos (viewport coordinates, as in the
    // view's mouse and drag events), null where no node is.
    Node *nodeAt(const QPoint &pos) const;
    // Where the node is shown, in viewport coordinates; empty when the node
    // is not shown (a collapsed ancestor) or unknown.
    QRect nodeRect(const Node *node) const;

    // Brings the node into view: expands its collapsed ancestors in the tree
    // and scrolls the view to it.
    void scrollToNode(Node *node);

    // The tree's visibility during bulk changes. Invisible means the view
    // stops repainting; it stays shown and keeps the focus.
    void setTreeVisible(bool visible);
    bool isTreeVisible() const { return updatesEnabled(); }

    // Drags the node with data (the drag takes it over), showing the node's
    // row as it is painted (no picture when the node is not shown), and
    // waits for the drop. Over a target that answers a copy action the
    // pointer is the plain drag symbol (plainDragSymbol). Returns the
    // drop's action; Qt::IgnoreAction when nothing took it or data is null.
    Qt::DropAction startNodeDrag(Node *node, QMimeData *data);
    // The pointer of a drag over a target it cannot be dropped on for real.
    static QPixmap plainDragSymbol();

    // Not owned; null: the view takes no drops.
    void setDropTarget(NodeTreeDropTarget *target);
    NodeTreeDropTarget *dropTarget() const { return m_dropTarget; }

Q_SIGNALS:
    // The user selected the node with the mouse or the keyboard; the tree's
    // selected node is already set.
    void nodeSelected(qme::Node *node);
    // A mouse button went down over node (null: over no node). For the left
    // button after the view's own selection (and nodeSelected).
    void nodePressed(qme::Node *node, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The pointer moved the start-drag distance away from a press on
    // pressedNode with buttons held; once per press.
    void dragMayStart(qme::Node *pressedNode, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // A mouse button was released over node (null: over no node).
    void mouseReleased(qme::Node *node, Qt::MouseButton button, QPoint globalPos);
    // The left button was double-clicked on node, after the view's own
    // handling of the double click (which opens or closes a node that has
    // children): a handler that gives the node children and opens it sees it
    // stay open.
    void nodeDoubleClicked(qme::Node *node);
    // The user expanded or collapsed the node in the view; its flag in the
    // tree is already set.
    void nodeExpandedByUser(qme::Node *node, bool expanded);
    // The view got the focus and shows the tree's selection.
    void focusGained();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class DropHighlightDelegate;

    void userSelected(Node *node);
    void showTreeSelection();
    void showTreeExpanded(Node *node, bool withSubtree);
    void onExpandedChanged(Node *node, bool expanded);
    void onViewExpanded(const QModelIndex &index, bool expanded);
    void endPress();
    bool takesDrag(const QMimeData *data) const;

    NodeTreeModel *m_model;
    bool m_following = false; // the view is being brought in line with the tree
    bool m_userInput = false; // a left click or a key press is being handled
    bool m_selectedByInput = false;
    NodeTreeDropTarget *m_dropTarget = nullptr;
    // The press the mouse buttons are held since: where, on which row (it
    // becomes invalid when the row goes), and whether dragMayStart was sent.
    bool m_pressHeld = false;
    bool m_dragReported = false;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
};

} // namespace qme
