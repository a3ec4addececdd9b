// Filling the property sheet from the records: the form, a group, a picture
// or a field, by the sheet's kind. A value set here runs the control's own
// rule as a user's change does, so the steps keep their order: a later step
// puts back what such a rule changed. The last step notes the boxes' texts
// as the values the checks last accepted.

#include "properties/PropertySheet.h"

#include "host/globals.h"
#include "host/FormData.h"
#include "model/CommandScope.h"
#include "model/Domains.h"
#include "model/FieldSheetRules.h"
#include "model/Items.h"
#include "model/MainWindowServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/EnumLists.h"
#include "properties/IconFiles.h"
#include "properties/ViewFields.h"
#include "store/DomainFetchers.h"
#include "store/TextRows.h"
#include "validation/OldValues.h"
#include "validation/SetBackValues.h"
#include "validation/SheetChoices.h"
#include "validation/globals.h"

namespace qme {

namespace {

// An MO label length of 999 follows the field's display length.
constexpr qint16 kMoLengthLinked = 999;
// Below this release a display field stored with the URL area control is shown with optStrNormal
// instead.
constexpr qint32 kUrlAreaRelease = 2020;
// Older form versions added 100 to a group's columns for a new page.
constexpr qint16 kOldNewPageColumns = 100;

QString number(qint32 value)
{
    return QString::number(value);
}

// Check boxes and option buttons take a number: 1 is set, 0 is clear. Where the fills read one
// back they test for anything but 0.
int checked(bool on)
{
    return on ? 1 : 0;
}

// The data type of the domain at index, 0 (no domain) outside gaDomains.
qint16 domainType(qint32 index)
{
    // With five domains, index 4 is the last that reads a record; -1 and 5 both answer 0, which
    // the callers treat as a domain not known yet.
    if (index < 0 || size_t(index) >= gaDomains.size())
        return 0;
    return gaDomains[size_t(index)].lDataType;
}

// The name of the field type chosen in cboFieldType, empty when none is.
QString chosenFieldType(SheetControls &c)
{
    // With no entry chosen there is no item whose data could be read.
    if (c.listIndex(QStringLiteral("cboFieldType")) < 0)
        return QString();
    // The entry's item data, not its position in the list, is the index into gaFieldTypes. It is
    // tested against the table before it is used.
    const qint32 type = miGetItemData(c, QStringLiteral("cboFieldType"));
    if (type < 0 || size_t(type) >= gaFieldTypes.size())
        return QString();
    return gaFieldTypes[size_t(type)].sName;
}

// The node selected in the main window's tree, or null when no main window services are installed.
// The caller has to test it before reading its key or parent.
Node *treeSelection()
{
    MainWindowServices *window = installedMainWindowServices();
    return window ? window->tvwGroups().selectedItem() : nullptr;
}

} // namespace

// Fills the boxes by the sheet's tag, then notes what they show as the state that later checks
// compare with. Those closing steps run for every kind, also when a fill returned early because
// mlIndex names no record. The answer is false when a read that the field sheet needs did not
// succeed.
bool PropertySheet::mbFillProperties()
{
    // The fills only ever clear this flag, so it has to be set first; otherwise a failed read of
    // an earlier showing would count against this one.
    m_recordReadWhole = true;
    const QString kind = tag();
    if (kind == kFormSheet)
        mFillFormSheet();
    else if (kind == kGroupSheet)
        mFillGroupSheet();
    else if (kind == kPictureSheet)
        mFillPictureSheet();
    else if (kind == kFieldSheet)
        mFillFieldSheet();
    // Both take the controls, not the record, so they must follow the fill; run earlier they would
    // meet the values of the record shown before.
    gSaveOldValues(m_c, kind);
    gNoteSetBackValues(m_c, kind);
    // The record's values stand as checked until the user changes them.
    mMarkZoomBoxesChecked();
    // Taken from the box for every kind of sheet. Of the fills only the field sheet's sets
    // txtLabelCode itself.
    vars.msLabelCodeShown = m_c.text(QStringLiteral("txtLabelCode"));
    return m_recordReadWhole;
}

// Shows the first record of gaGroups, whatever mlIndex says, so gaGroups must not be empty here.
void PropertySheet::mFillFormSheet()
{
    SheetControls &c = m_c;
    const tGroup &form = gaGroups[0];
    c.setValue(QStringLiteral("chkSingleOcc"), checked(form.bGroupInSingleOcc));
    c.setValue(QStringLiteral("chkMultiOcc"), checked(form.bGroupInMultiOcc));
    // Rich view and the MO new page are open only for a form with multi occurrence, the other new
    // page only for one with single occurrence. The stored flag is shown even where its box is
    // locked.
    c.setEnabled(QStringLiteral("chkRichView"), form.bGroupInMultiOcc);
    c.setValue(QStringLiteral("chkRichView"), checked(form.bRichView));
    c.setEnabled(QStringLiteral("chkNewPage"), form.bGroupInSingleOcc);
    c.setValue(QStringLiteral("chkNewPage"), checked(form.bNewPage));
    c.setEnabled(QStringLiteral("chkNewPageMO"), form.bGroupInMultiOcc);
    c.setValue(QStringLiteral("chkNewPageMO"), checked(form.bNewPageMO));
    // The columns box is not shown on the form sheet; the store reads the
    // width back as it stands, also above 100.
    c.setText(QStringLiteral("txtGroupCols"), number(form.iGroupWidth));
    c.setText(QStringLiteral("lblSessionDescText"), gFormContext.sFormDescription);
}

void PropertySheet::mFillGroupSheet()
{
    SheetControls &c = m_c;
    // An index outside gaGroups leaves the boxes as they were.
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaGroups.size())
        return;
    // A copy, so that a rule run by one of the values set below cannot change the values still to
    // be set.
    const tGroup group = gaGroups[size_t(vars.mlIndex)];
    // The search text is no part of the record, so one typed for another group must not stay.
    c.setText(QStringLiteral("txtLabelSearchGroups"), QString());
    c.setText(QStringLiteral("txtGroupLabelCode"), group.sLabelCode);
    // The sign picks the option: -1 gives the default, 0 the equal and 3 the specific alignment.
    // Only the chosen button is set; clearing the others is left to the exclusive group that the
    // option buttons of a frame share.
    if (group.lAlignmentGroupId < 0)
        c.setValue(QStringLiteral("optGroupAlignmentDef"), 1);
    else if (group.lAlignmentGroupId == 0)
        c.setValue(QStringLiteral("optGroupAlignmentEqu"), 1);
    else
        c.setValue(QStringLiteral("optGroupAlignmentSpec"), 1);
    c.setValue(QStringLiteral("chkShowGroupBox"), checked(group.bShowGroupBox));
    // The check on the group box has a meaning only while the box itself is shown, so it is locked
    // without it.
    c.setEnabled(QStringLiteral("chkCheckOnBox"), group.bShowGroupBox);
    c.setValue(QStringLiteral("chkCheckOnBox"), checked(group.bCheckOnGroupBox));
    c.setValue(QStringLiteral("chkGrpBeside"), checked(group.bPlaceBeside));
    c.setValue(QStringLiteral("chkRepeatingGroup"), checked(group.bRepeatingGroup));
    c.setValue(QStringLiteral("chkGroupInSingleOcc"), checked(group.bGroupInSingleOcc));
    c.setValue(QStringLiteral("chkGroupInMultiOcc"), checked(group.bGroupInMultiOcc));
    c.setValue(QStringLiteral("chkDashboard"), checked(group.bButtonGroupOnDashboard));
    c.setValue(QStringLiteral("chkSelection"), checked(group.bSelectionGroup));
    // Read back from the box rather than from the record, so that the parent table follows what
    // the sheet really shows after the box's rule has run.
    const bool selection = c.value(QStringLiteral("chkSelection")) != 0;
    c.setEnabled(QStringLiteral("txtParentTable"), selection);
    c.setEnabled(QStringLiteral("cmdParentTableZoom"), selection);
    // A group that is no selection group shows an empty parent table, even if its record still
    // names one.
    c.setText(QStringLiteral("txtParentTable"), selection ? group.sParentTable : QString());
    // A stored 130 is shown as 30 and 101 as 1, while exactly 100 stays 100. The form sheet makes
    // no such deduction.
    const qint16 columns = group.iGroupWidth > kOldNewPageColumns
        ? qint16(group.iGroupWidth - kOldNewPageColumns)
        : group.iGroupWidth;
    c.setText(QStringLiteral("txtGroupCols"), number(columns));
    c.setText(QStringLiteral("lblGroupFrameDescText"), group.sFrameDesc);
    c.setText(QStringLiteral("lblGroupTabDescText"), group.sTabDesc);
    // mlIndex counts from 0 and the box from 1, so the record at index 0 shows 1.
    c.setText(QStringLiteral("txtFormNr"), number(vars.mlIndex + 1));

