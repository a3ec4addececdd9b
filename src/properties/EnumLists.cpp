/*
 * Fills the property sheet's list controls and translates between a domain constant's name,
 * description and value. Each fill empties its list and then adds entries that pair a shown text
 * with a value, so the rest of the sheet can work by value and need not know positions. The domain
 * look-ups share one bounds-checked access to gaDomains and one search, and differ in the text
 * array they search and in what they give on a miss. The sheet variants first turn the shown field
 * into its domain index.
 */
#include "properties/EnumLists.h"

#include "host/FormData.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/SheetVariables.h"
#include "store/RowValues.h"
#include "validation/SheetChoices.h"

#include <vector>

namespace qme {

namespace {

const QString kFieldTypeList = QStringLiteral("cboFieldType");
const QString kZoomList = QStringLiteral("cboFieldZoom");
const QString kLabelPositionList = QStringLiteral("cboLabelPosition");
const QString kPictureLabelPositionList = QStringLiteral("cboLabelPosPict");
const QString kAlignmentList = QStringLiteral("cboDataAli");
const QString kYesValueList = QStringLiteral("cboYesValue");
const QString kDefaultValueList = QStringLiteral("cboDefaultValue");
const QString kLinkedValueList = QStringLiteral("cboLinkedValue");

const QString kWorkflowStatus = QStringLiteral("workflow.status");
constexpr qint32 kFirstWorkflowRelease = 1800;

// The constants a domain holds, by value.
constexpr qint32 kFirstConstant = kFirstDomainConstant;
constexpr qint32 kLastConstant = kLastDomainConstant;
constexpr qint32 kNoIndex = -1;
constexpr qint32 kNoDescription = 255;

void addEntry(SheetControls &controls, const QString &list, const tEnumEntry &entry)
{
    controls.addItem(list, entry.sDescription, entry.lValue);
}

// Every element with a description that keep() accepts, in array order.
template <typename Keep>
void addDescribed(SheetControls &controls, const QString &list,
                  const std::vector<tEnumEntry> &enumeration, Keep keep)
{
    for (const tEnumEntry &entry : enumeration) {
        if (!entry.sDescription.isEmpty() && keep(entry))
            addEntry(controls, list, entry);
    }
}

// The entries of a list as the check of a pasted design reads them.
void addListEntries(SheetControls &controls, const QString &list)
{
    for (const tEnumEntry &entry : gListEntries(list))
        addEntry(controls, list, entry);
}

const tDomain &domainAt(qint32 index)
{
    // Static, because the function returns a reference: a local object would be gone by the time
    // the caller reads it.
    static const tDomain empty;
    if (index < 0 || size_t(index) >= gaDomains.size())
        return empty;
    return gaDomains[size_t(index)];
}

// Position and value drift apart where descriptions are missing: with descriptions only at
// constants 1 and 4, the list gets positions 0 and 1 carrying item data 1 and 4. An index outside
// gaDomains leaves the list empty, without the former entries.
void fillFromDomain(SheetControls &controls, const QString &list, qint32 domainIndex)
{
    const tDomain &domain = domainAt(domainIndex);
    controls.clearList(list);
    for (qint32 v = kFirstConstant; v <= kLastConstant; ++v) {
        const QString &description = domain.aConstDesc[size_t(v)];
        if (!description.isEmpty())
            controls.addItem(list, description, v);
    }
}

// The first constant value from 1 whose entry in texts is exactly text; 0
// when there is none.
qint32 firstMatch(const std::array<QString, 256> &texts, const QString &text)
{
    // Searches upwards, so of several constants with equal text the lowest value wins.
    for (qint32 v = kFirstConstant; v <= kLastConstant; ++v) {
        if (texts[size_t(v)] == text)
            return v;
    }
    // 0 can stand for a miss because the search starts at 1; each caller turns it into its own
    // result.
    return 0;
}

qint32 shownDomain(const tSheetVariables &sheet)
{
    // Without a shown field the result is 0, which the look-ups then use as an ordinary domain
    // index.
    if (sheet.mlIndex < 0 || size_t(sheet.mlIndex) >= gaFields.size())
        return 0;
    return gaFields[size_t(sheet.mlIndex)].nDomainIndex;
}

} // namespace

void mFillLists(SheetControls &controls)
{
    // The three domain lists are not filled here, as they need a domain index.
    mFillFieldType(controls);
    mFillFieldZoom(controls);
    mFillLabelPosition(controls);
    mFillDataAlignment(controls);
}

void mFillFieldType(SheetControls &controls)
{
    // Worked out once before the loop; it decides on one entry only, and the other described types
    // are offered either way.
    const bool workflow = !gbMainTableUnavailable() && glToolsRelease >= kFirstWorkflowRelease;
    controls.clearList(kFieldTypeList);
    addDescribed(controls, kFieldTypeList, gaFieldTypes, [workflow](const tEnumEntry &entry) {
        return workflow || entry.sName != kWorkflowStatus;
    });
}

void mFillFieldZoom(SheetControls &controls)
{
    controls.clearList(kZoomList);
    addListEntries(controls, kZoomList);
}

void mFillLabelPosition(SheetControls &controls)
{
    controls.clearList(kLabelPositionList);
    addListEntries(controls, kLabelPositionList);
    controls.clearList(kPictureLabelPositionList);
    addListEntries(controls, kPictureLabelPositionList);
}

void mFillDataAlignment(SheetControls &controls)
{
    controls.clearList(kAlignmentList);
    addListEntries(controls, kAlignmentList);
}

void mFillYesValue(SheetControls &controls, qint32 lIndex)
{
    fillFromDomain(controls, kYesValueList, lIndex);
}

void mFillDefaultValue(SheetControls &controls, qint32 lIndex)
{
    fillFromDomain(controls, kDefaultValueList, lIndex);
}

void mFillLinkedValue(SheetControls &controls, qint32 lIndex)
{
    fillFromDomain(controls, kLinkedValueList, lIndex);
}

QString msSetEnum(SheetControls &controls, const QString &rcCtrl, qint32 lValue)
{
    if (controls.listCount(rcCtrl) == 0)
        return QString();
    // Selecting comes before comparing, so the entry under test is already the selected one when
    // the walk returns. With item data 2, 5, 7 and lValue 5, positions 0 and 1 are selected in
    // turn and the text at 1 is returned.
    controls.setListIndex(rcCtrl, 0);
    // A Click rule may change the list; the walk stops at its current end.
    for (qint32 i = 0; i < controls.listCount(rcCtrl); ++i) {
        if (controls.itemData(rcCtrl, i) == lValue)
            return controls.listText(rcCtrl, i);
        // Keeps the last round from selecting a position past the end.
        if (i + 1 < controls.listCount(rcCtrl))
            controls.setListIndex(rcCtrl, i + 1);
    }
    // Counted again, since a Click rule may have emptied the list during the walk.
    if (controls.listCount(rcCtrl) == 0)
        return QString();
    controls.setListIndex(rcCtrl, 0);
    return controls.listText(rcCtrl, 0);
}

qint16 miGetItemData(SheetControls &controls, const QString &oCtrl)
{
    const int index = controls.listIndex(oCtrl);
    // No selection gives 0, the same result as a selected entry whose item data is 0.
    if (index < 0)
        return 0;
    return giFitInt16(controls.itemData(oCtrl, index), QStringLiteral("item data of ") + oCtrl);
}

QString gsEnumDescription(qint32 domainIndex, const QString &sConstant)
{
    const tDomain &domain = domainAt(domainIndex);
    const qint32 v = firstMatch(domain.aConstName, sConstant);
    // Only an unknown name comes back unchanged; a known constant without a description gives an
    // empty text.
    return v == 0 ? sConstant : domain.aConstDesc[size_t(v)];
}

qint32 glEnumIndex(qint32 domainIndex, const QString &sConstant)
{
    const qint32 v = firstMatch(domainAt(domainIndex).aConstName, sConstant);
    return v == 0 ? kNoIndex : v;
}

qint32 glEnumIndexByDesc(qint32 domainIndex, const QString &sDescription)
{
    const qint32 v = firstMatch(domainAt(domainIndex).aConstDesc, sDescription);
    return v == 0 ? kNoDescription : v;
}

QString msGetEnumDescription(const tSheetVariables &sheet, const QString &sConstant)
{
    return gsEnumDescription(shownDomain(sheet), sConstant);
}

qint32 mlGetEnumIndex(const tSheetVariables &sheet, const QString &sConstant)
{
    return glEnumIndex(shownDomain(sheet), sConstant);
}

qint32 mlGetEnumIndexByDesc(const tSheetVariables &sheet, const QString &sDescription)
{
    return glEnumIndexByDesc(shownDomain(sheet), sDescription);
}

} // namespace qme
