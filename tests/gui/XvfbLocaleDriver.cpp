// Drives the real program on an X display (Xvfb in the tests) under a desktop locale, as a user
// of that locale starts it (LANG set, nothing else): the window must come up, the copied report
// must use the locale's decimal and thousands separators, a map link must carry full stops, and
// the program must end normally when its window is closed. The command line, started the same
// way for the same positions, must write the very same report.
//
//   zentrovia_xvfb_locale_driver <program> <config folder> <locale, e.g. de_DE.UTF-8>
//
// Exit status 0 when every step worked; otherwise the reason on stderr. The driver is a Qt
// program on the same display so that it can read the clipboard the program copies to.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
// clang-format off
#include "XvfbSession.h"
#include <X11/keysym.h>
// clang-format on

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using xvfb::Pump;

void Key(Display* dpy, Window window, KeySym sym, unsigned modifiers = 0) {
    xvfb::SendKey(dpy, window, sym, modifiers);
}

// Waits until the program has handled what was sent to it (its event loop answered two pings).
bool Settled(Display* dpy, Window window) {
    return xvfb::Handled(dpy, window, 10000, [] { Pump(10); });
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "xvfb locale driver: %s\n", what.c_str());
    return 1;
}

// Lines of the report of the default positions (60°20'16.1396" N 24°57'13.4278" E to
// 60°51'47.8344" N 25°07'37.5467" E, about 59.3 km: its metres are grouped) as each locale's
// LC_NUMERIC writes them. ar_EG writes Latin digits with a full stop and a comma, as glibc has it;
// fr_FR and fi_FI group with U+202F NARROW NO-BREAK SPACE.
struct LocaleLines {
    const char* locale;
    const char* latitude;
    const char* metres;
};
const LocaleLines kLocaleLines[] = {
    {"de_DE.UTF-8", "Latitude:    N 60:20:16,1396\n", "Metres:      59.314,56188\n"},
    {"fr_FR.UTF-8", "Latitude:    N 60:20:16,1396\n", "Metres:      59\u202F314,56188\n"},
    {"fi_FI.UTF-8", "Latitude:    N 60:20:16,1396\n", "Metres:      59\u202F314,56188\n"},
    {"ar_EG.UTF-8", "Latitude:    N 60:20:16.1396\n", "Metres:      59,314.56188\n"},
};

// The user's environment as a desktop session gives it: LANG alone names the locale.
void UserLocale(const std::string& localeName) {
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    unsetenv("LANGUAGE");
    setenv("LANG", localeName.c_str(), 1);
}

// The command line's report of the default positions, run as the user would in a terminal.
std::string CommandLineReport(const char* program, const std::filesystem::path& config,
                              const std::string& localeName) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        UserLocale(localeName);
        execl(program, program, "--defaults", "inverse", "N 60 20 16.1396 E 24 57 13.4278",
              "N 60 51 47.8344 E 25 7 37.5467", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: zentrovia_xvfb_locale_driver <program> <config folder> <locale>");
    const char* program = argv[1];
    const std::filesystem::path config = argv[2];
    const std::string localeName = argv[3];
    // The driver itself runs in the C locale; only the program gets the user's.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const LocaleLines* lines = nullptr;
    for (const LocaleLines& l : kLocaleLines)
        if (localeName == l.locale) lines = &l;
    if (lines == nullptr) return Fail("no report lines known for " + localeName);

    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return Fail("no X display");
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config / "bin");
    // The desktop's opener, replaced by one that records the address it is given.
    const std::filesystem::path opened = config / "opened.txt";
    const std::filesystem::path opener = config / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part' && mv '"
                          << opened.string() << ".part' '" << opened.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    const pid_t child = xvfb::StartProgram(program, config, [&] {
        setenv("PATH", ((config / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
        UserLocale(localeName);
    });
    Window window = 0;
    for (int i = 0; i < 300 && window == 0; ++i) {
        Pump(100);
        window = xvfb::FindProgramWindow(dpy);
        int status = 0;
        if (window == 0 && waitpid(child, &status, WNOHANG) == child)
            return Fail("the program ended before its window showed (" + localeName + ")");
    }
    if (window == 0) {
        kill(child, SIGKILL);
        return Fail("the program's window did not appear");
    }
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);  // as a window manager would
    XFlush(dpy);
    if (!Settled(dpy, window)) {
        kill(child, SIGKILL);
        return Fail("the program did not take the focus (no answer to a ping)");
    }

    // The report: Alt+B reaches the Bearing / Distance group; Tab runs dFAZ, dBAZ, eDIST, btSI,
    // btCopyRes (btGEORes is disabled without a model); Space presses the button.
    QGuiApplication::clipboard()->setText(QString());
    Key(dpy, window, XK_b, Mod1Mask);
    for (int i = 0; i < 4; ++i) Key(dpy, window, XK_Tab);
    Key(dpy, window, XK_space);
    std::string report;
    for (int waited = 0; waited < 10000 && report.empty(); waited += 50) {
        Pump(50);
        report = QGuiApplication::clipboard()->text().toStdString();
    }
    if (report.empty()) {
        kill(child, SIGKILL);
        return Fail("no report reached the clipboard within 10 s");
    }

    // View > Google Maps > Origin to Google Maps.
    Key(dpy, window, XK_v, Mod1Mask);
    Key(dpy, window, XK_g);
    Key(dpy, window, XK_Return);
    for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i) Pump(100);
    if (!std::filesystem::exists(opened)) {
        kill(child, SIGKILL);
        return Fail("no address reached the desktop's opener within 10 s");
    }
    const std::string link = xvfb::ReadFile(opened);

    // The close request of a window manager; the program must end normally (and, in the checked
    // build, without a sanitizer finding).
    if (const char* why = xvfb::CloseProgram(dpy, window, child, 300, [] { Pump(50); })) return Fail(why);

    // The clipboard's lines end in CR LF, the terminal's in LF.
    for (size_t cr; (cr = report.find("\r\n")) != std::string::npos;) report.erase(cr, 1);
    for (const char* line : {lines->latitude, lines->metres})
        if (report.find(line) == std::string::npos)
            return Fail("the report under " + localeName + " lacks \"" + line + "\":\n" + report);
    // The README promises the command line writes what the window's Copy gives.
    const std::string printed = CommandLineReport(program, config, localeName);
    if (printed != report)
        return Fail("the command line's report under " + localeName + " differs from the window's:\n" +
                    printed + "\nwindow:\n" + report);
    if (link != "https://maps.google.com/?q=60.33781656,24.95372994")
        return Fail("the map link under " + localeName + " is \"" + link + "\"");
    std::printf("%s: the window's and the command line's report, link %s\n%s", localeName.c_str(),
                link.c_str(), report.c_str());
    return 0;
}
