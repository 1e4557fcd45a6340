// The spin edits of the Win32 window: every keystroke, paste, cut and undo is offered to the edit's
// model as the text it would make; the edit shows what the model holds, so it never holds a number
// other than the one the results use.
#include <algorithm>

#include "win32/Win32Window.h"
// After windows.h, which the window's header brings.
#include <commctrl.h>

#include "win32/WinText.h"

namespace zentrovia {

namespace {

void Selection(HWND hwnd, size_t& start, size_t& end) {
    DWORD s = 0, e = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = std::min(s, e);
    end = std::max(s, e);
}

}  // namespace

LRESULT CALLBACK Win32CalcWindow::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                           DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32CalcWindow*>(data);
    Control* c = self->ControlOf(hwnd);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Win32CalcWindow::EditProc, id);
    if (c == nullptr || self->closed_) return DefSubclassProc(hwnd, msg, wp, lp);
    bool handled = false;
    const LRESULT result = self->EditMessage(*c, msg, wp, lp, handled);
    return handled ? result : DefSubclassProc(hwnd, msg, wp, lp);
}

// A message switch: one short case a message, read case by case.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
LRESULT Win32CalcWindow::EditMessage(Control& c, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = true;
    if (c.model->Kind() == TControlKind::ReadOnlyEdit) {
        // A result field keeps its own menu for the mouse (Copy, Select All); from the keyboard the
        // Menu key opens its group's menu, as on every other control of the group, or where the
        // group has none (Bearing / Distance) the field's menu, over the field.
        if (msg == WM_CONTEXTMENU && lp == -1) {
            OnContextMenu(c.hwnd, POINT{-1, -1});
            return 0;
        }
        handled = false;
        return 0;
    }
    auto& model = static_cast<TSpinEditModel&>(*c.model);
    switch (msg) {
        case WM_CHAR: {
            const auto ch = static_cast<wchar_t>(wp);
            if (ch == 0x01) {  // Ctrl+A
                SendMessageW(c.hwnd, EM_SETSEL, 0, -1);
                return 0;
            }
            if (ch == 0x08) {
                TypeInto(c, std::wstring(), -1);
                return 0;
            }
            if (ch < 0x20 || ch == 0x7F) break;  // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z come back as messages
            TypeInto(c, std::wstring(1, ch), 0);
            return 0;
        }
        case WM_KEYDOWN: {
            const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
            switch (wp) {
                case VK_DELETE:
                    if (shift) {
                        SendMessageW(c.hwnd, WM_CUT, 0, 0);
                    } else {
                        TypeInto(c, std::wstring(), +1);
                    }
                    return 0;
                case VK_INSERT:
                    if (shift) SendMessageW(c.hwnd, WM_PASTE, 0, 0);
                    if (ctrl) SendMessageW(c.hwnd, WM_COPY, 0, 0);
                    return 0;
                case VK_UP:
                case VK_DOWN:
                case VK_PRIOR:
                case VK_NEXT:
                    model.StepBy((wp == VK_UP ? 1 : wp == VK_DOWN ? -1 : wp == VK_PRIOR ? 10 : -10));
                    return 0;
                default:
                    break;
            }
            break;
        }
        case WM_PASTE: {
            // A whole position fills the group; anything else goes into the edit like typing.
            if (PasteInEdit(c)) return 0;
            std::wstring text = Wide(desktop_.ClipboardText());
            while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
            if (!text.empty()) TypeInto(c, text, 0);
            return 0;
        }
        case WM_CUT:
        case WM_CLEAR: {
            size_t start = 0, end = 0;
            Selection(c.hwnd, start, end);
            if (start == end) return 0;
            if (msg == WM_CUT)
                desktop_.SetClipboardText(Narrow(WindowTextOf(c.hwnd).substr(start, end - start)));
            TypeInto(c, std::wstring(), 0);
            return 0;
        }
        case WM_UNDO:
        case EM_UNDO:
            UndoEdit(c);
            return TRUE;
        case EM_CANUNDO:
            return undoText_.count(model.Name()) != 0 ? TRUE : FALSE;
        case WM_KILLFOCUS: {
            const LRESULT r = DefSubclassProc(c.hwnd, msg, wp, lp);
            // Leaving the edit shows the typed number with the edit's decimals, from its start: an
            // edit left scrolled would show "6.1396" for 16.1396.
            model.LoseFocus();
            SendMessageW(c.hwnd, EM_SETSEL, 0, 0);
            SendMessageW(c.hwnd, EM_SCROLLCARET, 0, 0);
            return r;
        }
        case WM_CONTEXTMENU: {
            POINT screen{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            if (lp == -1) screen = POINT{-1, -1};
            OnContextMenu(c.hwnd, screen);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // The wheel turns only the edit the user is working in: scrolling past another edit
            // must not change a coordinate.
            if (GetFocus() == c.hwnd) {
                const int delta = GET_WHEEL_DELTA_WPARAM(wp);
                if (delta != 0) model.StepBy(delta > 0 ? 1 : -1);
                return 0;
            }
            break;
        default:
            break;
    }
    handled = false;
    return 0;
}

bool Win32CalcWindow::PasteInEdit(Control& c) { return form_.PasteInEdit(c.model); }

void Win32CalcWindow::TypeInto(Control& c, const std::wstring& inserted, int deleteDirection) {
    const std::wstring text = WindowTextOf(c.hwnd);
    size_t start = 0, end = 0;
    Selection(c.hwnd, start, end);
    end = std::min(end, text.size());
    start = std::min(start, end);
    if (deleteDirection != 0 && start == end) {
        // Backspace and Delete without a selection take one character (both halves of a pair).
        if (deleteDirection < 0) {
            if (start == 0) return;
            --start;
            if (start > 0 && IS_LOW_SURROGATE(text[start]) && IS_HIGH_SURROGATE(text[start - 1])) --start;
        } else {
            if (end >= text.size()) return;
            ++end;
            if (end < text.size() && IS_LOW_SURROGATE(text[end]) && IS_HIGH_SURROGATE(text[end - 1])) ++end;
        }
    }
    const std::wstring proposed = text.substr(0, start) + inserted + text.substr(end);
    OfferText(c, proposed, static_cast<int>(start + inserted.size()));
}

void Win32CalcWindow::OfferText(Control& c, const std::wstring& proposed, int caretInProposed) {
    auto& model = static_cast<TSpinEditModel&>(*c.model);
    const int charsAfterCaret = static_cast<int>(proposed.size()) - caretInProposed;
    const std::wstring before = Wide(model.Text());
    if (model.UserType(Narrow(proposed))) {
        if (Wide(model.Text()) != before) undoText_[model.Name()] = before;
        // The model may have taken the text otherwise (a sign moved to the hemisphere button, ","
        // as the locale's separator): show what it holds, the caret where the user typed.
        ShowModelText(c, charsAfterCaret);
    }
}

void Win32CalcWindow::ShowModelText(Control& c, int charsAfterCaret) {
    const std::wstring text = Wide(c.model->Text());
    if (WindowTextOf(c.hwnd) != text) SetWindowTextW(c.hwnd, text.c_str());
    const int caret =
        std::clamp(static_cast<int>(text.size()) - charsAfterCaret, 0, static_cast<int>(text.size()));
    SendMessageW(c.hwnd, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void Win32CalcWindow::UndoEdit(Control& c) {
    const auto it = undoText_.find(c.model->Name());
    if (it == undoText_.end()) return;
    const std::wstring previous = it->second;
    OfferText(c, previous, static_cast<int>(previous.size()));
}

}  // namespace zentrovia
