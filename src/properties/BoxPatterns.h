#pragma once

// Editing patterns that the sheet's text boxes share: the digit filter of
// a KeyPress rule and the numeric normalisation of a box being left. (Select
// all on entry is SheetControls::selectAllText.)

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;

// The KeyPress filter of a box that takes digits only: "0" to "9", Enter
// (13) and Backspace (8) pass; every other character becomes 0, so nothing
// is inserted. That includes Ctrl+C, Ctrl+V and Ctrl+X (3, 22, 24); pasted
// and dropped text reaches the rule character by character.
void gDigitFilter(int &keyAscii);

// The number a box's text begins with (blanks ignored, 0 when there is
// none), rounded to a whole number and fitted to 16 bits: a number beyond
// that range is logged and taken as the nearest end, never wrapped.
qint16 giBoxNumber(const SheetControls &controls, const QString &box);

// Replaces the box's text with the plain decimal form of its number ("" to
// "0", "007" to "7", "12x" to "12", "-1" stays "-1") and gives the number.
qint16 giNormaliseBox(SheetControls &controls, const QString &box);

} // namespace qme
