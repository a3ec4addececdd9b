#pragma once

// The frame a window manager puts around a top-level window under X.
//
// A window manager that follows the desktop's window manager hints
// announces the margins of a window's frame on the window itself
// (_NET_FRAME_EXTENTS), and shows the window (maps it in its frame) once it
// has framed it. Until then the frame Qt reports is read from the window
// tree, and a window manager that is slow to frame a new window shows it
// half built there: a frame window of 1 by 1 pixels around the window, or
// the window not yet moved to its place in the frame. A frame read then is
// wrong by up to the size of the window. The margins may be announced
// before the frame is finished, and a geometry the window asks for then
// may be undone when the window manager finishes it with the geometry it
// began with. A placement of the outer rectangle therefore waits for the
// margins announced and the window shown.

#include <QMargins>

#include <optional>

class QWindow;

namespace qme {

// Whether the running X window manager says (in _NET_SUPPORTED) that it
// announces its frames' margins. False off X, or where no window manager
// runs.
bool windowManagerAnnouncesFrames();

// The margins the window manager announced for the frame of window, a
// top-level window with its native window made; none while it has
// announced none (the window is not framed yet), off X, and for a window
// without its native window.
std::optional<QMargins> announcedFrameMargins(const QWindow *window);

// Whether the X server shows window, a window with its native window made:
// mapped, and every window it stands in mapped too, its frame included.
// False off X.
bool windowIsViewable(const QWindow *window);

} // namespace qme
