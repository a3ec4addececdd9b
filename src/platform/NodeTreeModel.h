#pragma once

#include "platform/NodeTree.h"

#include <QAbstractItemModel>

#include <memory>
#include <unordered_map>
#include <vector>

namespace qme {

class ImageList;

// A one-column item model over a NodeTree, for a QTreeView.
//
// The NodeTree is the single source: the model never changes the tree's
// structure and only mirrors it. It becomes the tree's observer and keeps a
// shadow of the structure, so that between a change of the tree and the
// model's begin/end notifications it still answers with the structure the
// view knows (the tree reports most changes after the fact). A moved node
// (re-parented or placed) is announced as one row move, not as a removal and
// an insertion.
//
// The tree holds a single observer; this model takes that place. Whoever
// else needs the tree's notifications connects to the model's signals of the
// same names, which are emitted after the model has caught up with the change
// (nodeAboutToBeRemoved: while the node is still in the tree and the model).
//
// The tree and the image list are not owned. The tree must outlive the model,
// or be detached first with setTree(nullptr).
class NodeTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { NodeKeyRole = Qt::UserRole + 1 };

    explicit NodeTreeModel(NodeTree *tree = nullptr, QObject *parent = nullptr);
    ~NodeTreeModel() override;

    NodeTree *tree() const { return m_tree; }
    // Detaches from the previous tree and mirrors the new one (a model reset).
    void setTree(NodeTree *tree);

    // Node images: Qt::DecorationRole gives the image list's icon under the
    // node's image key, nothing when the list has no such image.
    const ImageList *imageList() const { return m_images; }
    void setImageList(const ImageList *images);

    // True while the model handles a notification of the tree, delivering
    // the signals below included; the tree must not be changed then.
    bool isFollowingTree() const { return m_following > 0; }

    // Null for an invalid index.
    Node *node(const QModelIndex &index) const;
    // An invalid index for null or a node the model does not hold.
    QModelIndex indexOf(const Node *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The tree's notifications, forwarded.
    void nodeAdded(qme::Node *node);
    void nodeAboutToBeRemoved(qme::Node *node);
    void nodeMoved(qme::Node *node);
    void nodeChanged(qme::Node *node);
    void selectionChanged();
    void dropHighlightChanged();
    // The node's expanded flag in the tree changed (also sent as nodeChanged).
    void expandedChanged(qme::Node *node, bool expanded);

private:
    struct Item
    {
        Node *node = nullptr;
        Item *parent = nullptr;
        QList<Item *> children;
        bool expanded = false; // the flag as last mirrored
    };

    class Relay;

    void onNodeAdded(Node *node);
    void onNodeAboutToBeRemoved(Node *node);
    void onNodeMoved(Node *node);
    void onNodeChanged(Node *node);
    void onChangesReleased();

    Item *itemOf(const Node *node) const;
    Item *itemOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Item *item) const;
    static int rowInTree(const Node *node);
    Item *addItem(Node *node, Item *parent, int row);
    void dropItem(Item *item);
    void rebuild();
    void announceDecorations(const Item *parent);
    void mirrorChildren(Node *first, Item *parent);

    NodeTree *m_tree = nullptr;
    const ImageList *m_images = nullptr;
    std::unique_ptr<Relay> m_relay;
    int m_following = 0;
    Item m_root; // stands for the tree's root level; never has an index
    std::unordered_map<const Node *, std::unique_ptr<Item>> m_items;
    // Nodes changed while the tree's changes were held, in the order told.
    std::vector<const Node *> m_heldChanges;
};

} // namespace qme
