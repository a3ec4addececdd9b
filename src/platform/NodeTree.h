#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace qme {

class NodeTree;

// One node of a NodeTree. Nodes are created and destroyed only by their tree;
// a Node pointer stays valid for as long as the node is in the tree (moving it
// or renaming it does not change it) and becomes invalid once the node is
// removed, either on its own, with an ancestor, or by NodeTree::clear().
class Node
{
public:
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    NodeTree *tree() const { return m_tree; }

    // The key is unique within the tree and never empty. Renaming refuses an
    // empty key and a key another node of the tree already uses; renaming a
    // node to its own key succeeds and changes nothing.
    const QString &key() const { return m_key; }
    bool setKey(const QString &key);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    const QString &image() const { return m_image; }
    void setImage(const QString &image);

    const QVariant &tag() const { return m_tag; }
    void setTag(const QVariant &tag);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The parent node, or null for a root-level node.
    Node *parent() const;
    // The top-level ancestor of this node's branch (the node itself when it
    // is a root-level node).
    Node *root() const;

    Node *firstChild() const { return m_firstChild; }
    Node *lastChild() const { return m_lastChild; }
    int childCount() const { return m_childCount; }
    QList<Node *> children() const;

    // Siblings share the parent; the root-level nodes are siblings of each other.
    Node *next() const { return m_next; }
    Node *previous() const { return m_previous; }
    Node *firstSibling() const { return m_parent->m_firstChild; }
    Node *lastSibling() const { return m_parent->m_lastChild; }

    // 0 for a root-level node, 1 for its children, and so on.
    int depth() const;
    // True when this node lies on the way from other up to the root level;
    // a node is not its own ancestor.
    bool isAncestorOf(const Node *other) const;

    // The node's 1-based position in the tree's Nodes collection.
    int index() const;

private:
    friend class NodeTree;

    Node(NodeTree *tree, quint64 serial);

    NodeTree *m_tree;
    quint64 m_serial; // grows with every node added; orders the Nodes collection
    QString m_key;
    QString m_text;
    QString m_image;
    QVariant m_tag;
    bool m_expanded = false;
    bool m_removing = false;

    // The tree's hidden top node is the parent of the root-level nodes, so
    // that every real node has a parent and the root level is handled like
    // any other level; it is the only node without a parent.
    Node *m_parent = nullptr;
    Node *m_firstChild = nullptr;
    Node *m_lastChild = nullptr;
    Node *m_next = nullptr;
    Node *m_previous = nullptr;
    int m_childCount = 0;
};

// Told about every change of a NodeTree, so that a view can mirror it. All
// notifications come after the change, except nodeAboutToBeRemoved, which
// comes while the node and its subtree are still in the tree. An observer must
// not change the tree from inside a notification.
class NodeTreeObserver
{
public:
    virtual ~NodeTreeObserver() = default;

    // A node was added; it has no children yet.
    virtual void nodeAdded(Node *node) { Q_UNUSED(node); }
    // The node and its whole subtree are about to go. Sent once, for the top
    // of the removed subtree; clear() sends it for every root-level node.
    virtual void nodeAboutToBeRemoved(Node *node) { Q_UNUSED(node); }
    // The node has a new place (parent and position); its subtree came along.
    virtual void nodeMoved(Node *node) { Q_UNUSED(node); }
    // The key, text, image, tag or expanded flag of the node changed.
    virtual void nodeChanged(Node *node) { Q_UNUSED(node); }
    virtual void selectionChanged() { }
    virtual void dropHighlightChanged() { }
    // The outermost NodeTreeChangeBatch ended: the nodes changed within it
    // (each also told by nodeChanged) are all there is to redraw.
    virtual void changesReleased() { }
};

// A tree of keyed nodes without any widget: the editor's logic reads and
// changes it, and a view may mirror it through a NodeTreeObserver.
//
// Besides the tree, the nodes form the Nodes collection: every node in the
// order it was added, numbered from 1. Moving a node keeps its place in the
// collection; removing nodes closes the gap. Looking a node up by key takes
// constant time, finding a node's index takes logarithmic time.
//
// Operations given a node of another tree, or null where a node is required,
// refuse and change nothing. Children keep the order they were placed in.
class NodeTree
{
public:
    // Where add() places the new node, or move() the node, relative to the
    // given node. The values are fixed, so that relations kept as numbers map
    // onto them.
    enum Relation : int {
        First = 0,    // first child of the relative
        Last = 1,     // last child of the relative
        Next = 2,     // sibling right after the relative
        Previous = 3, // sibling right before the relative
        Child = 4     // last child of the relative, as Last
    };

