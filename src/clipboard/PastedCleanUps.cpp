// The Save's clean-ups and the layout's "check boxes only" mark, made on the
// records a paste placed, with the repeating mark where the sheet allows it.

#include "clipboard/PastedCleanUps.h"

#include "layout/AlignmentSteps.h"
#include "layout/DesignChecks.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

namespace qme {

namespace {

// Whether every field node under node, through field nodes, is a check box
// or an option set, as the layout asks of the fields of one group.
bool onlyCheckBoxesUnder(const Node *node)
{
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        if (!gbIsFieldKey(c->key()))
            return false;
        const qint32 slot = glKeyIndex(c->key());
        if (!alignment::isCheckOrOption(slot) || !onlyCheckBoxesUnder(c))
            return false;
    }
    return true;
}

void cleanUp(const Node *node)
{
    if (gbIsFieldKey(node->key())) {
        // The links the next rebuild gives it: a parent field where its
        // node stands under one, a previous field or group where a node
        // stands before it.
        const Node *parent = node->parent();
        const bool underField = parent && gbIsFieldKey(parent->key());
        mNormalizeFieldFlagsOf(glKeyIndex(node->key()), underField ? glKeyIndex(parent->key()) : 0,
                               underField, node->previous() != nullptr);
    } else if (gbIsGroupKey(node->key())) {
        const qint32 g = glKeyIndex(node->key());
        if (!gbIsGroupElement(g))
            return;
        tGroup &group = gaGroups[size_t(g)];
        if (node->childCount() > 0 && group.bCheckBoxesOnly != onlyCheckBoxesUnder(node)) {
            group.bCheckBoxesOnly = !group.bCheckBoxesOnly;
            group.bChanged = true;
        }
        // A group repeats only where the sheet's check box could have made
        // it so (the first item of its parent, no repeating group above or
        // below it); elsewhere a Save would ask about it. A group above is
        // settled before the groups below it, so a pasted group that no
        // longer repeats leaves room for one inside it.
        QString otherText;
        qint16 reason = 0;
        if (group.bRepeatingGroup && !gbCanBeRepeatingGroup(node, otherText, reason)) {
            group.bRepeatingGroup = false;
            group.bChanged = true;
        }
    }
    for (const Node *c = node->firstChild(); c; c = c->next())
        cleanUp(c);
}

} // namespace

void gCleanUpPasted(const Node *top)
{
    if (top)
        cleanUp(top);
}

} // namespace qme
