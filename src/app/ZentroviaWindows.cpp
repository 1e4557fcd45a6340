// The program's entry on Windows. zentrovia.exe is a GUI-subsystem program, so Explorer opens no
// console for it; with arguments it is the command line and answers on the handles it was given
// (a pipe or a file) or on the console of the command prompt that started it.
#include <windows.h>

// After windows.h, whose declarations it uses.
#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "settings/RegistryStore.h"
#include "win32/Win32Entry.h"
#include "win32/WinText.h"

namespace {

// The arguments as UTF-8, whatever the ANSI code page: positions hold degree signs and primes.
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 0; i < count; ++i) args.push_back(zentrovia::Narrow(wide[i]));
    LocalFree(wide);
    return args;
}

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A GUI-subsystem program starts without standard handles unless its caller passed some; the
// console of the command prompt that started it is borrowed for the ones missing.
void ConnectStandardHandles() {
    const bool out = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool err = Usable(GetStdHandle(STD_ERROR_HANDLE));
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
    if (!Usable(GetStdHandle(STD_INPUT_HANDLE))) std::freopen("CONIN$", "r", stdin);
}

// The window's settings in the registry, for the command line, which only reads them.
std::unique_ptr<zentrovia::ISettingsStore> ReadWindowSettings(
    const std::function<void(const std::string&)>&) {
    return std::make_unique<zentrovia::RegistrySettingsStore>(
        zentrovia::RegistrySettingsStore::Access::ReadOnly);
}

// zentrovia.com started from Explorer gets a console of its own, which would stay empty behind the
// window; one shared with a command prompt (more than this process attached) is left alone.
void ReleaseOwnConsole() {
    DWORD processes[2];
    if (GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

int main() {
    std::vector<std::string> args = Utf8Arguments();
    if (args.size() <= 1) {
        ReleaseOwnConsole();
        return zentrovia::RunWin32Window();
    }

    ConnectStandardHandles();
    // The report is UTF-8 (degree signs, primes); the console shows it so.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (std::string& a : args) argv.push_back(a.data());
    return zentrovia::cli::Main(static_cast<int>(argv.size()), argv.data(), ReadWindowSettings);
}
