// The enabling rules of the field sheet: which controls accept input for
// the kind of field shown (table or plain field, label-only, display or
// input, the data type of its domain), the switch between table and plain
// field, the view-field boxes, the label position list of label-only
// fields and the element box.

#include "host/FormData.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "model/MainWindowServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/BoxPatterns.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/ViewFields.h"

namespace qme {

namespace {

// The enumeration value of the label position "left of the field".
constexpr qint32 kLabelLeft = 1;
// The label position that a label-only field cannot have: its value and
// its place in cboLabelPosition, which lists the positions in value order.
constexpr size_t kLabelRight = 3;
constexpr int kLabelRightEntry = 2;

const QString kLabelPositionList = QStringLiteral("cboLabelPosition");
const QString kNoControl = QStringLiteral("chkNoControl");
const QString kViewField = QStringLiteral("chkViewField");
const QString kOccIndependent = QStringLiteral("chkOccIndependent");

// The record of the shown field; a slot outside gaFields reads as an
// empty record.
const tField &shownField(const tSheetVariables &vars)
{
    static const tField none;
    return gbIsFieldSlot(vars.mlIndex) ? gaFields[size_t(vars.mlIndex)] : none;
}

// Null when no main window is installed, so callers test the node before they follow it.
Node *mainTreeSelection()
{
    MainWindowServices *window = installedMainWindowServices();
    return window ? window->tvwGroups().selectedItem() : nullptr;
}

bool isChecked(const SheetControls &c, const QString &name)
{
    return c.value(name) != 0;
}

// The field type chosen in cboFieldType shows a value only.
bool displayTypeChosen(SheetControls &c)
{
    const qint32 type = miGetItemData(c, QStringLiteral("cboFieldType"));
    // With no usable choice in the list the field counts as an input field, so the controls that
    // only a display type closes are not closed on that account.
    if (type < 0 || size_t(type) >= gaFieldTypes.size())
        return false;
    const QString &name = gaFieldTypes[size_t(type)].sName;
    return name == QLatin1String("display") || name == QLatin1String("display.alone");
}

} // namespace

// Sets the enabled states from the domain boxes, the chosen field type and the table flags in
// vars. bDomainPresent works both ways: the caller says whether a domain may exist, and it comes
// back false when both domain boxes are blank. While the sheet is being filled, neither the
// controls nor the flag change.
void PropertySheet::mEnableFields(bool &bDomainPresent)
{
    if (vars.mbFilling)
        return;
    SheetControls &c = m_c;
    auto enable = [&c](const char *name, bool on) { c.setEnabled(QString::fromLatin1(name), on); };

    // The domain of a table field comes from its table's definition.
    const bool typedDomain = bDomainPresent && !vars.mbCurrentIsTableField;
    // Decided before the blank test below clears the flag. A plain field with two empty boxes
    // therefore keeps them open, and a domain can still be typed in.
    enable("txtDomainPackage", typedDomain);
    enable("txtDomainCode", typedDomain);
    enable("cmdDomainZoom", typedDomain);

    const QString package = c.text(QStringLiteral("txtDomainPackage"));
    const QString code = c.text(QStringLiteral("txtDomainCode"));
    if (package.trimmed().isEmpty() && code.trimmed().isEmpty())
        bDomainPresent = false;
    const bool present = bDomainPresent;

    const bool display = displayTypeChosen(c);
    qint16 type = 0;
    bool segmented = false;
    qint16 constants = 0;
    if (present) {
        // The domain is looked up by the texts now in the boxes, not by the field's recorded
        // nDomainIndex. If the index is 0 or out of range, type, segmented and constants keep
        // their zero values while present stays true, so the field is treated as having a domain
        // of no particular type.
        const qint16 index = giFindOrAddDomain(package + code);
        if (index > 0 && size_t(index) < gaDomains.size()) {
            const tDomain &domain = gaDomains[size_t(index)];
            type = domain.lDataType;
            segmented = domain.bSegmented;
            constants = domain.nNrOfConstants;
        }
    }
    const tField &field = shownField(vars);
    const bool enumType = present && type == kDataTypeEnum;
    // A check box needs exactly two constants. An enumeration with three keeps the list box and
    // option set but loses the check box, and its list of yes values is emptied below.
    const bool twoConstants = enumType && constants == 2;
    const bool stringType = present && (type == kDataTypeString || type == kDataTypeMultiByteString)
        && !segmented;

    enable("chkMandatoryInput", !(vars.mbCurrentIsTableField && vars.mbCurrentTableMandatory));
    enable("txtMessage", !display);
    enable("cboFieldType", !isChecked(c, kNoControl));
    enable("txtElement", present);
    enable("chkMultiCurrency", present);
    // Without a domain the height box keeps whatever state it had.
    if (present) {
        enable("txtDispHeight",
               type == kDataTypeText || isChecked(c, QStringLiteral("optStrUrlArea")));
    }
    enable("optCheckbox", twoConstants);
    enable("cboYesValue", twoConstants);
    if (!twoConstants)
        c.clearList(QStringLiteral("cboYesValue"));
    enable("optListbox", enumType);
    enable("optOptionset", enumType);
    enable("cboFieldZoom", present && !enumType);
    enable("txtZoomInd", present && !enumType);

    // For a reference field of a table, a segmented domain closes the search description unless
    // the record names a search field; an unsegmented domain needs no such name.
    const bool searchDesc = present && !enumType && vars.mbCurrentIsTableField
        && vars.mbCurrentTableRef && (!field.sSearchField.isEmpty() || !segmented);
    enable("txtSearchDesc", searchDesc);
    enable("cmdZoomSearchDesc", searchDesc);

    enable("optStrNormal", stringType);
    enable("optStrList", stringType);
    enable("optStrCombo", stringType);
    enable("optStrUrlArea", stringType && display);

    const bool labelCode = !c.text(QStringLiteral("txtLabelCode")).trimmed().isEmpty();
    // Holds for an enumeration shown as a check box or option set. The label then goes left of the
    // field and the list is locked, even when a label code is present.
    const bool fixedLabelPosition = enumType && !isChecked(c, QStringLiteral("optListbox"));
    c.setEnabled(kLabelPositionList, labelCode && !fixedLabelPosition);
    if (fixedLabelPosition)
        msSetEnum(c, kLabelPositionList, kLabelLeft);

    const bool maxDisplayLink = present && type != kDataTypeNoMaxDisplay && !segmented;
    enable("chkLinkMaxDisplLenToDomain", maxDisplayLink);
    enable("chkDefault", present && !display);
    const bool defaultValue = present && !display && isChecked(c, QStringLiteral("chkDefault"));
    enable("txtDefaultValue", defaultValue);
    enable("cboDefaultValue", defaultValue);
    enable("txtMinInpLength", present && !display);
    // The box follows the link's value, not whether the link is enabled: a segmented domain
    // disables the link, yet the length stays open if the link is unchecked.
    enable("txtMaxDispLen", present && type != kDataTypeNoMaxDisplay
               && !isChecked(c, QStringLiteral("chkLinkMaxDisplLenToDomain")));
}

// Brings the sheet in line with the field being a table field or a plain one. msOldNodeImage tells
// what the field was at the last call, which decides whether its domain data must be reset.
void PropertySheet::mCheckOldField()
{
    SheetControls &c = m_c;
    tField *field = gbIsFieldSlot(vars.mlIndex) ? &gaFields[size_t(vars.mlIndex)] : nullptr;
    if (vars.mbCurrentIsTableField) {
        // A table field cannot be made label-only, and its domain comes from
        // its table.
        c.setValue(kNoControl, 0);
        c.setEnabled(kNoControl, false);
        bool domainPresent = true;
        mEnableFields(domainPresent);
        // mEnableFields closes these for a table field too, but it returns early during filling;
        // repeating it here covers that case.
        for (const char *name : {"txtDomainCode", "txtDomainPackage", "cmdDomainZoom"})
            c.setEnabled(QString::fromLatin1(name), false);
        // Comes after mEnableFields because that call sets the same box from
        // mbCurrentTableMandatory; here the record's own flag has the last word, and without a
        // record the box is open.
        c.setEnabled(QStringLiteral("chkMandatoryInput"), !(field && field->bTableMandatory));
    } else {
        c.setEnabled(kNoControl, true);
        if (field)
            field->sTableDefault.clear();
        c.setEnabled(QStringLiteral("chkMandatoryInput"), true);
        // A former table or reference field loses the domain data its table gave.
        if (!vars.msOldNodeImage.startsWith(QLatin1String("ntfield"))
            && !vars.msOldNodeImage.startsWith(QLatin1String("label"))) {
            // Has to precede mEnableFields, which reads the domain boxes that this empties. The
            // prefix test above also accepts "ntfieldbutton" and "labelbutton", while an empty old
            // image leads to the reset.
            mResetDomainProps();
        }
        const bool labelOnly = isChecked(c, kNoControl);
        bool domainPresent = !labelOnly;
        mEnableFields(domainPresent);
        vars.msNodeImage = labelOnly ? QStringLiteral("label") : QStringLiteral("ntfield");
        if (gbFieldIsButton(vars.mlIndex))
            vars.msNodeImage += QLatin1String("button");
    }
    // Saved last, after the comparison above, so a second call on an unchanged plain field does
    // not reset its domain again.
    vars.msOldNodeImage = vars.msNodeImage;
}

void PropertySheet::chkDependent_Click()
{
    if (gbMainTableUnavailable())
        return;
    SheetControls &c = m_c;
    const Node *node = mainTreeSelection();
    qint16 viewType = kNotViewField;
    qint32 parent = 0;
    // Fills viewType and parent, which decide the branch below; the starting values stand for a
    // field that is no view field.
    gbIsViewField(vars.mlIndex, node, true, viewType, parent);

    if (viewType == kInheritedViewField) {
        // A change of this box runs chkViewField_Click, which sets the enabled state of
        // chkOccIndependent. The lines that lock that box must therefore come later.
        c.setValue(kViewField, 1);
        c.setEnabled(kViewField, false);
        const bool parentFlag = gbIsFieldSlot(parent)
            && gaFields[size_t(parent)].bOccIndependentViewField;
        c.setValue(kOccIndependent, parentFlag ? 1 : 0);
        c.setEnabled(kOccIndependent, false);
        return;
    }

    const tField &field = shownField(vars);
    c.setValue(kViewField, field.bIsViewField ? 1 : 0);
    // A dependent field below or after another field takes its view-field
    // state from there.
    const bool followsField = node
        && ((node->parent() && gbIsFieldKey(node->parent()->key()))
            || gbPreviousNodeIsField(node));
    // Only both conditions together lock the box: a dependent field under another field is locked,
    // and clearing chkDependent frees it again.
    const bool viewFieldFree = !(isChecked(c, QStringLiteral("chkDependent")) && followsField);
    c.setEnabled(kViewField, viewFieldFree);
    const bool own = viewType == kOwnViewField;
    c.setValue(kOccIndependent, own && field.bOccIndependentViewField ? 1 : 0);
    // Set after chkViewField for the same reason as above, and stricter than chkViewField_Click,
    // since the field must also be a view field in its own right.
    c.setEnabled(kOccIndependent, viewFieldFree && own && !gbFieldOfMainTable(vars.mlIndex)
                     && field.bFieldInMultiOcc);
}

void PropertySheet::chkViewField_Click()
{
    const tField &field = shownField(vars);
    m_c.setEnabled(kOccIndependent, isChecked(m_c, kViewField)
                       && !gbFieldOfMainTable(vars.mlIndex) && field.bFieldInMultiOcc);
}

// mbLabelPosItemRemoved pairs each removal with one later addition, so repeated calls in the same
// state neither drop a second entry nor add a duplicate.
void PropertySheet::mSetLabelAlignEnum()
{
    SheetControls &c = m_c;
    const bool labelOnly = isChecked(c, kNoControl);
    if (!labelOnly && vars.mbLabelPosItemRemoved) {
        // gaLabelPositions is indexed by value, so the entry is at 3 here, whereas its place in
        // the list box is 2.
        if (gaLabelPositions.size() > kLabelRight) {
            const tEnumEntry &right = gaLabelPositions[kLabelRight];
            c.addItem(kLabelPositionList, right.sDescription, right.lValue);
        }
        vars.mbLabelPosItemRemoved = false;
    } else if (labelOnly && !vars.mbLabelPosItemRemoved
               && c.listCount(kLabelPositionList) > kLabelRightEntry) {
        // Reached only with at least three entries. A shorter list is left alone and the flag
        // stays false, so a later call can still remove the entry.
        c.removeItem(kLabelPositionList, kLabelRightEntry);
        vars.mbLabelPosItemRemoved = true;
    }
}

void PropertySheet::txtElement_LostFocus()
{
    const QString element = QStringLiteral("txtElement");
    // Normalised before it is read, so the labels on all six pages, lblElementText(1) to
    // lblElementText(6), repeat the text the box ends up with.
    giNormaliseBox(m_c, element);
    const QString text = m_c.text(element);
    for (int page = 1; page <= 6; ++page)
        m_c.setText(QStringLiteral("lblElementText(%1)").arg(page), text);
    vars.mbValidationFailed = false;
}

} // namespace qme
