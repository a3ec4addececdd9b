/*
 * Keeps the form's fields, pictures and groups in the slots of gaFields and gaGroups: it finds a
 * free slot, resets it to the values of a new item, names it by a key and frees it again.
 * glAddItem drives this through glAllocateSlot and the init functions, and gDeleteItem undoes it
 * by marking the slot free without moving the others, so that indexes and keys stay valid. Fields
 * and pictures share one array and one range of slots. The rest answers questions about keys,
 * names and slots, and gInsertTableDescField picks a referenced table's description column through
 * the picker window.
 */
#include "model/Items.h"

#include "model/CommandScope.h"
#include "model/Domains.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/ModelHostServices.h"
#include "model/TableFieldPickerServices.h"
#include "model/TextValue.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"

#include <limits>

namespace qme {

namespace {

const QString kGroup = QStringLiteral("group");
const QString kField = QStringLiteral("field");
const QString kPicture = QStringLiteral("picture");

// The load and an insert without a free slot add this many free field slots.
constexpr qint32 kFieldSlotGrowth = 200;
// Slots are 16-bit numbers: the highest slot gaFields may have.
constexpr qint32 kHighestFieldSlot = std::numeric_limits<qint16>::max();

// Control types.
constexpr qint32 kControlPicture = 4;
constexpr qint32 kControlLabelOnly = 5;

// Width of one name in a fixed name list.
constexpr qint32 kFixedListSlot = 18;

// Pictures live in gaFields beside the fields, so both kinds take the same path wherever slots are
// handled.
bool isFieldKind(const QString &kind)
{
    return kind == kField || kind == kPicture;
}

// The reserve has run out: the box (groups: once per run), the picker
// closed and the insert commands disabled.
void mExhaustReserve(bool groups)
{
    // A run-out of field slots shows the box each time. It also sets gbOutOfResources, so while
    // that stands a run-out of groups shows none.
    if (!groups || !gbOutOfResources) {
        gLogMessage(kOutOfResourcesText);
        prompts().messageBox(kOutOfResourcesText, vbOKOnly, QString());
    }
    gbOutOfResources = true;
    MainWindowServices &window = mainWindowServices();
    TableFieldPickerServices *picker = tableFieldPickerServices();
    if (picker && gbTableFieldsVisible)
        picker->cmdCancel_Click();
    // Without room for groups, the commands that insert groups, fields, pictures or a workflow go.
    // Without room for fields, inserting a group stays possible.
    if (groups) {
        for (const char *item : {"mnuEInsertGroup", "mnuEInsertField", "mnuInsertPicture",
                                 "mnuInsertWorkflow", "mnuOGenerateForm"})
            window.setMenuItemEnabled(QString::fromLatin1(item), false);
        window.setToolbarButtonEnabled(QStringLiteral("mnuEInsertGroup"), false);
        window.setToolbarButtonEnabled(QStringLiteral("mnuEInsertField"), false);
    } else {
        window.setMenuItemEnabled(QStringLiteral("mnuEInsertField"), false);
        window.setMenuItemEnabled(QStringLiteral("mnuOGenerateForm"), false);
        window.setToolbarButtonEnabled(QStringLiteral("mnuEInsertField"), false);
    }
    window.setMenuItemEnabled(QStringLiteral("mnuOOneTableField"), false);
}

// Adds free field slots after the last one, as the load does; false when
// gaFields already reaches the highest slot.
bool mGrowFieldSlots()
{
    // One more than the highest slot, because slot 0 counts in the size although it is not handed
    // out.
    const size_t size = gaFields.size();
    const size_t limit = size_t(kHighestFieldSlot) + 1;
    if (size >= limit)
        return false;
    // The new slots must carry -1 as their id, the mark mbSlotIsFree looks for. Near the end the
    // growth is cut: 32700 slots grow to 32768, not to 32900.
    tField freeSlot;
    freeSlot.lFieldId = -1;
    gaFields.resize(qMin(size + size_t(kFieldSlotGrowth), limit), freeSlot);
    return true;
}

// The members the new field and the new picture share.
void mInitCommonFieldMembers(tField &f, qint32 slot)
{
    f.lFieldId = qint16(slot);
    // Not the field the host may hold in the slot.
    f.bNewInSlot = true;
    f.bFieldInSingleOcc = true;
    f.bFieldInMultiOcc = true;

    // A reused slot still holds the texts of its earlier item, since mDeleteField does not clear
    // them.
    for (QString *text : {&f.sDisplayFormat, &f.sMessage, &f.sLanguageUnitExpression, &f.sLabelCode,
                          &f.sZoomTo, &f.sZoomToParallelMenus, &f.sZoomReturnField,
                          &f.sDomainPackage, &f.sDomainCode, &f.sDefaultValue, &f.sLabelDescSO,
                          &f.sLabelDescMO, &f.sSearchField, &f.sIconName, &f.sUuid})
        text->clear();
    f.sInpRefExpr = kNoTextRowExpression;

    f.iMinInpLen = 0;
    f.bDefault = false;
    f.bMandatoryInput = false;
    f.bMultiCurrency = false;
    f.nDomainIndex = 0;
    f.iLabelLengthSO = 0;
    f.nFieldEndPos = 0;
    f.iTableFieldIndex = 0;
    f.iYesValue = 0;
    f.iFieldHeight = 0;
    f.iLinkedConst = 0;
    f.iPictureWidth = 0;
    f.iPictureHeight = 0;
    f.iZoomIndex = 0;

    // glAllocateSlot starts at slot 1, so 0 here names no field.
    f.lParentField = 0;
    f.lNextField = 0;
    f.lChildField = 0;
    f.lPreviousField = 0;

    f.iElement = 1;
    f.nZoomField = 1;
    f.iMaxDispLen = 1;
    f.iMaxInpLen = 1;
    f.iStartPosOfString = 1;
    f.iLabelHeightSO = 1;
    f.iLabelHeightMO = 1;
    f.nTableNrOfElements = 1;
    f.lLabelPosition = 1;
    f.iLabelLengthMO = 999;
    f.lLabelAlignment = 2;

    f.bLinkDisplFormatToDomain = true;
    f.bLinkMaxDisplLenToDomain = true;
    f.bLinkMaxInpLenToDomain = true;
    f.bEchoField = true;

    // What an earlier item of the slot found out about its own name, table
    // column and command does not hold for the new one.
    f.bTableFieldChecked = false;
    f.bIsTableField = false;
    f.bTableMandatory = false;
    f.bTableRef = false;
    f.bFollowUp = false;
    f.bDependent = false;
    f.sTableDefault.clear();
    f.lOptions = 0;
    // -1 means no command; 0 would already make the field a button for gbFieldIsButton.
    f.lCommandIndex = -1;
}

// Returns the slot and sets the key, or returns 0 and leaves the key alone when gaFields cannot
// grow further.
qint32 mNewFieldItem(const QString &kind, QString &key)
{
    qint32 slot = glAllocateSlot(kind);
    if (slot == -1) {
        // Every slot of the array is in use: make room, as the load does.
        if (!mGrowFieldSlots())
            return 0;
        slot = glAllocateSlot(kind);
        if (slot == -1)
            return 0;
    }
    // The count must cover the slot: mbSlotIsFree takes a slot above giNrOfFields as free whatever
    // its id, so the new item would be handed out again.
    if (slot > giNrOfFields)
        giNrOfFields = qint16(slot);
    // The prefix comes from the kind, not from gsFieldKey, because the slot has no control type of
    // the new item yet.
    key = (kind == kPicture ? QStringLiteral("p_") : QStringLiteral("f_")) + QString::number(slot);
    if (kind == kPicture)
        mInitPicture(slot);
    else
        gInitField(slot);
    tField &f = gaFields[size_t(slot)];
    // Set after the init functions, which leave these flags alone.
    f.bChanged = true;
    f.bChanged301 = true;
    f.bChanged308 = true;
    f.bChanged302 = false;
    return slot;
}

// The key goes both ways: "0" on entry asks for the group at index 0, any other text for a new
// slot; on return it holds the key of the group.
qint32 mNewGroupItem(QString &key)
{
    qint32 index = 0;
    if (key != QStringLiteral("0")) {
        index = glAllocateSlot(kGroup);
        // With no free slot the array grows by one at its end. References into gaGroups held by a
        // caller do not survive this.
        if (index == -1) {
            gaGroups.emplace_back();
            index = qint32(gaGroups.size()) - 1;
        }
    } else if (gaGroups.empty()) {
        // Index 0 is not allocated but made when the array is empty; otherwise the group there is
        // reset by gInitGroup below.
        gaGroups.emplace_back();
    }
    key = gsGroupKey(index);
    gInitGroup(index);
    gaGroups[size_t(index)].bChanged = true;
    return index;
}

} // namespace

// ---- Items --------------------------------------------------------------------------

qint32 glAddItem(const QString &kind, QString &key)
{
    // A result of 0 is a failure for a field or picture, but the index of the first group when the
    // key asked for it. An unknown kind also gives 0.
    if (isFieldKind(kind))
        return mNewFieldItem(kind, key);
    if (kind == kGroup)
        return mNewGroupItem(key);
    return 0;
}

void gDeleteItem(const QString &kind, qint32 index)
{
    if (kind == kGroup) {
        if (!gbIsGroupElement(index))
            return;
        // Only the group's own slot is marked free; its fields and subgroups are not touched here.
        // The alignment id goes back to the value gInitGroup gives.
        tGroup &g = gaGroups[size_t(index)];
        g.Grpi = -1;
        g.lAlignmentGroupId = qint16(-index);
        g.bChanged = false;
    } else if (isFieldKind(kind)) {
        mDeleteField(index);
    }
}

// Gives the lowest free slot from 1 on, or -1 when there is none. The slot stays marked free until
// an init function writes its id, so the caller must initialise it before asking for another.
qint32 glAllocateSlot(const QString &kind)
{
    if (kind == kGroup) {
        qint32 found = -1;
        for (qint32 i = 1; size_t(i) < gaGroups.size(); ++i) {
            if (gaGroups[size_t(i)].Grpi == -1) {
                found = i;
                break;
            }
        }
        if (found == -1)
            return -1;
        qint32 inUse = 0;
        // The slot just found still counts as free here. It is returned even when the reserve has
        // run out: the call only warns and disables the commands for later inserts.
        if (!gbGroupSlotsLeft(kind, inUse))
            mExhaustReserve(true);
        return found;
    }
    if (isFieldKind(kind)) {
        qint32 found = -1;
        for (qint32 i = 1; size_t(i) < gaFields.size(); ++i) {
            if (mbSlotIsFree(i, kind)) {
                found = i;
                break;
            }
        }
        if (found == -1)
            return -1;
        // The init functions do not touch these three, so what is set here stays with the new
        // item.
        tField &f = gaFields[size_t(found)];
        f.bRemove302 = true;
        f.b302Loaded = true;
        f.b302Exists = false;
        // Looking only above the found slot is enough, because it is the lowest free one.
        bool anotherFree = false;
        for (qint32 i = found + 1; size_t(i) < gaFields.size() && !anotherFree; ++i)
            anotherFree = mbSlotIsFree(i, kind);
        // While a hold is active the run-out is noted there instead of being told at once, so that
        // a command taking many slots is not interrupted by the box.
        if (FieldReserveHold *hold = FieldReserveHold::current())
            hold->noteTaken(!anotherFree);
        else if (!anotherFree)
            mExhaustReserve(false);
        return found;
    }
    return -1;
}

qint32 glFreeFieldSlots()
{
    qint32 free = 0;
    for (qint32 i = 1; size_t(i) < gaFields.size(); ++i) {
        if (mbSlotIsFree(i, kField))
            ++free;
    }
    return free;
}

qint32 glSpareFieldSlots()
{
    // One less than the free slots, because taking the last free one sets off the run-out: 3 free
    // slots give 2 spare. The result does not go below 0.
    return qMax(0, glFreeFieldSlots() - 1);
}

bool gbFieldSlotsAllow(qint32 needed, qint32 spare, const QString &sNeeds,
                       const QString &sNothingDone)
{
    // Needing exactly the spare number is still allowed.
    if (needed <= spare)
        return true;
    // The two numbers fill the template's place markers in this order, first what is needed, then
    // what is spare.
    const QString text = gsFieldSlotsTemplate(sNeeds, sNothingDone).arg(needed).arg(spare);
    gLogMessage(text);
    prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
    return false;
}

namespace {

// The innermost hold, or null; each hold links to the one around it.
FieldReserveHold *gCurrentHold = nullptr;

} // namespace

// Holds nest like a stack and must end in the reverse order of their making, because the
// destructor puts back the hold that was current before.
FieldReserveHold::FieldReserveHold() : m_outer(gCurrentHold)
{
    gCurrentHold = this;
}

FieldReserveHold::~FieldReserveHold()
{
    gCurrentHold = m_outer;
}

FieldReserveHold *FieldReserveHold::current()
{
    return gCurrentHold;
}

void FieldReserveHold::noteTaken(bool lastFree)
{
    // The spare count is what was taken before the last free slot went: if the third slot taken is
    // the last free one, it is 2, as glSpareFieldSlots would have given beforehand. Only the first
    // run-out sets it, even if the array grows and fills again.
    if (lastFree && !m_ranOut) {
        m_ranOut = true;
        m_spare = m_taken;
    }
    ++m_taken;
}

// True while more slots are free than are in use. Index 0 is left out of both counts, and a
// virtual group counts in neither. With 5 free and 4 in use there is room; with 4 and 4 there is
// none.
bool gbGroupSlotsLeft(const QString &kind, qint32 &inUse)
{
    inUse = 0;
    if (kind != kGroup)
        return false;
    qint32 free = 0;
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            ++free;
        else if (!g.bVirtualGroup)
            ++inUse;
    }
    return free > inUse;
}

