#include "model/Links.h"

#include "model/Items.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/ModelHostServices.h"
#include "model/VisitedElements.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QString>

namespace qme {

namespace {

// Omods are 16-bit numbers.
constexpr qint32 kHighestOmod = std::numeric_limits<qint16>::max();
// Above this mark the save preparation renumbers every omod from 10.
constexpr qint32 kOmodOverflowMark = 32000;
constexpr qint32 kOmodStep = 10;

constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlOptionSet = 3;

// Set by the list build when a new field's omod would pass kHighestOmod.
bool g_omodsExhausted = false;

// The field or group index behind a node's key, or -1 when the node is not
// of that kind or names no element of its array.
qint32 fieldSlotOf(const Node *node)
{
    if (!node || !gbIsFieldKey(node->key()))
        return -1;
    const qint32 slot = glKeyIndex(node->key());
    return gbIsFieldSlot(slot) ? slot : -1;
}

qint32 groupIndexOf(const Node *node)
{
    if (!node || !gbIsGroupKey(node->key()))
        return -1;
    const qint32 index = glKeyIndex(node->key());
    return gbIsGroupElement(index) ? index : -1;
}

void showLinkBox(const QString &text)
{
    gLogMessage(text);
    prompts().messageBox(text, vbOKOnly, QString());
}

QString notSetCorrect(const QString &what, const QString &name)
{
    return what + QStringLiteral("  ") + name + QStringLiteral(" not set correct!");
}

// Gives the fields of the omod list 10, 20, 30, ... in tree order (a
// smaller step when that would pass the highest omod).
void numberOmodsInTreeOrder()
{
    const qint32 entries = qint32(gaOmodList.size()) - 1;
    const qint32 step = entries > 0 ? std::min(kOmodStep, kHighestOmod / entries) : kOmodStep;
    for (qint32 i = 1; i <= entries; ++i) {
        tOmodEntry &entry = gaOmodList[size_t(i)];
        entry.nOmod = qint16(step * i);
        entry.bOutOfOrder = false;
        if (gbIsFieldSlot(entry.lFieldIndex))
            gaFields[size_t(entry.lFieldIndex)].nOmod = entry.nOmod;
    }
}

// The groups and fields one walk of the rebuild over the main tree has met.
// Keys that name the same record twice ("f_3" and "p_3", "g_1" and "g_01"),
// or a group node whose free record a virtual group takes, would otherwise
// make the rebuild link a record to itself; a node whose record the walk
// has met is skipped with the nodes below it.
struct TreeWalk
{
    VisitedElements groups {QStringLiteral("group")};
    VisitedElements fields {QStringLiteral("field")};
};

// A new virtual group around the run of fields that begins with field
// slot, as a child of group g at level, chained after prevGroup (-1: as g's
// first child group). Returns the group the next one at this level chains
// after: the new one, or prevGroup when the new record took the slot of a
// group this walk has already linked, which is then left out of the chain.
qint32 makeVirtualGroup(qint32 g, qint32 level, qint32 prevGroup, qint32 slot, TreeWalk &walk)
{
    QString key;
    const qint32 d = glAddItem(QStringLiteral("group"), key);
    const bool fresh = walk.groups.enter(d);
    const qint16 parentAlignment = gaGroups[size_t(g)].lAlignmentGroupId;
    tGroup &v = gaGroups[size_t(d)];
    v.lNextGroup = 0;
    v.bVirtualGroup = true;
    v.bGroupInSingleOcc = true;
    v.bGroupInMultiOcc = true;
    v.bRepeatingGroup = false;
    v.bShowGroupBox = false;
    v.sLabelCode.clear();
    v.iGroupWidth = 1;
    v.lParentGroup = gaGroups[size_t(g)].Grpi;
    if (level == 1 || parentAlignment < 0)
        v.lAlignmentGroupId = qint16(-d);
    else if (parentAlignment > 0)
        v.lAlignmentGroupId = qint16(d);
    else
        v.lAlignmentGroupId = 0;
    v.lGroupLevel = qint16(level);
    if (!fresh) {
        // Chaining it would link a group of this walk to itself or back to
        // one before it.
        v.lPreviousGroup = 0;
    } else if (prevGroup >= 0) {
        v.lPreviousGroup = gaGroups[size_t(prevGroup)].Grpi;
        gaGroups[size_t(prevGroup)].lNextGroup = v.Grpi;
    } else {
        v.lPreviousGroup = 0;
        gaGroups[size_t(g)].lChildGroup = v.Grpi;
    }
    tField &f = gaFields[size_t(slot)];
    v.lFirstField = f.nOmod;
    f.Grpi = v.Grpi;
    v.bCheckBoxesOnly = f.lControl == kControlCheckBox || f.lControl == kControlOptionSet;
    return fresh ? d : prevGroup;
}

// The form's own record at the root of the rebuild.
void linkFormRecord(const Node *node, qint32 g)
{
    tGroup &form = gaGroups[size_t(g)];
    form.sLabelCode.clear();
    form.bShowGroupBox = false;
    form.lParentGroup = 0;
    form.lPreviousGroup = 0;
    form.lNextGroup = 0;
    if (form.iNrOfSubGroups == 0) {
        if (form.lChildGroup > 0)
            form.bChanged = true;
        form.lChildGroup = 0;
    } else {
        if (form.lFirstField > 0)
            form.bChanged = true;
        form.lFirstField = 0;
    }
    if (node->childCount() == 0) {
        form.lFirstField = 0;
        form.lChildGroup = 0;
    }
    form.lAlignmentGroupId = 0;
    form.bVirtualGroup = true;
}

} // namespace

bool gRebuildPointers()
{
    // The commands read from the host name their fields by the omods the
    // host holds, so they are read before any omod is renumbered; while
    // they cannot be, nothing is renumbered or linked anew.
    if (gbCommandsNotLoaded) {
        const bool read = modelHostServices().gLoadSpecificCommands();
        busyPointer().setBusy(false);
        if (!read)
            return false;
    }
    for (qint32 i = 1; size_t(i) < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[size_t(i)];
        if (g.Grpi != -1 && g.bVirtualGroup)
            gDeleteItem(QStringLiteral("group"), i);
    }
    mRenumberOmods();
    const Node *root = mainWindowServices().tvwGroups().firstRootNode();
    if (!root)
        return true;
    qint32 level = 0;
    mLinkGroupNode(root, level);
    mVerifyLinks(root);
    return true;
}

namespace {

// gBuildOmodList with the fields its walk has met: a field named by a
// second node gets no second entry.
void appendOmods(const Node *node, qint32 &next, qint32 &max, VisitedElements &fields)
{
    if (!node)
        return;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        const qint32 slot = fieldSlotOf(c);
        if (slot > 0 && gaFields[size_t(slot)].lFieldId > 0 && fields.enter(slot)) {
            if (gaOmodList.size() <= size_t(next))
                gaOmodList.resize(size_t(next) + 1);
            tOmodEntry &entry = gaOmodList[size_t(next)];
            tField &f = gaFields[size_t(slot)];
            entry.lFieldIndex = slot;
            max = std::max(max, qint32(f.nOmod));
            if (max > kOmodOverflowMark)
                gbOmodOverflow = true;
            entry.nOmod = f.nOmod;
            if (f.nOmod == 0) {
                max += kOmodStep;
                if (max > kHighestOmod) {
                    // No 16-bit omod is left above the largest one: the
                    // renumbering numbers every field anew.
                    gbOmodOverflow = true;
                    g_omodsExhausted = true;
                } else {
                    entry.nOmod = qint16(max);
                    f.nOmod = qint16(max);
                }
            }
            entry.bOutOfOrder = false;
            ++next;
        }
        if (c->childCount() > 0)
            appendOmods(c, next, max, fields);
    }
}

} // namespace

