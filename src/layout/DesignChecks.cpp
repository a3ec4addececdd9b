/*
 * Holds a design to its rules by reading the group array, the field array and the main tree, and
 * refuses one with too many fields or a field too far right. mbValidateDesign drives the rule
 * checks, and each broken rule becomes a line that mAddCheckLine hands to the currently installed
 * ModelessMessages, so a sink must be in place first. gbDesignFindings swaps in a recorder to get
 * the same lines as data. The page-group and double-input checks follow links in the records:
 * group links hold the index plus one, field links an omod, and 0 means no link.
 */
#include "layout/DesignChecks.h"

#include "layout/DesignCheckSteps.h"
#include "layout/ModelessMessages.h"
#include "model/FormVersions.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/Messages.h"
#include "model/VisitedElements.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "platform/Prompts.h"

#include <QLatin1Char>

namespace qme {

namespace {

// Not owned here: whoever installs a sink keeps it alive until another one replaces it. It is null
// until the first install.
ModelessMessages *g_modelessMessages = nullptr;

// The selection-group rule applies up to this script TIV of the session.
constexpr qint32 kLastTivCheckingSelectionGroups = 1305;

// Error 29: a field beyond the highest column.
constexpr qint32 kErrorFieldBeyondColumns = 29;
constexpr qint16 kExclamationOk = 48;

// The finding of a field entered twice, which names its group's number.
const QString kDoubleInputCode = QStringLiteral("qmrs0150");

const QLatin1Char kShown('t');
const QLatin1Char kNotShown('f');

bool isInputField(const tField &f)
{
    const QString type
        = f.lFieldType < gaFieldTypes.size() ? gaFieldTypes[f.lFieldType].sName : QString();
    return type != QStringLiteral("display") && type != QStringLiteral("display.alone")
        && !f.sDomainCode.isEmpty();
}

// The field's own visibility mark under the views the groups above allow.
QString visibilityMark(const tField &f, bool details, bool overview)
{
    // A position turns to "t" only when the groups above and the field itself both show in that
    // view. With details true, overview false and a field that shows in both, the mark is "tf", so
    // a field hidden by its group cannot clash there.
    QString mark(2, kNotShown);
    if (details && f.bFieldInSingleOcc)
        mark[0] = kShown;
    if (overview && f.bFieldInMultiOcc)
        mark[1] = kShown;
    return mark;
}

// One field of the double-input walk: compares it with the fields of its
// group seen so far and remembers where it shows.
void checkDoubleInputField(qint32 slot, DoubleInputMap &map, bool details, bool overview,
                           bool &warning)
{
    const tField &f = gaFields[size_t(slot)];
    if (!isInputField(f))
        return;
    const QString mark = visibilityMark(f, details, overview);
    // The name and the element apart, so that "addr1" element 2 and "addr"
    // element 12 stay two table fields.
    const std::pair<QString, qint16> key(f.sFieldName, f.iElement);
    const auto seen = map.find(key);
    if (seen == map.end()) {
        // The first occurrence is only remembered, even with the mark "ff"; a finding needs a
        // later one.
        map.insert(key, mark);
        return;
    }
    // A reference into the map, so the merge at the end updates the entry that later fields are
    // compared with.
    QString &stored = seen.value();
    const bool bothInDetails = stored.at(0) == kShown && mark.at(0) == kShown;
    const bool bothInOverview = stored.at(1) == kShown && mark.at(1) == kShown;
    // One line per repeated field, even when it clashes in both views, and it names the later
    // occurrence, not the first.
    if (bothInDetails || bothInOverview) {
        mAddCheckLine(kDoubleInputCode, f.sFieldName,
                      QLatin1Char(' ') + QString::number(f.Grpi), gsFieldKey(slot));
        warning = true;
    }
    // Adds the views of this occurrence to the stored ones. A stored "tf" followed by "ft" is no
    // clash but leaves "tt", so a third occurrence showing in either view is reported.
    for (int i = 0; i < 2; ++i) {
        if (mark.at(i) == kShown)
            stored[i] = kShown;
    }
}

// The first repeating group in the child groups of groupNode, searched in
// node order and each child group's own groups before the next child; null
// when there is none or the group counts no sub-groups.
const Node *repeatingGroupBelow(const Node *groupNode)
{
    // A null node or one that is no group gives -1 and ends the search here. The sub-group count
    // is tested at each level of the recursion, so a group that counts 0 hides whatever its nodes
    // hold below.
    const qint32 index = mlGroupIndexOfNode(groupNode);
    if (index < 0 || gaGroups[size_t(index)].iNrOfSubGroups == 0)
        return nullptr;
    for (const Node *c = groupNode->firstChild(); c; c = c->next()) {
        const qint32 child = mlGroupIndexOfNode(c);
        if (child < 0)
            continue;
        if (gaGroups[size_t(child)].bRepeatingGroup)
            return c;
        if (const Node *deeper = repeatingGroupBelow(c))
            return deeper;
    }
    return nullptr;
}

// The nearest repeating group between groupNode and the form's node; null
// when there is none.
const Node *repeatingGroupAbove(const Node *groupNode)
{
    // Starts at the parent, so the group's own repeating flag does not count. Nodes on the way up
    // that are no groups give -1 and are passed over. groupNode must not be null.
    for (const Node *up = groupNode->parent(); up && up->key() != kRootKey; up = up->parent()) {
        const qint32 index = mlGroupIndexOfNode(up);
        if (index > 0 && gaGroups[size_t(index)].bRepeatingGroup)
            return up;
    }
    return nullptr;
}

// Collects the findings of one run of the checks instead of showing them.
class FindingsRecorder : public ModelessMessages
{
public:
    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override
    {
        findings.append({sMessageCode, sMsgParam1, sMsgParam2, sMsgParam3, sKey});
        return true;
    }
    QList<tDesignFinding> findings;
};

} // namespace

// ---- Where the findings go ----------------------------------------------------------

ModelessMessages *installModelessMessages(ModelessMessages *messages)
{
    // Handing back the old sink lets installs nest: each caller puts back what it received, which
    // may be null.
    ModelessMessages *previous = g_modelessMessages;
    g_modelessMessages = messages;
    return previous;
}

ModelessMessages &modelessMessages()
{
    // qFatal does not return, so the dereference below cannot meet a null pointer.
    if (!g_modelessMessages)
        qFatal("design-check message list used before it was installed");
    return *g_modelessMessages;
}

void mAddCheckLine(const QString &code, const QString &p1, const QString &p2, const QString &key)
{
    // The sink's result is ignored, so a sink cannot stop a check halfway. The third parameter
    // stays empty in these lines.
    modelessMessages().gbShowModelessMessage(code, p1, p2, QString(), key);
}

QString msGroupNameForLine(qint32 groupIndex)
{
    // An index outside the group array gives an empty name instead of reading past the array.
    if (!gbIsGroupElement(groupIndex))
        return QString();
    const tGroup &g = gaGroups[size_t(groupIndex)];
    return g.sFrameDesc.isEmpty() ? QString::number(g.Grpi) : g.sFrameDesc;
}

qint32 mlFieldSlotOfNode(const Node *node)
{
    // The kind is tested before the index, because "g_3" and "f_3" carry the same number for
    // different arrays. The range test that follows lets callers index gaFields with any result
    // other than -1.
    if (!node || !gbIsFieldKey(node->key()))
        return -1;
    const qint32 slot = glKeyIndex(node->key());
    return gbIsFieldSlot(slot) ? slot : -1;
}

qint32 mlFieldSlotOfOmod(qint16 omod)
{
    if (omod == 0)
        return 0;
    // An omod that leads to no element of the array becomes 0, the same as no link, so callers
    // need only test for a slot above 0 before they index gaFields.
    const qint32 slot = gvFieldIndexByOmod(omod);
    return gbIsFieldSlot(slot) ? slot : 0;
}

qint32 mlGroupIndexOfNode(const Node *node)
{
    if (!node || !gbIsGroupKey(node->key()))
        return -1;
    const qint32 index = glKeyIndex(node->key());
    return gbIsGroupElement(index) ? index : -1;
}

// ---- The check sequence --------------------------------------------------------------

bool mbValidateDesign(const Node *root)
{
    bool valid = gbCheckRepeatingGroups();
    // The call stands left of && on purpose: with "valid && check()" a first failure would skip
    // the later checks, and their lines would be missing from the list.
    valid = gbCheckSelectionGroups() && valid;
    valid = mbCheckTreeRecursive(root) && valid;
    // root limits the tree walk and decides whether the page groups are checked; the other checks
    // cover the whole design whatever root is.
    if (root && root->key() == kRootKey)
        valid = mbCheckPageGroups() && valid;
    valid = mbCheckDoubleInputFields() && valid;
    return valid;
}

bool gbDesignFindings(const Node *root, QList<tDesignFinding> &findings)
{
    FindingsRecorder recorder;
    ModelessMessages *previous = installModelessMessages(&recorder);
    const bool valid = mbValidateDesign(root);
    // The recorder lives on this stack frame, so the earlier sink must be back before the function
    // returns, or the global pointer would outlive its object.
    installModelessMessages(previous);
    // Replaces what the caller's list held; nothing is appended.
    findings = recorder.findings;
    return valid;
}

bool gbSameFinding(const tDesignFinding &a, const tDesignFinding &b)
{
    if (a.code != b.code)
        return false;
    // Leaves out p2, the group number. Two lines for the same field name and key with " 4" and "
    // 5" as group numbers therefore count as one finding.
    if (a.code == kDoubleInputCode)
        return a.p1 == b.p1 && a.key == b.key;
    return a == b;
}

// ---- Repeating groups ----------------------------------------------------------------

bool gbCheckRepeatingGroups()
{
    NodeTree &tree = mainWindowServices().tvwGroups();
    // Starts at 1 because element 0 is the form itself.
    for (qint32 index = 1; size_t(index) < gaGroups.size(); ++index) {
        const tGroup &g = gaGroups[size_t(index)];
        if (g.Grpi < 0 || g.bVirtualGroup || !g.bRepeatingGroup)
            continue;
        const Node *node = tree.node(gsGroupKey(index));
        // A repeating group without a node in the tree cannot be judged by its place there and is
        // passed over.
        if (!node)
            continue;
        QString otherText;
        qint16 reason = 0;
        if (gbCanBeRepeatingGroup(node, otherText, reason))
            continue;
        // Every reason gets its line: a question of the Save names what it
        // asks about. The other group is named as the group itself is.
        if (reason == kRepeatingNotFirst) {
            mAddCheckLine(QStringLiteral("qmrs0138"), msGroupNameForLine(index), QString(),
                          node->key());
        } else if (reason == kRepeatingAbove || reason == kRepeatingBelow) {
            // gbCanBeRepeatingGroup gives back only the other group's node text, while the line
            // needs its frame text or number, so the search is run again to get the node itself.
            const Node *other
                = reason == kRepeatingAbove ? repeatingGroupAbove(node) : repeatingGroupBelow(node);
            mAddCheckLine(reason == kRepeatingAbove ? QStringLiteral("qmrs0144")
                                                    : QStringLiteral("qmrs0147"),
                          msGroupNameForLine(index),
                          other ? msGroupNameForLine(mlGroupIndexOfNode(other)) : QString(),
                          node->key());
        }
        return false;
    }
    return true;
}

bool gbCanBeRepeatingGroup(const Node *groupNode, QString &otherText, qint16 &reason)
{
    const Node *parent = groupNode ? groupNode->parent() : nullptr;
    // Must stay the first test: past it, groupNode and parent are both known to be non-null, which
    // the tests below rely on.
    if (mlGroupIndexOfNode(groupNode) < 1 || !parent) {
        otherText.clear();
        reason = 0;
        return false;
    }
    if (parent->firstChild() != groupNode) {
        otherText.clear();
        reason = kRepeatingNotFirst;
        return false;
    }
    // Only the first reason met is given. With three repeating groups nested as first children,
    // the middle one gets kRepeatingBelow, although one also lies above it.
    if (const Node *below = repeatingGroupBelow(groupNode)) {
        otherText = below->text();
        reason = kRepeatingBelow;
        return false;
    }
    if (const Node *above = repeatingGroupAbove(groupNode)) {
        otherText = above->text();
        reason = kRepeatingAbove;
        return false;
    }
    return true;
}

bool mvRepeatingGroupBelow(const Node *groupNode, QString &text)
{
    const Node *below = repeatingGroupBelow(groupNode);
    // text keeps what it held when no repeating group is found.
    if (below)
        text = below->text();
    return below != nullptr;
}

// ---- Selection groups -------------------------------------------------------------------

bool gbCheckSelectionGroups()
{
    if (glSessionTiv > kLastTivCheckingSelectionGroups)
        return true;
    const auto isLiveSelectionGroup
        = [](const tGroup &g) { return g.bSelectionGroup && g.Grpi >= 0; };
    bool valid = true;
    for (size_t a = 1; a < gaGroups.size(); ++a) {
        const tGroup &ga = gaGroups[a];
        if (!isLiveSelectionGroup(ga) || ga.sParentTable.isEmpty())
            continue;
        // Starting at a + 1 takes each pair once and no group with itself. Live selection groups
        // 2, 5 and 7 with one parent table give three lines: 2 with 5, 2 with 7 and 5 with 7.
        for (size_t b = a + 1; b < gaGroups.size(); ++b) {
            const tGroup &gb = gaGroups[b];
            if (!isLiveSelectionGroup(gb) || gb.sParentTable != ga.sParentTable)
                continue;
            mAddCheckLine(QStringLiteral("qmrs0152"), msGroupNameForLine(qint32(a)),
                          msGroupNameForLine(qint32(b)), gsGroupKey(qint32(a)));
            valid = false;
        }
    }
    return valid;
}

// ---- Tab-page groups -----------------------------------------------------------------------

bool mbCheckPageGroups()
{
    if (gaGroups.empty() || !gaGroups[0].bNewPage)
        return true;
    bool valid = true;
    bool fieldsReported = false;
    // In the loop below, a child link of 3 leads to index 2, and a link of 0 becomes -1 and ends
    // the walk. The visited test comes last in the condition, so it only receives an index already
    // checked against the array.
    VisitedElements visited(QStringLiteral("group"));
    // The top-level groups: the form's first sub-group and its next groups.
    for (qint32 index = gaGroups[0].lChildGroup - 1;
         index > 0 && gbIsGroupElement(index) && visited.enter(index);) {
        const tGroup &g = gaGroups[size_t(index)];
        if (g.bVirtualGroup) {
            if (!fieldsReported) {
                // When the first field cannot be resolved, the slot is 0: the line then has an
                // empty name and the key "f_0", and the check still fails.
                const qint32 slot = mlFieldSlotOfOmod(g.lFirstField);
                mAddCheckLine(QStringLiteral("qmrs0143"),
                              slot > 0 ? gaFields[size_t(slot)].sFieldName : QString(), QString(),
                              QStringLiteral("f_") + QString::number(slot));
                fieldsReported = true;
                valid = false;
            }
        } else if (g.sLabelCode.isEmpty() && !g.bRepeatingGroup && g.bGroupInSingleOcc) {
            mAddCheckLine(QStringLiteral("qmrs0142"), QLatin1Char(' ') + QString::number(g.Grpi),
                          QString(), gsGroupKey(index));
            valid = false;
        }
        index = g.lNextGroup - 1;
    }
    return valid;
}

// ---- Double input fields ---------------------------------------------------------------------

namespace {

// The groups and fields one double-input walk has visited: links that run
// in a circle end the walk there instead of comparing a field with itself.
struct DoubleInputWalk
{
    VisitedElements groups {QStringLiteral("group")};
    VisitedElements fields {QStringLiteral("field")};
};

// The visited sets are passed by reference through every level, since a child link may lead back
// to a group or field further up. Levels below are reached by recursion and elements of the same
// level by the loops, so the call depth grows with the nesting, not with the length of a chain.
void checkDoubleInputFrom(bool iCurrentisGroup, qint32 iIndex, DoubleInputMap &ioCollection,
                          bool iDetails, bool iOverview, bool &oHasWarning, DoubleInputWalk &walk)
{
    if (iCurrentisGroup) {
        // The group and the groups after it at the same level, each with
        // its own map and the views the parent allows.
        for (qint32 g = iIndex; gbIsGroupElement(g) && walk.groups.enter(g);) {
            const tGroup &group = gaGroups[size_t(g)];
            // A view switched off here stays off for everything below this group. The next group
            // starts again from iDetails and iOverview, so a hidden group does not hide the ones
            // after it.
            const bool details = iDetails && group.bGroupInSingleOcc;
            const bool overview = iOverview && group.bGroupInMultiOcc;
            DoubleInputMap own;
            // Only the starting group fills the caller's map; each later group gets the one
            // declared in this pass of the loop.
            DoubleInputMap &map = g == iIndex ? ioCollection : own;
            // Sub-groups go first, so their findings come before those of the group's own fields.
            // Their separate map means a field in a group and the same field in its sub-group are
            // not compared.
            if (group.lChildGroup != 0) {
                DoubleInputMap sub;
                checkDoubleInputFrom(true, group.lChildGroup - 1, sub, details, overview,
                                     oHasWarning, walk);
            }
            const qint32 first = mlFieldSlotOfOmod(group.lFirstField);
            if (first > 0)
                checkDoubleInputFrom(false, first, map, details, overview, oHasWarning, walk);
            if (group.lNextGroup == 0)
                break;
            g = group.lNextGroup - 1;
        }
        return;
    }
    // The field and the fields after it in its group, each followed by its
    // own child fields.
    for (qint32 slot = iIndex; gbIsFieldSlot(slot) && walk.fields.enter(slot);) {
        checkDoubleInputField(slot, ioCollection, iDetails, iOverview, oHasWarning);
        const tField &f = gaFields[size_t(slot)];
        const qint32 child = mlFieldSlotOfOmod(f.lChildField);
        // Child fields share the map, so a child can clash with its parent field or with one that
        // follows later.
        if (child > 0)
            checkDoubleInputFrom(false, child, ioCollection, iDetails, iOverview, oHasWarning,
                                 walk);
        const qint32 next = mlFieldSlotOfOmod(f.lNextField);
        // The group test applies to next links only; a child field is followed whatever its group
        // number is.
        if (next <= 0 || gaFields[size_t(next)].Grpi != f.Grpi)
            break;
        slot = next;
    }
}

} // namespace

bool mbCheckDoubleInputFields()
{
    if (!gbFormVersionSupports(kFeatureDoubleInputCheck) || gaGroups.empty())
        return true;
    bool warning = false;
    DoubleInputMap map;
    const tGroup &form = gaGroups[0];
    // The walk combines the form's flags with those of group 0, which are the same ones, so
    // passing them here changes nothing.
    mCheckDoubleInputFieldsRecursive(true, 0, map, form.bGroupInSingleOcc, form.bGroupInMultiOcc,
                                     warning);
    return !warning;
}

void mCheckDoubleInputFieldsRecursive(bool iCurrentisGroup, qint32 iIndex,
                                      DoubleInputMap &ioCollection, bool iDetails, bool iOverview,
                                      bool &oHasWarning)
{
    // The visited sets last for one call, while the map belongs to the caller. A second call with
    // the same map meets its own earlier entries and reports the visible input fields as repeated.
    DoubleInputWalk walk;
    checkDoubleInputFrom(iCurrentisGroup, iIndex, ioCollection, iDetails, iOverview, oHasWarning,
                         walk);
}

// ---- Field limit -------------------------------------------------------------------------------

qint32 glActiveFieldCount()
{
    qint32 count = 0;
    // Bounded by both giNrOfFields and the array size, so a count larger than the array does not
    // read past its end.
    for (qint32 slot = 0; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0)
            ++count;
    }
    return count;
}

