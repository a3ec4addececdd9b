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

    // ---- Whole designs ---------------------------------------------------------------
    // The calls below take the next group index and the next field slot
    // (omods 10, 20, 30, ... in the order of the calls) and make a design
    // the way a design load leaves it: its domains loaded, so that the
    // domain and constant fetchers ask the host nothing, and, after
    // finish(), the reserves of free slots and no form commands to load.

    // A loaded domain of package "dm" (data type, constants 1 to constants
    // of an enumerated one, type text as given); returns its index. The
    // same code again returns the same domain.
    qint16 domain(const QString &code, qint16 dataType, qint16 constants = 0,
                  const QString &typeText = QString());

    // A group as the last child of parent with that alignment id, group box
    // and width.
    Node *addGroup(Node *parent, qint16 alignmentId, bool groupBox = false, qint16 width = 1);
    // The same with the default alignment id, minus the group's index.
    Node *addGroup(Node *parent);

    struct FieldSpec
    {
        qint32 control = 0; // lControl; 4 makes a picture
        QString domain; // a code given to domain(); empty: no domain
        qint16 length = 0; // the wanted field length
        QString labelCode; // sLabelCode
        qint16 labelLength = 0; // iLabelLengthSO
        qint16 labelHeight = 1; // iLabelHeightSO
        qint32 labelPosition = 1; // lLabelPosition; 2 = above
        bool behind = false; // bImmediateBehind: children behind the field
        qint16 fieldHeight = 1; // iFieldHeight
    };

    // A field (or a picture) as the last child of parent, a group or a
    // field. A field with a domain gets its length as iMaxDispLen and no
    // display format, from which the domain fetcher computes iFieldLength;
    // a field without domain package (a picture included) keeps it as
    // iFieldLength.
    Node *addField(Node *parent, const FieldSpec &spec);

    // The reserves of a design load: free group slots for as many groups as
    // are in use plus 100, 200 free field slots after the last one used;
    // and gbCommandsNotLoaded False.
    void finish();

    qint32 lastSlot() const { return m_lastSlot; }

private:
    NodeTree &m_tree;
    Node *m_form = nullptr;
    qint32 m_lastGroup = 0;
    qint32 m_lastSlot = 0;
};

// The data types (adv.type) as the host describes them: gaDataTypes holds
// the values 1 to 12, named "t1" to "t12", with their descriptions.
void fillDataTypes();

} // namespace qme::test
