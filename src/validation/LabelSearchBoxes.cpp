/*
 * One set of focus, key and click handlers serves all three label searches, with a table row
 * supplying the control names and the sheet search to call. The caller keeps the search-done flag.
 * Entering the box lowers it, the sheet's search raises it, and leaving the button reads it to
 * decide whether the text survives.
 */
#include "validation/LabelSearchBoxes.h"

#include "platform/SheetControls.h"
#include "validation/SheetCallbacks.h"

namespace qme {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

QString nameOf(const char *control)
{
    return QString::fromLatin1(control);
}

} // namespace

const std::array<LabelSearchBox, 3> &labelSearchBoxes()
{
    // The rows hold pointers to virtual members, so a click through a row runs the override of
    // whichever sheet object is passed in.
    static const std::array<LabelSearchBox, 3> rows = {{
        {"txtLabelSearchString", "cmdLabelSearch", "txtLabelCode", &SheetCallbacks::mGetLabelDataWithDesc},
        {"txtLabelSearchPict", "cmdLabelSearchPict", "txtLabelCodePict",
         &SheetCallbacks::mGetPictLabelWithDesc},
        {"txtLabelSearchGroups", "cmdLabelSearchGroups", "txtGroupLabelCode",
         &SheetCallbacks::mGetGroupLabelWithDesc},
    }};
    return rows;
}

void mSearchBox_GotFocus(SheetControls &controls, const LabelSearchBox &row, bool &bSearchDone)
{
    bSearchDone = false;
    controls.selectAllText(nameOf(row.box));
}

void mSearchBox_KeyPress(const SheetControls &controls, const LabelSearchBox &row, int &keyAscii)
{
    if (controls.text(nameOf(row.box)).size() != kLabelSearchWidth)
        return;
    if (keyAscii != kEnter && keyAscii != kBackspace)
        keyAscii = 0;
}

void mSearchBox_LostFocus(SheetControls &controls, const LabelSearchBox &row, bool &bValidationFailed)
{
    bValidationFailed = false;
    // This relies on activeControl already naming the control that receives the focus. If it still
    // named the box, the text would be emptied before the button could search with it.
    if (controls.activeControl() != nameOf(row.button))
        controls.setText(nameOf(row.box), QString());
}

void mSearchButton_Click(SheetControls &controls, const LabelSearchBox &row, SheetCallbacks &sheet)
{
    const QString text = controls.text(nameOf(row.box));
    if (!text.isEmpty())
        (sheet.*row.search)(text);
}

void mSearchButton_LostFocus(SheetControls &controls, const LabelSearchBox &row, bool bSearchDone,
                             bool &bValidationFailed)
{
    bValidationFailed = false;
    if (!bSearchDone)
        controls.setText(nameOf(row.box), QString());
}

} // namespace qme
