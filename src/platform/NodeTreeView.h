#pragma once

#include "platform/NodeTreeModel.h"

#include <QTreeView>

namespace qme {

class ImageList;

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

Q_SIGNALS:
    // The user selected the node with the mouse or the keyboard; the tree's
    // selected node is already set.
    void nodeSelected(qme::Node *node);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    class DropHighlightDelegate;

    void userSelected(Node *node);
    void showTreeSelection();
    void showTreeExpanded(Node *node, bool withSubtree);
    void onExpandedChanged(Node *node, bool expanded);
    void onViewExpanded(const QModelIndex &index, bool expanded);

    NodeTreeModel *m_model;
    bool m_following = false; // the view is being brought in line with the tree
    bool m_userInput = false; // a left click or a key press is being handled
    bool m_selectedByInput = false;
};

} // namespace qme
