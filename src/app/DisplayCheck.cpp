#include "app/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace qme::app {

namespace {

// Whether one of Qt's Wayland platform plugins is where Qt looks for
// platforms: its own plugin folder and those QT_PLUGIN_PATH adds.
bool waylandPlatformInstalled()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    const QString extra = qEnvironmentVariable("QT_PLUGIN_PATH");
    for (const QString &folder : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << folder;
    for (const QString &folder : std::as_const(folders)) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

QString quoted(const QByteArray &value)
{
    return QLatin1Char('"') + QString::fromLocal8Bit(value) + QLatin1Char('"');
}

// The X display named by DISPLAY, opened once. Empty when it opens.
QString xProblem(const QByteArray &display)
{
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    const QString why = gsXDisplayProblem(display);
    if (why.isEmpty())
        return {};
    return QStringLiteral("the X display %1 that DISPLAY names cannot be opened: %2")
        .arg(quoted(display), why);
}

// One platform of Qt's list: empty when it can show the window.
QString platformProblem(const QByteArray &name, const QByteArray &display,
                        const QByteArray &wayland)
{
    if (name == "xcb")
        return xProblem(display);
    if (name.startsWith("wayland")) {
        if (!waylandPlatformInstalled())
            return QStringLiteral("Qt's Wayland platform %1 is not installed").arg(quoted(name));
        if (wayland.isEmpty())
            return QStringLiteral("WAYLAND_DISPLAY is not set");
        return {};
    }
    // Platforms that need no display (offscreen, minimal, vnc and others)
    // are Qt's to start.
    return {};
}

} // namespace

namespace {

// Runs connect with what it writes on the standard error output caught
// instead of shown: the X library writes there the reason a server gives
// for refusing a connection (such as missing authorization). Gives that
// text, its lines joined and trimmed; empty when nothing was written or it
// could not be caught (then it went where it would have gone).
QString caughtStandardError(const std::function<void()> &connect)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        connect();
        return {};
    }
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || dup2(pipeEnds[1], STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        connect();
        return {};
    }
    close(pipeEnds[1]);
    connect();
    dup2(saved, STDERR_FILENO);
    close(saved);
    // A refusal's reason is short; more than a pipe holds would have made
    // the writer fail, not wait.
    QByteArray written;
    char chunk[4096];
    for (ssize_t got = read(pipeEnds[0], chunk, sizeof chunk); got > 0;
         got = read(pipeEnds[0], chunk, sizeof chunk))
        written.append(chunk, qsizetype(got));
    close(pipeEnds[0]);
    return QString::fromLocal8Bit(written).simplified();
}

} // namespace

QString gsXDisplayProblem(const QByteArray &display)
{
    int error = 0;
    const QString refusal = caughtStandardError([&] {
        int screen = 0;
        xcb_connection_t *connection = xcb_connect(display.constData(), &screen);
        error = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
    });
    switch (error) {
    case 0:
        return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("it is not the name of a display");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the X server there has no such screen");
    case XCB_CONN_ERROR:
        if (!refusal.isEmpty())
            return QStringLiteral("the X server there refused the connection (%1)").arg(refusal);
        return QStringLiteral("no X server answers there, or it refused the connection");
    default:
        return QStringLiteral("the X server there closed the connection");
    }
}

DisplayChoice gChooseDisplay(int argc, char *argv[])
{
    DisplayChoice choice;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            choice.usable = true;
            return choice;
        }
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (platforms.isEmpty()) {
        // Qt would try Wayland first where WAYLAND_DISPLAY is set; the editor
        // is built for X, so an X display is what it opens.
        const QString problem = xProblem(display);
        if (problem.isEmpty()) {
            choice.usable = true;
            choice.platform = "xcb";
        } else if (display.isEmpty() && !wayland.isEmpty()) {
            choice.problem = QStringLiteral("WAYLAND_DISPLAY names a Wayland display, but the "
                                            "editor shows its window through an X server and "
                                            "DISPLAY is not set");
        } else {
            choice.problem = problem;
        }
        return choice;
    }
    // A list of platforms, each perhaps with options after a colon: Qt tries
    // them in turn and takes the first that starts.
    QString first;
    for (const QByteArray &entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').first().trimmed();
        if (name.isEmpty())
            continue;
        const QString problem = platformProblem(name, display, wayland);
        if (problem.isEmpty()) {
            choice.usable = true;
            return choice;
        }
        if (first.isEmpty())
            first = problem;
    }
    choice.problem = first.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM names no platform") : first;
    return choice;
}

} // namespace qme::app
