// What the drivers of the real program on an X display share: starting the program with its
// settings in a given folder, finding its window, sending it keys, and closing it as a window
// manager does. Each driver waits in its own way (a Qt driver keeps its event loop running while
// it waits), so the waiting helpers take the pause to make between tries.
//
// Include after every Qt header: Xlib defines macros (Status, CursorShape, ...) that clash with
// Qt's names.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace xvfb {

// Runs the Qt event loop for ms milliseconds: lets the program fetch the clipboard from a Qt
// driver and handle what was sent to it.
inline void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

inline std::string WindowName(Display* dpy, Window w) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(dpy, w, &name) && name != nullptr) result = name;
    if (name != nullptr) XFree(name);
    return result;
}

// The mapped top-level window whose title starts with the program's name, or 0.
inline Window FindProgramWindow(Display* dpy) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable &&
                WindowName(dpy, children[i]).rfind("Zentrovia", 0) == 0)
                found = children[i];
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

// Starts the program on the xcb platform with its settings under config; in the child,
// moreEnvironment() then sets what else the driver wants the program to see.
template <class Environment>
pid_t StartProgram(const char* program, const std::filesystem::path& config, Environment moreEnvironment) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        moreEnvironment();
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

inline pid_t StartProgram(const char* program, const std::filesystem::path& config) {
    return StartProgram(program, config, [] {});
}

// One key with modifiers, pressed and released, as the keyboard would send it.
inline void SendKey(Display* dpy, Window window, KeySym sym, unsigned modifiers) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = dpy;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(dpy);
        e.xkey.subwindow = None;
        e.xkey.time = CurrentTime;
        e.xkey.x = e.xkey.y = e.xkey.x_root = e.xkey.y_root = 1;
        e.xkey.state = modifiers;
        e.xkey.keycode = XKeysymToKeycode(dpy, sym);
        e.xkey.same_screen = True;
        XSendEvent(dpy, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(dpy);
}

// Waits until the program has handled every event sent to `window` so far, up to ms. A window
// manager's _NET_WM_PING is answered as soon as the program reads it from the display, which may
// be before the key events read in the same batch reach its widgets (they are delivered after the
// batch); a second ping is read only in a later batch, after that delivery, and not while the
// program waits inside a handler (for the clipboard, say). False when no answer came in time. A Qt
// driver pauses by running its own event loop (it may be serving the clipboard meanwhile).
template <class Pause>
bool Handled(Display* dpy, Window window, int ms, Pause pause10ms) {
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attrs{};
    XGetWindowAttributes(dpy, root, &attrs);
    // Qt sends the answer to the root window for StructureNotify (and SubstructureRedirect).
    XSelectInput(dpy, root, attrs.your_event_mask | StructureNotifyMask);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    static long stamp = 1;
    QElapsedTimer t;
    t.start();
    for (int round = 0; round < 2; ++round) {
        ++stamp;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = stamp;
        e.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(dpy, window, False, NoEventMask, &e);
        XFlush(dpy);
        bool answered = false;
        while (!answered && t.elapsed() < ms) {
            while (!answered && XPending(dpy) > 0) {
                XEvent reply{};
                XNextEvent(dpy, &reply);
                answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                           static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                           reply.xclient.data.l[1] == stamp;
            }
            if (!answered) pause10ms();
        }
        if (!answered) return false;
    }
    return true;
}

inline bool Handled(Display* dpy, Window window, int ms) {
    return Handled(dpy, window, ms, [] { QThread::msleep(10); });
}

// Sends the window the close request of a window manager (WM_DELETE_WINDOW), waits up to tries
// pauses of 50 ms for the program to end, and closes the display. Returns why the program did not
// end well (killing it if it still runs), or nullptr when it exited with status 0.
template <class Pause>
const char* CloseProgram(Display* dpy, Window window, pid_t child, int tries, Pause pause50ms) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XFlush(dpy);

    int status = 0;
    bool ended = false;
    for (int i = 0; i < tries && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) pause50ms();
    }
    XCloseDisplay(dpy);
    if (!ended) {
        kill(child, SIGKILL);
        return "the program did not end after the close request";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the program did not end normally";
    return nullptr;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace xvfb
