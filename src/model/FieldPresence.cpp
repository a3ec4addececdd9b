#include "model/FieldPresence.h"

#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

namespace qme {

bool gbFieldIsPresent(qint32 lIndex, const Node *nField, bool bSingleOcc)
{
    if (!gbIsFieldSlot(lIndex))
        return false;
    const tField &f = gaFields[size_t(lIndex)];
    if (f.bDependent && nField) {
        // Each step goes to a node earlier in the tree, so the walk ends.
        const Node *parent = nField->parent();
        const Node *source = parent && gbIsFieldKey(parent->key()) ? parent : nullptr;
        if (!source && gbPreviousNodeIsField(nField))
            source = nField->previous();
        if (source && !gbFieldIsPresent(glKeyIndex(source->key()), source, bSingleOcc))
            return false;
    }
    return bSingleOcc ? f.bFieldInSingleOcc : f.bFieldInMultiOcc;
}

} // namespace qme
