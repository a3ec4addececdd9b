/*
 * Finds a tree node's neighbour of the same kind by walking depth first from the form's node. The
 * two recursive walks share their flags by reference with their nested calls, so a hit deep in one
 * branch also ends the loops above it. The entry functions fetch the start node, take the kind
 * from the current key and start the flags false.
 */
#include "properties/TreeWalks.h"

#include "platform/NodeTree.h"

namespace qme {

namespace {

// The kind is compared on exactly two characters: a shorter key or kind
// is no match.
bool isOfKind(const Node *node, const QString &kind)
{
    return kind.size() == 2 && node->key().size() >= 2 && QStringView(node->key()).left(2) == kind;
}

const QString kFormKey = QStringLiteral("g_0");

} // namespace

Node *oFindFollowField(const Node *CurrNode, const Node *StartNode, bool &Found, bool &CurrFound,
                       const QString &NodeType)
{
    if (!CurrNode || !StartNode)
        return nullptr;
    Node *result = nullptr;
    for (Node *child = StartNode->firstChild(); child; child = child->next()) {
        // Tested before CurrFound is set below, so the current node is never its own successor,
        // while its children can be.
        if (!Found && CurrFound && isOfKind(child, NodeType)) {
            Found = true;
            return child;
        }
        if (child->key() == CurrNode->key())
            CurrFound = true;
        if (child->childCount() > 0) {
            if (Node *below = oFindFollowField(CurrNode, child, Found, CurrFound, NodeType))
                result = below;
        }
        if (Found)
            return result;
    }
    return result;
}

Node *oFindPrevField(const Node *current, const Node *start, bool &found, const QString &kind)
{
    if (!current || !start)
        return nullptr;
    Node *result = nullptr;
    for (Node *child = start->firstChild(); child; child = child->next()) {
        // A nested walk may have set found, so the next sibling must stop here before it can
        // replace result. With f_1 and g_2 under g_0, and f_3 and f_4 under g_2, the walk for f_3
        // returns f_1.
        if (found || child->key() == current->key()) {
            found = true;
            return result;
        }
        if (isOfKind(child, kind))
            result = child;
        // A walk below that met no node of the kind keeps what came before.
        if (child->childCount() > 0) {
            if (Node *below = oFindPrevField(current, child, found, kind))
                result = below;
        }
    }
    return result;
}

Node *gFollowingNodeOfKind(const NodeTree &tree, const Node *current)
{
    const Node *form = tree.node(kFormKey);
    if (!current || !form || current == form)
        return nullptr;
    bool found = false;
    bool currentFound = false;
    Node *next = oFindFollowField(current, form, found, currentFound, current->key().left(2));
    return found ? next : nullptr;
}

Node *gPrecedingNodeOfKind(const NodeTree &tree, const Node *current)
{
    const Node *form = tree.node(kFormKey);
    if (!current || !form || current == form)
        return nullptr;
    bool found = false;
    return oFindPrevField(current, form, found, current->key().left(2));
}

} // namespace qme
