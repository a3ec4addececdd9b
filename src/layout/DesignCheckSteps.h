#pragma once

// The inner steps of the design checks (layout/DesignChecks.h), shared by
// the files of the checks and reachable by tests. Nothing else calls them.

#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

// Adds one line to the installed message list.
void mAddCheckLine(const QString &code, const QString &p1, const QString &p2, const QString &key);

// A group's frame text, or its group number (index + 1) as plain digits when
// the frame text is empty: how the group-level lines name a group.
QString msGroupNameForLine(qint32 groupIndex);

// The field slot or group index behind a node of the main tree; -1 when the
// node is not of that kind or names no element of its array.
qint32 mlFieldSlotOfNode(const Node *node);
qint32 mlGroupIndexOfNode(const Node *node);

// The slot of the live field that an omod names; 0 for the omod 0 and for
// an omod that no field of the omod list has.
qint32 mlFieldSlotOfOmod(qint16 omod);

// A repeating group somewhere below the group of groupNode, searched among
// its child nodes in order (field nodes skipped), depth first; nothing is
// searched when the group has no sub-groups (iNrOfSubGroups 0). text
// receives the node text of the repeating group found.
bool mvRepeatingGroupBelow(const Node *groupNode, QString &text);

// The tree walk under node: for each child node, first the walk below it
// (so deeper findings come first), then qmrs0145 for a beside-placed group
// with sub-groups in a parent of more than one column, and qmrs0136 and
// qmrs0137 for an option-set field whose children break the rules below.
// The node itself is never checked as a child.
bool mbCheckTreeRecursive(const Node *node);

// Applies when the option set's node has more than one child: the linked
// constants of its child fields (lChildField, then lNextField) must be
// distinct 16-bit values; any value is just another value. The chain ends at
// a field it has already met, so a field linked back into it is not
// compared with itself.
bool mbCheckLinkedConstantsUnique(qint32 fieldIndex, const Node *node);

// Every chain from a child of the option set's node down through first
// children must be simple: no node with more than one child, no label above
// the field, no height above one line, no picture.
bool mbCheckSimpleChildChain(const Node *node);

// Applies when the form has its sub-groups on new pages (bNewPage of group
// 0). Among the top-level groups, the first virtual group (fields directly
// under the form) adds qmrs0143 once (the name of its first field; key "f_"
// and that field's slot); each unlabelled, non-repeating group shown in the
// details view adds qmrs0142 (" " and its group number; key "g_" and its
// index). The walk along the next-group links ends at a group it has already
// visited.
bool mbCheckPageGroups();

} // namespace qme
