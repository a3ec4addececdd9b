#pragma once

// The preparation of a store: omods renumbered when they ran out or when
// most fields moved anyway, every live group and field compared with the
// copies of what the host holds (flags set, one log line per difference),
// and the form commands made to follow their fields.

#include <QtGlobal>

namespace qme {

// Set by the preview commands around their layout calculation and cleared
// by Save; while it is set the preparation does nothing.
inline bool gbPreviewLayout = false;

// The preparation, run by Save after the layout calculation. It reads the
// form commands first when they are due; false, with nothing prepared,
// when they could not be read (the load has told the user).
[[nodiscard]] bool gPrepareSave();

// The comparisons of the groups (elements 0 upward whose Grpi is 0 or
// more) and of the fields (slots 1 to giNrOfFields whose lFieldId is 0 or
// more) with their host copies. A difference sets bChanged (fields: also
// the flag of the row that holds it), gbDesignChanged and writes one log
// line; no member or host copy changes.
void mLogGroupChanges();
void mLogFieldChanges();

} // namespace qme
