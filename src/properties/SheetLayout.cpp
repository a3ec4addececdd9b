#include "properties/SheetLayout.h"

#include <QLatin1StringView>

namespace qme {

namespace {

// A control in its own cell, or beside the others of the same cell.
constexpr SheetLayoutCell cell(const char *control, int row, int column, int columnSpan = 1,
                               int rowSpan = 1)
{
    return {control, row, column, columnSpan, rowSpan, false};
}

// A control from the given column to the end of its row.
constexpr SheetLayoutCell rest(const char *control, int row, int column = 0)
{
    return cell(control, row, column, kSheetRestOfRow);
}

// A control lying over the controls of a cell: while the rules show it,
// it stands in their place.
constexpr SheetLayoutCell over(const char *control, int row, int column, int columnSpan = 1)
{
    return {control, row, column, columnSpan, 1, true};
}

// The columns of pages 2 to 7: a caption, its value (the widest), then the
// second caption and value of the header row. Each of these pages begins
// with the shown field's name and element on one row.
constexpr std::array<int, kSheetLayoutColumns> kPageColumns {0, 3, 0, 1};
// A caption and its value.
constexpr std::array<int, kSheetLayoutColumns> kCaptionAndValue {0, 1, 0, 0};
// Two short boxes with their captions on one row.
constexpr std::array<int, kSheetLayoutColumns> kTwoShortBoxes {0, 1, 0, 1};
// Controls of equal weight side by side.
constexpr std::array<int, kSheetLayoutColumns> kEvenColumns {1, 1, 1, 0};

// The form sheet: the session's description, then its check boxes in pairs.
constexpr SheetLayoutCell kForm[] = {
    cell("lblFormDesc", 0, 0),         rest("lblSessionDescText", 0, 1),
    cell("chkSingleOcc", 1, 0),        cell("chkMultiOcc", 1, 1),
    cell("chkNewPage", 2, 0),          cell("chkNewPageMO", 2, 1),
    cell("chkRichView", 3, 0),
};

// The group sheet: number, label search and code above the description,
// options and alignment frames.
constexpr SheetLayoutCell kGroups[] = {
    cell("lblGroupNr", 0, 0),           rest("txtFormNr", 0, 1),
    cell("lblLabelSearchGroups", 1, 0), rest("txtLabelSearchGroups", 1, 1),
                                        rest("cmdLabelSearchGroups", 1, 1),
    cell("lblGroupLabelCode", 2, 0),    rest("txtGroupLabelCode", 2, 1),
                                        rest("cmdGroupLabelsZoom", 2, 1),
    rest("fraGroupLabels", 3),
    rest("fraGroupOptions", 4),
    rest("fraGroupAlignment", 5),
};

constexpr SheetLayoutCell kGroupLabels[] = {
    cell("lblGroupFrameDesc", 0, 0), rest("lblGroupFrameDescText", 0, 1),
    cell("lblGroupTabDesc", 1, 0),   rest("lblGroupTabDescText", 1, 1),
};

constexpr SheetLayoutCell kGroupOptions[] = {
    cell("chkGroupInSingleOcc", 0, 0), rest("chkGroupInMultiOcc", 0, 1),
    cell("chkShowGroupBox", 1, 0),     rest("chkCheckOnBox", 1, 1),
    cell("chkRepeatingGroup", 2, 0),   rest("chkDashboard", 2, 1),
    rest("chkSelection", 3),
    cell("lblParentTable", 4, 0),      rest("txtParentTable", 4, 1),
                                       rest("cmdParentTableZoom", 4, 1),
};

constexpr SheetLayoutCell kGroupAlignment[] = {
    cell("optGroupAlignmentDef", 0, 0), cell("optGroupAlignmentEqu", 0, 1),
    cell("optGroupAlignmentSpec", 0, 2),
    cell("lblGroupCols", 1, 0),         rest("txtGroupCols", 1, 1),
    rest("chkGrpBeside", 2),
};

// The picture sheet: field name and icon beside the icon's preview, the
// picture's size, its check boxes, then the label frame. The two cursor
// buttons are never shown.
constexpr SheetLayoutCell kPictures[] = {
    cell("lblFieldName(7)", 0, 0),    cell("txtFieldNamePict", 0, 1),
    cell("fraIconPreview", 0, 2, 1, 2),
    cell("lblFieldName(8)", 1, 0),    cell("txtIcon", 1, 1),          cell("cmdIconZoom", 1, 1),
    cell("lblPictureWidth", 2, 0),    rest("txtPictureWidth", 2, 1),
    cell("lblPictureHeight", 3, 0),   rest("txtPictureHeight", 3, 1),
    cell("chkSingleOccPict", 4, 0),   rest("chkMultiOccPict", 4, 1),
    cell("chkImmediateBehindPict", 5, 0), rest("chkDragDropPict", 5, 1),
    rest("fraLabelPict", 6),
    rest("cmdDummyStretchCursor", 7), rest("cmdDummyUnstretchCursor", 7),
};

constexpr SheetLayoutCell kIconPreview[] = {
    cell("imgIcon", 0, 0),
};

constexpr SheetLayoutCell kLabelPict[] = {
    cell("lblLabelSearchPict", 0, 0), rest("txtLabelSearchPict", 0, 1),
                                      rest("cmdLabelSearchPict", 0, 1),
    cell("lblLabelCodePict", 1, 0),   rest("txtLabelCodePict", 1, 1),
                                      rest("cmdLabelsZoomPict", 1, 1),
    cell("lblLabelDescPict", 2, 0),   rest("lblLabelDescTextPict", 2, 1),
    cell("lblLabelPosPict", 3, 0),    rest("cboLabelPosPict", 3, 1),
    cell("lblLabelLenPict", 4, 0),    cell("txtLabelLenPict", 4, 1),
    cell("lblLabelHghtPict", 4, 2),   cell("txtLabelHghtPict", 4, 3),
};

// Page 1, General: field name with its zoom and the element on one row,
// field type, domain (package, code, zoom), the values shown for reading,
// the two check boxes and the default value's frame.
constexpr SheetLayoutCell kPageGeneral[] = {
    cell("lblFieldName(0)", 0, 0),   cell("txtFieldName", 0, 1),     cell("cmdFieldNameZoom", 0, 1),
    cell("lblElement(0)", 0, 2),     cell("txtElement", 0, 3),
    cell("lblFieldType", 1, 0),      rest("cboFieldType", 1, 1),
    cell("lblDomainPackage", 2, 0),  rest("txtDomainPackage", 2, 1), rest("txtDomainCode", 2, 1),
                                     rest("cmdDomainZoom", 2, 1),
    cell("lblDataType", 3, 0),       rest("lblDataTypeText", 3, 1),
    cell("lblFieldIdLabel", 4, 0),   rest("lblFieldId", 4, 1),
    cell("lblUUIDLabel", 5, 0),      rest("lblUUID", 5, 1),
    cell("lblCommandLabel", 6, 0),   rest("lblCommand", 6, 1),
    cell("chkMandatoryInput", 7, 0), rest("chkNoControl", 7, 1),
    rest("fraDefault", 8),
};

// The default value: its box, or the list of the domain's constants in the
// same place, then whether the default is used and the table's default.
constexpr SheetLayoutCell kDefault[] = {
    rest("txtDefaultValue", 0),     over("cboDefaultValue", 0, 0, kSheetRestOfRow),
    cell("chkDefault", 1, 0),       cell("lblTableDefault", 1, 1), rest("lblTableDefaultVal", 1, 2),
};

// Page 2, Label: search, code with its zoom, then the single- and
// multi-occurrence frames.
constexpr SheetLayoutCell kPageLabel[] = {
    cell("lblFieldName(1)", 0, 0), cell("lblFieldNameText(1)", 0, 1),
    cell("lblElement(1)", 0, 2),   cell("lblElementText(1)", 0, 3),
    cell("lblLabelSearchString", 1, 0), rest("txtLabelSearchString", 1, 1),
                                        rest("cmdLabelSearch", 1, 1),
    cell("lblLabelCode", 2, 0),         rest("txtLabelCode", 2, 1), rest("cmdLabelsZoom", 2, 1),
    rest("fraLabelSO", 3),
    rest("fraLabelMO", 4),
};

constexpr SheetLayoutCell kLabelSO[] = {
    cell("lblLabelDescSO", 0, 0),   rest("lblLabelDescSOText", 0, 1),
    cell("lblLabelPosition", 1, 0), rest("cboLabelPosition", 1, 1),
    cell("lblLabelLengthSO", 2, 0), cell("txtLabelLengthSO", 2, 1),
    cell("lblLabelHeightSO", 2, 2), cell("txtLabelHeightSO", 2, 3),
};

constexpr SheetLayoutCell kLabelMO[] = {
    cell("lblLabelDescMO", 0, 0),   rest("lblLabelDescMOText", 0, 1),
    cell("lblLabelLengthMO", 1, 0), cell("txtLabelLengthMO", 1, 1),
    cell("lblLabelHeightMO", 1, 2), cell("txtLabelHeightMO", 1, 3),
    rest("chkLinkLabLenToDispLen", 2),
};

// Page 3, Position: the linked constant, the check boxes in pairs, the
// initially hidden boxes.
constexpr SheetLayoutCell kPagePosition[] = {
    cell("lblFieldName(2)", 0, 0), cell("lblFieldNameText(2)", 0, 1),
    cell("lblElement(2)", 0, 2),   cell("lblElementText(2)", 0, 3),
    cell("lblLinkedValue", 1, 0),      rest("cboLinkedValue", 1, 1),
    cell("chkFieldInSingleOcc", 2, 0), rest("chkFieldInMultiOcc", 2, 1),
    cell("chkImmediateBehind", 3, 0),  rest("chkDependent", 3, 1),
    cell("chkOccIndependent", 4, 0),   rest("chkGrid", 4, 1),
    rest("chkViewField", 5),
    rest("chkInitHidden", 6),
    cell("lblInitHidden", 7, 0),       rest("chkInitHiddenDetails", 7, 1),
                                       rest("chkInitHiddenOverview", 7, 1),
};

// Page 4, Display: alignment, height, minimum input length, then the three
// frames of a value linked to the domain.
constexpr SheetLayoutCell kPageDisplay[] = {
    cell("lblFieldName(3)", 0, 0), cell("lblFieldNameText(3)", 0, 1),
    cell("lblElement(3)", 0, 2),   cell("lblElementText(3)", 0, 3),
    cell("lblDataALi", 1, 0),      rest("cboDataAli", 1, 1),
    cell("lblDispHeight", 2, 0),   rest("txtDispHeight", 2, 1),
    cell("lblMinInpLength", 3, 0), rest("txtMinInpLength", 3, 1),
    rest("fraDisplayFormat", 4),
    rest("fraMaxDispLen", 5),
    rest("fraMaxInpLen", 6),
};

constexpr SheetLayoutCell kDisplayFormat[] = {
    cell("txtDisplayFormat", 0, 0), cell("chkLinkDisplFormatToDomain", 0, 1),
};

constexpr SheetLayoutCell kMaxDispLen[] = {
    cell("txtMaxDispLen", 0, 0), cell("chkLinkMaxDisplLenToDomain", 0, 1),
};

constexpr SheetLayoutCell kMaxInpLen[] = {
    cell("txtMaxInpLen", 0, 0), cell("chkLinkMaxInpLenToDomain", 0, 1),
};

// Page 5, Miscellaneous: message, expressions, start position, the
// documentation and the check boxes in pairs.
constexpr SheetLayoutCell kPageMisc[] = {
    cell("lblFieldName(4)", 0, 0), cell("lblFieldNameText(4)", 0, 1),
    cell("lblElement(4)", 0, 2),   cell("lblElementText(4)", 0, 3),
    cell("lblMessage", 1, 0),          rest("txtMessage", 1, 1), rest("cmdMessageZoom", 1, 1),
    cell("lblInpRefExpr", 2, 0),       rest("txtInpRefExpr", 2, 1),
    cell("lblLangUnitExpr", 3, 0),     rest("txtLangUnitExpr", 3, 1),
    cell("lblStartPosOfString", 4, 0), rest("txtStartPosOfString", 4, 1),
    cell("lblDocu", 5, 0),             rest("chkDocu", 5, 1), rest("cmdDocuText", 5, 1),
    cell("chkEchoField", 6, 0),        rest("chkSyncField", 6, 1),
    rest("chkMultiCurrency", 7),
};

// Page 6, Zoom: the zoom type, where it zooms to with its zoom button (the
// parallel menus' box beneath is never shown), the zoom index, the return
// field with the session table's zoom, the search field with its zoom.
constexpr SheetLayoutCell kPageZoom[] = {
    cell("lblFieldName(5)", 0, 0), cell("lblFieldNameText(5)", 0, 1),
    cell("lblElement(5)", 0, 2),   cell("lblElementText(5)", 0, 3),
    cell("lblFieldZoom", 1, 0),       rest("cboFieldZoom", 1, 1),
    cell("lblFieldZoomTo", 2, 0),     rest("txtFieldZoomTo", 2, 1), rest("cmdZoomFieldZoom", 2, 1),
    rest("txtZoomToParallelMenus", 3, 1),
    cell("lblZoomInd", 4, 0),         rest("txtZoomInd", 4, 1),
    cell("lblZoomReturnField", 5, 0), rest("txtZoomReturnField", 5, 1),
                                      rest("cmdZoomSessionTable", 5, 1),
    cell("lblSearchDesc", 6, 0),      rest("txtSearchDesc", 6, 1), rest("cmdZoomSearchDesc", 6, 1),
};

// Page 7, Appearance: the string control's frame, the segmented box below
// it, then the enumeration control's frame.
constexpr SheetLayoutCell kPageAppearance[] = {
    cell("lblFieldName(6)", 0, 0), cell("lblFieldNameText(6)", 0, 1),
    cell("lblElement(6)", 0, 2),   cell("lblElementText(6)", 0, 3),
    rest("fraStringType", 1),
    rest("chkSegmented", 2),
    rest("fraEnumType", 3),
};

constexpr SheetLayoutCell kStringType[] = {
    cell("optStrNormal", 0, 0), cell("optStrCombo", 0, 1),
    cell("optStrList", 1, 0),   cell("optStrUrlArea", 1, 1),
};

constexpr SheetLayoutCell kEnumType[] = {
    cell("optCheckbox", 0, 0), cell("optListbox", 0, 1), cell("optOptionset", 0, 2),
    cell("lblYesValue", 1, 0), rest("cboYesValue", 1, 1),
    rest("chkAutoEnable", 2),
};

const SheetLayout kLayouts[] = {
    {"fraForm", kForm, kCaptionAndValue},
    {"fraGroups", kGroups, kCaptionAndValue},
    {"fraGroupLabels", kGroupLabels, kCaptionAndValue},
    {"fraGroupOptions", kGroupOptions, kCaptionAndValue},
    {"fraGroupAlignment", kGroupAlignment, kEvenColumns},
    {"fraPictures", kPictures, kCaptionAndValue},
    {"fraIconPreview", kIconPreview, {1, 0, 0, 0}},
    {"fraLabelPict", kLabelPict, kTwoShortBoxes},
    {"fraProperties(1)", kPageGeneral, kCaptionAndValue},
    {"fraDefault", kDefault, {0, 0, 1, 0}},
    {"fraProperties(2)", kPageLabel, kPageColumns},
    {"fraLabelSO", kLabelSO, kTwoShortBoxes},
    {"fraLabelMO", kLabelMO, kTwoShortBoxes},
    {"fraProperties(3)", kPagePosition, kPageColumns},
    {"fraProperties(4)", kPageDisplay, kPageColumns},
    {"fraDisplayFormat", kDisplayFormat, {1, 0, 0, 0}},
    {"fraMaxDispLen", kMaxDispLen, {0, 1, 0, 0}},
    {"fraMaxInpLen", kMaxInpLen, {0, 1, 0, 0}},
    {"fraProperties(5)", kPageMisc, kPageColumns},
    {"fraProperties(6)", kPageZoom, kPageColumns},
    {"fraProperties(7)", kPageAppearance, kPageColumns},
    {"fraStringType", kStringType, kEvenColumns},
    {"fraEnumType", kEnumType, kEvenColumns},
};

} // namespace

std::span<const SheetLayout> sheetLayouts()
{
    return kLayouts;
}

const SheetLayout *findSheetLayout(QStringView container)
{
    for (const SheetLayout &layout : kLayouts) {
        if (container == QLatin1StringView(layout.container))
            return &layout;
    }
    return nullptr;
}

} // namespace qme
