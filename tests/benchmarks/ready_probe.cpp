// Launches a program under a running X server and window manager and times,
// from the launch, the moment its first top-level window is mapped and the
// moment that window answers the window manager's ping (_NET_WM_PING). The
// window may belong to the program or to a process it started, so that a
// program run under a tracer is watched too.
//
// The probe watches the window manager's client list on the root window for
// a managed window whose _NET_WM_PID is the launched process, waits until
// that window is viewable, and sends it the ping as the window manager
// would: a WM_PROTOCOLS client message with _NET_WM_PING and a stamp of the
// probe's own. The program answers by sending the message back to the root
// window, which it does only from its event loop (after start-up has
// loaded the design and filled the tree), so the answer shows that
// the window is mapped and the program is taking events. The probe then asks
// the window to close (WM_DELETE_WINDOW) and kills the program when it has
// not ended within the grace time.
//
// Usage: ready_probe [--timeout=MS] [--grace=MS] [--time-close] -- PROGRAM [ARGUMENTS...]
//        ready_probe --wait-wm [--timeout=MS]
// The second form waits until a window manager has announced itself on the
// display (_NET_SUPPORTING_WM_CHECK on the root window) and exits with 0,
// with 1 when none did in time.
// Prints one line: "mapped <ms> ready <ms> window 0x<id> <title>", and exits
// with 0; with 1 and a reason on stderr when the window did not appear,
// did not list the ping among its protocols or did not answer in time.
// With --time-close a second line follows once the program has ended:
// "closed <ms>", the time from the close request to the program's end.
// Built only when asked (target ready_probe); bench_ready.sh drives it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Atoms
{
    Atom clientList, wmPid, wmProtocols, ping, deleteWindow, netWmName, utf8;
};

// The windows of the window manager's client list.
std::vector<Window> clientList(Display *display, const Atoms &atoms)
{
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atoms.clientList, 0, 65536, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
        && data) {
        if (type == XA_WINDOW && format == 32) {
            const auto *list = reinterpret_cast<const unsigned long *>(data);
            windows.assign(list, list + count);
        }
        XFree(data);
    }
    return windows;
}

// The process id a window names, or 0.
long windowPid(Display *display, const Atoms &atoms, Window window)
{
    long pid = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, atoms.wmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data)
                == Success
        && data) {
        if (format == 32 && count == 1)
            pid = long(*reinterpret_cast<const unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// The parent of a process, from /proc; 0 when it cannot be told.
long parentOf(long pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE *file = std::fopen(path, "r");
    if (!file)
        return 0;
    char line[512];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const char *close = read ? std::strrchr(line, ')') : nullptr;
    long parent = 0;
    if (!close || std::sscanf(close + 1, " %*c %ld", &parent) != 1)
        return 0;
    return parent;
}

// The launched process itself or one it started (a program run under a
// tracer or a wrapper).
bool launchedBy(long pid, long child)
{
    for (int depth = 0; pid > 1 && depth < 8; ++depth) {
        if (pid == child)
            return true;
        pid = parentOf(pid);
    }
    return false;
}

bool listsProtocol(Display *display, Window window, Atom protocol)
{
    Atom *protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == protocol;
        XFree(protocols);
    }
    return found;
}

std::string windowTitle(Display *display, const Atoms &atoms, Window window)
{
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, atoms.netWmName, 0, 1024, False, atoms.utf8, &type,
                           &format, &count, &after, &data)
                == Success
        && data) {
        title.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    return title;
}

void sendProtocol(Display *display, const Atoms &atoms, Window window, Atom protocol, long stamp)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(protocol);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The window's state as the X server holds it, errors (a window already
// gone) ignored.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes)
            && attributes.map_state == IsViewable;
}

bool childEnded(pid_t child, int *status)
{
    return waitpid(child, status, WNOHANG) == child;
}

} // namespace