void gBuildOmodList(const Node *node, qint32 &next, qint32 &max)
{
    VisitedElements fields(QStringLiteral("field"));
    appendOmods(node, next, max, fields);
}

void mRenumberOmods()
{
    gaOmodList.assign(1, tOmodEntry());
    g_omodsExhausted = false;
    qint32 next = 1;
    qint32 max = 0;
    gBuildOmodList(mainWindowServices().tvwGroups().firstRootNode(), next, max);
    const qint32 n = next - 1;
    if (g_omodsExhausted) {
        numberOmodsInTreeOrder();
        return;
    }

    // Work on 32-bit copies so that a push past the highest omod is seen
    // before anything is written.
    std::vector<qint32> omod(size_t(n) + 1, 0);
    std::vector<bool> outOfOrder(size_t(n) + 1, false);
    for (qint32 i = 1; i <= n; ++i)
        omod[size_t(i)] = gaOmodList[size_t(i)].nOmod;
    const auto at = [&omod](qint32 i) -> qint32 & { return omod[size_t(i)]; };

    qint32 cur = 0;
    qint32 run = 0;
    qint32 anchor = 0; // the last entry whose omod is final
    while (cur < n) {
        ++cur;
        const bool out = at(cur) >= at(std::min(cur + 1, n));
        outOfOrder[size_t(cur)] = out;
        if (out)
            ++run;
        if (run == 0) {
            anchor = cur;
            continue;
        }
        if (cur + 1 != n && out)
            continue;
        const qint32 gap = at(cur) - at(anchor);
        if (cur + 1 < n && run < gap) {
            // Spread: the truncated step keeps the run below the entry at cur.
            const qint32 step = gap / (run + 1);
            for (qint32 k = anchor + 1; k <= cur - 1; ++k) {
                at(k) = at(k - 1) + step;
                outOfOrder[size_t(k)] = false;
            }
            anchor = cur;
        } else {
            // Push: every entry from the run on is one above the one before
            // it, except a last entry that is already higher.
            for (qint32 k = anchor + 1; k <= cur - 1; ++k) {
                at(k) = at(k - 1) + 1;
                outOfOrder[size_t(k)] = false;
            }
            anchor = cur - 1;
            qint32 j = cur;
            while (j <= n) {
                if (j == n && at(j) >= at(anchor) + 1)
                    break;
                at(j) = at(anchor) + 1;
                outOfOrder[size_t(j)] = false;
                anchor = j;
                ++j;
            }
            cur = j - 1;
        }
        run = 0;
    }

    if (std::any_of(omod.begin(), omod.end(), [](qint32 v) { return v > kHighestOmod; })) {
        gbOmodOverflow = true;
        numberOmodsInTreeOrder();
        return;
    }
    for (qint32 i = 1; i <= n; ++i) {
        tOmodEntry &entry = gaOmodList[size_t(i)];
        entry.nOmod = qint16(at(i));
        entry.bOutOfOrder = outOfOrder[size_t(i)];
        if (gbIsFieldSlot(entry.lFieldIndex))
            gaFields[size_t(entry.lFieldIndex)].nOmod = entry.nOmod;
    }
}

