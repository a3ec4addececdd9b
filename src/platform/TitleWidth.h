#pragma once

// Windows as wide as their titles. The window manager draws a window's
// title in its title bar and cuts a title longer than the bar; a small
// dialog with a long title would show a title cut in the middle. The
// desktop's title font is not known to the program: the title is measured
// in the font Qt takes for title bars, bold as window managers draw the
// active window's title, with room for the frame's buttons.

#include <QString>

class QFont;

namespace qme {

// The width in pixels a title bar needs to show title whole, measured in
// titleFont: the title in bold and a fifth more, the window's icon and
// three buttons (minimize, maximize, close), each a little wider than a
// line is high, and a margin of one line height at either end. At most
// maxWidth (the screen's width) when maxWidth is above 0.
int giTitleBarWidth(const QString &title, const QFont &titleFont, int maxWidth = 0);

// Keeps every dialog that has a title bar at least as wide as its title
// needs: when it is shown, when its title changes, and when it is resized,
// such as by a dialog that sizes itself as it is shown. Made once per
// application; a later call does nothing.
void gInstallDialogTitleWidths();

} // namespace qme
