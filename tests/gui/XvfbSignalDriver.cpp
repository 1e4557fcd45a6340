// Ends the real program by the signals a session sends, under a window manager (openbox) on an X
// display: SIGTERM, SIGHUP and SIGINT each close the window as File > Exit does, so the format
// chosen with Ctrl+D is in the settings file and the program ends with status 0. Then, with the
// settings folder made unwritable, the save's failure message is open when a second SIGTERM
// comes: the program ends at once, killed by it, and writes nothing. A SIGTERM while the start-up
// message box is open closes it and ends the program with status 0, writing nothing. Stay On Top, which
// remakes the window, is checked here too: only under a window manager does the remade window lose the focus
// of its controls.
//
//   zentrovia_xvfb_signal_driver <program> <config folder>
//
// Exit status 0 when every step worked; otherwise a one-line reason on stderr.
// Qt first: Xlib defines macros (Status, CursorShape, ...) that clash with Qt's names.
// clang-format off
#include "XvfbSession.h"
#include <X11/Xatom.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int Fail(const std::string& what) {
    std::fprintf(stderr, "xvfb signal driver: %s\n", what.c_str());
    return 1;
}

// The windows the window manager manages (a managed window is no child of the root: its frame is).
std::vector<Window> ClientWindows(Display* dpy) {
    std::vector<Window> result;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False), 0, 1024,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* windows = reinterpret_cast<const Window*>(data);
        result.assign(windows, windows + count);
    }
    if (data != nullptr) XFree(data);
    return result;
}

// The managed window titled exactly `title`, or one whose title starts with it when !exact.
Window FindClient(Display* dpy, const std::string& title, bool exact) {
    for (Window w : ClientWindows(dpy)) {
        const std::string name = xvfb::WindowName(dpy, w);
        if (exact ? name == title : name.rfind(title, 0) == 0) return w;
    }
    return 0;
}

bool WindowManagerRuns(Display* dpy) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

// Waits up to ms for the program to end; true with its status when it did.
bool Ended(pid_t child, int ms, int& status) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (waitpid(child, &status, WNOHANG) == child) return true;
        Sleep(50);
    }
    return false;
}

// The window the window manager has given the focus, or 0.
Window ActiveWindow(Display* dpy) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1)
        active = *reinterpret_cast<const Window*>(data);
    if (data != nullptr) XFree(data);
    return active;
}

// Waits up to ms for the program's main window other than `old` to be there and to have the
// focus; 0 when it did not come. `what` is set to the condition that timed out.
Window WaitForWindow(Display* dpy, Window old, int ms, std::string& what) {
    Window window = 0;
    for (int waited = 0; waited < ms; waited += 50) {
        window = FindClient(dpy, "Zentrovia - ", false);
        if (window != 0 && window != old && ActiveWindow(dpy) == window) return window;
        Sleep(50);
    }
    what = window == 0 || window == old ? "the program's window did not appear"
                                        : "the window manager did not give the program's window the focus";
    return 0;
}

// Starts the program with its settings under config and waits for its main window to have the
// focus.
Window StartAndWait(Display* dpy, const char* program, const fs::path& config, pid_t& child,
                    std::string& what) {
    fs::remove_all(config);
    fs::create_directories(config);
    child = xvfb::StartProgram(program, config);
    return WaitForWindow(dpy, 0, 30000, what);
}

// Waits until the program has handled the keys sent to `window`.
bool KeysHandled(Display* dpy, Window window) { return xvfb::Handled(dpy, window, 10000); }

