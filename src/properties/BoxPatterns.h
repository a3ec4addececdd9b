#pragma once

// Editing patterns that the sheet's text boxes share: the numeric
// normalisation of a box being left. (Select all on entry is
// SheetControls::selectAllText; the digit filter of a KeyPress rule and the
// list of the boxes that take digits only are in validation/BoxInput.h,
// which a pasted design is checked against as well.)

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;

// The number a box's text begins with (blanks ignored, 0 when there is
// none), rounded to a whole number and fitted to 16 bits: a number beyond
// that range is logged and taken as the nearest end, never wrapped.
qint16 giBoxNumber(const SheetControls &controls, const QString &box);

// Replaces the box's text with the plain decimal form of its number ("" to
// "0", "007" to "7", "12x" to "12", "-1" stays "-1") and gives the number.
qint16 giNormaliseBox(SheetControls &controls, const QString &box);

} // namespace qme
