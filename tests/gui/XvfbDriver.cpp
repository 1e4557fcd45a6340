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
#include "XvfbSession.h"
// clang-format on

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
    std::fprintf(stderr, "xvfb driver: %s\n", what);
    return 1;
}

QImage Capture(Display* dpy, Window w) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs)) return QImage();
    const int width = attrs.width, height = attrs.height;
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return QImage();
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return picture;
}

// Waits up to ms for the window to be painted: its program has handled what the display sent it
// (exposure included) and two pictures taken 100 ms apart agree.
QImage Painted(Display* dpy, Window w, int ms) {
    if (!xvfb::Handled(dpy, w, ms)) return QImage();
    QImage before = Capture(dpy, w);
    for (int waited = 0; waited < ms; waited += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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

    const pid_t child = xvfb::StartProgram(program, config);

    // Wait for the window, then for it to be painted.
    Window window = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (window == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = xvfb::FindProgramWindow(dpy);
    }
    if (window == 0) {
        kill(child, SIGKILL);
        return Fail("the program's window did not appear");
    }
    const QImage shot = Painted(dpy, window, 10000);
    if (shot.isNull()) {
        kill(child, SIGKILL);
        return Fail(
            "the window was not painted within 10 s (no answer to a ping, or its picture kept changing)");
    }
    if (!shot.save(QString::fromLocal8Bit(screenshot), "PNG")) return Fail("screenshot failed");
    const int width = shot.width(), height = shot.height();
    // The 400 x 246 client area of the design inside its 4-pixel inner border, which is plain face
    // colour: no menu, group or panel reaches into it.
    if (width != 408 || height != 254) {
        kill(child, SIGKILL);
        std::fprintf(stderr, "xvfb driver: window is %dx%d, not 408x254\n", width, height);
        return 1;
    }
    const QImage& picture = shot;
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
    if (const char* why = xvfb::CloseProgram(
            dpy, window, child, 200, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }))
        return Fail(why);

    const std::string settings = xvfb::ReadFile(settingsFile);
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
