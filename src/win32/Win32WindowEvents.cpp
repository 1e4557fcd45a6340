// The calculator's Win32 window: painting (the groups' colours, the status bar's panels, coloured
// buttons), the pointer's hints, the window's place, closing, and the window procedure.
#include "win32/Win32Window.h"
// After windows.h, which the window's header brings.
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <iterator>

#include "win32/WinText.h"
#include "window/DesignLayout.h"

namespace zentrovia {

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr int kHoverCheckMs = 200;

COLORREF ToColorRef(TColor c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

HBRUSH Win32CalcWindow::GroupBrush(const Control* c) {
    TColor color = kParentColor;
    if (c != nullptr) {
        const std::string_view group = c->model->Kind() == TControlKind::Group
                                           ? std::string_view(c->model->Name())
                                           : DesignGroupOf(c->model->Name());
        if (TControlModel* g = group.empty() ? nullptr : form_.FindControl(std::string(group)))
            color = g->Color();
    }
    const TColor fill = DrawnFill(color, palette_);
    if (fill == palette_.face) return GetSysColorBrush(COLOR_BTNFACE);
    auto [it, added] = brushes_.try_emplace(fill, nullptr);
    if (added) it->second = CreateSolidBrush(ToColorRef(fill));
    return it->second;
}

void Win32CalcWindow::PaintStatusPanel(const DRAWITEMSTRUCT& item) {
    if (item.itemID >= std::size(kStatusPanels)) return;
    const TControlModel* m = form_.FindControl(kStatusPanels[item.itemID]);
    if (m == nullptr) return;
    // In high contrast on the system's face, whatever face a visual style gave the bar.
    if (palette_.highContrast) FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, ToColorRef(DrawnTextColor(m->Color(), palette_.face, palette_)));
    const HGDIOBJ old = SelectObject(item.hDC, font_);
    RECT r = item.rcItem;
    r.left += Scale(2);
    const std::wstring text = Wide(m->Caption());
    const UINT align = m->Alignment() == TAlignment::Right    ? DT_RIGHT
                       : m->Alignment() == TAlignment::Center ? DT_CENTER
                                                              : DT_LEFT;
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(item.hDC, old);
}

LRESULT Win32CalcWindow::PaintButton(const Control& c, const NMCUSTOMDRAW& draw) {
    // A button with a caption colour of its own (navy) is drawn here: themed push buttons draw
    // their captions in the theme's colour whatever the program asks. A disabled one keeps the
    // system's greyed look, so that it does not look as if it could be clicked. In high contrast
    // the system draws it in its own colours.
    if (draw.dwDrawStage != CDDS_PREPAINT || c.model->Color() == kParentColor || !IsWindowEnabled(c.hwnd) ||
        palette_.highContrast)
        return CDRF_DODEFAULT;
    const HDC dc = draw.hdc;
    RECT r = draw.rc;
    const bool pressed = (draw.uItemState & CDIS_SELECTED) != 0;
    const bool hot = (draw.uItemState & CDIS_HOT) != 0;
    const bool focused = (draw.uItemState & CDIS_FOCUS) != 0;
    if (HTHEME theme = IsAppThemed() ? OpenThemeData(c.hwnd, L"BUTTON") : nullptr) {
        const int state = pressed ? PBS_PRESSED : hot ? PBS_HOT : focused ? PBS_DEFAULTED : PBS_NORMAL;
        if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state))
            DrawThemeParentBackground(c.hwnd, dc, &r);
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &r, nullptr);
        CloseThemeData(theme);
    } else {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0u));
    }
    const HGDIOBJ old = SelectObject(dc, c.bold ? boldFont_ : font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(DrawnTextColor(c.model->Color(), palette_.face, palette_)));
    const std::wstring text = Wide(c.model->Caption());
    RECT textRect = r;
    if (pressed) OffsetRect(&textRect, 1, 1);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    // The focus rectangle only where the keyboard has been used, as Windows shows it.
    if (focused && (SendMessageW(c.hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0) {
        InflateRect(&r, -Scale(3), -Scale(3));
        DrawFocusRect(dc, &r);
    }
    return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK Win32CalcWindow::GroupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                               DWORD_PTR data) {
    // A group box lies above the controls inside it (it is made first), and a visual style paints
    // the band along its frame with the window's background: repainted alone, as when its caption
    // changes, it would wipe the first columns of a label beside the frame ("Forward =" lost the
    // F's stroke). Its paint is clipped to leave every other control as it is.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Win32CalcWindow::GroupBoxProc, id);
    if (msg != WM_PAINT || wp != 0) return DefSubclassProc(hwnd, msg, wp, lp);
    auto* self = reinterpret_cast<Win32CalcWindow*>(data);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT box;
    GetWindowRect(hwnd, &box);
    for (const auto& c : self->controls_) {
        for (const HWND other : {c->hwnd, c->upDown}) {
            RECT r;
            if (other == nullptr || other == hwnd || other == self->hwnd_ || !IsWindowVisible(other) ||
                !GetWindowRect(other, &r) || !IntersectRect(&r, &r, &box))
                continue;
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
            ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
    }
    DefSubclassProc(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EndPaint(hwnd, &ps);
    return 0;
}

TControlModel* Win32CalcWindow::GroupAt(POINT client, bool positionsOnly) {
    const auto positions = PositionGroupViews(form_);
    for (TControlModel* g : {&form_.g1, &form_.g2, &form_.g3, &form_.gbDirect}) {
        const bool position = &positions[0].group == g || &positions[1].group == g;
        if (positionsOnly && !position) continue;
        const RECT r = DesignedRect(g->Name());
        if (PtInRect(&r, client)) return g;
    }
    return nullptr;
}

void Win32CalcWindow::UpdateHover(HWND under, POINT client) {
    // The hint of what the pointer is over goes to the status bar when it changes; leaving a
    // control with a hint for one without clears it.
    std::string hint;
    if (under == statusBar_) {
        POINT p = client;
        MapWindowPoints(hwnd_, statusBar_, &p, 1);
        for (auto& c : controls_) {
            RECT r;
            if (c->part >= 0 &&
                SendMessageW(statusBar_, SB_GETRECT, static_cast<WPARAM>(c->part),
                             reinterpret_cast<LPARAM>(&r)) &&
                PtInRect(&r, p))
                hint = c->model->Hint();
        }
    } else if (Control* c = ControlOf(under); c != nullptr && c->hwnd != hwnd_) {
        hint = c->model->Hint();
    }
    if (hint != hoverHint_) {
        hoverHint_ = hint;
        form_.ShowAppHint(hint);
    }
    // The pointer over a position group puts the position's locator into the hint.
    TControlModel* group = GroupAt(client, true);
    if (group != hoverGroup_) {
        if (hoverGroup_ != nullptr) form_.PositionGroupLeave(hoverGroup_);
        hoverGroup_ = group;
        if (group != nullptr) form_.PositionGroupEnter(group);
    }
    if (hoverGroup_ != nullptr || !hoverHint_.empty()) SetTimer(hwnd_, kHoverTimer, kHoverCheckMs, nullptr);
}

void Win32CalcWindow::CheckPointerLeft() {
    // Windows tells a window that the pointer came over it, not that it went away to another
    // program's window: look now and then while a hint or a group's locator is shown.
    POINT screen;
    GetCursorPos(&screen);
    const HWND under = WindowFromPoint(screen);
    if (under == hwnd_ || IsChild(hwnd_, under)) return;
    KillTimer(hwnd_, kHoverTimer);
    if (hoverGroup_ != nullptr) form_.PositionGroupLeave(hoverGroup_);
    hoverGroup_ = nullptr;
    if (!hoverHint_.empty()) {
        hoverHint_.clear();
        form_.ShowAppHint("");
    }
}

void Win32CalcWindow::RememberPlace() {
    if (closed_ || syncingPlace_) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    RECT r;
    // Minimised, a window is parked far off the screen; its place is where it will come back.
    if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
        r = placement.rcNormalPosition;
    } else {
        GetWindowRect(hwnd_, &r);
    }
    syncingPlace_ = true;
    form_.foCalc.SetLeft(r.left);
    form_.foCalc.SetTop(r.top);
    syncingPlace_ = false;
}

bool Win32CalcWindow::SaveAndClose() {
    if (closed_) return false;
    RememberPlace();
    closed_ = true;
    KillTimer(hwnd_, kHoverTimer);
    form_.Destroy();  // saves the settings
    return true;
}

// ---- The window procedure ----

LRESULT CALLBACK Win32CalcWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Win32CalcWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32CalcWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->Handle(msg, wp, lp);
}

// A message switch: one short case a message, read case by case.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
LRESULT Win32CalcWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
        case WM_PRINTCLIENT: {
            // The face colour, and the groups that carry a colour of their own.
            const HDC dc = reinterpret_cast<HDC>(wp);
            RECT client;
            GetClientRect(hwnd_, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            for (TControlModel* g : {&form_.g1, &form_.g2, &form_.g3, &form_.gbDirect}) {
                if (g->Color() == kParentColor) continue;
                const RECT r = DesignedRect(g->Name());
                FillRect(dc, &r, GroupBrush(ControlOf(*g)));
            }
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const HDC dc = reinterpret_cast<HDC>(wp);
            Control* c = ControlOf(reinterpret_cast<HWND>(lp));
            if (c != nullptr && c->model->Kind() == TControlKind::ReadOnlyEdit) {
                // Result fields look like fields, in the window colour, read-only as they are.
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            const HBRUSH brush = GroupBrush(c);
            LOGBRUSH lb{};
            GetObjectW(brush, sizeof lb, &lb);
            SetBkColor(dc, lb.lbColor);
            // Every caption in a colour that reads on its background; a group's caption, which
            // the DC would draw in black, in the system's text colour (on a black face too).
            if (c != nullptr && IsWindowEnabled(c->hwnd)) {
                const TColor designed =
                    c->model->Kind() == TControlKind::Group ? kParentColor : c->model->Color();
                const TColor background = (static_cast<TColor>(GetRValue(lb.lbColor)) << 16) |
                                          (static_cast<TColor>(GetGValue(lb.lbColor)) << 8) |
                                          GetBValue(lb.lbColor);
                SetTextColor(dc, ToColorRef(DrawnTextColor(designed, background, palette_)));
            }
            return reinterpret_cast<LRESULT>(brush);
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (item->hwndItem == statusBar_) {
                PaintStatusPanel(*item);
                return TRUE;
            }
            break;
        }
        case WM_NEXTDLGCTL: {
            // The dialog manager moves the focus with this for an access key on a group box or a
            // label: to the box, then on to the control after it. A plain window must do what a
            // dialog's would; the box itself never gets the focus (Wine drew its focus frame over
            // the label beside it).
            HWND target = nullptr;
            if (LOWORD(lp) != 0) {
                target = reinterpret_cast<HWND>(wp);
                if ((SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0) {
                    stepFrom_ = target;
                    return 0;
                }
            } else {
                target = GetNextDlgTabItem(hwnd_, stepFrom_ != nullptr ? stepFrom_ : GetFocus(),
                                           wp != 0 ? TRUE : FALSE);
            }
            stepFrom_ = nullptr;
            if (target == nullptr) return 0;
            SetFocus(target);
            if ((SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
                SendMessageW(target, EM_SETSEL, 0, -1);
            return 0;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
            return 0;
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
            if (hdr->code == UDN_DELTAPOS) {
                if (Control* c = ControlOf(hdr->hwndFrom);
                    c != nullptr && c->model->Kind() == TControlKind::SpinEdit) {
                    const auto* ud = reinterpret_cast<const NMUPDOWN*>(lp);
                    form_.UserActed();
                    static_cast<TSpinEditModel*>(c->model)->StepBy(ud->iDelta > 0 ? 1 : -1);
                }
                return TRUE;  // the arrows' own position never moves
            }
            if (hdr->code == NM_CUSTOMDRAW) {
                Control* c = ControlOf(hdr->hwndFrom);
                if (c != nullptr && c->model->Kind() == TControlKind::Button)
                    return PaintButton(*c, *reinterpret_cast<const NMCUSTOMDRAW*>(lp));
                break;
            }
            if (hdr->hwndFrom == statusBar_ && hdr->code == NM_DBLCLK) {
                const auto* mouse = reinterpret_cast<const NMMOUSE*>(lp);
                if (mouse->dwItemSpec == 2) form_.pnHint.DblClick();
                return TRUE;
            }
            break;
        }
        case WM_SETCURSOR: {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd_, &p);
            UpdateHover(reinterpret_cast<HWND>(wp), p);
            break;
        }
        case WM_TIMER:
            if (wp == kHoverTimer) CheckPointerLeft();
            return 0;
        case WM_CONTEXTMENU:
            OnContextMenu(reinterpret_cast<HWND>(wp),
                          POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
            return 0;
        case WM_INITMENU:
            form_.UserActed();
            return 0;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(reinterpret_cast<HMENU>(wp));
            return 0;
        case WM_MENUSELECT:
            OnMenuSelect(reinterpret_cast<HMENU>(lp), LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_ACTIVATE:
            // The control that had the focus gets it back when the user returns to the window.
            if (LOWORD(wp) == WA_INACTIVE) {
                focusBeforeDeactivation_ = GetFocus();
            } else if (focusBeforeDeactivation_ != nullptr && IsChild(hwnd_, focusBeforeDeactivation_)) {
                SetFocus(focusBeforeDeactivation_);
                return 0;
            }
            break;
        case WM_MOVE:
            RememberPlace();
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_THEMECHANGED:
            // Colours, high contrast, the message font or the app mode changed.
            FollowDesktopLook();
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wp);
            MakeFonts();
            const auto* suggested = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        case WM_CLOSE:
            SaveAndClose();
            DestroyWindow(hwnd_);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: save as File > Exit does; the process may be ended at any moment after.
            if (wp != 0) SaveAndClose();
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd_, kHoverTimer);
            if (tooltip_ != nullptr)
                DestroyWindow(tooltip_);  // owned by no window, it would outlive this one
            tooltip_ = nullptr;
            PostQuitMessage(form_.ExitStatus());  // non-zero after a save that failed
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            desktop_.SetWindow(nullptr);
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace zentrovia