bool mbSlotIsFree(qint32 index, const QString &kind)
{
    if (kind == kGroup)
        return gbIsGroupElement(index) && gaGroups[size_t(index)].Grpi == -1;
    // A slot above giNrOfFields is free even if an id is still in it, because that count marks the
    // end of the used part.
    if (isFieldKind(kind))
        return gbIsFieldSlot(index)
            && (gaFields[size_t(index)].lFieldId == -1 || index > giNrOfFields);
    return false;
}

void gInitField(qint32 slot)
{
    if (!gbIsFieldSlot(slot))
        return;
    tField &f = gaFields[size_t(slot)];
    mInitCommonFieldMembers(f, slot);
    f.bInGrid = true;
    // A name missing from gaFieldTypes still gives a number, by the fallbacks of glGetEnumValue.
    f.lFieldType = quint8(glGetEnumValue(gaFieldTypes,
                                         gvWorkflowMode ? QStringLiteral("workflow.status")
                                                        : QStringLiteral("input")));
    if (gvWorkflowMode) {
        f.bInitialHidden = true;
        f.bInitialHiddenOverview = true;
        f.bInitialHiddenDetails = true;
    }
    f.iFieldLength = 1;
    // The domain texts were just cleared, so the field starts as a label only.
    f.lControl = kControlLabelOnly;
    f.iDataAli = 2;
    f.bAutoEnable = false;
    f.bIsViewField = false;
    f.bOccIndependentViewField = false;
}

