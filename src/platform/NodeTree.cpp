/*
 * Keeps an ordered tree of keyed nodes and reports its changes to one observer. m_nodes owns the
 * nodes in the order they were added, raw pointers link parents and siblings, and m_byKey finds
 * nodes by key; adding and removing must keep all three in step. A place is first resolved to a
 * parent and a following sibling, then link() and unlink() do the pointer work. Refusals come
 * before the first change, so a failed call leaves the tree as it was.
 */
#include "platform/NodeTree.h"

#include <algorithm>

namespace qme {

namespace {

// The node after n in pre-order, staying within the subtree of top.
Node *nextInSubtree(Node *n, const Node *top)
{
    // Children come before siblings, which makes the walk pre-order.
    if (n->firstChild())
        return n->firstChild();
    // Testing for top before looking at next() keeps the walk from running on into top's own
    // siblings.
    while (n != top) {
        if (n->next())
            return n->next();
        n = n->parent();
    }
    return nullptr;
}

} // namespace

// ---- Node ----

Node::Node(NodeTree *tree, quint64 serial) : m_tree(tree), m_serial(serial) { }

// Goes through the tree because the key index has to change together with the node's key.
bool Node::setKey(const QString &key)
{
    return m_tree->rename(this, key);
}

void Node::setText(const QString &text)
{
    // Setting an equal text sends no notification.
    if (m_text == text)
        return;
    m_text = text;
    m_tree->notifyChanged(this);
}

void Node::setImage(const QString &image)
{
    if (m_image == image)
        return;
    m_image = image;
    m_tree->notifyChanged(this);
}

void Node::setTag(const QVariant &tag)
{
    // QVariant can call values of different types equal, such as int 1 and double 1.0, so the
    // types are compared as well.
    if (m_tag == tag && m_tag.typeId() == tag.typeId())
        return;
    m_tag = tag;
    m_tree->notifyChanged(this);
}

void Node::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_tree->notifyChanged(this);
}

Node *Node::parent() const
{
    // The hidden top node is the only one without a parent.
    return m_parent->m_parent ? m_parent : nullptr;
}

Node *Node::root() const
{
    const Node *n = this;
    // Stops one level below the hidden top node, so a root-level node returns itself.
    while (n->m_parent->m_parent)
        n = n->m_parent;
    return const_cast<Node *>(n);
}

QList<Node *> Node::children() const
{
    QList<Node *> result;
    result.reserve(m_childCount);
    for (Node *child = m_firstChild; child; child = child->m_next)
        result.append(child);
    return result;
}

int Node::depth() const
{
    int depth = 0;
    // Counts the real ancestors only: a root-level node's m_parent is the hidden top node, which
    // ends the loop at once with 0.
    for (const Node *n = m_parent; n->m_parent; n = n->m_parent)
        ++depth;
    return depth;
}

bool Node::isAncestorOf(const Node *other) const
{
    if (!other || other->m_tree != m_tree)
        return false;
    // Starting at other's parent is what keeps a node from counting as its own ancestor.
    for (const Node *n = other->m_parent; n; n = n->m_parent) {
        if (n == this)
            return true;
    }
    return false;
}

int Node::index() const
{
    return m_tree->indexOf(this);
}

// ---- NodeTree ----

NodeTree::NodeTree() : m_top(this, 0) { }

NodeTree::~NodeTree() = default;

Node *NodeTree::add(Node *relative, Relation relation, const QString &key, const QString &text,
                    const QString &image)
{
    // All checks run before a node is created, so a refusal uses up no serial.
    if (key.isEmpty() || m_byKey.contains(key))
        return nullptr;
    Node *parent = nullptr;
    Node *before = nullptr;
    if (!resolvePlace(relative, relation, &parent, &before))
        return nullptr;

    // Serials only grow and new nodes go to the end, so m_nodes stays sorted by serial, which
    // indexOf() relies on. Plain new is used because std::make_unique cannot reach the private
    // constructor.
    m_nodes.push_back(std::unique_ptr<Node>(new Node(this, m_nextSerial++)));
    Node *node = m_nodes.back().get();
    // The fields are written directly, since the setters would send nodeChanged before the
    // observer has heard of the node.
    node->m_key = key;
    node->m_text = text;
    node->m_image = image;
    m_byKey.insert(key, node);
    link(parent, node, before);
    if (m_observer)
        m_observer->nodeAdded(node);
    return node;
}

