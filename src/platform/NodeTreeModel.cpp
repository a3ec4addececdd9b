#include "platform/NodeTreeModel.h"

#include "platform/ImageList.h"

namespace qme {

// Receives the tree's notifications and hands them to the model; a member of
// its own, so that the model's signals can carry the observer's names.
class NodeTreeModel::Relay : public NodeTreeObserver
{
public:
    explicit Relay(NodeTreeModel *model) : m_model(model) { }

    void nodeAdded(Node *node) override
    {
        Following following(m_model);
        m_model->onNodeAdded(node);
    }
    void nodeAboutToBeRemoved(Node *node) override
    {
        Following following(m_model);
        m_model->onNodeAboutToBeRemoved(node);
    }
    void nodeMoved(Node *node) override
    {
        Following following(m_model);
        m_model->onNodeMoved(node);
    }
    void nodeChanged(Node *node) override
    {
        Following following(m_model);
        m_model->onNodeChanged(node);
    }
    void selectionChanged() override
    {
        Following following(m_model);
        Q_EMIT m_model->selectionChanged();
    }
    void dropHighlightChanged() override
    {
        Following following(m_model);
        Q_EMIT m_model->dropHighlightChanged();
    }
    void changesReleased() override
    {
        Following following(m_model);
        m_model->onChangesReleased();
    }

private:
    // Marks the model as following the tree for one notification.
    struct Following
    {
        explicit Following(NodeTreeModel *model) : m_model(model) { ++m_model->m_following; }
        ~Following() { --m_model->m_following; }
        Following(const Following &) = delete;
        Following &operator=(const Following &) = delete;
        NodeTreeModel *m_model;
    };

    NodeTreeModel *m_model;
};

NodeTreeModel::NodeTreeModel(NodeTree *tree, QObject *parent)
    : QAbstractItemModel(parent), m_relay(std::make_unique<Relay>(this))
{
    setTree(tree);
}

NodeTreeModel::~NodeTreeModel()
{
    if (m_tree && m_tree->observer() == m_relay.get())
        m_tree->setObserver(nullptr);
}

void NodeTreeModel::setTree(NodeTree *tree)
{
    if (m_tree == tree)
        return;
    if (m_tree && m_tree->observer() == m_relay.get())
        m_tree->setObserver(nullptr);
    beginResetModel();
    m_tree = tree;
    rebuild();
    endResetModel();
    if (m_tree)
        m_tree->setObserver(m_relay.get());
}

void NodeTreeModel::setImageList(const ImageList *images)
{
    if (m_images == images)
        return;
    m_images = images;
    announceDecorations(&m_root);
}

// Every decoration under parent may differ now.
void NodeTreeModel::announceDecorations(const Item *parent)
{
    if (parent->children.isEmpty())
        return;
    Q_EMIT dataChanged(indexOf(parent->children.first()), indexOf(parent->children.last()),
                       {Qt::DecorationRole});
    for (const Item *child : parent->children)
        announceDecorations(child);
}

Node *NodeTreeModel::node(const QModelIndex &index) const
{
    const Item *item = itemOf(index);
    return item ? item->node : nullptr;
}

QModelIndex NodeTreeModel::indexOf(const Node *node) const
{
    return indexOf(itemOf(node));
}

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    const Item *parentItem = parent.isValid() ? itemOf(parent) : &m_root;
    if (!parentItem || row >= parentItem->children.size())
        return QModelIndex();
    return createIndex(row, 0, parentItem->children.at(row));
}

QModelIndex NodeTreeModel::parent(const QModelIndex &child) const
{
    const Item *item = itemOf(child);
    if (!item)
        return QModelIndex();
    return indexOf(item->parent);
}

int NodeTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_root.children.size());
    if (parent.column() != 0)
        return 0;
    const Item *item = itemOf(parent);
    return item ? int(item->children.size()) : 0;
}

int NodeTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent);
    return 1;
}

