#pragma once

// Builds a design for a test: each call makes a group, field or picture
// record in the model and its node in a NodeTree in one step, keyed as the
// main tree keys them ("g_", "f_", "p_" and the index). A group's
// iNrOfSubGroups stays equal to its group children, as the tree commands
// keep it.

#include "model/Records.h"

#include <QString>
#include <QtGlobal>

namespace qme {
class Node;
class NodeTree;
} // namespace qme

namespace qme::test {

class DesignBuilder
{
public:
    // Empties the model and the tree and makes the form: element 0 of
    // gaGroups (group number 1, node "g_0"). gaGroups gets groupElements
    // elements and gaFields fieldSlots + 1 slots, all free but the form.
    DesignBuilder(NodeTree &tree, qint32 groupElements = 20, qint32 fieldSlots = 50);

    Node *form() const { return m_form; }

    // The group of element index (group number index + 1) as the last child
    // of parent. Its alignment is the default one, -index.
    Node *group(Node *parent, qint32 index);

    // A field or picture in slot with that omod as the last child of parent
    // (a group or a field). giNrOfFields covers the slot.
    Node *field(Node *parent, qint32 slot, qint16 omod, qint32 control = 5,
                const QString &name = QString());
    Node *picture(Node *parent, qint32 slot, qint16 omod);

    static tField &fieldAt(qint32 slot);
    static tGroup &groupAt(qint32 index);

private:
    NodeTree &m_tree;
    Node *m_form = nullptr;
};

} // namespace qme::test
