// The program's entry: with arguments the command line, without them the window.
#include "app/AppMain.h"
#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    // The command line never creates a QApplication, so it answers without a display.
    if (argc > 1) return zentrovia::cli::Main(argc, argv);
    return zentrovia::RunZentrovia(argc, argv);
}