bool gbFieldCountAllows(qint32 count, const QString &sWithAdded, const QString &sNothingDone)
{
    // count is the total the design would hold, not the number being added: 999 passes and 1000 is
    // refused.
    if (gbFieldCountStored(count))
        return true;
    const QString text = gsFieldLimitText(sWithAdded, sNothingDone, count);
    gLogMessage(text);
    prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
    return false;
}

bool gbMadeFieldsAllowed(qint32 count, const FieldReserveHold::Result &slots,
                         const tMadeFieldsTexts &texts, const std::function<void()> &giveBack)
{
    if (gbFieldCountStored(count) && !slots.ranOut)
        return true;
    // Runs before the box, so the design is already back as it was while the text says that
    // nothing was added. count was passed by value and is still the number that was refused.
    // giveBack must hold a function, since calling an empty std::function throws.
    giveBack();
    // Called for their message only, as the answer is already false. With count 1000 and the
    // reserve run out as well, only the field limit is shown.
    if (!gbFieldCountStored(count))
        (void)gbFieldCountAllows(count, texts.sWithAdded, texts.sNothingDone);
    else
        (void)gbFieldSlotsAllow(slots.taken, slots.spare, texts.sNeeds, texts.sNothingDoneSentence);
    return false;
}

// ---- Column limit -------------------------------------------------------------------------------

bool gbCheckFieldColumns()
{
    for (qint32 slot = 1; slot <= giNrOfFields && gbIsFieldSlot(slot); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        // Column 255 still passes; 256 is refused and shown as " 256". Slots without a live field
        // are skipped whatever column they hold.
        if (f.lFieldId <= 0 || f.iFieldXPos <= kHighestFieldColumn)
            continue;
        glShowMessage(kMsgError, kErrorFieldBeyondColumns, kExclamationOk,
                      QLatin1Char(' ') + QString::number(f.iFieldXPos), f.sFieldName, QString());
        return false;
    }
    return true;
}

} // namespace qme
