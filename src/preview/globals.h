#pragma once

// The program-wide state of the preview.

namespace qme {

// The preview shows the single-occurrence view (true) or the
// multi-occurrence view (false); set by the two preview commands before the
// window loads, and kept until the next command.
inline bool gbPreviewSingleOcc = true;
// The preview window is open: the main window passes its activation on to
// it and stays locked.
inline bool gbPreviewOpen = false;

} // namespace qme
