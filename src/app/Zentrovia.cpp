// The program's entry: with arguments the command line, without them the window.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/AppMain.h"
#include "cli/CommandLine.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // The command line never creates a QApplication, so it answers without a display.
    if (argc > 1) return zentrovia::cli::Main(argc, argv);
    // Without a display the toolkit would abort; a platform named outright (offscreen, say) is the
    // caller's choice and is left to it.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::cerr << zentrovia::cli::NoDisplayText() << "\n";
        return 1;
    }
    return zentrovia::RunZentrovia(argc, argv);
}