    // The label is asked for only when there is a code and its frame description is empty; a
    // missing tab description alone does not start it. It stands last because it needs the code
    // already in its box.
    if (!c.text(QStringLiteral("txtGroupLabelCode")).isEmpty()
        && c.text(QStringLiteral("lblGroupFrameDescText")).isEmpty())
        mlGetGroupLabelData();
}

// Pictures are kept in gaFields like fields, so mlIndex must be a field slot; for another index
// the boxes stay as they were.
void PropertySheet::mFillPictureSheet()
{
    SheetControls &c = m_c;
    if (!gbIsFieldSlot(vars.mlIndex))
        return;
    const tField picture = gaFields[size_t(vars.mlIndex)];
    // The trimmed name decides the kind of picture and finds the icon file; txtIcon below gets the
    // name as stored, blanks included.
    const QString icon = picture.sIconName.trimmed();
    const QString height = QStringLiteral("txtPictureHeight");
    const QString width = QStringLiteral("txtPictureWidth");
    // A picture with a size of its own shows no preview, and its height and width can be edited.
    // An icon is shown in the preview, and its size reads 0 by 0 and is locked.
    if (gbPictureHasOwnSize(icon)) {
        c.setPicture(QStringLiteral("imgIcon"), QString());
        c.setText(height, number(picture.iPictureHeight));
        c.setText(width, number(picture.iPictureWidth));
        c.setEnabled(height, true);
        c.setEnabled(width, true);
    } else {
        c.setPicture(QStringLiteral("imgIcon"), msGetIconFile(icon));
        // The picture never sizes its control, so the control is given the size of the preview
        // frame.
        c.setWidth(QStringLiteral("imgIcon"), c.width(QStringLiteral("fraIconPreview")));
        c.setHeight(QStringLiteral("imgIcon"), c.height(QStringLiteral("fraIconPreview")));
        c.setText(height, QStringLiteral("0"));
        c.setText(width, QStringLiteral("0"));
        c.setEnabled(height, false);
        c.setEnabled(width, false);
    }
    c.setText(QStringLiteral("txtFieldNamePict"), picture.sFieldName);
    c.setText(QStringLiteral("txtIcon"), picture.sIconName);
    c.setValue(QStringLiteral("chkSingleOccPict"), checked(picture.bFieldInSingleOcc));
    c.setValue(QStringLiteral("chkMultiOccPict"), checked(picture.bFieldInMultiOcc));
    // This box is derived, not stored as a flag: it is set when the main table is available and
    // the field type is not 1.
    c.setValue(QStringLiteral("chkDragDropPict"),
               checked(!gbMainTableUnavailable() && picture.lFieldType != 1));
    msSetEnum(c, QStringLiteral("cboFieldType"), picture.lFieldType);
    c.setValue(QStringLiteral("chkImmediateBehindPict"), checked(picture.bImmediateBehind));
    c.setText(QStringLiteral("txtLabelCodePict"), picture.sLabelCode);
    c.setText(QStringLiteral("txtLabelLenPict"), number(picture.iLabelLengthSO));
    c.setText(QStringLiteral("txtLabelHghtPict"), number(picture.iLabelHeightSO));
    c.setText(QStringLiteral("lblLabelDescTextPict"), picture.sLabelDescSO);
    msSetEnum(c, QStringLiteral("cboLabelPosPict"), picture.lLabelPosition);
}

