#pragma once

// The checks of the label boxes: the label codes of a field, a group and a
// picture, the six label size boxes, the group's column count and the label
// search boxes. A new label code shows its texts (the sheet's label
// look-ups report an unknown code; the group and picture checks then put
// the earlier code back, the field's keeps the code as typed); a changed
// size shows the label text in that size; a column count that is no
// positive number is put back without a message.

#include <QString>

namespace qme {

class SheetControls;

bool mbValidateLabelCode(SheetControls &controls);
bool mbValidateGroupLabelCode(SheetControls &controls);
bool mbValidateLabelCodePict(SheetControls &controls);

// The size checks always accept; a changed size with a label code present
// shows that label's text in the new size.
bool mbValidateLabelLengthSO(SheetControls &controls);
bool mbValidateLabelHeightSO(SheetControls &controls);
bool mbValidateLabelLengthMO(SheetControls &controls);
bool mbValidateLabelHeightMO(SheetControls &controls);
bool mbValidateLabelLenPict(SheetControls &controls);
bool mbValidateLabelHghtPict(SheetControls &controls);

bool mbValidateGroupCols(SheetControls &controls);

// Empties the search box named box; always true.
bool mbClearLabelSearch(SheetControls &controls, const QString &box);

} // namespace qme