namespace {

void linkChildFields(const Node *node, TreeWalk &walk);

// mLinkGroupNode for a group that the walk has met (entered) already.
void linkGroupNode(const Node *node, qint32 &level, TreeWalk &walk)
{
    const qint32 g = groupIndexOf(node);
    if (g < 0)
        return;
    if (level == 0) {
        linkFormRecord(node, g);
        level = 1;
    }
    const qint16 subGroups = gaGroups[size_t(g)].iNrOfSubGroups;
    const bool mixed = subGroups > 0 && subGroups < node->childCount();

    qint32 prevChild = 0;
    qint32 prevGroup = -1; // the group or virtual group linked last at this level
    qint32 i = 0;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        ++i;
        const qint32 a = groupIndexOf(c);
        if (a > 0) {
            if (!walk.groups.enter(a))
                continue;
            tGroup &child = gaGroups[size_t(a)];
            child.lChildGroup = 0;
            child.lFirstField = 0;
            child.lParentGroup = gaGroups[size_t(g)].Grpi;
            child.lNextGroup = 0;
            child.lGroupLevel = qint16(level);
            if (prevGroup >= 0) {
                child.lPreviousGroup = gaGroups[size_t(prevGroup)].Grpi;
                gaGroups[size_t(prevGroup)].lNextGroup = child.Grpi;
            } else {
                child.lPreviousGroup = 0;
                gaGroups[size_t(g)].lChildGroup = child.Grpi;
            }
            if (c->childCount() > 0) {
                qint32 subLevel = level + 1;
                linkGroupNode(c, subLevel, walk);
            }
            prevGroup = a;
            prevChild = a;
            continue;
        }

        const qint32 slot = fieldSlotOf(c);
        if (slot < 0 || !walk.fields.enter(slot))
            continue;
        {
            tField &f = gaFields[size_t(slot)];
            f.Grpi = gaGroups[size_t(g)].Grpi;
            f.lNextField = 0;
            f.lChildField = 0;
            f.lParentField = 0;
            f.lPreviousField = qint16(prevChild);
            f.bFollowUp = false;
        }
        const qint32 previous = i > 1 ? fieldSlotOf(c->previous()) : -1;
        if (mixed) {
            if (previous > 0) {
                tField &f = gaFields[size_t(slot)];
                tField &p = gaFields[size_t(previous)];
                f.Grpi = p.Grpi;
                p.lNextField = f.nOmod;
                const qint32 run = p.Grpi - 1;
                if (f.lControl != kControlCheckBox && f.lControl != kControlOptionSet
                    && gbIsGroupElement(run))
                    gaGroups[size_t(run)].bCheckBoxesOnly = false;
            } else {
                prevGroup = makeVirtualGroup(g, level, prevGroup, slot, walk);
            }
        } else if (i == 1) {
            gaGroups[size_t(g)].lFirstField = gaFields[size_t(slot)].nOmod;
        } else if (previous > 0) {
            tField &f = gaFields[size_t(slot)];
            tField &p = gaFields[size_t(previous)];
            f.Grpi = p.Grpi;
            p.lNextField = f.nOmod;
        } else {
            showLinkBox(QStringLiteral("Internal Error"));
        }
        if (c->childCount() > 0)
            linkChildFields(c, walk);
        prevChild = slot;
    }
}