void mInitPicture(qint32 slot)
{
    if (!gbIsFieldSlot(slot))
        return;
    tField &f = gaFields[size_t(slot)];
    mInitCommonFieldMembers(f, slot);
    f.lFieldType = 1;
    f.iFieldLength = 20;
    // This value alone makes the slot a picture for gsFieldKey and gbFieldHasDomain; the array has
    // no other mark.
    f.lControl = kControlPicture;
    f.bDragDropPicture = false;
}

void gInitGroup(qint32 index)
{
    if (!gbIsGroupElement(index))
        return;
    tGroup &g = gaGroups[size_t(index)];
    // One above the index, so that it cannot be -1, the mark of a free slot, for an index in
    // range.
    g.Grpi = qint16(index + 1);
    // Not the group the host may hold in the slot.
    g.bNewInSlot = true;
    g.bRepeatingGroup = false;
    g.bShowGroupBox = false;
    g.bVirtualGroup = false;
    g.bPlaceBeside = false;
    g.bCheckOnGroupBox = false;
    g.bRichView = false;
    g.bSelectionGroup = false;
    g.bGroupInSingleOcc = true;
    // The multi-occurrence view needs a main table, so a new group takes part in it only when one
    // is available.
    g.bGroupInMultiOcc = !modelHostServices().gbMainTableUnavailable();
    g.lAlignmentGroupId = qint16(-index);
    g.iNrOfSubGroups = 0;
    g.lParentGroup = 0;
    g.lPreviousGroup = 0;
    g.lNextGroup = 0;
    g.lChildGroup = 0;
    g.lFirstField = 0;
    g.iGroupWidth = 1;
    g.sLabelCode.clear();
    g.sFrameDesc.clear();
    g.sTabDesc.clear();
    g.sNodeKey.clear();
    g.sParentTable.clear();
}

