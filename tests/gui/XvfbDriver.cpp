// Drives the real program on an X display (Xvfb in the tests): starts it with its settings in a
// given folder, waits for its window, saves a screenshot, asks the window to close as a window
// manager does (WM_DELETE_WINDOW), waits for the program to end and checks the settings it wrote.
//
//   zentrovia_xvfb_driver <program> <screenshot.png> <config folder> [settings file to start from]
//
// Exit status 0 when every step worked; otherwise a one-line reason on stderr.
// Qt first: Xlib defines macros (Status, CursorShape, ...) that clash with Qt's names.
#include <QImage>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
    std::fprintf(stderr, "xvfb driver: %s\n", what);
    return 1;
}

std::string WindowName(Display* dpy, Window w) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(dpy, w, &name) && name != nullptr) result = name;
    if (name != nullptr) XFree(name);
    return result;
}

// The mapped top-level window whose title starts with the program's name.
Window FindWindow(Display* dpy, Window root) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) {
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

bool SaveScreenshot(Display* dpy, Window w, const char* path, int& width, int& height) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs)) return false;
    width = attrs.width;
    height = attrs.height;
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return picture.save(QString::fromLocal8Bit(path), "PNG");
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return Fail(
            "usage: zentrovia_xvfb_driver <program> <screenshot.png> <config folder> [settings file]");
    const char* program = argv[1];
    const char* screenshot = argv[2];
    const std::filesystem::path config = argv[3];
    const std::filesystem::path settingsFile = config / "Vandrel/Zentrovia/2.0/settings.reg";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(settingsFile.parent_path());
    if (argc == 5) std::filesystem::copy_file(argv[4], settingsFile);

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return Fail("no X display");
    const Window root = DefaultRootWindow(dpy);

    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    // Wait for the window, then give it a moment to paint.
    Window window = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (window == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = FindWindow(dpy, root);
    }
    if (window == 0) {
        kill(child, SIGKILL);
        return Fail("the program's window did not appear");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    int width = 0, height = 0;
    if (!SaveScreenshot(dpy, window, screenshot, width, height)) return Fail("screenshot failed");
    // The 400 x 246 client area of the design inside its 4-pixel inner border, which is plain face
    // colour: no menu, group or panel reaches into it.
    if (width != 408 || height != 254) {
        kill(child, SIGKILL);
        std::fprintf(stderr, "xvfb driver: window is %dx%d, not 408x254\n", width, height);
        return 1;
    }
    const QImage picture(QString::fromLocal8Bit(screenshot));
    const QRgb face = picture.pixel(0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool border = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            if (border && picture.pixel(x, y) != face) {
                kill(child, SIGKILL);
                std::fprintf(stderr, "xvfb driver: the inner border is drawn into at %d,%d\n", x, y);
                return 1;
            }
        }
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &unused);

    // The close request of a window manager.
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
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(dpy);
    if (!ended) {
        kill(child, SIGKILL);
        return Fail("the program did not end after the close request");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail("the program did not end normally");

    const std::string settings = ReadFile(settingsFile);
    char left[64], top[64];
    std::snprintf(left, sizeof left, "\"Left\"=dword:%08x", static_cast<unsigned>(x));
    std::snprintf(top, sizeof top, "\"Top\"=dword:%08x", static_cast<unsigned>(y));
    const char* const wanted[] = {"Windows Registry Editor Version 5.00",
                                  left,
                                  top,
                                  "\"Format\"=dword:00000000",
                                  "\"DctFMOrigin\"=\"1\"",
                                  "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]"};
    for (const char* expected : wanted) {
        if (settings.find(expected) == std::string::npos) {
            std::fprintf(stderr, "xvfb driver: settings file lacks %s (window at %d,%d)\n", expected, x, y);
            return 1;
        }
    }
    std::printf("window %dx%d at %d,%d; screenshot %s; settings written\n", width, height, x, y, screenshot);
    return 0;
}
