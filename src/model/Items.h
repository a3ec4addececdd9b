#pragma once

// Creating and freeing the groups, fields and pictures of the design, the
// reserve of free slots, the keys of their tree nodes, and the small tests
// every window makes on records and keys.
//
// Item kinds are passed as text: "group", "field" and "picture". A picture
// is a field record with lControl 4 and takes a field slot. Node keys are
// "g_" and the group's element index (the form is "g_0"), "f_" and the slot
// of a field, "p_" and the slot of a picture; picker rows are "t_" and the
// row. The number behind the two-character prefix reads back as the number
// the text from its third character begins with.

#include "model/globals.h"

#include <vector>

#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

// The input or reference expression of a field without a text row: a new
// field has it, and the load gives it to a field whose text row is
// missing, so that what the property sheet shows of a new field comes back.
inline const QString kNoTextRowExpression = QStringLiteral("1");

// The box of an exhausted reserve.
inline const QString kOutOfResourcesText
    = QStringLiteral("Out of resources, restart the Quillmar Editor!");

// ---- Items --------------------------------------------------------------------

// Makes a new item of kind and returns its index; key receives its node key.
// A field or picture takes a free field slot; when there is none, gaFields
// grows by 200 free slots first. A group takes a free group slot, or a new
// element at the end of gaGroups; with key "0" it is the form's own
// element 0. New fields get bChanged, bChanged301 and bChanged308, new
// groups bChanged. Any other kind gives 0 and leaves key alone.
qint32 glAddItem(const QString &kind, QString &key);

// Frees the group element or field slot index (a field through
// mDeleteField). Any other kind does nothing. Asks nothing of the host.
void gDeleteItem(const QString &kind, qint32 index);

// The first free slot for kind, or -1 when there is none (nothing shown).
// A field slot is prepared for a new kxadv302 row. When the reserve runs out
// (the free group slots no longer outnumber the groups in use; the last free
// field slot taken), gbOutOfResources is set, the box kOutOfResourcesText
// is shown (for groups once per run, for fields every time), an open picker
// is closed and the insert commands are disabled.
qint32 glAllocateSlot(const QString &kind);

// The free field slots of gaFields (mbSlotIsFree).
qint32 glFreeFieldSlots();
// The free field slots a command may take without running the reserve out:
// all but the last one (glAllocateSlot runs it out when a field takes the
// last free slot), none when there is none.
qint32 glSpareFieldSlots();

// The one text of every command that makes several fields at once and is
// refused because it would take the last free field slot: what needs the
// slots ("The copy needs") and what was done instead ("Nothing was
// pasted"), with %1 left for the slots needed and %2 for the spare ones
// (glSpareFieldSlots).
inline QString gsFieldSlotsTemplate(const QString &sNeeds, const QString &sNothingDone)
{
    return sNeeds + QStringLiteral(" %1 free field slots; the design has %2 to spare. ")
        + sNothingDone + QLatin1Char('.');
}
// A command that would take needed free field slots: true when that leaves
// the last free one free (needed <= spare); otherwise the command's one box
// (gsFieldSlotsTemplate filled in, logged as well) and false, and the
// command changes nothing.
bool gbFieldSlotsAllow(qint32 needed, qint32 spare, const QString &sNeeds,
                       const QString &sNothingDone);

// Held by a command that makes many fields at once and knows what they need
// only once they are made (a column brings its reference's description
// field): while one is alive, a field that takes the last free field slot
// neither shows the reserve's box nor runs the reserve out (no insert is
// disabled); the hold notes it, and an insert that then finds no free slot
// grows gaFields as ever, so that every field is made and counted. The
// command gives the design back when the hold ran out (a DesignSnapshot
// restores gaFields with its size) and tells why with gbFieldSlotsAllow.
class FieldReserveHold
{
public:
    FieldReserveHold();
    ~FieldReserveHold();
    FieldReserveHold(const FieldReserveHold &) = delete;
    FieldReserveHold &operator=(const FieldReserveHold &) = delete;

    // Field slots taken while held.
    qint32 taken() const { return m_taken; }
    // The slots taken before the one that would have run the reserve out;
    // taken() when none would have.
    qint32 spare() const { return m_ranOut ? m_spare : m_taken; }
    // Whether a field took the last free field slot while held.
    bool ranOut() const { return m_ranOut; }

    // What the hold saw, kept by the command once it lets the hold go.
    struct Result
    {
        qint32 taken = 0;
        qint32 spare = 0;
        bool ranOut = false;
    };
    Result result() const { return {taken(), spare(), ranOut()}; }

    // The hold alive now, the innermost; null when none is.
    static FieldReserveHold *current();
    // glAllocateSlot's note of a field slot taken; lastFree when no other
    // free slot is left.
    void noteTaken(bool lastFree);

private:
    FieldReserveHold *m_outer = nullptr;
    qint32 m_taken = 0;
    qint32 m_spare = 0;
    bool m_ranOut = false;
};

// For "group": true when the free group slots (elements 1 upward) outnumber
// the non-virtual groups in use, which inUse receives. Any other kind gives
// false and 0.
bool gbGroupSlotsLeft(const QString &kind, qint32 &inUse);