// Several slots can bear the same name, so the search goes on after a match. Names are compared
// without outer blanks, and freed slots are passed over.
void gFileDocuAnswer(const QString &sFieldName, bool bAvailable)
{
    const QString name = sFieldName.trimmed();
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        tField &f = gaFields[size_t(slot)];
        if (f.lFieldId == -1 || f.sFieldName.trimmed() != name)
            continue;
        f.bDocuAvailable = bAvailable;
        f.bDocuChecked = true;
    }
}

void mDeleteField(qint32 slot)
{
    if (!gbIsFieldSlot(slot))
        return;
    tField &f = gaFields[size_t(slot)];
    // Read before the id is overwritten below. For a slot already freed it is false, so deleting
    // twice adds no name.
    const bool storedField = f.lFieldId != -1 && f.bStored;
    f.lFieldId = -1;
    f.bChanged = false;
    f.bChanged301 = false;
    f.bChanged302 = false;
    f.bChanged308 = false;
    f.nOmod = 0;
    f.bImmediateBehind = false;
    f.bSyncField = false;
    f.nDomainIndex = 0;

    // The documentation row stays in the host until a store: leaving
    // without saving, or pasting the field back, must not lose it.
    const QString name = f.sFieldName.trimmed();
    // The name is listed once, however many deleted fields bore it. A field that was not stored
    // has nothing to delete in the host.
    if (storedField && !name.isEmpty() && !gsPendingDocuDeletes.contains(name))
        gsPendingDocuDeletes.append(name);
}