// mLinkChildFields for a field that the walk has met already.
void linkChildFields(const Node *node, TreeWalk &walk)
{
    const qint32 f = fieldSlotOf(node);
    if (f < 0)
        return;
    qint32 previous = -1;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        const qint32 slot = fieldSlotOf(c);
        if (slot < 0 || !walk.fields.enter(slot))
            continue;
        tField &child = gaFields[size_t(slot)];
        const tField &parent = gaFields[size_t(f)];
        child.lParentField = parent.nOmod;
        child.lNextField = 0;
        child.lChildField = 0;
        child.lPreviousField = previous < 0 ? qint16(0) : gaFields[size_t(previous)].nOmod;
        child.bFollowUp = child.lParentField != 0;
        child.Grpi = parent.Grpi;
        if (previous < 0)
            gaFields[size_t(f)].lChildField = child.nOmod;
        else
            gaFields[size_t(previous)].lNextField = child.nOmod;
        if (c->childCount() > 0)
            linkChildFields(c, walk);
        previous = slot;
    }
}

// mVerifyLinks with the records its walk has met: the nodes the linking
// skipped are not checked either.
void verifyLinks(const Node *node, TreeWalk &walk)
{
    if (!node)
        return;
    for (const Node *c = node->firstChild(); c; c = c->next()) {
        const qint32 slot = fieldSlotOf(c);
        const qint32 group = groupIndexOf(c);
        if (slot > 0) {
            if (!walk.fields.enter(slot))
                continue;
            mVerifyFieldLinks(slot, c);
        } else if (group > 0) {
            if (!walk.groups.enter(group))
                continue;
            mVerifyGroupLinks(group);
            mVerifyFirstField(group);
        }
        if (c->childCount() > 0)
            verifyLinks(c, walk);
    }
}

} // namespace

void mLinkGroupNode(const Node *node, qint32 &level)
{
    TreeWalk walk;
    walk.groups.enter(groupIndexOf(node));
    linkGroupNode(node, level, walk);
}

void mLinkChildFields(const Node *node)
{
    TreeWalk walk;
    walk.fields.enter(fieldSlotOf(node));
    linkChildFields(node, walk);
}

void mVerifyLinks(const Node *node)
{
    TreeWalk walk;
    walk.groups.enter(groupIndexOf(node));
    walk.fields.enter(fieldSlotOf(node));
    verifyLinks(node, walk);
}