bool NodeTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant NodeTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = node(index);
    if (!n)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return n->text();
    case Qt::DecorationRole:
        if (m_images && m_images->contains(n->image()))
            return m_images->icon(n->image());
        return QVariant();
    case NodeKeyRole:
        return n->key();
    default:
        return QVariant();
    }
}

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex &index) const
{
    if (!itemOf(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- mirroring the tree ----

void NodeTreeModel::onNodeAdded(Node *node)
{
    Item *parentItem = node->parent() ? itemOf(node->parent()) : &m_root;
    const int row = rowInTree(node);
    if (!parentItem || itemOf(node) || row > parentItem->children.size()) {
        // The shadow lost step with the tree; start over from the tree.
        beginResetModel();
        rebuild();
        endResetModel();
    } else {
        beginInsertRows(indexOf(parentItem), row, row);
        addItem(node, parentItem, row);
        endInsertRows();
    }
    Q_EMIT nodeAdded(node);
}

void NodeTreeModel::onNodeAboutToBeRemoved(Node *node)
{
    Q_EMIT nodeAboutToBeRemoved(node);
    Item *item = itemOf(node);
    if (!item)
        return;
    Item *parentItem = item->parent;
    const int row = int(parentItem->children.indexOf(item));
    beginRemoveRows(indexOf(parentItem), row, row);
    parentItem->children.removeAt(row);
    dropItem(item);
    endRemoveRows();
}

void NodeTreeModel::onNodeMoved(Node *node)
{
    Item *item = itemOf(node);
    Item *newParent = node->parent() ? itemOf(node->parent()) : &m_root;
    if (!item || !newParent) {
        beginResetModel();
        rebuild();
        endResetModel();
        Q_EMIT nodeMoved(node);
        return;
    }
    Item *oldParent = item->parent;
    const int oldRow = int(oldParent->children.indexOf(item));
    const int newRow = rowInTree(node); // the row once the move is done
    if (oldParent != newParent || oldRow != newRow) {
        // The destination is the row, counted before the move, in front of
        // which the row goes: for a move down within the same parent that is
        // one past the new row (Qt refuses sourceRow and sourceRow + 1 there).
        const int destination = (oldParent == newParent && newRow > oldRow) ? newRow + 1 : newRow;
        if (beginMoveRows(indexOf(oldParent), oldRow, oldRow, indexOf(newParent), destination)) {
            oldParent->children.removeAt(oldRow);
            newParent->children.insert(newRow, item);
            item->parent = newParent;
            endMoveRows();
        } else {
            beginResetModel();
            rebuild();
            endResetModel();
        }
    }
    Q_EMIT nodeMoved(node);
}

void NodeTreeModel::onNodeChanged(Node *node)
{
    Item *item = itemOf(node);
    if (item) {
        if (m_tree->changesHeld()) {
            m_heldChanges.push_back(node);
        } else {
            const QModelIndex index = indexOf(item);
            Q_EMIT dataChanged(index, index);
        }
    }
    Q_EMIT nodeChanged(node);
    if (item && item->expanded != node->isExpanded()) {
        item->expanded = node->isExpanded();
        Q_EMIT expandedChanged(node, item->expanded);
    }
}

// The nodes changed in a batch are announced as one range of rows per
// parent. A view given a single changed row works out that row's rectangle
// at once, and a view whose column is as wide as its widest text measures
// every row's text for it: once per node that made a rewrite of every node
// text cost the square of the tree's size. A range is only redrawn. A
// parent with more than one child is given a range of two rows at least.
void NodeTreeModel::onChangesReleased()
{
    std::vector<const Node *> changed;
    changed.swap(m_heldChanges);
    std::unordered_map<Item *, std::pair<int, int>> rows; // parent to first and last row
    std::vector<Item *> parents; // in the order first met
    for (const Node *node : changed) {
        Item *item = itemOf(node);
        if (!item || !item->parent)
            continue;
        const int row = int(item->parent->children.indexOf(item));
        const auto [it, added] = rows.try_emplace(item->parent, row, row);
        if (added) {
            parents.push_back(item->parent);
        } else {
            it->second.first = qMin(it->second.first, row);
            it->second.second = qMax(it->second.second, row);
        }
    }
    for (Item *parent : parents) {
        auto [first, last] = rows.at(parent);
        if (first == last && parent->children.size() > 1) {
            if (last + 1 < parent->children.size())
                ++last;
            else
                --first;
        }
        const QModelIndex parentIndex = indexOf(parent);
        Q_EMIT dataChanged(index(first, 0, parentIndex), index(last, 0, parentIndex));
    }
}

NodeTreeModel::Item *NodeTreeModel::itemOf(const Node *node) const
{
    if (!node)
        return nullptr;
    const auto it = m_items.find(node);
    return it == m_items.end() ? nullptr : it->second.get();
}

NodeTreeModel::Item *NodeTreeModel::itemOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Item *>(index.internalPointer());
}

QModelIndex NodeTreeModel::indexOf(const Item *item) const
{
    if (!item || item == &m_root)
        return QModelIndex();
    const int row = int(item->parent->children.indexOf(const_cast<Item *>(item)));
    return createIndex(row, 0, const_cast<Item *>(item));
}

int NodeTreeModel::rowInTree(const Node *node)
{
    int row = 0;
    for (const Node *n = node->previous(); n; n = n->previous())
        ++row;
    return row;
}

NodeTreeModel::Item *NodeTreeModel::addItem(Node *node, Item *parent, int row)
{
    auto item = std::make_unique<Item>();
    item->node = node;
    item->parent = parent;
    item->expanded = node->isExpanded();
    Item *raw = item.get();
    m_items.emplace(node, std::move(item));
    parent->children.insert(row, raw);
    return raw;
}

// Forgets item and its subtree; item must already be out of its parent's list.
void NodeTreeModel::dropItem(Item *item)
{
    const QList<Item *> children = item->children;
    for (Item *child : children)
        dropItem(child);
    m_items.erase(item->node);
}

void NodeTreeModel::rebuild()
{
    m_heldChanges.clear();
    m_items.clear();
    m_root.children.clear();
    if (m_tree)
        mirrorChildren(m_tree->firstRootNode(), &m_root);
}

void NodeTreeModel::mirrorChildren(Node *first, Item *parent)
{
    for (Node *n = first; n; n = n->next()) {
        Item *item = addItem(n, parent, int(parent->children.size()));
        mirrorChildren(n->firstChild(), item);
    }
}

} // namespace qme
