#pragma once

// The technical documentation text of the field shown on the property
// sheet: edited in the host (read only in a read-only run), after which every
// field of that name shows whether documentation exists, without asking the
// host again.

#include <QtGlobal>

namespace qme {

class SheetControls;

// The documentation of the field record in slot lIndex. In a read-only run
// the host only shows it. Otherwise the host lets the user edit it, is then
// asked whether it exists, and the answer goes into the documentation flags
// of every live field of the record's name, into chkDocu, and enables
// cmdDocuText. The record's name is asked for both times, whatever the name
// box holds: an unstored rename does not lend its documentation to the
// fields of the old name.
void cmdDocuText_Click(SheetControls &controls, qint32 lIndex);

} // namespace qme
