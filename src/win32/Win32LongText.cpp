// The modal box of a long text (the About box, the magnetic field): a read-only edit in a
// fixed-width font, for the licence files and the field's table are laid out in columns, a Close
// button, and for the field a Copy button beside it; Enter and Esc close it as well.
#include <algorithm>
#include <functional>
#include <string>

#include "win32/Win32Desktop.h"
#include "win32/WinText.h"

namespace zentrovia {

namespace {

constexpr int kTextId = 100;
constexpr int kCopyId = 101;
// The box's size and the button's, in the pixels of a 96-dpi screen.
constexpr int kBoxWidth = 640, kBoxHeight = 520, kButtonWidth = 88, kButtonHeight = 26, kMargin = 8;

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                kBoxExStyle = WS_EX_DLGMODALFRAME;

struct BoxState {
    int dpi = 96;
    HFONT font = nullptr;
    const std::function<void()>* copy = nullptr;  // the Copy button's work, or none
};

int Scaled(const BoxState* s, int pixels) { return MulDiv(pixels, s != nullptr ? s->dpi : 96, 96); }

void LayOut(HWND box) {
    const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA));
    RECT r{};
    GetClientRect(box, &r);
    const int margin = Scaled(state, kMargin), bw = Scaled(state, kButtonWidth),
              bh = Scaled(state, kButtonHeight);
    MoveWindow(GetDlgItem(box, kTextId), margin, margin, r.right - 2 * margin, r.bottom - bh - 3 * margin,
               TRUE);
    MoveWindow(GetDlgItem(box, IDOK), r.right - margin - bw, r.bottom - margin - bh, bw, bh, TRUE);
    if (HWND copy = GetDlgItem(box, kCopyId); copy != nullptr)
        MoveWindow(copy, r.right - 2 * (margin + bw), r.bottom - margin - bh, bw, bh, TRUE);
}

LRESULT CALLBACK LongTextProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut(box);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kCopyId) {
                const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA));
                if (state != nullptr && state->copy != nullptr) (*state->copy)();
                return 0;
            }
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(box);
            return 0;
        case WM_CLOSE:
            DestroyWindow(box);
            return 0;
        default:
            return DefWindowProcW(box, message, wParam, lParam);
    }
}

// A table to read whole (the field): the box's height with every line in view where the screen
// allows, for a scrolled-off half would be easy to miss.
int FittedHeight(const BoxState& state, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, state.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The lines, the empty one after the last line end, and one spare: the edit's formatting
    // rectangle lies a little inside its client area.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 2;
    // The edit's border and its horizontal scroll bar, the button row and the margins.
    RECT want{0, 0, 0,
              lines * (tm.tmHeight + tm.tmExternalLeading) + 2 * GetSystemMetrics(SM_CYEDGE) +
                  GetSystemMetrics(SM_CYHSCROLL) + Scaled(&state, kButtonHeight + 3 * kMargin)};
    AdjustWindowRectEx(&want, kBoxStyle, FALSE, kBoxExStyle);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return std::min<int>(want.bottom - want.top, (work.bottom - work.top) * 9 / 10);
}

// LF as the core writes it; an edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::string& text) {
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return Wide(crlf);
}

}  // namespace

void Win32Desktop::ShowLongText(const std::string& title, const std::string& text) {
    ShowTextBox(title, text, nullptr);
}

void Win32Desktop::ShowCopyableText(const std::string& title, const std::string& text,
                                    const std::function<void()>& copy) {
    ShowTextBox(title, text, copy ? &copy : nullptr);
}

void Win32Desktop::ShowTextBox(const std::string& title, const std::string& text,
                               const std::function<void()>* copy) {
    static const ATOM boxClass = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = LongTextProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kLongTextClass;
        return RegisterClassExW(&wc);
    }();
    if (boxClass == 0) return;

    BoxState state;
    state.dpi = measureDpi_;
    state.copy = copy;
    state.font = CreateFontW(-MulDiv(9, state.dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             FIXED_PITCH | FF_MODERN, L"Consolas");
    const int width = Scaled(&state, kBoxWidth);
    const int height = copy != nullptr ? FittedHeight(state, text) : Scaled(&state, kBoxHeight);
    RECT owner{0, 0, width, height};
    if (window_ != nullptr) GetWindowRect(window_, &owner);
    const int x = owner.left + (owner.right - owner.left - width) / 2;
    const int y = owner.top + (owner.bottom - owner.top - height) / 2;
    HWND box =
        CreateWindowExW(kBoxExStyle, kLongTextClass, Wide(title).c_str(), kBoxStyle, x < 0 ? 0 : x,
                        y < 0 ? 0 : y, width, height, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (box == nullptr) {
        DeleteObject(state.font);
        return;
    }
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                0, 0, 0, 0, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                GetModuleHandleW(nullptr), nullptr);
    HWND close = CreateWindowExW(
        0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, box,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), GetModuleHandleW(nullptr), nullptr);
    if (copy != nullptr) {
        HWND copyButton = CreateWindowExW(0, L"BUTTON", L"&Copy", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0,
                                          0, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCopyId)),
                                          GetModuleHandleW(nullptr), nullptr);
        SendMessageW(copyButton, WM_SETFONT, reinterpret_cast<WPARAM>(measureFont_), FALSE);
    }
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    SendMessageW(close, WM_SETFONT, reinterpret_cast<WPARAM>(measureFont_), FALSE);
    // The notices are longer than an edit takes by default (32767 characters).
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(edit, WithCrLf(text).c_str());
    LayOut(box);

    // Modal: the main window takes no input until the box is closed.
    if (window_ != nullptr) EnableWindow(window_, FALSE);
    ShowWindow(box, SW_SHOW);
    SetFocus(close);
    MSG msg{};
    bool quit = false;
    while (IsWindow(box)) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (!IsDialogMessageW(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (window_ != nullptr) {
        EnableWindow(window_, TRUE);
        SetActiveWindow(window_);
    }
    if (IsWindow(box)) DestroyWindow(box);
    DeleteObject(state.font);
    // A quit asked for meanwhile is the main loop's to see.
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

}  // namespace zentrovia