// Fills a field's boxes in three parts whose order matters. The first sets the domain, the type
// and chkNoControl; the second tests the domain box and fetches a definition not known yet; the
// third reads chkNoControl and the chosen type back from the controls.
void PropertySheet::mFillFieldSheet()
{
    if (!gbIsFieldSlot(vars.mlIndex))
        return;
    // Set after the slot test, so that the early return above cannot leave it on.
    vars.mbFilling = true;
    gsZoomSessionTable.clear();
    const size_t slot = size_t(vars.mlIndex);
    // Cancel gives these back, whatever the rules below change.
    vars.miOldDomainIndex = gaFields[slot].nDomainIndex;
    vars.msOldTableDefault = gaFields[slot].sTableDefault;
    // The text row holds the default value, so it is read before the
    // default is shown. A read that did not run leaves the field unread, so
    // that the next showing asks again (the default box's own rule asks
    // once more when the fill sets it).
    bool textRowDue = false;
    {
        tField &stored = gaFields[slot];
        // Kept until the end of the fill, where b302Loaded is tested again: a read that fails here
        // but succeeds later through the default box's rule still counts as whole. A field without
        // a default needs no read here.
        textRowDue = stored.bStored && !stored.b302Loaded && stored.bDefault;
        // The record is indexed anew after the load instead of going through the reference, which
        // would not survive if the load moved the table.
        if (textRowDue && gLoadTable302(vars.mlIndex))
            gaFields[slot].b302Loaded = true;
    }
    mFillFieldGeneral();
    mFillFieldLengthsAndDomain();
    mFillFieldDataAndLabels();
    vars.mbFilling = false;
    // The default shown is the text row's only once it was read.
    if (textRowDue && !gaFields[size_t(vars.mlIndex)].b302Loaded)
        m_recordReadWhole = false;
}

