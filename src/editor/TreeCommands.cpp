// The commands on the main tree: selection and the rules that enable the
// edit commands. The creators, deletes, moves, drag and drop and the fill
// have files of their own.

#include "editor/TreeCommands.h"

#include "editor/NodeTexts.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/globals.h"

#include <QStringList>

namespace qme {

TreeCommands::TreeCommands(NodeTree &tree, TreeCommandsWindow &window)
    : m_tree(tree), m_window(window)
{
}

tGroup *TreeCommands::groupOfNode(const Node *node)
{
    if (!node || !gbIsGroupKey(node->key()))
        return nullptr;
    // The index taken from the key is checked before gaGroups is read with it, so callers have
    // only null to test for.
    const qint32 index = glKeyIndex(node->key());
    return gbIsGroupElement(index) ? &gaGroups[size_t(index)] : nullptr;
}

qint32 TreeCommands::fieldOfOmod(qint32 omod)
{
    const qint32 index = gvFieldIndexByOmod(omod);
    return gbIsFieldSlot(index) ? index : -1;
}

void TreeCommands::mSelectNode(Node *node)
{
    if (!node)
        return;
    // Selection and drop highlight move together: the picker's Add and drop insert at the
    // highlight, so setting the selection alone would leave them aimed at the earlier node.
    m_tree.setSelectedItem(node);
    m_tree.setDropHighlight(node);
}

void TreeCommands::SetFocusToNode(const QString &sKey)
{
    QString key = sKey;
    // Callers may pass "f_" for any field record. With lControl 4 in slot 12, "f_12" becomes
    // "p_12"; without the change the lookup below would not find the picture's node.
    if (key.startsWith(QLatin1String("f_"))) {
        const qint32 index = key.mid(2).toInt();
        if (gbIsFieldSlot(index) && gaFields[size_t(index)].lControl == 4)
            key = QStringLiteral("p_") + QString::number(index);
    }
    Node *node = m_tree.node(key);
    if (!node)
        return;
    mSelectNode(node);
    m_window.scrollToNode(node);
}

void TreeCommands::mScrollInView()
{
    if (Node *node = m_tree.dropHighlight())
        m_window.scrollToNode(node);
}

// ---- Command rules ---------------------------------------------------------------------

CommandStateChanges TreeCommands::mUpdateCommandStates() const
{
    CommandStateChanges changes;
    if (gbReadOnlyMode())
        return changes;
    Node *s = m_tree.selectedItem();
    if (!s)
        return changes;
    const auto item = [&changes](const QString &name, bool enabled) {
        changes.append({CommandStateChange::MenuItem, name, enabled});
    };
    const auto button = [&changes](const QString &key, bool enabled) {
        changes.append({CommandStateChange::ToolbarButton, key, enabled});
    };
    // The menu item and its button.
    const auto command = [&](const QString &name, bool enabled) {
        item(name, enabled);
        button(name, enabled);
    };
    const QStringList moves = {QStringLiteral("mnuMUp"), QStringLiteral("mnuMDown"),
                               QStringLiteral("mnuMLeft"), QStringLiteral("mnuMRight")};
    // A group at level 19 still turns the command on, one at level 20 turns it off. While
    // gbOutOfResources is set nothing is listed below level 20, so the command keeps the state it
    // has.
    const auto insertGroupRule = [&command](const tGroup *group) {
        if (!group)
            return;
        if (group->lGroupLevel >= 20)
            command(QStringLiteral("mnuEInsertGroup"), false);
        else if (!gbOutOfResources)
            command(QStringLiteral("mnuEInsertGroup"), true);
    };
    const bool isField = gbIsFieldKey(s->key());
    if (gbIsGroupKey(s->key())) {
        const bool isRoot = s->key() == kRootKey;
        command(QStringLiteral("mnuEDelete"), !isRoot);
        item(QStringLiteral("mnuMove"), !isRoot);
        for (const QString &name : moves) {
            if (isRoot)
                button(name, false);
            else
                command(name, true);
        }
        insertGroupRule(groupOfNode(s));
    } else if (isField) {
        // Fields can be nested in fields, so the climb goes on to the first node that is not a
        // field; the level of that group decides whether a group may be inserted.
        Node *holder = s;
        while (holder && gbIsFieldKey(holder->key()))
            holder = holder->parent();
        insertGroupRule(groupOfNode(holder));
        command(QStringLiteral("mnuEDelete"), true);
        item(QStringLiteral("mnuMove"), true);
        for (const QString &name : moves)
            command(name, true);
    }

    // From here on the rules only disable. They must follow the enabling above, because the later
    // change of the same command wins.
    Node *parent = s->parent();
    if (!parent || parent->key() == kRootKey)
        command(QStringLiteral("mnuMLeft"), false);
    if (isField) {
        // The first field of a second group loses Right, having no sibling before it, but keeps
        // Up, because its parent has a previous sibling.
        if (!s->previous()) {
            command(QStringLiteral("mnuMRight"), false);
            if (parent && !parent->previous())
                command(QStringLiteral("mnuMUp"), false);
        }
        if (!s->next() && parent && !parent->next())
            command(QStringLiteral("mnuMDown"), false);
    } else {
        // For a group a field next to it counts as no neighbour: Right needs a group directly
        // before it, and Up or Down past the end of its parent needs a group beside that parent.
        if (!s->previous()) {
            command(QStringLiteral("mnuMRight"), false);
            if (!parent || !parent->previous() || gbIsFieldKey(parent->previous()->key()))
                command(QStringLiteral("mnuMUp"), false);
        } else if (gbIsFieldKey(s->previous()->key())) {
            command(QStringLiteral("mnuMRight"), false);
        }
        if (!s->next() && parent && (!parent->next() || gbIsFieldKey(parent->next()->key())))
            command(QStringLiteral("mnuMDown"), false);
    }
    return changes;
}

bool TreeCommands::mbInsertPositionAllowed(const Node *oNode)
{
    if (!oNode)
        return false;
    // Climbs while the node is the first child of a field. Take field F in a group, with children
    // A and B, and C as first child of B. A climbs to F, which lies in the group: allowed. B has a
    // sibling before it, so nothing is climbed: allowed. C climbs to B and stops there, still
    // under a field: refused.
    const Node *m = oNode;
    int climbs = 0;
    while (!m->previous() && m->parent() && gbIsFieldKey(m->parent()->key())) {
        m = m->parent();
        ++climbs;
    }
    if (m->parent() && gbIsGroupKey(m->parent()->key()))
        return true;
    return climbs == 0;
}

bool TreeCommands::mbChildInsertAllowed(const Node *oNode)
{
    if (!oNode)
        return false;
    // A node without children always takes one; otherwise the place of its first child decides.
    return !oNode->firstChild() || mbInsertPositionAllowed(oNode->firstChild());
}

qint32 TreeCommands::mlGetSiblingPosition(const Node *oNode)
{
    if (!oNode)
        return 0;
    qint32 position = 0;
    // Counts the siblings passed before the node's own key is met, so the third sibling gives 2.
    for (const Node *n = oNode->firstSibling(); n && n->key() != oNode->key(); n = n->next())
        ++position;
    return position;
}

} // namespace qme
