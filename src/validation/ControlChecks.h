#pragma once

// The check of one control of the property sheet by its name: the
// mandatory test and the control's own check, as the level asks.
//
// Every check takes the sheet's controls and reads the box by name; it
// returns true to accept. A refusing check shows its own message (buttons
// 48) and may rewrite its box, but never selects a page or moves the
// focus: the sheet's focus check does that after a refusal.

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;

// Level bit 1: the mandatory test against sType, and a refusal ends the
// check; bit 2: the control's own check. Other bits are ignored; level 0
// passes.
bool gbValidateControl(SheetControls &controls, const QString &control, qint16 iLevel,
                       const QString &sType);

// Refuses, with error 10 (qmrs0106), when the control's text equals sType
// exactly: no trimming, so a box holding one blank is not empty.
bool mbValidateMandatory(SheetControls &controls, const QString &control, const QString &sType);

// Runs the own check of the control named control, looked up among the
// field, host and label checks; a control no family lists passes. A box of
// a code (validation/BoxInput.h) that holds a character beyond printable
// ASCII fails first, without a message, as the names' checks fail it.
bool mbValidateByName(SheetControls &controls, const QString &control);

// The own check of a box whose value needs none: always true.
bool mbValidateNothing(SheetControls &controls);

} // namespace qme