void PropertySheet::mFillFieldGeneral()
{
    SheetControls &c = m_c;
    // The copy holds the record's values steady while rules run. The default value is the
    // exception: it is read from gaFields further down, because a rule may have loaded it
    // meanwhile.
    const tField field = gaFields[size_t(vars.mlIndex)];
    // This is 0 while the domain is not fetched, which happens only in the next part; neither the
    // string options nor the enum controls are then set here.
    const qint16 dataType = domainType(field.nDomainIndex);

    c.setText(QStringLiteral("txtFieldName"), field.sFieldName);
    const QString element = QStringLiteral("txtElement");
    // A multi-currency field shows -1 and a locked box, whatever element its record holds.
    c.setText(element, field.bMultiCurrency ? QStringLiteral("-1") : number(field.iElement));
    c.setEnabled(element, !field.bMultiCurrency);
    // The heading of each page repeats the boxes rather than the record, so a multi-currency field
    // reads -1 there too.
    for (int page = 1; page <= 6; ++page) {
        c.setText(QStringLiteral("lblFieldNameText(%1)").arg(page), c.text(QStringLiteral("txtFieldName")));
        c.setText(QStringLiteral("lblElementText(%1)").arg(page), c.text(element));
    }
    c.setText(QStringLiteral("txtLabelSearchString"), QString());
    c.setText(QStringLiteral("txtDomainPackage"), field.sDomainPackage);
    c.setText(QStringLiteral("txtDomainCode"), field.sDomainCode);
    msSetEnum(c, QStringLiteral("cboFieldType"), field.lFieldType);
    QString type = chosenFieldType(c);
    // The type can be changed only for a field with a domain package, and not for a workflow
    // status.
    c.setEnabled(QStringLiteral("cboFieldType"),
                 !c.text(QStringLiteral("txtDomainPackage")).isEmpty()
                     && type != QLatin1String("workflow.status"));
    c.setText(QStringLiteral("lblTableDefaultVal"), msGetEnumDescription(vars, field.sTableDefault.trimmed()));

    // A stored control that is none of the three tested ones falls to optStrNormal. So does the
    // URL area when the field is not of a display type or the release is too old.
    if (dataType == kDataTypeString || dataType == kDataTypeMultiByteString) {
        const bool display = type == QLatin1String("display") || type == QLatin1String("display.alone");
        if (field.lControl == glControlTypeOf(u"optStrList"))
            c.setValue(QStringLiteral("optStrList"), 1);
        else if (field.lControl == glControlTypeOf(u"optStrCombo"))
            c.setValue(QStringLiteral("optStrCombo"), 1);
        else if (display && glToolsRelease >= kUrlAreaRelease
                 && field.lControl == glControlTypeOf(u"optStrUrlArea"))
            c.setValue(QStringLiteral("optStrUrlArea"), 1);
        else
            c.setValue(QStringLiteral("optStrNormal"), 1);
    }
    const QString yesList = QStringLiteral("cboYesValue");
    const QString defaultList = QStringLiteral("cboDefaultValue");
    const QString defaultBox = QStringLiteral("txtDefaultValue");
    // miEnumControl is 1 for the check box, 2 for the list box and 3 for the option set, which
    // also takes any other stored control. It is set before the button, so a rule that the button
    // runs finds the new number.
    if (dataType == kDataTypeEnum) {
        if (field.lControl == glControlTypeOf(u"optCheckbox")) {
            vars.miEnumControl = 1;
            c.setValue(QStringLiteral("optCheckbox"), 1);
            // The list must have its entries before the stored yes value can be chosen in it. The
            // other two controls have no yes value, so their list is emptied.
            mFillYesValue(c, field.nDomainIndex);
            msSetEnum(c, yesList, field.iYesValue);
        } else if (field.lControl == glControlTypeOf(u"optListbox")) {
            vars.miEnumControl = 2;
            c.setValue(QStringLiteral("optListbox"), 1);
            c.clearList(yesList);
        } else {
            vars.miEnumControl = 3;
            c.setValue(QStringLiteral("optOptionset"), 1);
            c.clearList(yesList);
        }
        if (c.value(QStringLiteral("chkDefault")) != 0)
            mFillDefaultValue(c, field.nDomainIndex);
        else
            c.clearList(defaultList);
        // The list lies over the text box.
        c.setVisible(defaultList, true);
        // Without this, Tab would stop at the text box that is covered by the list.
        c.setTabStop(defaultBox, false);
    }

    // The rules above may have changed the chosen type's list.
    type = chosenFieldType(c);
    const bool display = type == QLatin1String("display") || type == QLatin1String("display.alone");
    // These types take no default of their own: the box is cleared and locked, even if the record
    // has one.
    if (display || type == QLatin1String("workflow.status")) {
        c.setValue(QStringLiteral("chkDefault"), 0);
        c.setEnabled(QStringLiteral("chkDefault"), false);
        c.setText(defaultBox, QString());
        c.setEnabled(defaultBox, false);
    } else {
        // Set before the default text, since the rule of this box may read the text row. The next
        // text therefore comes from gaFields, not from the copy made at the start.
        c.setValue(QStringLiteral("chkDefault"), checked(field.bDefault));
        c.setEnabled(QStringLiteral("chkDefault"), true);
        c.setText(defaultBox, gaFields[size_t(vars.mlIndex)].sDefaultValue);
    }
    if (!display) {
        const QString stored = gaFields[size_t(vars.mlIndex)].sDefaultValue;
        if (c.value(QStringLiteral("chkDefault")) != 0 && dataType == kDataTypeEnum) {
            // An answer of -1 means the stored default could not be placed among the enum's
            // constants; the list then shows the text as stored instead of choosing an entry.
            const qint32 position = mlGetEnumIndex(vars, stored);
            if (position == -1)
                c.setText(defaultList, stored);
            else
                msSetEnum(c, defaultList, position);
        }
        c.setEnabled(defaultBox, field.bDefault);
    }
    // The list and the text box it covers stand for one value, so they are open or locked
    // together.
    c.setEnabled(defaultList, c.enabled(defaultBox));

    // No control means no domain package. The mandatory box in the last part depends on this one
    // being set by then.
    c.setValue(QStringLiteral("chkNoControl"), checked(field.sDomainPackage.isEmpty()));
    // A number that is not negative gets a blank where a minus sign would stand: 12 shows as "
    // 12", -3 as "-3".
    c.setText(QStringLiteral("lblFieldId"),
              field.nOmod >= 0 ? QLatin1Char(' ') + number(field.nOmod) : number(field.nOmod));
    c.setText(QStringLiteral("lblUUID"), field.sUuid);
    mSetLabelAlignEnum();
    c.setText(QStringLiteral("txtLabelCode"), field.sLabelCode);
    mCheckOldField();
}

