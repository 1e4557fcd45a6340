// Interim: the Windows build's window is not built yet, so without arguments the program says so
// instead of opening half a window.
#include <windows.h>

#include "win32/Win32Entry.h"

namespace zentrovia {

int RunWin32Window() {
    MessageBoxW(nullptr,
                L"This build of Zentrovia has no window yet. In a command prompt, run\n"
                L"zentrovia --help\nfor the calculations it offers.",
                L"Zentrovia", MB_OK | MB_ICONINFORMATION);
    return 1;
}

}  // namespace zentrovia
