// The Save's clean-ups and the layout's "check boxes only" mark, made on the
// records a paste placed, and the repeating groups a paste may not place.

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
    } else if (gbIsGroupKey(node->key()) && node->childCount() > 0) {
        const qint32 g = glKeyIndex(node->key());
        if (gbIsGroupElement(g) && gaGroups[size_t(g)].bCheckBoxesOnly != onlyCheckBoxesUnder(node)) {
            gaGroups[size_t(g)].bCheckBoxesOnly = !gaGroups[size_t(g)].bCheckBoxesOnly;
            gaGroups[size_t(g)].bChanged = true;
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

qint32 glRepeatingWhereSheetCouldNot(const Node *top)
{
    if (!top)
        return -1;
    if (gbIsGroupKey(top->key())) {
        const qint32 g = glKeyIndex(top->key());
        QString otherText;
        qint16 reason = 0;
        if (g > 0 && gbIsGroupElement(g) && gaGroups[size_t(g)].bRepeatingGroup
            && !gbCanBeRepeatingGroup(top, otherText, reason))
            return g;
    }
    for (const Node *c = top->firstChild(); c; c = c->next()) {
        if (const qint32 g = glRepeatingWhereSheetCouldNot(c); g >= 0)
            return g;
    }
    return -1;
}

} // namespace qme