void PropertySheet::mFillFieldLengthsAndDomain()
{
    SheetControls &c = m_c;
    // Copied afresh, so that changes the first part's rules made to the record count, and before
    // the link boxes, whose rules could overwrite the lengths still to be shown.
    const tField field = gaFields[size_t(vars.mlIndex)];
    // Each link box is set before the value it links: its rule, which runs
    // when the box changes from what the field shown before left in it,
    // copies the domain's value, and the record's value then takes its
    // place, whichever field the sheet showed before (the domain's own
    // rules below apply to both alike).
    c.setValue(QStringLiteral("chkLinkDisplFormatToDomain"), checked(field.bLinkDisplFormatToDomain));
    c.setText(QStringLiteral("txtDisplayFormat"), field.sDisplayFormat);
    c.setText(QStringLiteral("txtMinInpLength"), number(field.iMinInpLen));
    // A domain of this data type counts as linked even when the record's own flag is off.
    c.setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"),
               checked(domainType(field.nDomainIndex) == kDataTypeNoMaxDisplay || field.bLinkMaxDisplLenToDomain));
    c.setText(QStringLiteral("txtMaxDispLen"), number(field.iMaxDispLen));
    c.setText(QStringLiteral("txtDispHeight"), number(field.iFieldHeight));
    c.setValue(QStringLiteral("chkLinkMaxInpLenToDomain"), checked(field.bLinkMaxInpLenToDomain));
    c.setText(QStringLiteral("txtMaxInpLen"), number(field.iMaxInpLen));
    c.setText(QStringLiteral("txtStartPosOfString"), number(field.iStartPosOfString));

    if (!c.text(QStringLiteral("txtDomainPackage")).isEmpty()) {
        if (domainType(gaFields[size_t(vars.mlIndex)].nDomainIndex) == 0) {
            // What the boxes below show follows the domain's definition.
            const HostAnswerWatch reads;
            // This and the watch above work for as long as they exist, so both must be made before
            // the two fetches and end with this block. An answer that was not real marks the
            // record as not read whole, but the fill goes on.
            const OnlyDomainsOfFields ofFields;
            gFetchDomains();
            gFetchEnumConstants();
            if (!reads.allReal())
                m_recordReadWhole = false;
        }
        // Comes after the fetch, as it works from the domain's definition.
        mSetDomainData();
        // Noted a second time, because the fetch may have given the field another index than the
        // one noted before the fill began.
        vars.miOldDomainIndex = gaFields[size_t(vars.mlIndex)].nDomainIndex;
        if (c.enabled(QStringLiteral("cboDataAli")))
            msSetEnum(c, QStringLiteral("cboDataAli"), gaFields[size_t(vars.mlIndex)].iDataAli);
    } else {
        // Without a domain package there is no definition to link to or to choose a control by, so
        // all that depends on one is locked and the alignment list is emptied.
        vars.miOldDomainIndex = gaFields[size_t(vars.mlIndex)].nDomainIndex;
        for (const char *name : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain",
                                 "chkLinkMaxInpLenToDomain", "optCheckbox", "optListbox", "optOptionset",
                                 "cboYesValue", "cboDataAli", "optStrNormal", "optStrList", "optStrCombo",
                                 "optStrUrlArea"})
            c.setEnabled(QString::fromLatin1(name), false);
        c.clearList(QStringLiteral("cboDataAli"));
    }

    // The MO label boxes need both a main table and a domain. The length is locked as well while
    // it is linked; the height has no link and stays open.
    const bool moLabel = !gbMainTableUnavailable() && !field.sDomainPackage.isEmpty();
    const QString link = QStringLiteral("chkLinkLabLenToDispLen");
    c.setEnabled(link, moLabel);
    c.setEnabled(QStringLiteral("txtLabelLengthMO"), moLabel && c.value(link) == 0);
    c.setEnabled(QStringLiteral("txtLabelHeightMO"), moLabel);
}