// ---- Indexes, keys and names ---------------------------------------------------------

bool gbIsGroupElement(qint32 index)
{
    return index >= 0 && size_t(index) < gaGroups.size();
}

bool gbIsFieldSlot(qint32 slot)
{
    return slot >= 1 && size_t(slot) < gaFields.size();
}

QString gsFieldKey(qint32 slot)
{
    // A slot out of range is not looked up and gets the field prefix.
    const bool picture = gbIsFieldSlot(slot) && gaFields[size_t(slot)].lControl == kControlPicture;
    return (picture ? QStringLiteral("p_") : QStringLiteral("f_")) + QString::number(slot);
}

QString gsGroupKey(qint32 index)
{
    return QStringLiteral("g_") + QString::number(index);
}

bool gbIsFieldKey(const QString &key)
{
    return key.startsWith(QStringLiteral("f_")) || key.startsWith(QStringLiteral("p_"));
}

bool gbIsGroupKey(const QString &key)
{
    return key.startsWith(QStringLiteral("g_"));
}

// Drops the two characters of the prefix, so "f_12" and "g_12" both give 12: the caller must know
// the kind and check the range.
qint32 glKeyIndex(const QString &key)
{
    const double value = gdValueOfText(key.mid(2));
    // Converting a double beyond the range of qint32 is undefined in C++, so such values are held
    // at the limits.
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

bool gbTableFieldMatchesField(const QString &pickerKey, const QString &fieldKey)
{
    const qint32 row = glKeyIndex(pickerKey);
    const qint32 slot = glKeyIndex(fieldKey);
    if (row < 0 || size_t(row) >= gaTableFields.size() || !gbIsFieldSlot(slot))
        return false;
    const tTableField &t = gaTableFields[size_t(row)];
    // The names are compared exactly, outer blanks included.
    return gaFields[size_t(slot)].sFieldName == t.sTableName + QLatin1Char('.') + t.sFieldName;
}

// Accepts a table name of eight characters whose last three are a number, then a dot and a column:
// "abcde123.item" passes.
bool gbIsTableFieldName(const QString &name)
{
    // The length is tested first, so that reading the character at index 8 stays inside the text.
    if (name.size() < 10 || name.at(8) != QLatin1Char('.') || name.mid(9).trimmed().isEmpty())
        return false;
    // "000" is let through here because the test for a number other than 0 at the end would refuse
    // it. Blanks do not count, so " 12" passes as 12 while "  0" fails.
    const QString number = name.mid(5, 3);
    if (number == QStringLiteral("000"))
        return true;
    const QString digits = QString(number).remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return digits.toInt() != 0;
}

// The list is cut into parts of 18 characters, so name 2 starts at character 18. The position
// counts from 1 and stays unchanged when nothing matches. Only the list's parts are trimmed, so
// the text must come without outer blanks.
bool gbFindInFixedList(const QString &text, const QString &list, qint32 count, qint32 &position)
{
    for (qint32 k = 1; k <= count; ++k) {
        if (list.mid(qsizetype(k - 1) * kFixedListSlot, kFixedListSlot).trimmed() == text) {
            position = k;
            return true;
        }
    }
    return false;
}

bool gbFieldHasDomain(qint32 slot)
{
    if (!gbIsFieldSlot(slot))
        return false;
    const tField &f = gaFields[size_t(slot)];
    // A picture counts as having a domain even though its domain texts are empty.
    return f.lControl == kControlPicture || !f.sDomainPackage.trimmed().isEmpty();
}

bool gbFieldOfMainTable(qint32 slot)
{
    const QString mainTable = modelHostServices().gsMainTable();
    // Without a main table the answer is true for every slot, before the slot itself is looked at.
    if (mainTable.isEmpty())
        return true;
    return gbIsFieldSlot(slot) && gaFields[size_t(slot)].sFieldName.startsWith(mainTable);
}

bool gbPreviousNodeIsField(const Node *node)
{
    return node && node->previous() && gbIsFieldKey(node->previous()->key());
}

bool gbFieldIsButton(qint32 slot)
{
    return gbIsFieldSlot(slot) && gaFields[size_t(slot)].lCommandIndex >= 0;
}

// Entry 0 is not searched. A name not found gives 1, except "workflow.status", which gives 99 once
// the enumeration holds more than entry 0.
qint32 glGetEnumValue(const std::vector<tEnumEntry> &enumeration, const QString &name)
{
    for (size_t i = 1; i < enumeration.size(); ++i) {
        if (enumeration[i].sName == name)
            return enumeration[i].lValue;
    }
    if (name == QStringLiteral("workflow.status") && enumeration.size() > 1)
        return 99;
    return 1;
}

bool gbLoadRemovesField(const QString &sFieldName)
{
    return sFieldName.trimmed() == QLatin1String("actual.occ");
}

void gTellLoadRemovesField(const QString &sFieldName)
{
    const QString text = kLoadRemovesNameText.arg(sFieldName.trimmed());
    // Every call is logged, also when the box has already been shown.
    gLogMessage(text);
    // One box a command, however many of its fields bore the name.
    if (gbCommandMarked(CommandMark::LoadRemovalTold))
        return;
    gSetCommandMark(CommandMark::LoadRemovalTold);
    prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
}

bool gbLoadRemovalToldInCommand()
{
    return gbCommandMarked(CommandMark::LoadRemovalTold);
}

bool gbFieldNameInUse(const QString &sFieldName)
{
    // The search stops at giNrOfFields, because slots above it are free whatever they hold. Names
    // are compared exactly, without trimming.
    for (qint32 i = 0; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        const tField &field = gaFields[size_t(i)];
        if (field.lFieldId != -1 && field.sFieldName == sFieldName)
            return true;
    }
    return false;
}

bool gbIsWorkflowFieldType(qint32 lFieldType)
{
    // Searches by itself instead of calling glGetEnumValue, whose fallback would make type 99 or 1
    // match although the enumeration lacks the name.
    for (size_t i = 1; i < gaFieldTypes.size(); ++i) {
        if (gaFieldTypes[i].sName == QStringLiteral("workflow.status"))
            return gaFieldTypes[i].lValue == lFieldType;
    }
    return false;
}

// Works from the selected field: its reference is opened in the picker, a description column is
// chosen among the reference's children, and that column is applied. It ends without inserting
// whenever one of these is missing.
void gInsertTableDescField()
{
    MainWindowServices &window = mainWindowServices();
    NodeTree &groups = window.tvwGroups();
    Node *selected = groups.selectedItem();
    if (!selected)
        return;
    const qint32 slot = glKeyIndex(selected->key());
    if (!gbIsFieldSlot(slot) || gaFields[size_t(slot)].iTableFieldIndex < 1)
        return;
    // A group's key gives an index too, so the slot test above does not prove that a field is
    // selected; only the two reference images go on.
    if (selected->image() != QStringLiteral("reffield")
        && selected->image() != QStringLiteral("reffieldbutton"))
        return;

    TableFieldPickerServices *pickerWindow = tableFieldPickerServices();
    if (!pickerWindow)
        return;
    // Runs before the picker's selection and its children are read, so that what the double click
    // changes there is seen.
    pickerWindow->tvwFields_DblClick();
    NodeTree &picker = pickerWindow->tvwFields();
    const Node *reference = picker.selectedItem();
    if (!reference || reference->childCount() == 0)
        return;

    // A column named "desc" or "dsca" wins wherever it stands; failing that, the first column of a
    // fitting data type. With "code" of type 6 before "dsca", "code" is noted first and then
    // replaced.
    Node *chosen = nullptr;
    for (Node *child = reference->firstChild(); child; child = child->next()) {
        const qint32 row = glKeyIndex(child->key());
        if (row < 1 || size_t(row) >= gaTableFields.size())
            continue;
        tTableField &column = gaTableFields[size_t(row)];
        const QString name = column.sFieldName.trimmed();
        if (name == QStringLiteral("desc") || name == QStringLiteral("dsca")) {
            chosen = child;
            break;
        }
        // Once a fallback is found only the names still matter, which spares further fetches of
        // domains.
        if (chosen)
            continue;
        // The column's domain gets its index before the fetch, and the index is read again after
        // it, so that a change made by the fetch counts.
        column.iDomainIndex = giFindOrAddDomain(column.sDomainPackage + column.sDomainCode);
        modelHostServices().gFetchDomains();
        const qint32 domain = gaTableFields[size_t(row)].iDomainIndex;
        if (domain < 1 || size_t(domain) >= gaDomains.size())
            continue;
        const tDomain &d = gaDomains[size_t(domain)];
        if ((d.lDataType == 6 || d.lDataType == 7 || d.lDataType == 11) && !d.bIsCheckBox)
            chosen = child;
    }
    if (!chosen)
        return;
    // The apply handler takes no arguments, so the target in the group tree and the column in the
    // picker must both be set before it runs.
    groups.setDropHighlight(selected);
    picker.setSelectedItem(chosen);
    pickerWindow->cmdApply_Click();
}

} // namespace qme
