// The rules of the sheet's check boxes, option buttons and lists on the
// form, group, picture and field sheets. They change controls; only the
// label-only rule (the field's domain index) and the default-value rule
// (the field's text row) touch the field record. A value set here in a
// check box, option button or list runs that control's own Click rule at
// once, so several rules below cascade through the controls.

#include "properties/PropertySheet.h"

#include "host/FormData.h"
#include "model/Domains.h"
#include "model/FieldSheetRules.h"
#include "model/FormVersions.h"
#include "model/Items.h"
#include "model/globals.h"
#include "properties/EnumLists.h"
#include "validation/ZoomTypes.h"
#include "validation/globals.h"

namespace qme {

namespace {

// The enumeration data type of a domain.
// The form versions that know the initially hidden boxes.
constexpr qint32 kInitiallyHiddenFeature = 256;

const QString kFieldTypeList = QStringLiteral("cboFieldType");
const QString kDefaultBox = QStringLiteral("txtDefaultValue");
const QString kDefaultList = QStringLiteral("cboDefaultValue");

bool isChecked(const SheetControls &c, const char *name)
{
    return c.value(QString::fromLatin1(name)) != 0;
}

void enable(SheetControls &c, const char *name, bool on)
{
    c.setEnabled(QString::fromLatin1(name), on);
}

// The field of the slot, or null for an index that names none.
tField *fieldAt(qint32 index)
{
    return gbIsFieldSlot(index) ? &gaFields[size_t(index)] : nullptr;
}

// The data type of the shown field's domain; 0 for no domain or an index
// outside the domains.
qint16 domainDataType(qint32 fieldIndex)
{
    const tField *field = fieldAt(fieldIndex);
    if (!field || field->nDomainIndex < 0 || size_t(field->nDomainIndex) >= gaDomains.size())
        return 0;
    return gaDomains[size_t(field->nDomainIndex)].lDataType;
}

// Sets the field type list to the entry of the named field type; selecting
// the entry runs the list's Click rule.
void showFieldType(SheetControls &c, const char *fieldType)
{
    msSetEnum(c, kFieldTypeList, glGetEnumValue(gaFieldTypes, QString::fromLatin1(fieldType)));
}

// A box that follows a check box, and is unchecked when it is disabled.
void followAndClear(SheetControls &c, const char *box, bool on)
{
    enable(c, box, on);
    if (!on)
        c.setValue(QString::fromLatin1(box), 0);
}

} // namespace

// ---- Form sheet -------------------------------------------------------------------------

void PropertySheet::chkSingleOcc_Click()
{
    enable(m_c, "chkNewPage", isChecked(m_c, "chkSingleOcc"));
}

void PropertySheet::chkMultiOcc_Click()
{
    const bool on = isChecked(m_c, "chkMultiOcc");
    enable(m_c, "chkRichView", on);
    enable(m_c, "chkNewPageMO", on);
}

// ---- Group sheet ------------------------------------------------------------------------

void PropertySheet::chkShowGroupBox_Click()
{
    enable(m_c, "chkCheckOnBox", isChecked(m_c, "chkShowGroupBox"));
}

void PropertySheet::chkSelection_Click()
{
    const bool on = isChecked(m_c, "chkSelection");
    enable(m_c, "txtParentTable", on);
    enable(m_c, "cmdParentTableZoom", on);
    if (!on)
        m_c.setText(QStringLiteral("txtParentTable"), QString());
}

// ---- Picture sheet ----------------------------------------------------------------------

void PropertySheet::chkDragDropPict_Click()
{
    showFieldType(m_c, isChecked(m_c, "chkDragDropPict") ? "input" : "display");
}

// ---- Field sheet, general page ----------------------------------------------------------

void PropertySheet::cboFieldType_Click()
{
    bool bDomainPresent = !isChecked(m_c, "chkNoControl");
    mEnableFields(bDomainPresent);
}

void PropertySheet::cboFieldType_LostFocus()
{
    vars.mbValidationFailed = false;
    // Both checks are asked for; after a failed field-type check the second
    // one only ends the skip.
    mbValidate_OnLostFocus(kFieldTypeList, 2, QString());
    mbValidate_OnLostFocus(QStringLiteral("optStrUrlArea"), 2, QString());
}

void PropertySheet::chkNoControl_Click()
{
    mSetLabelAlignEnum();

    if (!isChecked(m_c, "chkNoControl")) {
        mCheckOldField();
        if (gbMainTableUnavailable())
            return;
        enable(m_c, "chkLinkLabLenToDispLen", true);
        enable(m_c, "txtLabelLengthMO", !isChecked(m_c, "chkLinkLabLenToDispLen"));
        enable(m_c, "txtLabelHeightMO", true);
        return;
    }

    // A table field shown as a label only is no longer that table field.
    static const QString kTableImage = QStringLiteral("tablefield");
    if (vars.msNodeImage.startsWith(kTableImage)) {
        const QString rest = vars.msNodeImage.mid(kTableImage.size());
        if (rest.isEmpty() || rest == QLatin1String("button")) {
            m_c.setText(QStringLiteral("txtFieldName"), QStringLiteral("label.only"));
            vars.msNodeImage = QStringLiteral("ntfield") + rest;
            vars.msOldNodeImage = vars.msNodeImage;
        }
    }
    showFieldType(m_c, kLabelOnlyFieldType);
    enable(m_c, "cboFieldType", false);
    m_c.setValue(QStringLiteral("chkMandatoryInput"), 0);
    mResetDomainProps();
    if (tField *field = fieldAt(vars.mlIndex))
        field->nDomainIndex = 0;
    bool bDomainPresent = false;
    mEnableFields(bDomainPresent);
    for (const char *link : {"chkLinkLabLenToDispLen", "chkLinkDisplFormatToDomain",
                             "chkLinkMaxDisplLenToDomain", "chkLinkMaxInpLenToDomain"})
        enable(m_c, link, false);
    enable(m_c, "txtLabelLengthMO", false);
    enable(m_c, "txtLabelHeightMO", false);
}

void PropertySheet::chkDefault_Click()
{
    const bool on = isChecked(m_c, "chkDefault");
    if (on) {
        enable(m_c, "txtDefaultValue", true);
        // A load that did not run leaves the field unread, so that the next
        // check asks again and the store does not write texts it never read.
        mReadTextRowOnce();
    } else {
        m_c.setText(kDefaultBox, QString());
        enable(m_c, "txtDefaultValue", false);
    }
    m_c.setEnabled(kDefaultList, m_c.enabled(kDefaultBox));

    if (domainDataType(vars.mlIndex) != kDataTypeEnum)
        return;
    if (on) {
        mFillDefaultValue(m_c, gaFields[size_t(vars.mlIndex)].nDomainIndex);
        msSetEnum(m_c, kDefaultList, 1);
    } else {
        m_c.clearList(kDefaultList);
    }
}

void PropertySheet::cboDefaultValue_Change()
{
    m_c.setText(kDefaultBox, m_c.text(kDefaultList));
}

void PropertySheet::cboDefaultValue_Click()
{
    const int entry = m_c.listIndex(kDefaultList);
    if (entry < 0 || !fieldAt(vars.mlIndex))
        return;
    const qint32 position = mlGetEnumIndexByDesc(vars, m_c.listText(kDefaultList, entry));
    const qint16 domainIndex = gaFields[size_t(vars.mlIndex)].nDomainIndex;
    if (domainIndex < 0 || size_t(domainIndex) >= gaDomains.size() || position < 0
        || size_t(position) >= gaDomains[size_t(domainIndex)].aConstName.size()) {
        m_c.setText(kDefaultBox, QString());
        return;
    }
    m_c.setText(kDefaultBox, gaDomains[size_t(domainIndex)].aConstName[size_t(position)]);
}

// ---- Field sheet, label page ------------------------------------------------------------

void PropertySheet::cboLabelPosition_LostFocus()
{
    mbValidate_OnLostFocus(QStringLiteral("cboLabelPosition"), 2, QString());
}

// ---- Field sheet, data page -------------------------------------------------------------

void PropertySheet::chkFieldInMultiOcc_Click()
{
    const bool on = isChecked(m_c, "chkFieldInMultiOcc");
    enable(m_c, "chkGrid", on && !gbMainTableUnavailable());
    if (gbFormVersionSupports(kInitiallyHiddenFeature))
        followAndClear(m_c, "chkInitHiddenOverview", on);
}

void PropertySheet::chkFieldInSingleOcc_Click()
{
    if (gbFormVersionSupports(kInitiallyHiddenFeature))
        followAndClear(m_c, "chkInitHiddenDetails", isChecked(m_c, "chkFieldInSingleOcc"));
}

// ---- Field sheet, miscellaneous page ----------------------------------------------------

void PropertySheet::chkMultiCurrency_Click()
{
    // The fill shows the record's element.
    if (vars.mbFilling)
        return;
    const bool on = isChecked(m_c, "chkMultiCurrency");
    const QString element = QStringLiteral("txtElement");
    m_c.setText(element, on ? QStringLiteral("-1") : QStringLiteral("1"));
    m_c.setEnabled(element, !on);
    txtElement_LostFocus();
}

// ---- Field sheet, zoom page -------------------------------------------------------------

void PropertySheet::cboFieldZoom_Click()
{
    const QString zoomType = gsChosenZoomType(m_c);
    if (zoomType != gsOldZoomType) {
        for (const char *box : {"txtZoomReturnField", "txtFieldZoomTo", "txtZoomToParallelMenus"})
            m_c.setText(QString::fromLatin1(box), QString());
        gsOldZoomReturnField.clear();
        // A target of the other type must be asked for as one of this type,
        // and a refused one gives back the emptied box.
        gsOldFieldZoomTo.clear();
        gsOldParallelMenus.clear();
        gsOldZoomType = zoomType;
    }
    const bool session = zoomType == QLatin1String("session");
    const bool target = session || zoomType == QLatin1String("menu");
    enable(m_c, "txtZoomReturnField", target);
    enable(m_c, "txtFieldZoomTo", target);
    enable(m_c, "cmdZoomFieldZoom", target);
    enable(m_c, "txtZoomToParallelMenus", false);
    enable(m_c, "cmdZoomSessionTable", session);
}

// ---- Field sheet, appearance page -------------------------------------------------------

namespace {

// The enumeration style of an option: its defaults run only when another
// style was chosen before.
void chooseEnumStyle(PropertySheet &sheet, qint32 style)
{
    if (sheet.vars.miEnumControl == style)
        return;
    sheet.gSetControlDefaults();
    sheet.vars.miEnumControl = style;
}

} // namespace

void PropertySheet::optCheckbox_Click()
{
    chooseEnumStyle(*this, 1);
}

void PropertySheet::optListbox_Click()
{
    chooseEnumStyle(*this, 2);
}

void PropertySheet::optOptionset_Click()
{
    chooseEnumStyle(*this, 3);
}

void PropertySheet::optStrNormal_Click()
{
    gSetStringDefaults();
}

void PropertySheet::optStrList_Click()
{
    gSetStringDefaults();
}

void PropertySheet::optStrCombo_Click()
{
    gSetStringDefaults();
}

void PropertySheet::optStrUrlArea_Click()
{
    gSetStringDefaults();
}

} // namespace qme
