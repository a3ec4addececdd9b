// The commands on the main tree: nodes of records, the command rules, the
// moves and deleting a field's node. The fill is in editor/TreeFill.cpp.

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
    m_tree.setSelectedItem(node);
    m_tree.setDropHighlight(node);
}

void TreeCommands::SetFocusToNode(const QString &sKey)
{
    QString key = sKey;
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

// ---- Nodes of records ------------------------------------------------------------------

Node *TreeCommands::moInsertGroupNode(qint32 lIndex)
{
    if (!gbIsGroupElement(lIndex))
        return nullptr;
    const QString key = gsGroupKey(lIndex);
    if (m_tree.contains(key))
        return nullptr;
    tGroup &group = gaGroups[size_t(lIndex)];
    Node *node = nullptr;
    if (m_tree.count() == 0) {
        const QString text = gFormContext.sPackage.text() + gFormContext.sModule.text()
            + gFormContext.sFormCode;
        gaGroups[0].sFrameDesc = text;
        gaGroups[0].sTabDesc = text;
        node = m_tree.add(nullptr, NodeTree::Last, key, text, QStringLiteral("session3"));
        if (!node)
            return nullptr;
        node->setExpanded(true);
    } else {
        // The group's index as the main-window seam hands it to the texts.
        const QString text = msGroupProps(qint16(lIndex), m_window.groupView());
        Node *selected = m_tree.selectedItem();
        if (!selected)
            return nullptr;
        if (selected->key() == kRootKey) {
            node = m_tree.add(selected, NodeTree::Last, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            group.lGroupLevel = qint16(gaGroups[0].lGroupLevel + 1);
            ++gaGroups[0].iNrOfSubGroups;
        } else {
            // Climb from a field to the field of its chain that stands
            // directly in a group.
            Node *anchor = selected;
            Node *holder = selected;
            while (holder && gbIsFieldKey(holder->key())) {
                anchor = holder;
                holder = holder->parent();
            }
            tGroup *holderGroup = groupOfNode(holder);
            if (!holderGroup)
                return nullptr;
            node = m_tree.add(anchor, NodeTree::Next, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            group.lGroupLevel = anchor == selected ? holderGroup->lGroupLevel
                                                   : qint16(holderGroup->lGroupLevel + 1);
            if (tGroup *receiver = groupOfNode(anchor->parent()))
                ++receiver->iNrOfSubGroups;
        }
    }
    group.sNodeKey = key;
    mSelectNode(node);
    gLogMessage(QStringLiteral("Group '") + node->text().trimmed()
                + QStringLiteral("' Inserted into Tree"));
    return node;
}

QString TreeCommands::msFieldImage(qint32 lIndex)
{
    if (!gbIsFieldSlot(lIndex))
        return QString();
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lControl == 4)
        return QStringLiteral("picture");
    QString image;
    if (field.sDomainPackage.trimmed().isEmpty())
        image = QStringLiteral("label");
    else if (!field.bIsTableField)
        image = QStringLiteral("ntfield");
    else if (field.bTableRef)
        image = QStringLiteral("reffield");
    else if (field.lFieldType == glGetEnumValue(gaFieldTypes, QStringLiteral("workflow.status")))
        return QStringLiteral("workflowfield");
    else
        image = QStringLiteral("tablefield");
    if (gbFieldIsButton(lIndex))
        image += QStringLiteral("button");
    return image;
}

Node *TreeCommands::mAddFieldNode(qint32 lIndex, const QString &key, const QString &image)
{
    Node *selected = m_tree.selectedItem();
    if (!gbIsFieldSlot(lIndex) || !selected || m_tree.contains(key))
        return nullptr;
    tField &field = gaFields[size_t(lIndex)];
    field.iTableFieldIndex = 0;
    const QString text = msFieldProps(lIndex, QString(), m_window.fieldView());
    Node *node = nullptr;
    if (gbIsFieldKey(selected->key())) {
        node = m_tree.add(selected, NodeTree::Next, key, text, image);
    } else {
        node = m_tree.add(selected, NodeTree::Last, key, text, image);
        selected->setExpanded(true);
    }
    if (!node)
        return nullptr;
    field.sNodeKey = key;
    mSelectNode(node);
    return node;
}

Node *TreeCommands::mInsertFieldNode(qint32 lIndex)
{
    Node *node = mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex),
                               msFieldImage(lIndex));
    if (node)
        gLogMessage(QStringLiteral("Field '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *TreeCommands::mInsertPictureNode(qint32 lIndex)
{
    Node *node = mAddFieldNode(lIndex, QStringLiteral("p_") + QString::number(lIndex),
                               QStringLiteral("picture"));
    if (node)
        gLogMessage(QStringLiteral("Picture '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *TreeCommands::mInsertWorkflowFieldNode(qint32 lIndex)
{
    return mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex),
                         QStringLiteral("workflowfield"));
}

// ---- Command rules ---------------------------------------------------------------------

CommandStateChanges TreeCommands::mUpdateCommandStates() const
{
    CommandStateChanges changes;
    if (gFormContext.sEditMode.text() == QLatin1String("r"))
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
        Node *holder = s;
        while (holder && gbIsFieldKey(holder->key()))
            holder = holder->parent();
        insertGroupRule(groupOfNode(holder));
        command(QStringLiteral("mnuEDelete"), true);
        item(QStringLiteral("mnuMove"), true);
        for (const QString &name : moves)
            command(name, true);
    }

    Node *parent = s->parent();
    if (!parent || parent->key() == kRootKey)
        command(QStringLiteral("mnuMLeft"), false);
    if (isField) {
        if (!s->previous()) {
            command(QStringLiteral("mnuMRight"), false);
            if (parent && !parent->previous())
                command(QStringLiteral("mnuMUp"), false);
        }
        if (!s->next() && parent && !parent->next())
            command(QStringLiteral("mnuMDown"), false);
    } else {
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
    return !oNode->firstChild() || mbInsertPositionAllowed(oNode->firstChild());
}

// ---- Moves -------------------------------------------------------------------------------

void TreeCommands::mMoveNodeDownOne()
{
    Node *s = m_tree.selectedItem();
    if (!s)
        return;
    Node *p = s->parent();
    if (Node *n = s->next()) {
        QList<Node *> before;
        for (Node *b = s->previous(); b; b = b->previous())
            before.append(b);
        m_tree.setParent(n, p);
        for (Node *b : before)
            m_tree.setParent(b, p);
    } else if (p && p->next()) {
        Node *r = p->next();
        m_tree.setParent(s, r);
        if (gbIsGroupKey(s->key())) {
            if (tGroup *from = groupOfNode(p))
                --from->iNrOfSubGroups;
            if (tGroup *to = groupOfNode(r))
                ++to->iNrOfSubGroups;
        }
    }
    mSelectNode(s);
}

void TreeCommands::mMoveNodeToDropTarget()
{
    Node *s = m_tree.selectedItem();
    Node *t = m_tree.dropHighlight();
    if (!s || !t || s->isAncestorOf(t))
        return;
    m_window.hideTreeForBulkWork();
    m_tree.setParent(s, t->parent());
    m_tree.setSelectedItem(s);
    m_tree.setDropHighlight(t);
    m_window.showTreeAfterBulkWork();

    int position = 1;
    int positionOfS = 0;
    int positionOfT = 0;
    for (Node *n = t->parent() ? t->parent()->firstChild() : m_tree.firstRootNode(); n;
         n = n->next(), ++position) {
        if (n == s && positionOfS == 0)
            positionOfS = position;
        if (n == t && positionOfT == 0)
            positionOfT = position;
    }
    for (int step = positionOfS; step < positionOfT; ++step)
        mMoveNodeDownOne();
}

void TreeCommands::mMoveSelectedRight()
{
    Node *s = m_tree.selectedItem();
    if (!s || !s->previous())
        return;
    Node *v = s->previous();
    const bool sIsGroup = gbIsGroupKey(s->key());
    if (gbIsFieldKey(v->key())) {
        if (sIsGroup)
            return;
        if (!mbChildInsertAllowed(v))
            return;
    }
    if (sIsGroup) {
        if (tGroup *group = groupOfNode(s))
            ++group->lGroupLevel;
        if (tGroup *from = groupOfNode(s->parent()))
            --from->iNrOfSubGroups;
        if (tGroup *to = groupOfNode(v))
            ++to->iNrOfSubGroups;
    }
    m_window.hideTreeForBulkWork();
    if (!v->firstChild()) {
        m_tree.setParent(s, v);
        m_tree.setDropHighlight(s);
    } else {
        m_tree.setDropHighlight(v->lastChild());
        mMoveNodeToDropTarget();
    }
    mScrollInView();
    m_window.showTreeAfterBulkWork();
}

void TreeCommands::mDeleteFieldNode()
{
    Node *s = m_tree.selectedItem();
    if (!s || !gbIsFieldKey(s->key()))
        return;
    // The fields of the subtree go with it, the deepest first.
    QList<Node *> pending = {s};
    QList<qint32> indexes;
    while (!pending.isEmpty()) {
        Node *n = pending.takeFirst();
        if (gbIsFieldKey(n->key()))
            indexes.prepend(glKeyIndex(n->key()));
        pending += n->children();
    }
    for (qint32 index : indexes) {
        if (!gbIsFieldSlot(index))
            continue;
        gaFields[size_t(index)].sNodeKey.clear();
        gDeleteItem(QStringLiteral("field"), index);
    }
}

} // namespace qme
