// The parts of the design checks that walk the main tree node by node: the
// beside-placed groups, the children of option sets and the clearing of
// stale field flags before a save.

#include "layout/DesignCheckSteps.h"
#include "layout/DesignChecks.h"
#include "model/Items.h"
#include "model/VisitedElements.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QSet>

namespace qme {

namespace {

constexpr qint32 kControlOptionSet = 3;
constexpr qint32 kControlPicture = 4;
constexpr qint32 kLabelAbove = 2;

// A field node whose field has a label above it, takes more than one line or
// is a picture cannot stand in an option set's chain of children.
bool breaksSimpleChain(const Node *node)
{
    if (node->childCount() > 1)
        return true;
    const qint32 slot = mlFieldSlotOfNode(node);
    if (slot < 0)
        return false;
    const tField &f = gaFields[size_t(slot)];
    return f.lLabelPosition == kLabelAbove || f.iFieldHeight > 1 || f.lControl == kControlPicture;
}

void markChanged(tField &f)
{
    f.bChanged = true;
    f.bChanged308 = true;
    gbDesignChanged = true;
}

} // namespace

bool mbCheckTreeRecursive(const Node *node)
{
    if (!node)
        return true;
    bool valid = true;
    const qint32 ownGroup = mlGroupIndexOfNode(node);
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        if (c->childCount() > 0)
            valid = mbCheckTreeRecursive(c) && valid;

        const qint32 group = mlGroupIndexOfNode(c);
        if (group > 0) {
            const tGroup &g = gaGroups[size_t(group)];
            if (ownGroup >= 0 && gaGroups[size_t(ownGroup)].iGroupWidth > 1 && g.bPlaceBeside
                && g.lChildGroup != 0) {
                mAddCheckLine(QStringLiteral("qmrs0145"), msGroupNameForLine(group), QString(),
                              c->key());
                valid = false;
            }
            continue;
        }

        const qint32 slot = mlFieldSlotOfNode(c);
        if (slot < 0 || gaFields[size_t(slot)].lControl != kControlOptionSet)
            continue;
        const QString &name = gaFields[size_t(slot)].sFieldName;
        if (!mbCheckLinkedConstantsUnique(slot, c)) {
            mAddCheckLine(QStringLiteral("qmrs0136"), name, QString(), c->key());
            valid = false;
        }
        if (!mbCheckSimpleChildChain(c)) {
            mAddCheckLine(QStringLiteral("qmrs0137"), name, QString(), c->key());
            valid = false;
        }
    }
    return valid;
}

bool mbCheckLinkedConstantsUnique(qint32 fieldIndex, const Node *node)
{
    if (!node || node->childCount() <= 1 || !gbIsFieldSlot(fieldIndex))
        return true;
    // The values taken so far; a linked constant is any 16-bit value.
    QSet<qint16> taken;
    // The option set itself counts as met: a link back to it ends the chain.
    VisitedElements visited(QStringLiteral("field"));
    visited.enter(fieldIndex);
    for (qint32 child = mlFieldSlotOfOmod(gaFields[size_t(fieldIndex)].lChildField);
         child > 0 && visited.enter(child);
         child = mlFieldSlotOfOmod(gaFields[size_t(child)].lNextField)) {
        const qint16 value = gaFields[size_t(child)].iLinkedConst;
        if (taken.contains(value))
            return false;
        taken.insert(value);
    }
    return true;
}

bool mbCheckSimpleChildChain(const Node *node)
{
    if (!node)
        return true;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        for (const Node *link = c; link; link = link->firstChild()) {
            if (breaksSimpleChain(link))
                return false;
        }
    }
    return true;
}

void mNormalizeFieldFlags(const Node *node)
{
    if (!node)
        return;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        if (c->childCount() > 0)
            mNormalizeFieldFlags(c);
        const qint32 slot = mlFieldSlotOfNode(c);
        if (slot < 0)
            continue;
        const tField &f = gaFields[size_t(slot)];
        mNormalizeFieldFlagsOf(slot, mlFieldSlotOfOmod(f.lParentField), f.lParentField != 0,
                               f.lPreviousField != 0);
    }
}

void mNormalizeFieldFlagsOf(qint32 slot, qint32 parentSlot, bool hasParent, bool hasPrevious)
{
    if (slot <= 0 || size_t(slot) >= gaFields.size())
        return;
    tField &f = gaFields[size_t(slot)];
    if (f.iLinkedConst != 0) {
        if (parentSlot <= 0 || size_t(parentSlot) >= gaFields.size()
            || gaFields[size_t(parentSlot)].lControl != kControlOptionSet) {
            f.iLinkedConst = 0;
            markChanged(f);
        }
    }
    if (f.bDependent && !hasParent && !hasPrevious) {
        f.bDependent = false;
        markChanged(f);
    }
}

} // namespace qme
