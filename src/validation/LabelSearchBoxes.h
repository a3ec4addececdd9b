#pragma once

// The three label search boxes of the property sheet (field, picture and
// group label) with their Search buttons. A description typed into a box is
// kept only on the way to its own button and, after a search that found
// nothing, on the way out of the button, so that the user can correct it or
// create a label from it; in every other case leaving the box or the button
// empties it. The searches themselves are the sheet's.

#include <QString>

#include <array>

namespace qme {

class SheetCallbacks;
class SheetControls;

// One search box: its button, the label code box its search fills and the
// sheet's search of that kind.
struct LabelSearchBox
{
    const char *box;
    const char *button;
    const char *codeBox;
    void (SheetCallbacks::*search)(const QString &sLabelSearchString);
};

// The boxes of the field, picture and group sheets, in that order.
const std::array<LabelSearchBox, 3> &labelSearchBoxes();

// The longest text the description column of the label table holds: typed
// input stops there.
inline constexpr qsizetype kLabelSearchWidth = 70;

// Entering the box: no search since then, and the whole text selected.
void mSearchBox_GotFocus(SheetControls &controls, const LabelSearchBox &row, bool &bSearchDone);
// A box holding exactly the longest text takes only Enter and Backspace;
// any other key is dropped (keyAscii 0).
void mSearchBox_KeyPress(const SheetControls &controls, const LabelSearchBox &row, int &keyAscii);
// Leaving the box for anything but its button empties it.
void mSearchBox_LostFocus(SheetControls &controls, const LabelSearchBox &row, bool &bValidationFailed);
// The search with the box's text as typed, when there is one.
void mSearchButton_Click(SheetControls &controls, const LabelSearchBox &row, SheetCallbacks &sheet);
// Leaving the button without a search since the box got the focus empties
// the box.
void mSearchButton_LostFocus(SheetControls &controls, const LabelSearchBox &row, bool bSearchDone,
                             bool &bValidationFailed);

} // namespace qme
