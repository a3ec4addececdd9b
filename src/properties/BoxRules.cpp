// The input rules of the sheet's text boxes and the LostFocus rules of the
// controls that only end a pending skip of the focus check: which boxes
// select their text on entry, which take digits only, which write their
// number when left, and when each box runs its check. The rules of the
// label boxes (LabelBoxes.cpp), of the element box (EnablingRules.cpp) and
// of the check boxes and lists (OptionRules.cpp, DomainRules.cpp) are in the
// core table; this table holds the rest.

#include "model/SheetChecks.h"
#include "platform/SheetControls.h"
#include "properties/BoxPatterns.h"
#include "properties/PropertySheet.h"
#include "validation/BoxInput.h"
#include "validation/globals.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

namespace qme {

namespace {

// A control's name as a template argument, so that one pattern serves as
// the rule of many boxes while the rule table holds plain function pointers.
template <size_t N>
struct ControlName
{
    constexpr ControlName(const char (&text)[N]) { std::copy_n(text, N, name); }
    char name[N];
};

template <ControlName box>
QString nameOf()
{
    return QString::fromLatin1(box.name);
}

// Whether the control receiving the focus is one of targets.
bool focusGoesTo(PropertySheet &sheet, std::initializer_list<const char *> targets)
{
    const QString receiving = sheet.controls().activeControl();
    return std::any_of(targets.begin(), targets.end(), [&receiving](const char *target) {
        return target && receiving == QLatin1String(target);
    });
}

bool checkBox(PropertySheet &sheet, const QString &box)
{
    return sheet.mbValidate_OnLostFocus(box, 2, QString());
}

// A box whose LostFocus rule skips the check when the focus goes to its zoom
// button (for the domain, to the other box of the pair too), with the form
// variable that says it was checked since its last change.
struct BoxThroughZoom
{
    const char *button;
    const char *box;
    const char *partner; // the other box of a pair, or null
    bool tSheetVariables::*checked;
    // Leaving the button also ends a pending skip of the focus check.
    bool buttonClearsFlag;
    // The sequences before storing check the box whatever its state.
    bool checkedBeforeStoring;
};

using V = tSheetVariables;
constexpr BoxThroughZoom kBoxesThroughZoom[] = {
    {"cmdFieldNameZoom", "txtFieldName", nullptr, &V::mbFieldNameChecked, false, true},
    {"cmdDomainZoom", "txtDomainCode", "txtDomainPackage", &V::mbDomainChecked, true, true},
    {"cmdLabelsZoom", "txtLabelCode", nullptr, &V::mbLabelCodeChecked, true, true},
    {"cmdLabelsZoomPict", "txtLabelCodePict", nullptr, &V::mbLabelCodePictChecked, true, false},
    {"cmdGroupLabelsZoom", "txtGroupLabelCode", nullptr, &V::mbGroupLabelCodeChecked, true, true},
    {"cmdMessageZoom", "txtMessage", nullptr, &V::mbMessageChecked, true, true},
    {"cmdZoomFieldZoom", "txtFieldZoomTo", nullptr, &V::mbZoomToChecked, true, false},
    {"cmdZoomSessionTable", "txtZoomReturnField", nullptr, &V::mbZoomReturnFieldChecked, true, false},
    {"cmdZoomSearchDesc", "txtSearchDesc", nullptr, &V::mbSearchDescChecked, false, false},
    {"cmdIconZoom", "txtIcon", nullptr, &V::mbIconChecked, false, false},
};

const BoxThroughZoom *rowOfBox(const QString &box)
{
    for (const BoxThroughZoom &row : kBoxesThroughZoom) {
        if (box == QLatin1String(row.box) || (row.partner && box == QLatin1String(row.partner)))
            return &row;
    }
    return nullptr;
}

// Each zoom button's LostFocus rule, one per row of the table.
template <size_t I>
void leaveZoomButton(PropertySheet &sheet)
{
    sheet.mLeaveZoomButton(QString::fromLatin1(kBoxesThroughZoom[I].button));
}

template <size_t... I>
QList<SheetRule> zoomButtonRows(std::index_sequence<I...>)
{
    return {SheetRule {kBoxesThroughZoom[I].button, SheetEvent::LostFocus, nullptr, nullptr, nullptr,
                       &leaveZoomButton<I>}...};
}

const BoxThroughZoom *rowOfButton(const QString &button)
{
    for (const BoxThroughZoom &row : kBoxesThroughZoom) {
        if (button == QLatin1String(row.button))
            return &row;
    }
    return nullptr;
}

// ---- The shared patterns, one rule per box ------------------------------------------------

template <ControlName box>
void selectAllOnEntry(PropertySheet &sheet)
{
    sheet.controls().selectAllText(nameOf<box>());
}

// Leaving a box that holds a number: the failed flag is cleared and the
// number written plainly; no check runs.
template <ControlName box>
void clearAndNormalise(PropertySheet &sheet)
{
    sheet.vars.mbValidationFailed = false;
    giNormaliseBox(sheet.controls(), nameOf<box>());
}

template <ControlName box>
SheetRule selectAllRow()
{
    return {box.name, SheetEvent::GotFocus, nullptr, nullptr, nullptr, &selectAllOnEntry<box>};
}

// The display height takes digits too, two at most: its own rule. The
// field name's own rule applies the code filter too.
constexpr const char *kFieldNameBox = "txtFieldName";

// The filter of every listed box, from the lists a pasted design is
// checked against, but for the box that has a rule of its own.
QList<SheetRule> filterRows(std::span<const char *const> boxes, const char *ownRule,
                            void (PropertySheet::*filter)(int &))
{
    QList<SheetRule> rows;
    for (const char *box : boxes) {
        if (qstrcmp(box, ownRule) != 0)
            rows.append({box, SheetEvent::KeyPress, nullptr, filter});
    }
    return rows;
}

template <ControlName box>
SheetRule clearAndNormaliseRow()
{
    return {box.name, SheetEvent::LostFocus, nullptr, nullptr, nullptr, &clearAndNormalise<box>};
}

// Leaving only ends a pending skip of the focus check.
SheetRule clearOnlyRow(const char *control)
{
    return {control, SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus};
}

SheetRule rule(const char *control, SheetEvent event, void (PropertySheet::*member)())
{
    return {control, event, member};
}

SheetRule keyRule(const char *control, void (PropertySheet::*member)(int &))
{
    return {control, SheetEvent::KeyPress, nullptr, member};
}

// Kind 2 with the label-length follow-up: the flag cleared, the number
// written, the MO label length re-linked, then the box's own check.
void leaveMaximumLength(PropertySheet &sheet, const QString &box)
{
    sheet.vars.mbValidationFailed = false;
    giNormaliseBox(sheet.controls(), box);
    sheet.mRelinkLabelLengthMO();
    checkBox(sheet, box);
}

// Kind 2 with skip targets: the flag is cleared before the comparison, so
// the box is checked also right after a failure elsewhere.
void clearThenCheckUnless(PropertySheet &sheet, const QString &box,
                          std::initializer_list<const char *> targets)
{
    sheet.vars.mbValidationFailed = false;
    if (!focusGoesTo(sheet, targets))
        checkBox(sheet, box);
}

} // namespace

const QList<SheetRule> &sheetBoxRules()
{
    using E = SheetEvent;
    using S = PropertySheet;
    static const QList<SheetRule> rules = {
        // Select all on entry (the label boxes have theirs in the core
        // table).
        selectAllRow<"txtDefaultValue">(),
        selectAllRow<"txtDisplayFormat">(),
        selectAllRow<"txtDomainCode">(),
        selectAllRow<"txtDomainPackage">(),
        selectAllRow<"txtElement">(),
        selectAllRow<"txtFieldName">(),
        selectAllRow<"txtFieldNamePict">(),
        selectAllRow<"txtFieldZoomTo">(),
        selectAllRow<"txtGroupCols">(),
        selectAllRow<"txtLangUnitExpr">(),
        selectAllRow<"txtMaxDispLen">(),
        selectAllRow<"txtDispHeight">(),
        selectAllRow<"txtMaxInpLen">(),
        selectAllRow<"txtMessage">(),
        selectAllRow<"txtMinInpLength">(),
        selectAllRow<"txtStartPosOfString">(),
        selectAllRow<"txtZoomReturnField">(),
        selectAllRow<"txtZoomToParallelMenus">(),
        rule("txtInpRefExpr", E::GotFocus, &S::txtInpRefExpr_GotFocus),

        // Keys: the display height's two digits, no double quote, the field
        // name's flag and code filter; the digits-only and the code rows
        // follow.
        keyRule(kDisplayHeightBox, &S::txtDispHeight_KeyPress),
        keyRule("txtLangUnitExpr", &S::txtLangUnitExpr_KeyPress),
        keyRule(kFieldNameBox, &S::txtFieldName_KeyPress),

        // Leaving: the flag cleared and the number written, no check.
        clearAndNormaliseRow<"txtMinInpLength">(),
        clearAndNormaliseRow<"txtPictureWidth">(),
        clearAndNormaliseRow<"txtPictureHeight">(),
        clearAndNormaliseRow<"txtStartPosOfString">(),

        // Leaving: the flag cleared, then the check.
        rule("txtMaxDispLen", E::LostFocus, &S::txtMaxDispLen_LostFocus),
        rule("txtMaxInpLen", E::LostFocus, &S::txtMaxInpLen_LostFocus),
        rule("txtZoomToParallelMenus", E::LostFocus, &S::txtZoomToParallelMenus_LostFocus),
        rule("txtMessage", E::LostFocus, &S::txtMessage_LostFocus),
        rule("txtSearchDesc", E::LostFocus, &S::txtSearchDesc_LostFocus),

        // Leaving: the check, skipped once after a failure elsewhere.
        rule("txtFieldName", E::LostFocus, &S::txtFieldName_LostFocus),
        rule("txtFieldNamePict", E::LostFocus, &S::txtFieldNamePict_LostFocus),
        rule("txtDomainPackage", E::LostFocus, &S::txtDomainPackage_LostFocus),
        rule("txtDomainCode", E::LostFocus, &S::txtDomainCode_LostFocus),
        rule("txtDisplayFormat", E::LostFocus, &S::txtDisplayFormat_LostFocus),
        rule("txtFieldZoomTo", E::LostFocus, &S::txtFieldZoomTo_LostFocus),
        rule("txtGroupCols", E::LostFocus, &S::txtGroupCols_LostFocus),
        rule("txtLangUnitExpr", E::LostFocus, &S::txtLangUnitExpr_LostFocus),
        rule("txtZoomReturnField", E::LostFocus, &S::txtZoomReturnField_LostFocus),

        // Leaving only ends a pending skip: the boxes checked before storing
        // or on entry and the tab strip. The zoom buttons' rows follow.
        clearOnlyRow("txtDefaultValue"),
        clearOnlyRow("txtInpRefExpr"),
        clearOnlyRow("tabProperties"),
    };
    static const QList<SheetRule> withZoomButtons
        = rules + filterRows(gDigitsOnlyBoxes(), kDisplayHeightBox, &S::mDigitsOnly_KeyPress)
        + filterRows(gCodeBoxes(), kFieldNameBox, &S::mCodeBox_KeyPress)
        + zoomButtonRows(std::make_index_sequence<std::size(kBoxesThroughZoom)>());
    return withZoomButtons;
}

// ---- The boxes left through their zoom buttons ----------------------------------------------

void PropertySheet::mNoteZoomBoxEdited(const QString &box)
{
    if (const BoxThroughZoom *row = rowOfBox(box))
        vars.*(row->checked) = false;
}

void PropertySheet::mNoteZoomBoxChecked(const QString &box, bool bPassed)
{
    if (const BoxThroughZoom *row = rowOfBox(box))
        vars.*(row->checked) = bPassed;
}

void PropertySheet::mMarkZoomBoxesChecked()
{
    for (const BoxThroughZoom &row : kBoxesThroughZoom)
        vars.*(row.checked) = true;
}

// A box left for its zoom button went unchecked; when the button is left
// for anything but the box (or its partner), the box's own LostFocus rule
// runs as if the box were left now, and it skips or checks as it always
// does towards that control.
void PropertySheet::mLeaveZoomButton(const QString &button)
{
    const BoxThroughZoom *row = rowOfButton(button);
    if (!row)
        return;
    // The button may have held the focus only while a refused box took it
    // back: a pending skip must not outlive it.
    if (row->buttonClearsFlag)
        vars.mbValidationFailed = false;
    if (vars.*(row->checked) || focusGoesTo(*this, {row->box, row->partner}))
        return;
    dispatch(QString::fromLatin1(row->box), SheetEvent::LostFocus);
}

// The boxes the sequences before storing leave out are checked here while
// they are unchecked: a value typed and left through the zoom button, or
// refused and set back, is never stored without its check.
bool PropertySheet::mbCheckUncheckedZoomBoxes()
{
    for (const BoxThroughZoom &row : kBoxesThroughZoom) {
        if (row.checkedBeforeStoring || vars.*(row.checked))
            continue;
        if (!mbValidateBeforeStore(QString::fromLatin1(row.box), 2, QString()))
            return false;
    }
    return true;
}

// ---- The field name ----------------------------------------------------------------------

void PropertySheet::txtFieldName_KeyPress(int &keyAscii)
{
    vars.mbFieldNameChecked = false;
    gCodeFilter(keyAscii);
}

void PropertySheet::mCodeBox_KeyPress(int &keyAscii)
{
    gCodeFilter(keyAscii);
}

void PropertySheet::txtFieldName_LostFocus()
{
    if (focusGoesTo(*this, {"cmdFieldNameZoom"}))
        return;
    checkBox(*this, QStringLiteral("txtFieldName"));
    vars.mbFieldNameChecked = true;
}

void PropertySheet::txtFieldNamePict_LostFocus()
{
    checkBox(*this, QStringLiteral("txtFieldNamePict"));
}

// ---- The domain pair and the display format --------------------------------------------------

void PropertySheet::txtDomainPackage_LostFocus()
{
    if (!focusGoesTo(*this, {"cmdDomainZoom", "chkNoControl", "txtDomainCode"}))
        checkBox(*this, QStringLiteral("txtDomainPackage"));
}

void PropertySheet::txtDomainCode_LostFocus()
{
    if (focusGoesTo(*this, {"cmdDomainZoom", "chkNoControl", "txtDomainPackage"}))
        return;
    checkBox(*this, QStringLiteral("txtDomainCode"));
    bool bDomainPresent = true;
    mEnableFields(bDomainPresent);
}

void PropertySheet::txtDisplayFormat_LostFocus()
{
    checkBox(*this, QStringLiteral("txtDisplayFormat"));
    mRelinkLabelLengthMO();
}

// ---- The expression, the zoom target and the columns -------------------------------------------

// A refused expression keeps the focus in the box without a message; the
// box's LostFocus lowers the failed flag again.
void PropertySheet::txtInpRefExpr_GotFocus()
{
    const QString box = QStringLiteral("txtInpRefExpr");
    checkBox(*this, box);
    m_c.selectAllText(box);
}

// A refused target leaves the Tag for the next check that passes.
void PropertySheet::txtFieldZoomTo_LostFocus()
{
    if (focusGoesTo(*this, {"cmdZoomFieldZoom", "txtZoomToParallelMenus", "cboFieldZoom"}))
        return;
    if (!checkBox(*this, QStringLiteral("txtFieldZoomTo")))
        return;
    const QString button = QStringLiteral("cmdZoomSessionTable");
    const QString table = m_c.tag(button);
    if (table.isEmpty())
        return;
    gsZoomSessionTable = table;
    m_c.setTag(button, QString());
}

// The digit filter leaves "0" as the only count the check refuses; it then
// puts the last accepted count back without a message.
void PropertySheet::txtGroupCols_LostFocus()
{
    const QString box = QStringLiteral("txtGroupCols");
    if (m_c.text(box).isEmpty())
        m_c.setText(box, QStringLiteral("1"));
    if (!focusGoesTo(*this, {"cmdGroupLabelsZoom"}))
        checkBox(*this, box);
}

// ---- The lengths, the message and the zoom boxes ---------------------------------------------

void PropertySheet::txtMaxDispLen_LostFocus()
{
    leaveMaximumLength(*this, QStringLiteral("txtMaxDispLen"));
}

void PropertySheet::txtMaxInpLen_LostFocus()
{
    leaveMaximumLength(*this, QStringLiteral("txtMaxInpLen"));
}

void PropertySheet::txtZoomToParallelMenus_LostFocus()
{
    const QString box = QStringLiteral("txtZoomToParallelMenus");
    vars.mbValidationFailed = false;
    giNormaliseBox(m_c, box);
    checkBox(*this, box);
}

// The rule looks at the whole text, not at a selection: a box holding two
// characters takes no digit even with its text selected.
void PropertySheet::txtDispHeight_KeyPress(int &keyAscii)
{
    gDigitFilter(keyAscii);
    if (keyAscii == 0 || keyAscii == 13 || keyAscii == 8)
        return;
    if (m_c.text(QString::fromLatin1(kDisplayHeightBox)).size() >= kDisplayHeightDigits)
        keyAscii = 0;
}

void PropertySheet::txtMessage_LostFocus()
{
    clearThenCheckUnless(*this, QStringLiteral("txtMessage"), {"cmdMessageZoom"});
}

void PropertySheet::txtSearchDesc_LostFocus()
{
    clearThenCheckUnless(*this, QStringLiteral("txtSearchDesc"), {"cmdZoomSearchDesc"});
}

void PropertySheet::txtLangUnitExpr_KeyPress(int &keyAscii)
{
    gNoDoubleQuoteFilter(keyAscii);
}

void PropertySheet::txtLangUnitExpr_LostFocus()
{
    checkBox(*this, QStringLiteral("txtLangUnitExpr"));
}

// The failed flag is left alone: the check is skipped once after a failure
// elsewhere.
void PropertySheet::txtZoomReturnField_LostFocus()
{
    if (!focusGoesTo(*this, {"cmdZoomSessionTable", "cboFieldZoom"}))
        checkBox(*this, QStringLiteral("txtZoomReturnField"));
}

} // namespace qme