bool NodeTree::remove(Node *node)
{
    if (!owns(node))
        return false;
    // The observer is told first, while the links, keys and selection are all still intact.
    if (m_observer)
        m_observer->nodeAboutToBeRemoved(node);

    // Remembers what was lost so that the observer hears of it only after the nodes are gone.
    bool selectionLost = false;
    bool highlightLost = false;
    for (Node *n = node; n; n = nextInSubtree(n, node)) {
        // The mark lets the whole subtree be erased in a single pass over m_nodes.
        n->m_removing = true;
        m_byKey.remove(n->m_key);
        if (n == m_selected) {
            m_selected = nullptr;
            selectionLost = true;
        }
        if (n == m_dropHighlight) {
            m_dropHighlight = nullptr;
            highlightLost = true;
        }
    }
    // Only the top of the subtree is cut loose; the links inside it vanish with its nodes.
    unlink(node);
    // Erasing keeps the collection's order; this destroys the subtree's nodes.
    std::erase_if(m_nodes, [](const std::unique_ptr<Node> &n) { return n->m_removing; });

    if (m_observer) {
        if (selectionLost)
            m_observer->selectionChanged();
        if (highlightLost)
            m_observer->dropHighlightChanged();
    }
    return true;
}

// A node already under newParent but not first there moves to the front.
bool NodeTree::setParent(Node *node, Node *newParent)
{
    return move(node, First, newParent);
}

bool NodeTree::move(Node *node, Relation relation, Node *relative)
{
    if (!owns(node) || (relative && !owns(relative)))
        return false;
    // A relative inside the moved subtree would put the node under itself;
    // as a sibling of itself the node has no place either.
    if (relative && (relative == node || node->isAncestorOf(relative)))
        return false;
    Node *parent = nullptr;
    Node *before = nullptr;
    if (!resolvePlace(relative, relation, &parent, &before))
        return false;
    // With siblings A, B, C, placing B after A gives before == B, and placing it before C gives
    // B's m_next == before. The first case must not go on to link(), which would make B its own
    // neighbour.
    if (node->m_parent == parent && (before == node || node->m_next == before))
        return true; // already there
    // The place was resolved before the node is taken out; it stays valid because before is not
    // the node itself here.
    unlink(node);
    link(parent, node, before);
    if (m_observer)
        m_observer->nodeMoved(node);
    return true;
}

void NodeTree::clear()
{
    if (m_nodes.empty())
        return;
    if (m_observer) {
        // Each root-level node is announced before any is destroyed, so the loop can still follow
        // m_next.
        for (Node *n = m_top.m_firstChild; n; n = n->m_next)
            m_observer->nodeAboutToBeRemoved(n);
    }
    const bool selectionLost = m_selected != nullptr;
    const bool highlightLost = m_dropHighlight != nullptr;
    m_selected = nullptr;
    m_dropHighlight = nullptr;
    // The hidden top node is a member and outlives m_nodes, so its links to the destroyed nodes
    // must be reset by hand.
    m_top.m_firstChild = nullptr;
    m_top.m_lastChild = nullptr;
    m_top.m_childCount = 0;
    m_byKey.clear();
    m_nodes.clear();
    if (m_observer) {
        if (selectionLost)
            m_observer->selectionChanged();
        if (highlightLost)
            m_observer->dropHighlightChanged();
    }
}

Node *NodeTree::nodeAt(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return m_nodes[size_t(index - 1)].get();
}

