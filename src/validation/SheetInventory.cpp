/*
 * Keeps the property sheet's controls in one constant table and answers three kinds of question
 * from it or about it: which row a name has, whether a row's condition holds now, and which tab
 * page a control lies on. Small builder functions fill the table at compile time, each taking a
 * row and handing back a changed copy, so they can be nested. Name look-ups go through a hash that
 * is built from the table on the first call and not changed afterwards. Conditions are stored in
 * the rows as plain data and are evaluated only when asked, against the run's globals. The page
 * look-up does not read the table: it climbs the containers that the live controls report.
 */
#include "validation/SheetInventory.h"

#include "model/FormVersions.h"
#include "model/globals.h"

#include <vector>

#include <QHash>
#include <QString>

namespace qme {

namespace {

using K = SheetControlKind;

// Leaves featureBit at its default of 0, which is harmless because only the FeatureBitMissing kind
// reads it. The rows for the parent table and for chkSelection share this condition, so they come
// and go together.
constexpr SheetCondition kTivBelow1075 {SheetCondition::SessionTivBelow1075};
// Only the optStrUrlArea row uses this condition; like the one above, it carries no feature bit.
constexpr SheetCondition kToolsBelow2020 {SheetCondition::ToolsReleaseBelow2020};

// The form version does not allow the feature bit.
constexpr SheetCondition missing(int featureBit)
{
    // The bit is stored and not tested here, since the table is built at compile time and the form
    // version is known only at run time. sheetConditionHolds does the test later.
    return {SheetCondition::FeatureBitMissing, featureBit};
}

// A control with its design-time caption (none for the kinds that have no
// caption, and for labels that show a value).
constexpr SheetControlRow control(const char *name, SheetControlKind kind, const char *container,
                                  const char *caption = "")
{
    // The empty braces give every field a defined start: pointers without a default become null,
    // the flags false, maxLength 0, and both conditions Never. A plain row is therefore neither
    // gated nor limited until a wrapper says so.
    SheetControlRow row {};
    // Only the pointer is kept, not a copy of the characters. The table passes string literals,
    // which live as long as the program; a pointer to a shorter-lived buffer would dangle.
    row.name = name;
    row.kind = kind;
    // The container is a name and not a link to another row, so the compiler does not notice a
    // misspelt one. It has to match the name of a frame row exactly, index included, as in
    // "fraProperties(7)", or be "frm_Properties".
    row.container = container;
    // Because the parameter defaults to "", a control without a caption gets an empty string here
    // and not the null that the empty braces left. Readers of the table can use the caption
    // without a null test.
    row.caption = caption;
    return row;
}

// A text box that takes at most maxLength typed or pasted characters (0:
// no limit).
constexpr SheetControlRow textBox(const char *name, const char *container, int maxLength = 0)
{
    // Starts from control() without a caption, so a box has an empty one; its visible text comes
    // from initialText instead.
    SheetControlRow row = control(name, K::TextBox, container);
    // The limit counts characters. For example, textBox("txtPictureWidth", "fraPictures", 3) gives
    // a row with maxLength 3, while textBox("txtZoomInd", "fraProperties(6)") leaves it at 0,
    // meaning no limit.
    row.maxLength = maxLength;
    return row;
}

// Unlike textBox, this has no default for maxLength, so each multi-line box must state its limit,
// or pass 0 on purpose.
constexpr SheetControlRow multiLineBox(const char *name, const char *container, int maxLength)
{
    SheetControlRow row = textBox(name, container, maxLength);
    // Overwrites the kind that textBox set; everything else about the row, the limit included,
    // stays as it was built.
    row.kind = K::MultiLineTextBox;
    return row;
}

// Marks a control as hidden whatever the form version or release. This flag is separate from
// hiddenWhen, and setting one does not touch the other. The row comes in by value, so the change
// is made to a copy and the wrapper can be put around any builder.
constexpr SheetControlRow designHidden(SheetControlRow row)
{
    row.hidden = true;
    return row;
}

// Sets only the starting state. The row says nothing about when the control becomes enabled, so a
// reader of the table must not take the flag as permanent.
constexpr SheetControlRow designDisabled(SheetControlRow row)
{
    row.disabled = true;
    return row;
}

// Kept apart from disabled: it states that the user cannot type into the box, and leaves the row's
// enabled state alone. txtFormNr is the one row that uses it.
constexpr SheetControlRow readOnly(SheetControlRow row)
{
    row.readOnly = true;
    return row;
}

// For the text a box holds at design time, which is not its caption. For example, txtElement gets
// the text "1" and keeps an empty caption and its limit of 3 characters.
constexpr SheetControlRow initialText(SheetControlRow row, const char *text)
{
    row.initialText = text;
    return row;
}

// A control that the gating hides under a condition, keeping its caption
// translated (or having none).
constexpr SheetControlRow hiddenWhen(SheetControlRow row, SheetCondition condition)
{
    // Assigns the condition and does not combine it with an earlier one. Nesting hiddenWhen twice
    // keeps only the outer condition, so a control that needs two reasons to hide would need a new
    // condition kind.
    row.hiddenWhen = condition;
    return row;
}

// A control whose caption stays its code under a condition that does not
// hide it here (the picture sheet hides its size controls itself).
constexpr SheetControlRow untranslatedWhen(SheetControlRow row, SheetCondition condition)
{
    // Touches only the caption rule; hiddenWhen stays Never, so this row's data does not ask for
    // the control to be hidden. lblPictureWidth and lblPictureHeight are built this way.
    row.untranslatedWhen = condition;
    return row;
}

// A control hidden under a condition, whose caption then stays its code.
constexpr SheetControlRow hiddenAndUntranslatedWhen(SheetControlRow row, SheetCondition condition)
{
    // Both fields receive the same condition, so they always agree for a row built here. If the
    // two must differ, nest hiddenWhen and untranslatedWhen with a condition each.
    row.hiddenWhen = condition;
    row.untranslatedWhen = condition;
    return row;
}

// The window's own controls first, then each container's, in the order of
// the form.
constexpr SheetControlRow kRows[] = {
    // the window's own controls
    control("fraProperties(7)", K::BorderlessFrame, "frm_Properties"),
    control("fraPictures", K::BorderlessFrame, "frm_Properties"),
    control("fraGroups", K::BorderlessFrame, "frm_Properties"),
    control("fraProperties(3)", K::BorderlessFrame, "frm_Properties"),
    control("fraProperties(4)", K::BorderlessFrame, "frm_Properties"),
    control("fraProperties(1)", K::BorderlessFrame, "frm_Properties"),
    control("fraForm", K::BorderlessFrame, "frm_Properties"),
    control("cmdNext", K::Button, "frm_Properties", "&>>"),
    control("cmdPrev", K::Button, "frm_Properties", "&<<"),
    control("cmdHelp", K::Button, "frm_Properties", "qmmnu.Help"),
    // the window's Cancel button: Esc presses it
    control("cmdCancel", K::Button, "frm_Properties", "qmcmd.Cancel"),
    control("cmdOk", K::Button, "frm_Properties", "qmcmd.Ok"),
    control("fraProperties(2)", K::BorderlessFrame, "frm_Properties"),
    control("fraProperties(5)", K::BorderlessFrame, "frm_Properties"),
    control("fraProperties(6)", K::BorderlessFrame, "frm_Properties"),
    control("tabProperties", K::TabStrip, "frm_Properties"),

    // fraProperties(7)
    designDisabled(control("chkSegmented", K::CheckBox, "fraProperties(7)", "qmprop.segm")),
    control("fraStringType", K::Frame, "fraProperties(7)", "qmprop.str"),
    control("fraEnumType", K::Frame, "fraProperties(7)", "qmprop.enum"),
    control("lblFieldNameText(6)", K::FramedLabel, "fraProperties(7)"),
    control("lblElementText(6)", K::FramedLabel, "fraProperties(7)"),
    control("lblElement(6)", K::Label, "fraProperties(7)", "qmprop.elem"),
    control("lblFieldName(6)", K::Label, "fraProperties(7)", "qmprop.fldn"),

    // fraStringType
    control("optStrCombo", K::OptionButton, "fraStringType", "qmprop.ctrl5"),
    control("optStrList", K::OptionButton, "fraStringType", "qmprop.ctrl2"),
    control("optStrNormal", K::OptionButton, "fraStringType", "qmprop.ctrl4"),
    hiddenAndUntranslatedWhen(
        control("optStrUrlArea", K::OptionButton, "fraStringType", "qmprop.ctrl6"),
        kToolsBelow2020),

    // fraEnumType
    control("chkAutoEnable", K::CheckBox, "fraEnumType", "qmadv308.za_able"),
    control("optOptionset", K::OptionButton, "fraEnumType", "qmprop.ctrl3"),
    control("optListbox", K::OptionButton, "fraEnumType", "qmprop.ctrl2"),
    control("optCheckbox", K::OptionButton, "fraEnumType", "qmprop.ctrl1"),
    control("cboYesValue", K::DropDownList, "fraEnumType"),
    control("lblYesValue", K::Label, "fraEnumType", "qmprop.yval"),

    // fraPictures
    hiddenAndUntranslatedWhen(control("chkDragDropPict", K::CheckBox, "fraPictures", "qmprop.dgdp"),
                              missing(kFeatureDragDropPicture)),
    designHidden(control("cmdDummyUnstretchCursor", K::Button, "fraPictures", "Command2")),
    designHidden(control("cmdDummyStretchCursor", K::Button, "fraPictures", "Command1")),
    control("fraIconPreview", K::BorderlessFrame, "fraPictures"),
    control("cmdIconZoom", K::ZoomButton, "fraPictures"),
    textBox("txtIcon", "fraPictures", 17),
    textBox("txtFieldNamePict", "fraPictures", 17),
    control("fraLabelPict", K::Frame, "fraPictures", "qmtab.label"),
    control("chkImmediateBehindPict", K::CheckBox, "fraPictures", "qmprop.behi"),
    control("chkMultiOccPict", K::CheckBox, "fraPictures", "qmprop.inmo"),
    control("chkSingleOccPict", K::CheckBox, "fraPictures", "qmprop.inso"),
    textBox("txtPictureWidth", "fraPictures", 3),
    textBox("txtPictureHeight", "fraPictures", 3),
    control("lblFieldName(8)", K::Label, "fraPictures", "qmprop.icon"),
    control("lblFieldName(7)", K::Label, "fraPictures", "qmprop.fldn"),
    untranslatedWhen(control("lblPictureWidth", K::Label, "fraPictures", "qmprop.picw"),
                     missing(kFeatureUuidAndSplitHidden)),
    untranslatedWhen(control("lblPictureHeight", K::Label, "fraPictures", "qmprop.pich"),
                     missing(kFeatureUuidAndSplitHidden)),

    // fraIconPreview
    control("imgIcon", K::Image, "fraIconPreview"),

    // fraLabelPict
    textBox("txtLabelSearchPict", "fraLabelPict"),
    control("cmdLabelSearchPict", K::Button, "fraLabelPict", "qmcmd.Search"),
    control("cmdLabelsZoomPict", K::ZoomButton, "fraLabelPict"),
    textBox("txtLabelCodePict", "fraLabelPict", 17),
    control("cboLabelPosPict", K::DropDownList, "fraLabelPict"),
    textBox("txtLabelHghtPict", "fraLabelPict", 3),
    textBox("txtLabelLenPict", "fraLabelPict", 3),
    control("lblLabelSearchPict", K::Label, "fraLabelPict", "qmadv140.lsst"),
    control("lblLabelCodePict", K::Label, "fraLabelPict", "qmadv140.clab"),
    control("lblLabelPosPict", K::Label, "fraLabelPict", "qmprop.lpos"),
    control("lblLabelDescPict", K::Label, "fraLabelPict", "qmadv140.desc"),
    control("lblLabelDescTextPict", K::FramedLabel, "fraLabelPict"),
    control("lblLabelHghtPict", K::Label, "fraLabelPict", "qmprop.lhso"),
    control("lblLabelLenPict", K::Label, "fraLabelPict", "qmprop.llso"),

    // fraGroups
    readOnly(textBox("txtFormNr", "fraGroups")),
    control("fraGroupAlignment", K::Frame, "fraGroups", "qmprop.algr"),
    textBox("txtGroupLabelCode", "fraGroups", 17),
    control("cmdGroupLabelsZoom", K::ZoomButton, "fraGroups"),
    control("cmdLabelSearchGroups", K::Button, "fraGroups", "qmcmd.Search"),
    textBox("txtLabelSearchGroups", "fraGroups"),
    control("fraGroupOptions", K::Frame, "fraGroups", "qmprop.opti"),
    control("fraGroupLabels", K::Frame, "fraGroups", "qmadv140.desc"),
    control("lblGroupNr", K::Label, "fraGroups", "qmprop.grpi"),
    control("lblGroupLabelCode", K::Label, "fraGroups", "qmadv140.clab"),
    control("lblLabelSearchGroups", K::Label, "fraGroups", "qmadv140.lsst"),

    // fraGroupAlignment
    control("chkGrpBeside", K::CheckBox, "fraGroupAlignment", "qmprop.besi"),
    textBox("txtGroupCols", "fraGroupAlignment", 1),
    control("optGroupAlignmentSpec", K::OptionButton, "fraGroupAlignment", "qmadv315.alispec"),
    control("optGroupAlignmentEqu", K::OptionButton, "fraGroupAlignment", "qmadv315.aliequ"),
    control("optGroupAlignmentDef", K::OptionButton, "fraGroupAlignment", "qmadv315.alidef"),
    control("lblGroupCols", K::Label, "fraGroupAlignment", "qmprop.cols"),

    // fraGroupOptions
    hiddenWhen(control("cmdParentTableZoom", K::ZoomButton, "fraGroupOptions"), kTivBelow1075),
    hiddenWhen(textBox("txtParentTable", "fraGroupOptions"), kTivBelow1075),
    hiddenAndUntranslatedWhen(
        control("chkSelection", K::CheckBox, "fraGroupOptions", "qmprop.selg"), kTivBelow1075),
    hiddenAndUntranslatedWhen(
        control("chkDashboard", K::CheckBox, "fraGroupOptions", "qmprop.bgod"),
        missing(kFeatureButtonGroupOnDashboard)),
    control("chkCheckOnBox", K::CheckBox, "fraGroupOptions", "qmprop.cong"),
    control("chkGroupInSingleOcc", K::CheckBox, "fraGroupOptions", "qmprop.inso"),
    control("chkGroupInMultiOcc", K::CheckBox, "fraGroupOptions", "qmprop.inmo"),
    control("chkShowGroupBox", K::CheckBox, "fraGroupOptions", "qmprop.fram"),
    control("chkRepeatingGroup", K::CheckBox, "fraGroupOptions", "qmprop.repe"),
    hiddenAndUntranslatedWhen(control("lblParentTable", K::Label, "fraGroupOptions", "qmprop.tabp"),
                              kTivBelow1075),

    // fraGroupLabels
    control("lblGroupFrameDesc", K::Label, "fraGroupLabels", "qmadv308.framlabl"),
    control("lblGroupTabDesc", K::Label, "fraGroupLabels", "qmadv308.tablabl"),
    control("lblGroupFrameDescText", K::FramedLabel, "fraGroupLabels"),
    control("lblGroupTabDescText", K::FramedLabel, "fraGroupLabels"),

    // fraProperties(3)
    hiddenWhen(control("chkInitHiddenDetails", K::CheckBox, "fraProperties(3)", "qmprop.inso"),
               missing(kFeatureUuidAndSplitHidden)),
    hiddenWhen(control("chkInitHiddenOverview", K::CheckBox, "fraProperties(3)", "qmprop.inmo"),
               missing(kFeatureUuidAndSplitHidden)),
    hiddenAndUntranslatedWhen(
        control("chkInitHidden", K::CheckBox, "fraProperties(3)", "qmprop.inhi"),
        missing(kFeatureInitialHidden)),
    control("chkOccIndependent", K::CheckBox, "fraProperties(3)", "qmprop.ocin"),
    control("chkGrid", K::CheckBox, "fraProperties(3)", "qmprop.grid"),
    control("cboLinkedValue", K::DropDownList, "fraProperties(3)"),
    control("chkViewField", K::CheckBox, "fraProperties(3)", "qmprop.viewfld"),
    control("chkFieldInSingleOcc", K::CheckBox, "fraProperties(3)", "qmprop.inso"),
    control("chkFieldInMultiOcc", K::CheckBox, "fraProperties(3)", "qmprop.inmo"),
    control("chkDependent", K::CheckBox, "fraProperties(3)", "qmprop.depe"),
    control("chkImmediateBehind", K::CheckBox, "fraProperties(3)", "qmprop.behi"),
    hiddenAndUntranslatedWhen(control("lblInitHidden", K::Label, "fraProperties(3)", "qmprop.inhi"),
                              missing(kFeatureUuidAndSplitHidden)),
    control("lblLinkedValue", K::Label, "fraProperties(3)", "qmprop.cnst"),
    control("lblElement(2)", K::Label, "fraProperties(3)", "qmprop.elem"),
    control("lblFieldName(2)", K::Label, "fraProperties(3)", "qmprop.fldn"),
    control("lblFieldNameText(2)", K::FramedLabel, "fraProperties(3)"),
    control("lblElementText(2)", K::FramedLabel, "fraProperties(3)"),

    // fraProperties(4)
    control("cboDataAli", K::DropDownList, "fraProperties(4)"),
    textBox("txtDispHeight", "fraProperties(4)", 3),
    textBox("txtMinInpLength", "fraProperties(4)", 3),
    control("fraDisplayFormat", K::Frame, "fraProperties(4)", "qmprop.difo"),
    control("fraMaxDispLen", K::Frame, "fraProperties(4)", "qmadv301.maxd1"),
    control("fraMaxInpLen", K::Frame, "fraProperties(4)", "qmadv301.maxi1"),
    control("lblDataALi", K::Label, "fraProperties(4)", "qmprop.adju"),
    control("lblDispHeight", K::Label, "fraProperties(4)", "qmprop.hght"),
    control("lblMinInpLength", K::Label, "fraProperties(4)", "qmprop.mini"),
    control("lblElement(3)", K::Label, "fraProperties(4)", "qmprop.elem"),
    control("lblFieldName(3)", K::Label, "fraProperties(4)", "qmprop.fldn"),
    control("lblFieldNameText(3)", K::FramedLabel, "fraProperties(4)"),
    control("lblElementText(3)", K::FramedLabel, "fraProperties(4)"),

    // fraDisplayFormat
    textBox("txtDisplayFormat", "fraDisplayFormat", 30),
    control("chkLinkDisplFormatToDomain", K::CheckBox, "fraDisplayFormat", "qmadv301.link"),

    // fraMaxDispLen
    textBox("txtMaxDispLen", "fraMaxDispLen", 3),
    control("chkLinkMaxDisplLenToDomain", K::CheckBox, "fraMaxDispLen", "qmadv301.link"),

    // fraMaxInpLen
    textBox("txtMaxInpLen", "fraMaxInpLen", 3),
    control("chkLinkMaxInpLenToDomain", K::CheckBox, "fraMaxInpLen", "qmadv301.link"),

    // fraProperties(1)
    control("fraDefault", K::Frame, "fraProperties(1)", "qmprop.defa"),
    textBox("txtFieldName", "fraProperties(1)", 17),
    control("cboFieldType", K::DropDownList, "fraProperties(1)"),
    initialText(textBox("txtElement", "fraProperties(1)", 3), "1"),
    control("cmdDomainZoom", K::ZoomButton, "fraProperties(1)"),
    textBox("txtDomainPackage", "fraProperties(1)", 2),
    textBox("txtDomainCode", "fraProperties(1)", 12),
    control("cmdFieldNameZoom", K::ZoomButton, "fraProperties(1)"),
    designDisabled(control("chkNoControl", K::CheckBox, "fraProperties(1)", "qmadv308.lab.only")),
    control("chkMandatoryInput", K::CheckBox, "fraProperties(1)", "qmprop.mand"),
    hiddenWhen(control("lblUUID", K::FramedLabel, "fraProperties(1)"),
               missing(kFeatureUuidAndSplitHidden)),
    hiddenAndUntranslatedWhen(control("lblUUIDLabel", K::Label, "fraProperties(1)", "qmprop.uuid"),
                              missing(kFeatureUuidAndSplitHidden)),
    hiddenAndUntranslatedWhen(
        control("lblFieldIdLabel", K::Label, "fraProperties(1)", "qmprop.seqno"),
        missing(kFeatureSequenceNumber)),
    hiddenWhen(control("lblFieldId", K::FramedLabel, "fraProperties(1)"),
               missing(kFeatureSequenceNumber)),
    hiddenAndUntranslatedWhen(
        control("lblCommandLabel", K::Label, "fraProperties(1)", "qmprop.lifco"),
        missing(kFeatureLinkedFormCommand)),
    hiddenAndUntranslatedWhen(control("lblCommand", K::FramedLabel, "fraProperties(1)"),
                              missing(kFeatureLinkedFormCommand)),
    control("lblElement(0)", K::Label, "fraProperties(1)", "qmprop.elem"),
    control("lblDataTypeText", K::FramedLabel, "fraProperties(1)"),
    control("lblDomainPackage", K::Label, "fraProperties(1)", "qmprop.cdom"),
    control("lblDataType", K::Label, "fraProperties(1)", "qmprop.type"),
    control("lblFieldName(0)", K::Label, "fraProperties(1)", "qmprop.fldn"),
    control("lblFieldType", K::Label, "fraProperties(1)", "qmprop.ftyp"),

    // fraDefault
    initialText(control("cboDefaultValue", K::ComboBox, "fraDefault"), "cboDefaultValue"),
    control("chkDefault", K::CheckBox, "fraDefault", "qmprop.form"),
    multiLineBox("txtDefaultValue", "fraDefault", 65),
    control("lblTableDefaultVal", K::FramedLabel, "fraDefault"),
    control("lblTableDefault", K::Label, "fraDefault", "qmprop.tablefld"),

    // fraForm
    control("chkNewPageMO", K::CheckBox, "fraForm", "qmprop.wdthmo"),
    hiddenAndUntranslatedWhen(control("chkRichView", K::CheckBox, "fraForm", "qmprop.rivw"),
                              missing(kFeatureRichView)),
    control("chkSingleOcc", K::CheckBox, "fraForm", "qmprop.inso"),
    control("chkMultiOcc", K::CheckBox, "fraForm", "qmprop.inmo"),
    control("chkNewPage", K::CheckBox, "fraForm", "qmprop.wdth"),
    control("lblFormDesc", K::Label, "fraForm", "qmadv140.desc"),
    control("lblSessionDescText", K::FramedLabel, "fraForm"),

    // fraProperties(2)
    control("cmdLabelsZoom", K::ZoomButton, "fraProperties(2)"),
    textBox("txtLabelCode", "fraProperties(2)", 17),
    textBox("txtLabelSearchString", "fraProperties(2)"),
    control("cmdLabelSearch", K::Button, "fraProperties(2)", "qmcmd.Search"),
    control("fraLabelMO", K::Frame, "fraProperties(2)", "qmprop.inmo"),
    control("fraLabelSO", K::Frame, "fraProperties(2)", "qmprop.inso"),
    control("lblLabelCode", K::Label, "fraProperties(2)", "qmadv140.clab"),
    control("lblElement(1)", K::Label, "fraProperties(2)", "qmprop.elem"),
    control("lblFieldName(1)", K::Label, "fraProperties(2)", "qmprop.fldn"),
    control("lblFieldNameText(1)", K::FramedLabel, "fraProperties(2)"),
    control("lblElementText(1)", K::FramedLabel, "fraProperties(2)"),
    control("lblLabelSearchString", K::Label, "fraProperties(2)", "qmadv140.lsst"),

    // fraLabelMO
    textBox("txtLabelLengthMO", "fraLabelMO", 3),
    textBox("txtLabelHeightMO", "fraLabelMO", 3),
    control("chkLinkLabLenToDispLen", K::CheckBox, "fraLabelMO", "qmprop.llfl"),
    control("lblLabelLengthMO", K::Label, "fraLabelMO", "qmprop.llmo"),
    control("lblLabelHeightMO", K::Label, "fraLabelMO", "qmprop.lhmo"),
    control("lblLabelDescMOText", K::FramedLabel, "fraLabelMO"),
    control("lblLabelDescMO", K::Label, "fraLabelMO", "qmadv140.desc"),

    // fraLabelSO
    textBox("txtLabelLengthSO", "fraLabelSO", 3),
    textBox("txtLabelHeightSO", "fraLabelSO", 3),
    control("cboLabelPosition", K::DropDownList, "fraLabelSO"),
    control("lblLabelLengthSO", K::Label, "fraLabelSO", "qmprop.llso"),
    control("lblLabelHeightSO", K::Label, "fraLabelSO", "qmprop.lhso"),
    control("lblLabelDescSOText", K::FramedLabel, "fraLabelSO"),
    control("lblLabelDescSO", K::Label, "fraLabelSO", "qmadv140.desc"),
    control("lblLabelPosition", K::Label, "fraLabelSO", "qmprop.lpos"),

    // fraProperties(5)
    control("cmdDocuText", K::Button, "fraProperties(5)", "qmcmd.text"),
    designDisabled(control("chkDocu", K::CheckBox, "fraProperties(5)")),
    control("chkEchoField", K::CheckBox, "fraProperties(5)", "qmprop.echo"),
    control("cmdMessageZoom", K::ZoomButton, "fraProperties(5)"),
    textBox("txtMessage", "fraProperties(5)", 12),
    multiLineBox("txtInpRefExpr", "fraProperties(5)", 65),
    textBox("txtLangUnitExpr", "fraProperties(5)", 20),
    textBox("txtStartPosOfString", "fraProperties(5)", 3),
    control("chkSyncField", K::CheckBox, "fraProperties(5)", "qmprop.sync"),
    control("chkMultiCurrency", K::CheckBox, "fraProperties(5)", "qmprop.mcur"),
    control("lblDocu", K::Label, "fraProperties(5)", "qmadv308.docu"),
    control("lblMessage", K::Label, "fraProperties(5)", "qmprop.cmes"),
    control("lblInpRefExpr", K::Label, "fraProperties(5)", "qmprop.inpc"),
    control("lblLangUnitExpr", K::Label, "fraProperties(5)", "qmprop.dcex"),
    control("lblStartPosOfString", K::Label, "fraProperties(5)", "qmprop.sttp"),
    control("lblElement(4)", K::Label, "fraProperties(5)", "qmprop.elem"),
    control("lblFieldName(4)", K::Label, "fraProperties(5)", "qmprop.fldn"),
    control("lblFieldNameText(4)", K::FramedLabel, "fraProperties(5)"),
    control("lblElementText(4)", K::FramedLabel, "fraProperties(5)"),

    // fraProperties(6)
    control("cmdZoomSearchDesc", K::ZoomButton, "fraProperties(6)"),
    textBox("txtZoomInd", "fraProperties(6)"),
    textBox("txtSearchDesc", "fraProperties(6)", 17),
    textBox("txtZoomReturnField", "fraProperties(6)", 17),
    textBox("txtFieldZoomTo", "fraProperties(6)", 13),
    control("cboFieldZoom", K::DropDownList, "fraProperties(6)"),
    designHidden(textBox("txtZoomToParallelMenus", "fraProperties(6)")),
    control("cmdZoomFieldZoom", K::ZoomButton, "fraProperties(6)"),
    control("cmdZoomSessionTable", K::ZoomButton, "fraProperties(6)"),
    control("lblZoomInd", K::Label, "fraProperties(6)", "qmprop.zind"),
    control("lblSearchDesc", K::Label, "fraProperties(6)", "qmprop.srch"),
    control("lblZoomReturnField", K::Label, "fraProperties(6)", "qmprop.zret"),
    control("lblFieldZoomTo", K::Label, "fraProperties(6)", "qmprop.zoomto"),
    control("lblFieldZoom", K::Label, "fraProperties(6)", "qmprop.zoom"),
    control("lblElementText(5)", K::FramedLabel, "fraProperties(6)"),
    control("lblFieldNameText(5)", K::FramedLabel, "fraProperties(6)"),
    control("lblFieldName(5)", K::Label, "fraProperties(6)", "qmprop.fldn"),
    control("lblElement(5)", K::Label, "fraProperties(6)", "qmprop.elem"),
};

} // namespace

// Gives a view of the table itself, without copying a row. The table has static storage and is
// constant, so the view and pointers to its rows stay valid for the whole run.
std::span<const SheetControlRow> sheetInventory()
{
    // The span takes its length from the array type, so a new row is counted without any number to
    // update. Callers walk the rows in table order, so where a row is inserted decides where they
    // meet it.
    return kRows;
}

// The first call builds the index and later calls are a single hash look-up. The whole name must
// match, upper and lower case included, and so must an array index: "lblFieldName(3)" is found,
// but "lblFieldName" alone gives null.
const SheetControlRow *findSheetControl(QStringView name)
{
    // The names as strings that live as long as the program, and the views
    // of them the look-up hashes.
    struct Index
    {
        // Owns the characters that the keys of rows point at, since a QStringView owns nothing. It
        // is declared before rows so that it is destroyed after it; the strings must not be
        // changed or removed while the hash exists.
        std::vector<QString> names;
        // The values point into the constant table, so a caller may keep a returned pointer for as
        // long as the program runs, and must not delete it.
        QHash<QStringView, const SheetControlRow *> rows;

        // Fills both containers in one pass, so that each key has its string in place before the
        // hash sees it.
        Index()
        {
            // Room for one string per row is taken at once, so the vector does not grow and move
            // its strings while views of them are being handed out.
            names.reserve(std::size(kRows));
            // The cast is there because std::size gives an unsigned count while QHash::reserve
            // takes Qt's signed size type.
            rows.reserve(qsizetype(std::size(kRows)));
            for (const SheetControlRow &row : kRows) {
                // The table holds 8-bit names, but the hash compares UTF-16 views, so each name is
                // converted once here. Latin-1 conversion maps each byte to one character, which
                // suits the plain ASCII names of the table.
                names.push_back(QString::fromLatin1(row.name));
                // The view is taken from the stored string, not from the conversion's temporary,
                // whose characters would be gone after the statement. If two rows had the same
                // name, insert would replace the first entry and the later row would win without
                // any message, so names must be unique.
                rows.insert(QStringView(names.back()), &row);
            }
        }
    };
    // Built when control first reaches this line, and only once even if several threads arrive
    // together, as C++ guarantees for local statics. Being const, it does not follow any later
    // change, which is fine because the table is constant too.
    static const Index index;
    // An unknown or empty name is not an error here: the second argument is returned, so callers
    // must test for null before using the row.
    return index.rows.value(name, nullptr);
}

// Reads the globals afresh on each call and stores nothing. The answer is right only for the form
// version, TIV and release set at that moment, so a caller that acts on it before they are set, or
// keeps the answer after they change, works with an old state.
bool sheetConditionHolds(const SheetCondition &condition)
{
    // There is no default branch, which lets a compiler warn when a kind is added to the enum
    // without a case here.
    switch (condition.kind) {
    case SheetCondition::Never:
        // This is the kind that a row has when no wrapper gave it a condition, so an ungated
        // control is neither hidden nor left untranslated by the gating.
        return false;
    case SheetCondition::FeatureBitMissing:
        // The negation matters: the condition describes the reason to hide, so it holds when the
        // form version lacks the feature. This is the only case that reads featureBit.
        return !gbFormVersionSupports(condition.featureBit);
    case SheetCondition::SessionTivBelow1075:
        // The limit itself is not included: a TIV of 1074 makes the condition hold, 1075 does not.
        return glSessionTiv < 1075;
    case SheetCondition::ToolsReleaseBelow2020:
        // Likewise strict: release 2019 meets the condition, 2020 no longer does.
        return glToolsRelease < 2020;
    }
    // Reached only if kind holds a value outside the enumerators; such a condition counts as not
    // holding.
    return false;
}

// Climbs from the control's container outwards and stops at the first frame named like a page. The
// control's own name is not tested, so asking for a page frame itself starts at that frame's
// container. With the containers of the table, optStrCombo leads to fraStringType, then to
// fraProperties(7), and gives 7.
qint32 glSheetPageOf(const SheetControls &c, const QString &control)
{
    // Includes the opening bracket, so that only indexed frames match, and its length marks where
    // the number begins.
    static const QLatin1String kPageFrame("fraProperties(");
    // The sheet nests a few frames deep; the bound stops a container
    // chain that would loop.
    QString frame = c.container(control);
    // Eight steps are ample: the deepest controls of the table, such as imgIcon, have three
    // containers above them, counting the window. An empty name ends the climb sooner.
    for (int depth = 0; depth < 8 && !frame.isEmpty(); ++depth) {
        if (frame.startsWith(kPageFrame) && frame.endsWith(QLatin1Char(')'))) {
            // Cuts out what stands between the brackets. For "fraProperties(7)" the size is 16 and
            // the prefix 14, so one character is taken from position 14, which is "7". As the
            // frame starts with the prefix and ends in a closing bracket, the length cannot be
            // negative. Text that is not a number makes toInt give 0.
            const qint32 tab = frame.mid(kPageFrame.size(), frame.size() - kPageFrame.size() - 1).toInt();
            // A number outside 1 to 7 has no tab, so it becomes 0, the same answer as for no page.
            // The climb ends here either way; frames further out are not tried.
            return tab >= 1 && tab <= 7 ? tab : 0;
        }
        // Not a page frame, so go one level out. Frames such as fraStringType or fraLabelSO are
        // passed this way.
        frame = c.container(frame);
    }
    // The chain ended, or the steps ran out, without a page frame. Controls directly on the
    // window, such as cmdOk, and those in fraPictures, fraGroups or fraForm end here.
    return 0;
}

// Meant to be callable for any control, whether or not it lies on a tab page, so callers need not
// test that first.
void gShowSheetPageOf(SheetControls &c, const QString &control)
{
    // The tab strip's value is the tab number counted from 1, so the page number is written
    // unchanged: for txtMessage in fraProperties(5) it is 5. The test for more than 0 keeps the
    // "no page" answer from being written as a tab.
    if (const qint32 page = glSheetPageOf(c, control); page > 0)
        c.setValue(QString::fromLatin1(kSheetTabStripName), page);
}

} // namespace qme