// Whether index is a free slot of kind: a group whose Grpi is -1; a field
// slot whose lFieldId is -1 or that lies above giNrOfFields. False for any
// other kind and for an index outside its array.
bool mbSlotIsFree(qint32 index, const QString &kind);

// The initial values of a new field, picture or group in its slot. Members a
// new item does not name keep what the slot held (bStored, the host copies,
// the kxadv302 flags of glAllocateSlot), and bNewInSlot says that they are
// not the new item's; the table-field definition, the option bits and the
// linked command are reset.
void gInitField(qint32 slot);
void mInitPicture(qint32 slot);
void gInitGroup(qint32 index);

// Frees field slot s; its node key and name stay. When it held a live field
// with rows in the host (bStored), the field's trimmed name joins
// gsPendingDocuDeletes (once), so that the next store deletes the name's
// technical documentation unless a live field bears the name again by then.
// Asks and changes nothing in the host.
void mDeleteField(qint32 slot);

// Files the host's answer whether technical documentation exists for the
// field name sFieldName: every live field slot (lFieldId not -1, up to
// giNrOfFields) whose trimmed sFieldName equals the trimmed name gets
// bDocuAvailable and is marked bDocuChecked. Other slots keep theirs.
void gFileDocuAnswer(const QString &sFieldName, bool bAvailable);

// ---- Indexes, keys and names -----------------------------------------------------

// An element of gaGroups: 0 (the form) to the last.
bool gbIsGroupElement(qint32 index);
// A field slot of gaFields: 1 to the last; slot 0 is never a field.
bool gbIsFieldSlot(qint32 slot);

// The key of the form's node, the root of the main tree.
inline const QString kRootKey = QStringLiteral("g_0");

// "p_" and the slot for a picture, else "f_" and the slot.
QString gsFieldKey(qint32 slot);
QString gsGroupKey(qint32 index);
bool gbIsFieldKey(const QString &key);
bool gbIsGroupKey(const QString &key);
// The number behind a key's two-character prefix.
qint32 glKeyIndex(const QString &key);

// Whether the field of fieldKey is named as the picker row of pickerKey:
// its table, "." and its column, compared exactly.
bool gbTableFieldMatchesField(const QString &pickerKey, const QString &fieldKey);

// A table-field name: at least 10 characters, "." at 9, something not blank
// from 10 on, and characters 6 to 8 "000" or a number other than 0 (one to
// three digits once blanks are removed).
bool gbIsTableFieldName(const QString &name);

// Looks text up in the first count 18-character slots of list, each without
// its blanks around; position receives the 1-based slot of the first match.
bool gbFindInFixedList(const QString &text, const QString &list, qint32 count, qint32 &position);

// A picture, or a field whose domain package is not blank.
bool gbFieldHasDomain(qint32 slot);
// The field's name begins with the session's main table; every field
// answers true when the session has none.
bool gbFieldOfMainTable(qint32 slot);
// The node has a previous sibling, and it is a field or a picture.
bool gbPreviousNodeIsField(const Node *node);
// A form command is linked to the field.
bool gbFieldIsButton(qint32 slot);
// A name the load removes from the design when it fills the tree, so that
// the next store deletes the field's rows: the editor never shows a field
// named "actual.occ". The name is compared as the load reads it back, without
// blanks around it. No road that names a field takes such a name (the
// property sheet's name boxes, the table-field insert and the commands made
// of it, the paste), since the field would not come back once stored.
bool gbLoadRemovesField(const QString &sFieldName);
inline bool gbLoadRemovesField(const tField &field)
{
    return gbLoadRemovesField(field.sFieldName);
}

// The name of the field that a selection group owns: "sel.use." and the
// group's parent table.
inline const QString kSelectionFieldPrefix = QStringLiteral("sel.use.");
// Whether a field slot 0 to giNrOfFields that is not free (lFieldId not -1)
// bears the name sFieldName, compared exactly.
bool gbFieldNameInUse(const QString &sFieldName);

// The box of a road that refuses a name the load removes: the name is
// filled in.
inline const QString kLoadRemovesNameText = QStringLiteral(
    "A field named \"%1\" is removed from the design whenever the editor loads it, so it "
    "would not come back once stored; the name was not taken.");
// Logs and shows kLoadRemovesNameText for the name, and notes that the
// command running has had it as its answer: a command shows the box once,
// however many of the fields it makes bear the name.
void gTellLoadRemovesField(const QString &sFieldName);
// The command running has shown gTellLoadRemovesField's box: the refusal
// has been told, and a box saying only that nothing was stored would add
// nothing. False outside a command.
bool gbLoadRemovalToldInCommand();

// The value of the entry named name in entries 1 upward of enumeration. No
// match gives 1, or 99 for "workflow.status" when the enumeration has
// entries.
qint32 glGetEnumValue(const std::vector<tEnumEntry> &enumeration, const QString &name);

// A field of this type is a workflow field: the form has the field type
// "workflow.status" and its value is lFieldType. Without that entry no type
// counts, whatever glGetEnumValue answers for the missing entry.
bool gbIsWorkflowFieldType(qint32 lFieldType);

// After a reference column was inserted from the picker, inserts a
// description column of the referenced table: the picker's selected row is
// expanded, and its "desc" or "dsca" child, else its first text,
// enumeration or multibyte text column that is no check box, is added
// through the picker's Add button.
void gInsertTableDescField();

} // namespace qme
