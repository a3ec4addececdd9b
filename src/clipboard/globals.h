#pragma once

// The state of the clipboard and debug-view subsystem that other windows
// read: inline variables only, so that the main window can include this
// header without linking the clipboard library.

#include <QtGlobal>

namespace qme {

// ---- Debug view -----------------------------------------------------------
// The number of the last debug file "qme<n>.xml" written in this run; 0
// until the first one. Raised before each file is named, never lowered.
inline qint16 giDebugXmlCount = 0;

// The debug view wrote "qme.xsl" and numbered debug files into the
// temporary folder during this run. The start-up lowers it; the clean-up at
// exit deletes those files and lowers it again.
inline bool gbStylesheetWritten = false;

} // namespace qme
