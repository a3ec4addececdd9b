// Whether the window system that the environment names can take the
// editor's window, decided before Qt starts: Qt's platform plugins end the
// process with an abort and several lines about plugins when the display
// they were given cannot be opened, which tells a user nothing.

#pragma once

#include <QByteArray>
#include <QString>

namespace qme::app {

struct DisplayChoice {
    // Qt can be started as the environment and the command line say.
    bool usable = false;
    // A platform to give Qt on its command line ("-platform"), so that it
    // does not first look for one that is not installed; empty: Qt chooses.
    QByteArray platform;
    // When not usable: which display could not be had and why, as one line
    // without the program's name.
    QString problem;
};

// Reads the platform chosen on the command line ("-platform" leaves the
// choice to Qt), QT_QPA_PLATFORM with its list of platforms that Qt tries in
// turn, DISPLAY and WAYLAND_DISPLAY, and opens the X display that would be
// used once, to see that a server answers there.
DisplayChoice gChooseDisplay(int argc, char *argv[]);

// Opens the X display named (as DISPLAY gives it) and closes it again.
// Empty when it could be opened; otherwise why not, in a few words. The
// reason a server gives for refusing the connection (missing
// authorization, say) is part of the answer, and not also written on the
// standard error output, where the X library would put it.
QString gsXDisplayProblem(const QByteArray &display);

} // namespace qme::app