std::vector<std::string> FilesUnder(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) files.push_back(e.path().string());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: zentrovia_xvfb_signal_driver <program> <config folder>");
    const char* program = argv[1];
    const fs::path config = argv[2];
    const fs::path settingsFile = config / "Vandrel/Zentrovia/2.0/settings.reg";

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return Fail("no X display");
    // A window listed a moment ago may be gone when its name is asked for (Stay On Top remakes the
    // program's window): such a request fails, and the next look finds the new window.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const pid_t wm = fork();
    if (wm == 0) {
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !WindowManagerRuns(dpy); ++i) Sleep(100);
    auto finish = [&](int result) {
        kill(wm, SIGTERM);
        waitpid(wm, nullptr, 0);
        XCloseDisplay(dpy);
        return result;
    };
    if (!WindowManagerRuns(dpy)) return finish(Fail("openbox did not start (scripts/setup installs it)"));

    const struct {
        int sig;
        const char* name;
    } endings[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& e : endings) {
        pid_t child = 0;
        std::string what;
        const Window window = StartAndWait(dpy, program, config, child, what);
        if (window == 0) {
            kill(child, SIGKILL);
            return finish(Fail(what));
        }
        Window top = window;
        if (e.sig == SIGTERM) {
            // Stay On Top remakes the window; the edit that had the focus keeps it: the "2" typed
            // after it goes on the "1" typed before.
            xvfb::SendKey(dpy, top, XK_o, Mod1Mask);
            xvfb::SendKey(dpy, top, XK_a, ControlMask);
            xvfb::SendKey(dpy, top, XK_1, 0);
            xvfb::SendKey(dpy, top, XK_t, Mod1Mask);
            if (!KeysHandled(dpy, top))
                return finish(Fail("the Options menu did not open (no answer to a ping)"));
            xvfb::SendKey(dpy, top, XK_s, 0);
            // Stay On Top remakes the window: a new one, which the window manager focuses.
            top = WaitForWindow(dpy, top, 10000, what);
            if (top == 0) return finish(Fail("after Stay On Top, " + what));
            xvfb::SendKey(dpy, top, XK_2, 0);
        }
        xvfb::SendKey(dpy, top, XK_d, ControlMask);  // decimal degrees: Format 2
        if (!KeysHandled(dpy, top)) {
            kill(child, SIGKILL);
            return finish(Fail("the program did not handle the keys sent (no answer to a ping)"));
        }
        kill(child, e.sig);
        int status = 0;
        if (!Ended(child, 10000, status)) {
            kill(child, SIGKILL);
            return finish(Fail(std::string("the program did not end on ") + e.name));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return finish(Fail(std::string("the program did not end with status 0 on ") + e.name));
        const std::string settings = xvfb::ReadFile(settingsFile);
        if (settings.find("\"Format\"=dword:00000002") == std::string::npos)
            return finish(Fail(std::string("the format chosen is not saved on ") + e.name));
        // 12.33781656 as a double: 12 degrees typed, 20' 16.1396" left from the design.
        if (e.sig == SIGTERM &&
            (settings.find("\"OnTop\"=\"1\"") == std::string::npos ||
             settings.find("\"Latitude\"=hex:94,7e,ca,4a,f6,ac,28,40") == std::string::npos))
            return finish(Fail("the focus did not stay in the edit through Stay On Top:\n" + settings));
        std::printf("%s: closed with status 0, format saved\n", e.name);
    }

    // The settings folder replaced by a file: the save fails and says so in a message box.
    pid_t child = 0;
    std::string what;
    const Window window = StartAndWait(dpy, program, config, child, what);
    if (window == 0) {
        kill(child, SIGKILL);
        return finish(Fail(what));
    }
    xvfb::SendKey(dpy, window, XK_d, ControlMask);
    if (!KeysHandled(dpy, window)) {
        kill(child, SIGKILL);
        return finish(Fail("the program did not handle Ctrl+D (no answer to a ping)"));
    }
    fs::remove_all(settingsFile.parent_path());
    fs::create_directories(settingsFile.parent_path().parent_path());
    std::ofstream(settingsFile.parent_path()) << "in the way\n";
    kill(child, SIGTERM);
    Window message = 0;
    for (int i = 0; i < 100 && message == 0; ++i) {
        Sleep(100);
        message = FindClient(dpy, "Zentrovia", true);
    }
    int status = 0;
    if (message == 0) {
        kill(child, SIGKILL);
        return finish(Fail("no message box about the failed save"));
    }
    if (Ended(child, 1000, status)) return finish(Fail("the program ended while its message box showed"));
    const std::vector<std::string> before = FilesUnder(config);
    kill(child, SIGTERM);
    if (!Ended(child, 2000, status)) {
        kill(child, SIGKILL);
        return finish(Fail("a second SIGTERM did not end the program at once"));
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
        return finish(Fail("the program was not ended by the second SIGTERM"));
    if (FilesUnder(config) != before || xvfb::ReadFile(settingsFile.parent_path()) != "in the way\n")
        return finish(Fail("the program wrote after the second SIGTERM"));
    std::printf("second SIGTERM with the message box open: ended at once, nothing written\n");

    // Regression: SIGTERM while the start-up message box was open (a settings file refused by its
    // size) killed the program (status 143). The box closes, the program ends with status 0, and
    // the refused file is left exactly as it was.
    fs::remove_all(config);
    fs::create_directories(settingsFile.parent_path());
    std::ofstream(settingsFile) << "Windows Registry Editor Version 5.00\r\n";
    fs::resize_file(settingsFile, 17u * 1024 * 1024);
    const auto stamp = fs::last_write_time(settingsFile);
    const std::vector<std::string> files = FilesUnder(config);
    child = xvfb::StartProgram(program, config);
    message = 0;
    for (int i = 0; i < 300 && message == 0; ++i) {
        Sleep(100);
        message = FindClient(dpy, "Zentrovia", true);
    }
    if (message == 0) {
        kill(child, SIGKILL);
        return finish(Fail("no message box about the settings file refused by its size"));
    }
    kill(child, SIGTERM);
    if (!Ended(child, 10000, status)) {
        kill(child, SIGKILL);
        return finish(Fail("SIGTERM with the start-up message box open did not end the program"));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return finish(Fail("SIGTERM with the start-up message box open did not end with status 0"));
    if (FilesUnder(config) != files || fs::file_size(settingsFile) != 17u * 1024 * 1024 ||
        fs::last_write_time(settingsFile) != stamp)
        return finish(Fail("the refused settings file was changed or files were written"));
    std::printf("SIGTERM with the start-up message box open: closed with status 0, nothing written\n");
    return finish(0);
}
