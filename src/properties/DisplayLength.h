#pragma once

// The display length of the field the sheet shows, from what its boxes
// hold at the moment of the call.

#include <QtGlobal>

namespace qme {

class SheetControls;
struct tSheetVariables;

// The display length computed from txtMaxDispLen and txtMaxInpLen (their
// numbers, 0 for a box without one), txtDisplayFormat,
// chkLinkDisplFormatToDomain (linked when not unchecked) and the data type
// and display-format length of the shown field's domain as the record
// holds it now (data type 0 without one). When the host's format call
// fails, the field's recorded iFieldLength, so that a failed call never
// reads as a length of 0. Fitted to 16 bits.
qint16 mCalculateFieldLength(SheetControls &controls, const tSheetVariables &sheet);

} // namespace qme