void mVerifyFieldLinks(qint32 slot, const Node *node)
{
    if (!gbIsFieldSlot(slot) || !node)
        return;
    const tField &s = gaFields[size_t(slot)];
    const Node *previous = node->previous();
    const Node *parent = node->parent();
    if (!previous) {
        if (fieldSlotOf(parent) > 0) {
            const qint32 p = gvFieldIndexByOmod(s.lParentField);
            const tField &parentField = gbIsFieldSlot(p) ? gaFields[size_t(p)] : tField();
            if (gvFieldIndexByOmod(parentField.lChildField) != slot)
                showLinkBox(
                    notSetCorrect(QStringLiteral("Childfield of field"), parentField.sFieldName));
        } else if (groupIndexOf(parent) >= 0) {
            const qint32 g = s.Grpi - 1;
            const qint32 first = gbIsGroupElement(g) ? gaGroups[size_t(g)].lFirstField : 0;
            if (gvFieldIndexByOmod(first) != slot)
                showLinkBox(
                    notSetCorrect(QStringLiteral("Childfield of group"), QString::number(s.Grpi)));
        }
        return;
    }
    const qint32 p = fieldSlotOf(previous);
    if (p > 0 && gvFieldIndexByOmod(gaFields[size_t(p)].lNextField) != slot)
        showLinkBox(notSetCorrect(QStringLiteral("Next of field"), gaFields[size_t(p)].sFieldName));
}

void mVerifyGroupLinks(qint32 index)
{
    if (!gbIsGroupElement(index))
        return;
    const tGroup &a = gaGroups[size_t(index)];
    const qint32 number = index + 1;
    if (a.lPreviousGroup == 0) {
        const qint32 parent = a.lParentGroup - 1;
        if (!gbIsGroupElement(parent) || gaGroups[size_t(parent)].lChildGroup != number)
            showLinkBox(notSetCorrect(QStringLiteral("Childgroup of group"),
                                      QString::number(a.lParentGroup)));
    } else {
        const qint32 previous = a.lPreviousGroup - 1;
        if (!gbIsGroupElement(previous) || gaGroups[size_t(previous)].lNextGroup != number)
            showLinkBox(
                notSetCorrect(QStringLiteral("Next of group"), QString::number(a.lPreviousGroup)));
    }
}

void mVerifyFirstField(qint32 index)
{
    if (!gbIsGroupElement(index))
        return;
    const tGroup &a = gaGroups[size_t(index)];
    if (a.lFirstField == 0)
        return;
    const qint32 f = gvFieldIndexByOmod(a.lFirstField);
    const tField &first = gbIsFieldSlot(f) ? gaFields[size_t(f)] : tField();
    if (first.Grpi != index + 1)
        showLinkBox(notSetCorrect(QStringLiteral("Parentgroup of field"), first.sFieldName));
}

qint32 gvFieldIndexByOmod(qint32 omod)
{
    return gaOmodList.slotOf(omod);
}

void gFixCommandLinks()
{
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        tSpecificCommand &c = gaSpecificCommands[i];
        if (c.lLinkId < 0)
            continue;
        // A type, group or field that the stored row names but the arrays
        // do not hold counts as free.
        const QString type = c.nCommandType < gaCommandTypes.size()
            ? gaCommandTypes[c.nCommandType].sName
            : QString();
        bool orphan = false;
        if (type == QStringLiteral("group")) {
            const qint32 g = c.lLinkId - 1;
            orphan = !gbIsGroupElement(g) || gaGroups[size_t(g)].Grpi == -1;
        } else if (type == QStringLiteral("field")) {
            if (!gbIsFieldSlot(c.lFieldId)) {
                orphan = true;
            } else {
                tField &f = gaFields[size_t(c.lFieldId)];
                if (f.nHostOmod != f.nOmod)
                    c.lLinkId = f.nOmod;
                if (f.lFieldId == -1) {
                    f.bChanged = true;
                    f.bChanged308 = true;
                    gbDesignChanged = true;
                    orphan = true;
                }
            }
        }
        if (orphan) {
            c.Grpi = 0;
            c.lFieldId = 0;
            c.bChanged = true;
            c.lLinkId = 0;
            c.nCommandType = quint8(glGetEnumValue(gaCommandTypes, QStringLiteral("session")));
            gbDesignChanged = true;
        }
        if (c.lLinkId != c.lHostLinkId || c.nCommandType != c.nHostCommandType) {
            c.bChanged = true;
            gbDesignChanged = true;
        }
    }
}

} // namespace qme