int main(int argc, char *argv[])
{
    double timeoutMs = 60000, graceMs = 10000;
    bool waitForManager = false, timeClose = false;
    int first = 1;
    for (; first < argc; ++first) {
        const char *arg = argv[first];
        if (std::strcmp(arg, "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(arg, "--wait-wm") == 0)
            waitForManager = true;
        else if (std::strncmp(arg, "--timeout=", 10) == 0)
            timeoutMs = std::atof(arg + 10);
        else if (std::strncmp(arg, "--grace=", 8) == 0)
            graceMs = std::atof(arg + 8);
        else if (std::strcmp(arg, "--time-close") == 0)
            timeClose = true;
        else
            break;
    }
    if (first >= argc && !waitForManager) {
        std::fputs("usage: ready_probe [--timeout=MS] [--grace=MS] [--time-close] -- PROGRAM "
                   "[ARGUMENTS...]\n"
                   "       ready_probe --wait-wm [--timeout=MS]\n",
                   stderr);
        return 2;
    }

    const double opened = nowMs();
    Display *display = XOpenDisplay(nullptr);
    while (!display && waitForManager && nowMs() - opened < timeoutMs) {
        usleep(20000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fputs("ready_probe: cannot open the display (set DISPLAY)\n", stderr);
        return 1;
    }
    if (waitForManager) {
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        while (nowMs() - opened < timeoutMs) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1,
                                                  False, XA_WINDOW, &type, &format, &count,
                                                  &after, &data)
                            == Success
                    && data && count == 1;
            if (data)
                XFree(data);
            if (found) {
                XCloseDisplay(display);
                return 0;
            }
            usleep(20000);
        }
        std::fputs("ready_probe: no window manager on the display\n", stderr);
        XCloseDisplay(display);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    Atoms atoms {};
    atoms.clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    atoms.wmPid = XInternAtom(display, "_NET_WM_PID", False);
    atoms.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    atoms.ping = XInternAtom(display, "_NET_WM_PING", False);
    atoms.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    atoms.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    atoms.utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The client list's changes and the answers to the ping arrive here:
    // the program sends its answer to the root window for whoever selected
    // the root's structure events (and to the window manager, which
    // redirects its substructure).
    XSelectInput(display, root, StructureNotifyMask | PropertyChangeMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("ready_probe: fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror("ready_probe: exec");
        _exit(127);
    }

    const long stamp = long(getpid() & 0x7fffffff);
    Window window = None;
    double mapped = -1, ready = -1;
    std::string why;
    int status = 0;
    bool ended = false;
    // The client list is read again only when it changed, and the window's
    // state only when it was made or reported mapped, so the probe asks the
    // X server nothing while the program starts.
    bool listChanged = true, mapChanged = false;
    while (ready < 0) {
        const double elapsed = nowMs() - start;
        if (elapsed > timeoutMs) {
            why = window == None ? "no window of the program appeared"
                                 : (mapped < 0 ? "the window was not mapped"
                                               : "the window did not answer the ping");
            break;
        }
        if (childEnded(child, &status)) {
            ended = true;
            why = "the program ended before its window answered";
            break;
        }
        if (window == None && listChanged) {
            listChanged = false;
            for (Window candidate : clientList(display, atoms)) {
                if (launchedBy(windowPid(display, atoms, candidate), long(child))) {
                    window = candidate;
                    // Selected before its state is read, so a map in between
                    // still arrives as an event.
                    XSelectInput(display, window, StructureNotifyMask);
                    mapChanged = true;
                    break;
                }
            }
        }
        if (window != None && mapped < 0 && mapChanged) {
            mapChanged = false;
            if (viewable(display, window)) {
                mapped = nowMs() - start;
                if (!listsProtocol(display, window, atoms.ping)) {
                    why = "the window does not list _NET_WM_PING among its protocols";
                    break;
                }
                sendProtocol(display, atoms, window, atoms.ping, stamp);
            }
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == root
                && event.xproperty.atom == atoms.clientList)
                listChanged = true;
            else if (event.type == MapNotify && window != None && event.xmap.window == window)
                mapChanged = true;
            else if (event.type == ClientMessage && event.xclient.window == root
                     && Atom(event.xclient.message_type) == atoms.wmProtocols
                     && Atom(event.xclient.data.l[0]) == atoms.ping
                     && event.xclient.data.l[1] == stamp
                     && Window(event.xclient.data.l[2]) == window && mapped >= 0)
                ready = nowMs() - start;
        }
        if (ready >= 0 || listChanged || mapChanged)
            continue;
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 20);
    }

    int result = 0;
    if (ready >= 0) {
        std::printf("mapped %.1f ready %.1f window 0x%lx %s\n", mapped, ready,
                    static_cast<unsigned long>(window), windowTitle(display, atoms, window).c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "ready_probe: %s\n", why.c_str());
        result = 1;
    }

    // Close the window as the window manager's close button would, and end
    // the program by force when it has not ended within the grace time.
    if (!ended) {
        if (window != None)
            sendProtocol(display, atoms, window, atoms.deleteWindow, CurrentTime);
        const double closing = nowMs();
        while (!(ended = childEnded(child, &status)) && nowMs() - closing < graceMs)
            usleep(2000);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "ready_probe: the program did not end on close; killed\n");
        } else if (timeClose && result == 0) {
            std::printf("closed %.1f\n", nowMs() - closing);
        }
    }
    XCloseDisplay(display);
    return result;
}
