#pragma once

// The checks a field or group sheet runs before it is stored: a fixed
// sequence of the sheet's focus checks, so that a box the user never
// entered, or the box still being typed in, is checked too. The first
// refusal ends the sequence; the refusing check has shown its message, and
// the focus check has brought the box's page forward and the focus back.
//
// The steps go through the sheet's focus check for storing
// (SheetCallbacks::mbValidateBeforeStore), which checks also while the
// cancel button has the focus.

namespace qme {

class SheetControls;

// The field sheet's nineteen steps.
bool gbValidateFieldProps(SheetControls &controls);
// The group sheet's label code, columns and parent table, then the group
// box test.
bool gbValidateGroupProps(SheetControls &controls);

// The group box test of the group sequence.
bool mbValidateGroupBox(SheetControls &controls);
// False, with error 30 (qmrs0129), when a shown group box (chkShowGroupBox
// not 0) whose check box is not on the frame (chkCheckOnBox 0) has an
// empty label code. Changes no page, no focus and no flag.
bool mbGroupBoxHasLabel(SheetControls &controls);

} // namespace qme