void PropertySheet::mFillFieldDataAndLabels()
{
    SheetControls &c = m_c;
    const tField field = gaFields[size_t(vars.mlIndex)];
    c.setText(QStringLiteral("txtMessage"), field.sMessage);
    c.setValue(QStringLiteral("chkEchoField"), checked(field.bEchoField));

    const QString mandatory = QStringLiteral("chkMandatoryInput");
    // The order of the cases decides: a field the table makes mandatory shows the box set and
    // locked, even without a domain. Next, a field without a control shows it clear and locked.
    // Only what remains shows the record's flag and can be changed.
    if (field.bIsTableField && field.bTableMandatory) {
        c.setValue(mandatory, 1);
        c.setEnabled(mandatory, false);
    } else if (c.value(QStringLiteral("chkNoControl")) != 0) {
        c.setValue(mandatory, 0);
        c.setEnabled(mandatory, false);
    } else {
        c.setValue(mandatory, checked(field.bMandatoryInput));
        c.setEnabled(mandatory, true);
    }
    c.setText(QStringLiteral("txtLangUnitExpr"), field.sLanguageUnitExpression);
    msSetEnum(c, QStringLiteral("cboFieldZoom"), field.nZoomField);
    c.setText(QStringLiteral("txtFieldZoomTo"), field.sZoomTo);
    c.setText(QStringLiteral("txtZoomReturnField"), field.sZoomReturnField);
    c.setText(QStringLiteral("txtZoomToParallelMenus"), field.sZoomToParallelMenus);
    c.setText(QStringLiteral("txtZoomInd"), number(field.iZoomIndex));
    c.setText(QStringLiteral("txtSearchDesc"), field.sSearchField);
    c.setValue(QStringLiteral("chkMultiCurrency"), checked(field.bMultiCurrency));

    // The text row was read at the start of the fill.
    const tField &read = gaFields[size_t(vars.mlIndex)];
    c.setText(QStringLiteral("txtInpRefExpr"), read.sInpRefExpr);
    c.setValue(QStringLiteral("chkSyncField"), checked(read.bSyncField));

    const bool readOnly = gbReadOnlyMode();
    const QString docuButton = QStringLiteral("cmdDocuText");
    // In read-only mode the button opens only a text known to exist. Outside it the button is open
    // either way, so that a text can be added. While it has not been checked whether a text
    // exists, the box shows none.
    if (field.bDocuChecked) {
        c.setValue(QStringLiteral("chkDocu"), checked(field.bDocuAvailable));
        c.setEnabled(docuButton, !(readOnly && !field.bDocuAvailable));
    } else {
        c.setValue(QStringLiteral("chkDocu"), 0);
        c.setEnabled(docuButton, !readOnly);
    }
    c.setValue(QStringLiteral("chkImmediateBehind"), checked(field.bImmediateBehind));
    c.setValue(QStringLiteral("chkFieldInSingleOcc"), checked(field.bFieldInSingleOcc));
    // The grid flag can be changed only for a field in the multi occurrence of a form whose main
    // table is available; elsewhere it is still shown.
    c.setEnabled(QStringLiteral("chkGrid"), !gbMainTableUnavailable() && field.bFieldInMultiOcc);
    c.setValue(QStringLiteral("chkGrid"), checked(field.bInGrid));
    c.setValue(QStringLiteral("chkFieldInMultiOcc"), checked(field.bFieldInMultiOcc));
    c.setValue(QStringLiteral("chkInitHidden"), checked(field.bInitialHidden));
    c.setValue(QStringLiteral("chkInitHiddenOverview"), checked(field.bInitialHiddenOverview));
    c.setValue(QStringLiteral("chkInitHiddenDetails"), checked(field.bInitialHiddenDetails));
    // Locks the two boxes but leaves the values just set in view.
    if (chosenFieldType(c) == QLatin1String("workflow.status")) {
        c.setEnabled(QStringLiteral("chkInitHiddenOverview"), false);
        c.setEnabled(QStringLiteral("chkInitHiddenDetails"), false);
    }
    mFillViewField();
    c.setValue(QStringLiteral("chkDependent"), checked(field.bDependent));
    c.setValue(QStringLiteral("chkAutoEnable"), checked(field.bAutoEnable));
    msSetEnum(c, QStringLiteral("cboLabelPosition"), field.lLabelPosition);
    c.setText(QStringLiteral("txtLabelHeightSO"), number(field.iLabelHeightSO));
    c.setText(QStringLiteral("txtLabelLengthSO"), number(field.iLabelLengthSO));
    c.setText(QStringLiteral("lblLabelDescSOText"), field.sLabelDescSO);
    c.setText(QStringLiteral("txtLabelHeightMO"), number(field.iLabelHeightMO));
    const QString link = QStringLiteral("chkLinkLabLenToDispLen");
    // The 999 is a mark and is not shown as a length: with a field length of 20 the box reads 20
    // and the link is set. A stored 15 reads 15 with the link clear.
    if (field.iLabelLengthMO == kMoLengthLinked) {
        // Linked, the label follows the field's length, in which the load
        // and the label page look it up (for an amount more than its
        // digits before the point): the record's, which the boxes as
        // filled give, without asking the host for a format's length.
        c.setValue(link, 1);
        c.setText(QStringLiteral("txtLabelLengthMO"), number(field.iFieldLength));
    } else {
        c.setValue(link, 0);
        c.setText(QStringLiteral("txtLabelLengthMO"), number(field.iLabelLengthMO));
    }
    c.setText(QStringLiteral("lblLabelDescMOText"), field.sLabelDescMO);
    c.setText(QStringLiteral("lblDataTypeText"), gsGetDomainTypeText(field.nDomainIndex));
    // Stays empty for a field that is no button or whose command index is out of range, so the
    // command of the field shown before does not remain.
    QString command;
    if (gbFieldIsButton(vars.mlIndex) && field.lCommandIndex >= 0
        && size_t(field.lCommandIndex) < gaSpecificCommands.size())
        command = gaSpecificCommands[size_t(field.lCommandIndex)].sSpecificCommand;
    c.setText(QStringLiteral("lblCommand"), command);

    c.setEnabled(QStringLiteral("chkSegmented"), false);
    // This has to stay behind the other steps, which enable boxes one by one and would open some
    // of them again. Both package and code must match.
    if (field.sDomainPackage == QLatin1String("kx") && field.sDomainCode == QLatin1String("stpselection")) {
        // Every input control of the frames, as read-only mode has them,
        // the label zoom buttons included.
        mApplyReadOnly();
        for (const char *name : {"cmdLabelsZoom", "cmdLabelsZoomPict", "cmdGroupLabelsZoom"})
            c.setEnabled(QString::fromLatin1(name), false);
    }
}

