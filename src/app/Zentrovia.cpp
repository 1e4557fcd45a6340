// The program's entry: with arguments the command line, without them the window.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "cli/CommandLine.h"
#include "settings/RegFileStore.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Whether the X display that DISPLAY names accepts a connection: where it does not, the toolkit
// would abort with its own message and a core dump.
bool DisplayOpens() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

// The window's settings file for the command line, which only reads it; none where the user has
// no place for one.
std::unique_ptr<zentrovia::ISettingsStore> ReadWindowSettings(
    const std::function<void(const std::string&)>& notice) {
    const std::string path = zentrovia::DefaultSettingsPath();
    if (path.empty()) return nullptr;
    auto store = std::make_unique<zentrovia::RegFileSettingsStore>(
        path, zentrovia::RegFileSettingsStore::Access::ReadOnly);
    store->OnNotice = notice;
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line never creates a QApplication, so it answers without a display; the
    // toolkit's own options ("-style fusion") are the window's.
    bool platformNamed = false;
    if (argc > 1 &&
        !zentrovia::cli::OnlyWindowOptions(std::vector<std::string>(argv + 1, argv + argc), platformNamed))
        return zentrovia::cli::Main(argc, argv, ReadWindowSettings);
    // Without a display the toolkit would abort; a platform named outright (offscreen, say) is the
    // caller's choice and is left to it.
    if (platformNamed) return zentrovia::RunZentrovia(argc, argv);
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::cerr << zentrovia::cli::NoDisplayText() << "\n";
        return 1;
    }
    if (Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM") && !DisplayOpens()) {
        std::cerr << "zentrovia: the display " << std::getenv("DISPLAY")
                  << " cannot be opened; zentrovia --help shows the command line, xvfb-run -a zentrovia "
                     "opens the window on a virtual display\n";
        return 1;
    }
    return zentrovia::RunZentrovia(argc, argv);
}
