// Drives the real program on an X display (Xvfb in the tests) through the keyboard and the X
// clipboard: once pasting a position into each group with Ctrl+V, once typing the same positions
// into the edits; each time copies the report with the Copy button. The two reports must agree.
//
//   zentrovia_xvfb_paste_driver <program> <config folder>
//
// Exit status 0 when both reports were copied and agree; otherwise the reason on stderr.
// The driver is a Qt program on the same display so that it can own the clipboard the program
// pastes from and read the clipboard the program copies to.
#include <QClipboard>
#include <QGuiApplication>
// clang-format off
#include "XvfbSession.h"
#include <X11/keysym.h>
// clang-format on

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using xvfb::Pump;

class Program {
public:
    Program(Display* dpy, const char* path, const std::filesystem::path& config) : dpy_(dpy) {
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        pid_ = xvfb::StartProgram(path, config);
        for (int i = 0; i < 300 && window_ == 0; ++i) {
            Pump(100);
            window_ = xvfb::FindProgramWindow(dpy_);
        }
        // Without a window manager nobody gives the window the keyboard focus: do it as one would.
        if (window_ != 0) {
            XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
            XFlush(dpy_);
        }
        // The focus and the first paint handled.
        if (window_ != 0 && !Settled()) window_ = 0;
    }
    ~Program() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) != pid_; ++i) Pump(50);
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, WNOHANG);
    }
    bool Started() const { return window_ != 0; }

    // Waits until the program has handled everything sent to it so far.
    bool Settled() {
        return xvfb::Handled(dpy_, window_, 10000, [] { Pump(10); });
    }

    // One key with modifiers, pressed and released, as the keyboard would send it.
    void Key(KeySym sym, unsigned modifiers = 0) { xvfb::SendKey(dpy_, window_, sym, modifiers); }
    void Type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) Key(*c == '.' ? XK_period : static_cast<KeySym>(*c));
    }

    // Alt+B reaches the Bearing / Distance group; its Tab order runs dFAZ, dBAZ, (btGEORes, disabled
    // without a model), eDIST, btSI, btCopyRes. Space presses the button.
    // "" when no report reached the clipboard within 10 s.
    std::string CopyReport() {
        Offer(QString());
        Key(XK_b, Mod1Mask);
        for (int i = 0; i < 4; ++i) Key(XK_Tab);
        Key(XK_space);
        std::string report;
        for (int waited = 0; waited < 10000 && report.empty(); waited += 50) {
            Pump(50);
            report = QGuiApplication::clipboard()->text().toStdString();
        }
        return report;
    }

    // Puts text on the clipboard and waits until this driver owns it, to serve the program's paste.
    bool Offer(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        for (int waited = 0; waited < 10000; waited += 10) {
            if (QGuiApplication::clipboard()->ownsClipboard()) return true;
            Pump(10);
        }
        return false;
    }

private:
    Display* dpy_;
    pid_t pid_ = -1;
    Window window_ = 0;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "xvfb paste driver: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: zentrovia_xvfb_paste_driver <program> <config folder>");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return Fail("no X display");
    const std::filesystem::path config = argv[2];

    std::string pasted, typed;
    {
        Program p(dpy, argv[1], config / "paste");
        if (!p.Started()) return Fail("the program's window did not appear");
        // Alt+O and Alt+D put the focus into the first edit of the Origin and Destination groups.
        if (!p.Offer(QString::fromUtf8("60°20'16.1\"N 24°57'13.4\"E")))
            return Fail("the driver could not take the clipboard");
        p.Key(XK_o, Mod1Mask);
        p.Key(XK_v, ControlMask);
        if (!p.Settled()) return Fail("the program did not handle the first paste (no answer to a ping)");
        if (!p.Offer(QStringLiteral("KP20le"))) return Fail("the driver could not take the clipboard");
        p.Key(XK_d, Mod1Mask);
        p.Key(XK_v, ControlMask);
        if (!p.Settled()) return Fail("the program did not handle the second paste (no answer to a ping)");
        pasted = p.CopyReport();
    }
    {
        Program p(dpy, argv[1], config / "type");
        if (!p.Started()) return Fail("the program's window did not appear the second time");
        // Tab into a spin edit selects its text, so typing replaces it. Each group's order: degrees,
        // minutes, seconds, hemisphere button, then the same for the longitude.
        const std::vector<const char*> origin = {"60", "20", "16.1", nullptr, "24", "57", "13.4"};
        const std::vector<const char*> dest = {"60", "11", "15", nullptr, "24", "57", "30"};
        for (auto [access, values] : {std::pair{XK_o, &origin}, std::pair{XK_d, &dest}}) {
            p.Key(access, Mod1Mask);
            p.Key(XK_a, ControlMask);
            for (size_t i = 0; i < values->size(); ++i) {
                if (i > 0) p.Key(XK_Tab);
                if ((*values)[i] != nullptr) p.Type((*values)[i]);
            }
        }
        p.Key(XK_Tab);  // leaving the last edit re-shows it with its decimals
        typed = p.CopyReport();
    }
    XCloseDisplay(dpy);

    if (pasted.empty()) return Fail("no report after pasting");
    if (typed.empty()) return Fail("no report after typing");
    if (pasted.find("N 60:20:16.1000") == std::string::npos ||
        pasted.find("N 60:11:15.0000") == std::string::npos)
        return Fail("the pasted positions are not in the report:\n" + pasted);
    if (pasted != typed) return Fail("the reports differ.\npasted:\n" + pasted + "\ntyped:\n" + typed);
    std::printf("pasting and typing give the same report:\n%s", pasted.c_str());
    return 0;
}
