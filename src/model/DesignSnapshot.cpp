#include "model/DesignSnapshot.h"

#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace qme {

namespace {

std::vector<tDesignSnapshotPart> &registeredParts()
{
    static std::vector<tDesignSnapshotPart> parts;
    return parts;
}

} // namespace

bool gbAddDesignSnapshotPart(tDesignSnapshotPart take)
{
    registeredParts().push_back(std::move(take));
    return true;
}

DesignSnapshot::DesignSnapshot()
    : m_fields(gaFields),
      m_groups(gaGroups),
      m_nrOfFields(giNrOfFields),
      m_omods(gaOmodList),
      m_omodOverflow(gbOmodOverflow),
      m_commands(gaSpecificCommands),
      m_storedRows(gaStoredRows),
      m_commandsNotLoaded(gbCommandsNotLoaded),
      m_pendingDocuDeletes(gsPendingDocuDeletes),
      m_designChanged(gbDesignChanged)
{
    for (const tDesignSnapshotPart &take : registeredParts())
        m_partsBack.push_back(take());
}

DesignSnapshot::DesignSnapshot(NodeTree &tree) : DesignSnapshot()
{
    m_tree = &tree;
    takeTree();
}

void DesignSnapshot::restore() const
{
    gaFields = m_fields;
    gaGroups = m_groups;
    giNrOfFields = m_nrOfFields;
    gaOmodList = m_omods;
    gbOmodOverflow = m_omodOverflow;
    gaSpecificCommands = m_commands;
    gaStoredRows = m_storedRows;
    gbCommandsNotLoaded = m_commandsNotLoaded;
    gsPendingDocuDeletes = m_pendingDocuDeletes;
    gbDesignChanged = m_designChanged;
    for (const std::function<void()> &back : m_partsBack)
        back();
    if (m_tree)
        restoreTree();
}

void DesignSnapshot::restoreFormCommands() const
{
    gaSpecificCommands = m_commands;
    storedRowsOf(gaStoredRows, StoredQuery::Commands)
        = m_storedRows[size_t(StoredQuery::Commands)];
    for (size_t i = 0; i < gaFields.size() && i < m_fields.size(); ++i)
        gaFields[i].lCommandIndex = m_fields[i].lCommandIndex;
}

// Whether the tree holds the nodes taken, in the same order of the Nodes
// collection, under the same parents and in the same tree order.
bool DesignSnapshot::treeStandsAsTaken() const
{
    const NodeTree &tree = *m_tree;
    if (tree.count() != int(m_nodes.size()))
        return false;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node *node = tree.nodeAt(int(i) + 1);
        const QString parentKey = node->parent() ? node->parent()->key() : QString();
        if (node->key() != m_nodes[i].key || parentKey != m_nodes[i].parentKey)
            return false;
    }
    qsizetype at = 0;
    bool same = true;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node && same; node = node->next()) {
            same = at < m_treeOrder.size() && m_treeOrder[at++] == node->key();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return same && at == m_treeOrder.size();
}

void DesignSnapshot::restoreNode(Node *node, const NodeState &state)
{
    node->setText(state.text);
    node->setImage(state.image);
    node->setTag(state.tag);
    node->setExpanded(state.expanded);
}

void DesignSnapshot::takeTree()
{
    const NodeTree &tree = *m_tree;
    for (int i = 1; i <= tree.count(); ++i) {
        const Node *node = tree.nodeAt(i);
        m_nodes.push_back({node->key(), node->parent() ? node->parent()->key() : QString(),
                           node->text(), node->image(), node->tag(), node->isExpanded()});
    }
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            m_treeOrder << node->key();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    m_selected = tree.selectedItem() ? tree.selectedItem()->key() : QString();
    m_dropHighlight = tree.dropHighlight() ? tree.dropHighlight()->key() : QString();
}

// The nodes as they were, each at its place and in its place of the Nodes
// collection. The nodes made since the snapshot go first; nodes that then
// all stand where they stood (a command that only added nodes) get back
// only what they show; otherwise the root-level nodes that stayed keep
// theirs, the others are made again in their old order and moved where
// they stood.
void DesignSnapshot::restoreTree() const
{
    NodeTree &tree = *m_tree;
    QSet<QString> taken;
    for (const NodeState &n : m_nodes)
        taken.insert(n.key);
    QStringList added;
    for (int i = 1; i <= tree.count(); ++i) {
        if (!taken.contains(tree.nodeAt(i)->key()))
            added << tree.nodeAt(i)->key();
    }
    // By key: a node made under another made one has gone with it.
    for (const QString &key : std::as_const(added)) {
        if (Node *node = tree.node(key))
            tree.remove(node);
    }
    if (treeStandsAsTaken()) {
        for (size_t i = 0; i < m_nodes.size(); ++i)
            restoreNode(tree.nodeAt(int(i) + 1), m_nodes[i]);
        tree.setSelectedItem(tree.node(m_selected));
        tree.setDropHighlight(tree.node(m_dropHighlight));
        return;
    }
    QSet<QString> rootLevel;
    for (const NodeState &n : m_nodes) {
        if (n.parentKey.isEmpty())
            rootLevel.insert(n.key);
    }
    for (Node *node : tree.rootNodes()) {
        if (!rootLevel.contains(node->key())) {
            tree.remove(node);
            continue;
        }
        while (Node *child = node->firstChild())
            tree.remove(child);
    }
    for (const NodeState &n : m_nodes) {
        Node *node = tree.node(n.key);
        if (!node)
            node = tree.add(nullptr, NodeTree::Last, n.key, n.text, n.image);
        if (node)
            restoreNode(node, n);
    }
    QHash<QString, QString> parents;
    for (const NodeState &n : m_nodes)
        parents.insert(n.key, n.parentKey);
    for (const QString &key : m_treeOrder) {
        const QString parentKey = parents.value(key);
        tree.move(tree.node(key), NodeTree::Last,
                  parentKey.isEmpty() ? nullptr : tree.node(parentKey));
    }
    tree.setSelectedItem(tree.node(m_selected));
    tree.setDropHighlight(tree.node(m_dropHighlight));
}

} // namespace qme