// Sets the view field box and the occurrence-independent box by the kind of view field that
// gbIsViewField finds for the record and the tree's selected node. Without a main table both are
// locked and keep the values they had.
void PropertySheet::mFillViewField()
{
    SheetControls &c = m_c;
    const QString viewField = QStringLiteral("chkViewField");
    const QString occIndependent = QStringLiteral("chkOccIndependent");
    if (gbMainTableUnavailable()) {
        c.setEnabled(viewField, false);
        c.setEnabled(occIndependent, false);
        return;
    }
    const tField field = gaFields[size_t(vars.mlIndex)];
    const Node *node = treeSelection();
    qint16 viewType = kNotViewField;
    qint32 parent = 0;
    // The result is taken from viewType and parent, not from the return value; both start with the
    // values of a field that is no view field.
    gbIsViewField(vars.mlIndex, node, false, viewType, parent);
    if (viewType == kNotViewField || viewType == kOwnViewField || viewType == kHostViewField) {
        c.setValue(viewField, checked(field.bIsViewField));
        // A node at the top of the tree has no parent, so that is tested before its key. A
        // dependent field that stands under another field cannot have its view flag changed here.
        const bool underField = node && node->parent() && gbIsFieldKey(node->parent()->key());
        c.setEnabled(viewField, !(underField && field.bDependent));
        // Occurrence independence is open only to a view field of its own, outside the main table
        // and shown in multi occurrence. In the other cases of this branch the box is cleared,
        // whatever the record holds.
        if (gbFieldOfMainTable(vars.mlIndex) || viewType != kOwnViewField || !field.bFieldInMultiOcc) {
            c.setValue(occIndependent, 0);
            c.setEnabled(occIndependent, false);
        } else {
            c.setValue(occIndependent, checked(field.bOccIndependentViewField));
            c.setEnabled(occIndependent, true);
        }
    } else if (viewType == kInheritedViewField) {
        // An inherited view field takes its state from its parent, so both boxes are locked here.
        c.setValue(viewField, 1);
        c.setEnabled(viewField, false);
        // The flag shown is the parent's, not the field's own. A parent that is no valid slot
        // counts as not set.
        const bool parentFlag = gbIsFieldSlot(parent) && gaFields[size_t(parent)].bOccIndependentViewField;
        c.setValue(occIndependent, checked(parentFlag));
        c.setEnabled(occIndependent, false);
    }
}

} // namespace qme
