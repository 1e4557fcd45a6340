/*
 * Carries out the program's desktop requests through Win32: the alert sound, clipboard text kept
 * as UTF-16 and converted with Wide and Narrow, and the shell's open verb, whose failure codes
 * become exceptions. It also shows message boxes, reports monitor and window sizes, sets the
 * topmost flag and measures text. Most calls use the main window set with SetWindow as owner or
 * target, and several do nothing or return an empty result while it is null. TextWidth depends on
 * the font and dpi given to SetMeasureFont.
 */
#include "win32/Win32Desktop.h"

// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstring>
#include <stdexcept>

#include "win32/WinText.h"

namespace zentrovia {

void Win32Desktop::Beep() { MessageBeep(MB_OK); }

namespace {

// Another program may hold the clipboard for a moment (a clipboard manager, Wine's X bridge).
bool OpenClipboardPatiently(HWND owner) {
    // Up to 20 tries 10 ms apart, about 200 ms in all, before the clipboard work is given up
    // without a report.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

void Win32Desktop::SetClipboardText(const std::string& text) {
    const std::wstring wide = Wide(text);
    // Failing to open leaves the clipboard as it was and reports nothing to the caller.
    if (!OpenClipboardPatiently(window_)) return;
    // Required before SetClipboardData; it also makes the window that opened the clipboard its
    // owner.
    EmptyClipboard();
    // Counts the terminating zero as well: "ab" takes 3 wide characters, 6 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(memory)) {
            std::memcpy(p, wide.c_str(), bytes);
            GlobalUnlock(memory);
            // After a successful SetClipboardData the system owns the memory, so it is freed here
            // only when the clipboard refused it.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

std::string Win32Desktop::ClipboardText() {
    std::string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardPatiently(window_)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Bounded by the block's size: a clipboard text need not end with a zero.
            const size_t chars = GlobalSize(data) / sizeof(wchar_t);
            size_t length = 0;
            while (length < chars && p[length] != L'\0') ++length;
            text = Narrow(p, static_cast<int>(length));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void Win32Desktop::OpenUrl(const std::string& address) {
    // The shell's "open" verb with the address exactly as the template made it.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(window_, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success; anything else is an error code, turned
    // into an exception with a readable message.
    if (result > 32) return;
    switch (result) {
        case SE_ERR_NOASSOC:
            throw std::runtime_error("no program is set to open web addresses");
        case 0:
        case SE_ERR_OOM:
            throw std::runtime_error("the system is out of memory");
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            throw std::runtime_error("the program set to open web addresses was not found");
        case SE_ERR_ACCESSDENIED:
            throw std::runtime_error("access was denied");
        default:
            throw std::runtime_error("the system could not open it (error " + std::to_string(result) + ")");
    }
}

void Win32Desktop::ProcessMessages() {
    // Repaints only: a click must not run other user input in the middle of its handler.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    // Paints whatever is still invalid in the main window at once, without waiting for the message
    // loop.
    if (window_ != nullptr) UpdateWindow(window_);
}

TDateValue Win32Desktop::Today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return EncodeDate(t.wYear, t.wMonth, t.wDay);
}

TScreenSize Win32Desktop::PrimaryScreenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::vector<TScreenArea> Win32Desktop::Screens() {
    std::vector<TScreenArea> areas;
    // The lambda captures nothing, so it converts to the callback pointer EnumDisplayMonitors
    // needs; the vector reaches it through the LPARAM.
    auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
            auto rect = [](const RECT& r) {
                // RECT edges become origin and size: left -1920 and right 0 give x -1920 and width
                // 1920.
                return TScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
            };
            reinterpret_cast<std::vector<TScreenArea>*>(list)->push_back(
                {rect(info.rcMonitor), rect(info.rcWork)});
        }
        // A monitor whose information cannot be read is skipped, but enumeration goes on to the
        // next.
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

TScreenSize Win32Desktop::MainWindowSize() {
    RECT r{};
    if (window_ == nullptr || !GetWindowRect(window_, &r)) return {};
    return {r.right - r.left, r.bottom - r.top};
}

void Win32Desktop::ShowMessage(const std::string& text) {
    MessageBoxW(window_, Wide(text).c_str(), L"Zentrovia", MB_OK | MB_ICONWARNING);
}

void Win32Desktop::ShowInformation(const std::string& text) {
    MessageBoxW(window_, Wide(text).c_str(), L"Zentrovia", MB_OK | MB_ICONINFORMATION);
}

void Win32Desktop::SetStayOnTop(bool onTop) {
    if (window_ == nullptr) return;
    // Only the window's place in the stack changes: the control with the focus keeps it.
    SetWindowPos(window_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Desktop::CloseMainWindow() {
    // As the close box does; the window saves and goes when it handles the message.
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
}

int Win32Desktop::TextWidth(const std::string& text) {
    HDC dc = GetDC(nullptr);
    // Without a measure font the screen DC's default font is measured.
    const HGDIOBJ old = measureFont_ != nullptr ? SelectObject(dc, measureFont_) : nullptr;
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Converts to 96-dpi pixels, rounding up: 151 px at 144 dpi gives (14496 + 143) / 144 = 101,
    // where plain division would give 100.
    return (size.cx * 96 + measureDpi_ - 1) / measureDpi_;
}

bool Win32Desktop::HighContrast() const {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    // A failed query reads as high contrast off, the same as a cleared flag.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace zentrovia
