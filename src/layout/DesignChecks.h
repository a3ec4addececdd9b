#pragma once

// The checks a design passes before it is stored, and the two steps of Save
// that go with them: the clearing of stale field flags and the column limit.
//
// The checks read the group and field records and walk the main tree
// (mainWindowServices().tvwGroups(), keys "g_", "f_", "p_" and the index).
// They rely on the links, the virtual groups and lPreviousField as the link
// rebuild (gRebuildPointers) leaves them, so Save runs the layout
// calculation, which rebuilds them, before any of these. Only
// mNormalizeFieldFlags writes to the model.
//
// Each finding of a design check becomes one line of the design-check
// message list, reported through the installed ModelessMessages with the
// program's message code, up to three parameters and the key of the node
// the user has to change. A rule that is broken is never an error of the
// program: the check adds its line and returns false, and Save decides
// what to do. The column limit is the exception: it
// shows its finding in a message box.

#include "model/Items.h"

#include <functional>
#include <utility>

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme {

class ModelessMessages;
class Node;

// ---- Where the findings go --------------------------------------------------
// The message list window installs itself before Save runs the checks; tests
// install a recorder. Returns the previous sink so that callers can restore
// it. Running a check with no sink installed is a programming error and
// stops the program.
ModelessMessages *installModelessMessages(ModelessMessages *messages);
ModelessMessages &modelessMessages();

// ---- The check sequence -------------------------------------------------------
// Runs the design checks in this order, each whatever the earlier ones
// found, so that the list collects the findings of every rule in rule order:
// repeating groups, selection groups, the tree walk from root, the tab-page
// groups (only when root is the form's node "g_0") and the double input
// fields. True only when all of them hold. Every rule that fails adds at
// least one line, so that a Save that asks names what it asks about.
bool mbValidateDesign(const Node *root);

// One line of the design checks: the message code, its three parameters
// and the key of the node the user has to change.
struct tDesignFinding
{
    QString code;
    QString p1;
    QString p2;
    QString p3;
    QString key;

    bool operator==(const tDesignFinding &) const = default;
};

// The same sequence with its lines collected into findings instead of
// reported to the installed sink, which is left as it was: what a Save
// would list and ask about, for the paste to ask before it keeps a copy.
// The result is mbValidateDesign's.
bool gbDesignFindings(const Node *root, QList<tDesignFinding> &findings);

// Whether two findings are the same finding, by what they name: the same
// rule, node and names. What a link rebuild numbers anew is no part of it:
// the number of the group a field that is entered twice stands in (a
// virtual group gets its number from where it stands among the others, so
// that one made before it renumbers it).
bool gbSameFinding(const tDesignFinding &a, const tDesignFinding &b);

// ---- Repeating groups -----------------------------------------------------------
// Visits the live, non-virtual groups by index from 1 and stops at the first
// repeating group that breaks the repeating-group rule, which adds one line
// keyed to its node, its frame text (or its group number as plain digits
// when that is empty) the first parameter: qmrs0138 for one that is not the
// first child of its parent; qmrs0147 for one with a repeating group below
// it and qmrs0144 for one with a repeating group above it, each with the
// other group, named the same way, as the second parameter. Non-repeating
// groups never fail it.
bool gbCheckRepeatingGroups();

// Reasons of gbCanBeRepeatingGroup.
inline constexpr qint16 kRepeatingAbove = 1; // a repeating group between it and the form
inline constexpr qint16 kRepeatingNotFirst = 2; // another node stands before it
inline constexpr qint16 kRepeatingBelow = 3; // a repeating group somewhere below it

// Whether the group of groupNode may be a repeating group; the property sheet
// enables its repeating-group check box with it. The tests in order:
// the node must be the first child of its parent, whatever kind the node in
// front of it is (otherText "", reason kRepeatingNotFirst); no repeating
// group may lie below it (otherText: that group's node text, reason
// kRepeatingBelow); no group between it and the form's node may be repeating
// (otherText: the nearest such group's node text, reason kRepeatingAbove).
// When it may, the result is true and both outputs keep what they held. The
// form's own node, a node that is no group node and null give false with
// otherText "" and reason 0.
bool gbCanBeRepeatingGroup(const Node *groupNode, QString &otherText, qint16 &reason);

// ---- Selection groups -------------------------------------------------------------
// Passes without looking when glSessionTiv is above 1305. Otherwise every
// pair of live selection groups a < b (by index) with the same non-empty
// parent table, compared with case, adds qmrs0152 (a's and b's frame text,
// or group number as plain digits; key "g_" and a's index).
bool gbCheckSelectionGroups();

// ---- Double input fields -------------------------------------------------------------
// The working map of one group: a table field (its name and element) to its
// two-character visibility mark, "t" or "f" for the details view followed
// by the same for the overview.
using DoubleInputMap = QHash<std::pair<QString, qint16>, QString>;

// Only when the form version allows the double-input check (feature bit 64,
// from form version 10); passes without looking otherwise. Walks the model
// from the form and adds qmrs0150 (the field's name, " " and its group
// number; key gsFieldKey) for every input field that repeats a table field
// and element of its own group in a view where an earlier occurrence already
// shows. An input field has a domain code and a field type other than
// "display" and "display.alone".
bool mbCheckDoubleInputFields();

// That walk from one element. iCurrentisGroup: iIndex is a group index (its
// sub-groups each get a fresh map, its own fields share ioCollection, and its
// next groups follow with fresh maps and the flags it was given); otherwise
// iIndex is a field slot whose child and next fields of the same group
// follow with the same map. iDetails and iOverview are the views that the
// groups above allow. oHasWarning is set on a finding and never cleared.
// The walk visits each group and each field at most once: a link back to
// one it has visited is not followed, so links in a circle end it.
void mCheckDoubleInputFieldsRecursive(bool iCurrentisGroup, qint32 iIndex,
                                      DoubleInputMap &ioCollection, bool iDetails, bool iOverview,
                                      bool &oHasWarning);

// ---- Save's own steps ---------------------------------------------------------------------
// Clears two flags that the tree structure can leave stale, on every field
// and picture below node, each node's children before the node: a linked
// constant other than 0 on a field whose parent field is missing or no
// option set becomes 0; bDependent on a field with neither a parent field
// nor a previous field is cleared. Each change sets the field's bChanged and
// bChanged308 and gbDesignChanged, so that the store writes its row.
void mNormalizeFieldFlags(const Node *node);
// The same for the field in slot: parentSlot is the slot of its parent
// field (0 when it has none or its link names no field), hasParent whether
// it has a parent field link, hasPrevious whether a field or group stands
// before it.
void mNormalizeFieldFlagsOf(qint32 slot, qint32 parentSlot, bool hasParent, bool hasPrevious);

// ---- Field limit ---------------------------------------------------------------------------
// The most live fields a stored design holds: a Save refuses a design with
// more, and a paste that would give it more.
inline constexpr qint32 kMostFieldsStored = 999;
// The live fields of the design: slots 0 to giNrOfFields whose lFieldId is
// above 0.
qint32 glActiveFieldCount();
// Whether a Save stores a design of count live fields.
inline bool gbFieldCountStored(qint32 count)
{
    return count <= kMostFieldsStored;
}
// The one text of every command refused because the design would hold more
// fields than a Save stores: what the command would add ("the copies
// added") and what it did instead ("no copy was added"), with %1 left for
// the count the design would hold and %2 for the most a Save stores.
inline QString gsFieldLimitTemplate(const QString &sWithAdded, const QString &sNothingDone)
{
    return QStringLiteral("With ") + sWithAdded
        + QStringLiteral(", the form would contain %1 fields, more than the %2 a Save can "
                         "store; ")
        + sNothingDone + QLatin1Char('.');
}
// The same text with the count filled in.
inline QString gsFieldLimitText(const QString &sWithAdded, const QString &sNothingDone,
                                qint32 count)
{
    return gsFieldLimitTemplate(sWithAdded, sNothingDone).arg(count).arg(kMostFieldsStored);
}
// What the commands that add fields name in that text.
inline const QString kFieldAdded = QStringLiteral("the field added");
inline const QString kPictureAdded = QStringLiteral("the picture added");
inline const QString kFieldsAdded = QStringLiteral("the fields added");
inline const QString kNoFieldAdded = QStringLiteral("no field was added");
inline const QString kNoPictureAdded = QStringLiteral("no picture was added");
// A command that would take the design from its live fields to count:
// true when a Save stores that many; otherwise the command's one box
// (gsFieldLimitText, logged as well) and false, and the command changes
// nothing.
bool gbFieldCountAllows(qint32 count, const QString &sWithAdded, const QString &sNothingDone);
// What a command that makes many fields under a FieldReserveHold names in
// its two boxes: the field limit's (gsFieldLimitTemplate) and the free
// field slots' (gsFieldSlotsTemplate, model/Items.h).
struct tMadeFieldsTexts
{
    QString sWithAdded;
    QString sNothingDone;
    QString sNeeds;
    QString sNothingDoneSentence;
};
// Such a command, its fields made: true when it may keep them, that is a
// Save stores count live fields and the hold (slots) did not run the
// reserve out. Otherwise giveBack puts the design back as it was, then the
// command's one box says why (the field limit before the free slots), and
// false.
bool gbMadeFieldsAllowed(qint32 count, const FieldReserveHold::Result &slots,
                         const tMadeFieldsTexts &texts, const std::function<void()> &giveBack);

// The highest character column a field may start at.
inline constexpr qint16 kHighestFieldColumn = 255;

// The first live field among slots 1 to giNrOfFields whose column is beyond
// kHighestFieldColumn shows error 29 (qmrs0128, exclamation and OK) with
// " " and the column, and its name, and the result is false. Only one field
// is reported.
bool gbCheckFieldColumns();

} // namespace qme
