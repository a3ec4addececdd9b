// The rules of the sheet's look-ups that are no zoom sessions: the three
// label search boxes with their Search buttons, the picture's icon with
// its choice and preview, and the field's documentation text. The rules
// themselves are the validation layer's, over the sheet's controls; these
// rows give them the sheet's flags and its way back into the sheet.

#include "properties/PropertySheet.h"

#include "properties/IconFiles.h"
#include "validation/DocumentationText.h"
#include "validation/IconChoice.h"
#include "validation/LabelSearchBoxes.h"

namespace qme {

namespace {

// The search-done flag of each kind of search box, in the order of
// labelSearchBoxes().
constexpr bool tSheetVariables::*kSearchDone[] = {
    &tSheetVariables::mbLabelSearchDone,
    &tSheetVariables::mbPictLabelSearchDone,
    &tSheetVariables::mbGroupLabelSearchDone,
};

template <int Kind>
const LabelSearchBox &searchBox()
{
    return labelSearchBoxes()[Kind];
}

template <int Kind>
bool &searchDone(PropertySheet &s)
{
    return s.vars.*kSearchDone[Kind];
}

template <int Kind>
void searchBoxGotFocus(PropertySheet &s)
{
    mSearchBox_GotFocus(s.controls(), searchBox<Kind>(), searchDone<Kind>(s));
}

template <int Kind>
void searchBoxLostFocus(PropertySheet &s)
{
    mSearchBox_LostFocus(s.controls(), searchBox<Kind>(), s.vars.mbValidationFailed);
}

template <int Kind>
void searchButtonClick(PropertySheet &s)
{
    mSearchButton_Click(s.controls(), searchBox<Kind>(), s);
}

template <int Kind>
void searchButtonLostFocus(PropertySheet &s)
{
    mSearchButton_LostFocus(s.controls(), searchBox<Kind>(), searchDone<Kind>(s), s.vars.mbValidationFailed);
}

template <int Kind>
void addSearchRows(QList<SheetRule> &rules)
{
    const LabelSearchBox &row = searchBox<Kind>();
    rules << SheetRule {row.box, SheetEvent::GotFocus, nullptr, nullptr, nullptr, &searchBoxGotFocus<Kind>}
          << SheetRule {row.box, SheetEvent::KeyPress, nullptr, &PropertySheet::mLabelSearchBox_KeyPress<Kind>}
          << SheetRule {row.box, SheetEvent::LostFocus, nullptr, nullptr, nullptr, &searchBoxLostFocus<Kind>}
          << SheetRule {row.button, SheetEvent::Click, nullptr, nullptr, nullptr, &searchButtonClick<Kind>}
          << SheetRule {row.button, SheetEvent::LostFocus, nullptr, nullptr, nullptr,
                        &searchButtonLostFocus<Kind>};
}

} // namespace

template <int Kind>
void PropertySheet::mLabelSearchBox_KeyPress(int &keyAscii)
{
    mSearchBox_KeyPress(m_c, searchBox<Kind>(), keyAscii);
}

QString PropertySheet::msGetIconFile(const QString &sIcon)
{
    return qme::msGetIconFile(sIcon);
}

const QList<SheetRule> &sheetLookupRules()
{
    static const QList<SheetRule> rules = [] {
        QList<SheetRule> all;
        addSearchRows<0>(all);
        addSearchRows<1>(all);
        addSearchRows<2>(all);
        all << SheetRule {"txtIcon", SheetEvent::Change, nullptr, nullptr, nullptr,
                          [](PropertySheet &s) { txtIcon_Change(s.controls()); }}
            << SheetRule {"txtIcon", SheetEvent::LostFocus, nullptr, nullptr, nullptr,
                          [](PropertySheet &s) {
                              txtIcon_LostFocus(s.controls(), s, s.vars.mbValidationFailed);
                          }}
            << SheetRule {"cmdIconZoom", SheetEvent::Click, nullptr, nullptr, nullptr,
                          [](PropertySheet &s) { cmdIconZoom_Click(s.controls(), s); }}
            << SheetRule {"imgIcon", SheetEvent::Click, nullptr, nullptr, nullptr,
                          [](PropertySheet &s) { imgIcon_Click(s.controls()); }}
            << SheetRule {"cmdDocuText", SheetEvent::Click, nullptr, nullptr, nullptr,
                          [](PropertySheet &s) { cmdDocuText_Click(s.controls(), s.vars.mlIndex); }};
        return all;
    }();
    return rules;
}

} // namespace qme