    NodeTree();
    ~NodeTree();
    NodeTree(const NodeTree &) = delete;
    NodeTree &operator=(const NodeTree &) = delete;

    // Adds a node and returns it. Without a relative the node goes to the
    // root level: first with First, last with every other relation. Returns
    // null and changes nothing when the key is empty or in use, the relative
    // belongs to another tree, or the relation is not one of the above.
    Node *add(Node *relative, Relation relation, const QString &key, const QString &text,
              const QString &image = QString());

    // Removes the node and its whole subtree; their keys are free again.
    // A selection or drop highlight inside the subtree becomes null.
    bool remove(Node *node);
    bool remove(const QString &key) { return remove(node(key)); }

    // Makes the node the first child of newParent, or the first root-level
    // node when newParent is null; its subtree comes along and its place in
    // the Nodes collection stays. Refuses to move a node under itself or under
    // one of its descendants.
    bool setParent(Node *node, Node *newParent);

    // Places node, with its subtree, at relation to relative: First or Last
    // child (Child = Last) of relative, or Next/Previous sibling of relative;
    // without a relative, first (First) or last (any other) at the root level.
    // Refuses (false, nothing changes) a node of another tree, a null node,
    // a move under the node itself or one of its descendants, relative == node
    // for Next/Previous, an unknown relation. A move to where the node already
    // stands succeeds and sends no notification. Selection, drop highlight,
    // expanded flags and the node's place in the Nodes collection stay.
    // One step and one nodeMoved notification, however far the node goes.
    bool move(Node *node, Relation relation, Node *relative);

    // Removes every node; selection and drop highlight become null.
    void clear();

    // Keys compare case-sensitively.
    Node *node(const QString &key) const { return m_byKey.value(key); }
    bool contains(const QString &key) const { return m_byKey.contains(key); }

    // The Nodes collection. nodeAt() returns null outside 1..count();
    // indexOf() returns 0 for null or a node of another tree.
    int count() const { return int(m_nodes.size()); }
    Node *nodeAt(int index) const;
    int indexOf(const Node *node) const;

    Node *firstRootNode() const { return m_top.m_firstChild; }
    Node *lastRootNode() const { return m_top.m_lastChild; }
    int rootCount() const { return m_top.m_childCount; }
    QList<Node *> rootNodes() const { return m_top.children(); }

    // The selected node and the drop highlight are independent of each
    // other; null clears them. Setting a node of another tree is refused.
    Node *selectedItem() const { return m_selected; }
    bool setSelectedItem(Node *node);
    Node *dropHighlight() const { return m_dropHighlight; }
    bool setDropHighlight(Node *node);

    // The tree does not own the observer; null stops notifications.
    NodeTreeObserver *observer() const { return m_observer; }
    void setObserver(NodeTreeObserver *observer) { m_observer = observer; }

    // True while a NodeTreeChangeBatch is open on the tree.
    bool changesHeld() const { return m_changeBatches > 0; }

private:
    friend class Node;
    friend class NodeTreeChangeBatch;

    bool owns(const Node *node) const { return node && node->m_tree == this; }
    bool rename(Node *node, const QString &key);
    void notifyChanged(Node *node);
    bool resolvePlace(Node *relative, Relation relation, Node **parent, Node **before);

    static void link(Node *parent, Node *node, Node *before);
    static void unlink(Node *node);

    Node m_top; // hidden parent of the root-level nodes; never handed out
    std::vector<std::unique_ptr<Node>> m_nodes; // the Nodes collection, by serial
    QHash<QString, Node *> m_byKey;
    quint64 m_nextSerial = 1;
    Node *m_selected = nullptr;
    Node *m_dropHighlight = nullptr;
    NodeTreeObserver *m_observer = nullptr;
    int m_changeBatches = 0;
};

// Marks a run of node changes (such as every node text rewritten at once)
// for the tree's observer: a view may redraw the changed nodes together when
// the outermost batch ends instead of one by one. The tree and the
// notifications are the same as without it.
class NodeTreeChangeBatch
{
public:
    explicit NodeTreeChangeBatch(NodeTree &tree) : m_tree(tree) { ++m_tree.m_changeBatches; }
    ~NodeTreeChangeBatch()
    {
        if (--m_tree.m_changeBatches == 0 && m_tree.m_observer)
            m_tree.m_observer->changesReleased();
    }
    NodeTreeChangeBatch(const NodeTreeChangeBatch &) = delete;
    NodeTreeChangeBatch &operator=(const NodeTreeChangeBatch &) = delete;

private:
    NodeTree &m_tree;
};

} // namespace qme
