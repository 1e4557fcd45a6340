// Opens View > Magnetic field in the real program on an X display with the keyboard (Alt+V, then
// M), as a user without a mouse does, and saves a picture of the box that comes up; Escape closes
// it and the program is asked to close as a window manager does.
//
//   zentrovia_xvfb_field_driver <program> <picture.png> <config folder> [settings file to start from]
//
// Exit status 0 when the box came up, was painted and went away again; otherwise a one-line
// reason on stderr.
// Qt first: Xlib defines macros (Status, CursorShape, ...) that clash with Qt's names.
#include <QImage>
// clang-format off
#include "XvfbSession.h"
// clang-format on

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
    std::fprintf(stderr, "xvfb field driver: %s\n", what);
    return 1;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The mapped top-level window titled `title`, or 0.
Window FindWindowNamed(Display* dpy, const std::string& title) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable &&
                xvfb::WindowName(dpy, children[i]) == title)
                found = children[i];
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

Window WaitForWindow(Display* dpy, const std::string& title) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    Window w = 0;
    while (w == 0 && Clock::now() < deadline) {
        Pause(100);
        w = title.empty() ? xvfb::FindProgramWindow(dpy) : FindWindowNamed(dpy, title);
    }
    return w;
}

QImage Capture(Display* dpy, Window w) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs)) return QImage();
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(attrs.width),
                              static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (image == nullptr) return QImage();
    QImage picture(attrs.width, attrs.height, QImage::Format_RGB32);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return picture;
}

// The window as painted: two pictures taken 100 ms apart agree (within ms).
QImage Painted(Display* dpy, Window w, int ms) {
    QImage before = Capture(dpy, w);
    for (int waited = 0; waited < ms; waited += 100) {
        Pause(100);
        QImage now = Capture(dpy, w);
        if (!now.isNull() && now == before) return now;
        before = std::move(now);
    }
    return QImage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return Fail(
            "usage: zentrovia_xvfb_field_driver <program> <picture.png> <config folder> [settings file]");
    const std::filesystem::path config = argv[3];
    const std::filesystem::path settingsFile = config / "Vandrel/Zentrovia/2.0/settings.reg";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(settingsFile.parent_path());
    if (argc == 5) std::filesystem::copy_file(argv[4], settingsFile);

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return Fail("no X display");
    // A window listed may be gone before it is asked about (a menu closing): not a failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const pid_t child = xvfb::StartProgram(argv[1], config);
    const Window window = WaitForWindow(dpy, "");
    if (window == 0 || !xvfb::Handled(dpy, window, 10000)) {
        kill(child, SIGKILL);
        return Fail("the program's window did not appear or did not answer");
    }
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);  // as a window manager would
    XFlush(dpy);
    xvfb::SendKey(dpy, window, XK_v, Mod1Mask);
    if (!xvfb::Handled(dpy, window, 5000)) {
        kill(child, SIGKILL);
        return Fail("the program did not answer after Alt+V");
    }
    // The open menu takes the keys the window is sent, as from the keyboard.
    xvfb::SendKey(dpy, window, XK_m, 0);
    const Window box = WaitForWindow(dpy, "Magnetic field");
    if (box == 0) {
        kill(child, SIGKILL);
        return Fail("Alt+V, M did not open the magnetic field box");
    }
    const QImage picture = Painted(dpy, box, 10000);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        kill(child, SIGKILL);
        return Fail("no picture of the box");
    }
    xvfb::SendKey(dpy, box, XK_Escape, 0);
    for (int i = 0; i < 100 && FindWindowNamed(dpy, "Magnetic field") != 0; ++i) Pause(50);
    if (FindWindowNamed(dpy, "Magnetic field") != 0) {
        kill(child, SIGKILL);
        return Fail("Escape did not close the box");
    }
    if (const char* why = xvfb::CloseProgram(dpy, window, child, 200, [] { Pause(50); })) return Fail(why);
    std::printf("magnetic field box %dx%d; picture %s\n", picture.width(), picture.height(), argv[2]);
    return 0;
}
