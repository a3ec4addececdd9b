#pragma once

// The icon of a picture on the property sheet: its name box, the host's
// icon choice with a preview of the chosen icon, and the preview's switch
// between the picture at its own size and stretched to its frame. A picture
// with an icon takes its size from the icon: its width and height boxes then
// hold 0 and are disabled.

#include <QtGlobal>

namespace qme {

class SheetCallbacks;
class SheetControls;

// The longest icon name: a longer text is cut to it at once.
inline constexpr qsizetype kIconNameWidth = 16;

void txtIcon_Change(SheetControls &controls);
// Leaving the box for anything but the choice button checks the name
// through the sheet's focus check: a known name is previewed, an unknown
// one (reported by the check) is emptied and the preview stays. Then the
// size boxes follow the box.
void txtIcon_LostFocus(SheetControls &controls, SheetCallbacks &sheet, bool &bValidationFailed);
// The host's icon choice in the form's image group, starting at the box's
// name: a chosen name goes into the box, the box's icon is previewed and
// the size boxes follow it. The host's choice needs no check.
void cmdIconZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
// Switches the preview between its own size and stretched, with the cursor
// that shows what the next click does.
void imgIcon_Click(SheetControls &controls);

} // namespace qme