int NodeTree::indexOf(const Node *node) const
{
    // The hidden top node passes owns() but is not in the collection, so it is excluded
    // separately.
    if (!owns(node) || node == &m_top)
        return 0;
    // The collection is ordered by serial, so a binary search finds the node.
    const auto it = std::lower_bound(m_nodes.begin(), m_nodes.end(), node->m_serial,
                                     [](const std::unique_ptr<Node> &n, quint64 serial) {
                                         return n->m_serial < serial;
                                     });
    if (it == m_nodes.end() || it->get() != node)
        return 0;
    // With serials 1, 3 and 4 left after a removal, serial 4 is found at offset 2 and has index 3.
    return int(it - m_nodes.begin()) + 1;
}

bool NodeTree::setSelectedItem(Node *node)
{
    if (node && !owns(node))
        return false;
    // Setting the current node again succeeds without a notification.
    if (m_selected != node) {
        m_selected = node;
        if (m_observer)
            m_observer->selectionChanged();
    }
    return true;
}

bool NodeTree::setDropHighlight(Node *node)
{
    if (node && !owns(node))
        return false;
    if (m_dropHighlight != node) {
        m_dropHighlight = node;
        if (m_observer)
            m_observer->dropHighlightChanged();
    }
    return true;
}

bool NodeTree::rename(Node *node, const QString &key)
{
    // This must come before the lookup below, which would find the node's own key and refuse it.
    if (key == node->m_key)
        return true;
    if (key.isEmpty() || m_byKey.contains(key))
        return false;
    // The old entry has to go while m_key still holds the old key.
    m_byKey.remove(node->m_key);
    node->m_key = key;
    m_byKey.insert(key, node);
    notifyChanged(node);
    return true;
}

void NodeTree::notifyChanged(Node *node)
{
    if (m_observer)
        m_observer->nodeChanged(node);
}

// The place at relation to relative: the parent (the hidden top node for the
// root level) and the sibling to go right before (null: last). False for a
// relative of another tree or a relation outside the enumeration.
bool NodeTree::resolvePlace(Node *relative, Relation relation, Node **parent, Node **before)
{
    if (relative && !owns(relative))
        return false;
    switch (relation) {
    // For a parent without children, before becomes null, so first and last are the same place.
    case First:
        *parent = relative ? relative : &m_top;
        *before = (*parent)->m_firstChild;
        return true;
    case Last:
    case Child:
        *parent = relative ? relative : &m_top;
        *before = nullptr;
        return true;
    // Uses m_parent rather than parent(), which would give null instead of the hidden top node at
    // the root level. After the last sibling, m_next is null, which means last.
    case Next:
        *parent = relative ? relative->m_parent : &m_top;
        *before = relative ? relative->m_next : nullptr;
        return true;
    case Previous:
        *parent = relative ? relative->m_parent : &m_top;
        *before = relative;
        return true;
    }
    return false; // a relation value outside the enumeration
}

// Puts node among parent's children right before `before`, or last when
// `before` is null.
void NodeTree::link(Node *parent, Node *node, Node *before)
{
    node->m_parent = parent;
    node->m_next = before;
    // Putting B before C in A, C takes A as the previous sibling; with no before, it is the old
    // last child.
    node->m_previous = before ? before->m_previous : parent->m_lastChild;
    if (node->m_previous)
        node->m_previous->m_next = node;
    else
        parent->m_firstChild = node;
    if (before)
        before->m_previous = node;
    else
        parent->m_lastChild = node;
    ++parent->m_childCount;
}

// Takes node out of its sibling list but leaves its own children attached, so a whole subtree
// moves with it.
void NodeTree::unlink(Node *node)
{
    Node *parent = node->m_parent;
    if (node->m_previous)
        node->m_previous->m_next = node->m_next;
    else
        parent->m_firstChild = node->m_next;
    if (node->m_next)
        node->m_next->m_previous = node->m_previous;
    else
        parent->m_lastChild = node->m_previous;
    --parent->m_childCount;
    // Until link() runs again the node has no parent, and parent(), root() and depth() must not be
    // called on it, as they follow m_parent unchecked.
    node->m_parent = nullptr;
    node->m_next = nullptr;
    node->m_previous = nullptr;
}

} // namespace qme
