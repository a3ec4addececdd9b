#pragma once

// The walks through the main tree that find the node following or
// preceding the shown one among the nodes of its kind: Next and Previous
// move along them, and the sheet enables its two buttons by them. A node's
// kind is the first two characters of its key ("g_" a group or the form,
// "f_" a field, "p_" a picture).

#include <QString>

namespace qme {

class Node;
class NodeTree;

// Visits the children of StartNode in pre-order (each child before its own
// children) and returns the first node whose kind is NodeType met after
// CurrNode; none when there is none. CurrFound becomes true when CurrNode is
// passed, Found when the node is found. Keys are compared whole and
// exactly, the kind on its two characters; StartNode itself and CurrNode
// are never candidates. Callers start with both flags false.
Node *oFindFollowField(const Node *CurrNode, const Node *StartNode, bool &Found, bool &CurrFound,
                       const QString &NodeType);

// The same order of visits: the last node of the kind met before the
// current node, none when the current node is the first of its kind (or
// is not below start). found becomes true once the current node is reached.
Node *oFindPrevField(const Node *current, const Node *start, bool &found, const QString &kind);

// The walks as the sheet runs them: from the form's node "g_0", for the
// kind of current's key. None when current is null, is the form's node
// itself (which has no neighbours of its kind) or the tree has no "g_0".
Node *gFollowingNodeOfKind(const NodeTree &tree, const Node *current);
Node *gPrecedingNodeOfKind(const NodeTree &tree, const Node *current);

} // namespace qme
