// The calculator's Win32 window: its controls at their design places, the binding of every control
// to its model, the layout for the monitor's DPI and the message loop.
#include "win32/Win32Window.h"

// After windows.h, which the window's header brings.
#include <commctrl.h>
#include <oleacc.h>
#include <uxtheme.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "geodesy/NumFormat.h"
#include "settings/RegistryStore.h"
#include "win32/ResourceVersionSource.h"
#include "win32/Win32Entry.h"
#include "win32/WinText.h"
#include "window/DesignLayout.h"
#include "window/MenuDesign.h"

namespace zentrovia {

namespace {

// The window whose controls the focus hook reports on: one per thread, as a hook has no context.
thread_local Win32CalcWindow* focusWindow = nullptr;

constexpr wchar_t kClassName[] = L"ZentroviaCalc";
constexpr int kFirstControlId = 100;
// Per-monitor DPI came with Windows 10 (1607); where these are missing the system scales the
// window as a whole and the window lays itself out at the system's DPI.
UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr) {
        if (const UINT dpi = getDpi(hwnd); dpi != 0) return dpi;
    }
    HDC dc = GetDC(hwnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

Win32CalcWindow::Win32CalcWindow(TfoCalc& form, Win32Desktop& desktop) : form_(form), desktop_(desktop) {}

Win32CalcWindow::~Win32CalcWindow() {
    accessibleFacts_.reset();  // objects a screen reader still holds say what Windows says
    if (focusHook_ != nullptr) UnhookWindowsHookEx(focusHook_);
    focusWindow = nullptr;
    for (TControlModel* m : form_.AllControls()) m->Observer = nullptr;
    desktop_.SetWindow(nullptr);
    desktop_.SetMeasureFont(nullptr, 96);
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (accessibility_ != nullptr) accessibility_->Release();
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    for (auto& [name, popup] : popups_)
        if (popup.handle != nullptr) DestroyMenu(popup.handle);
    for (HFONT f : {font_, boldFont_})
        if (f != nullptr) DeleteObject(f);
    for (auto& [color, brush] : brushes_) DeleteObject(brush);
}

bool Win32CalcWindow::Create(int showCommand) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32CalcWindow::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);

    // A fixed-size window: the design is laid out in pixels.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    hwnd_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"Zentrovia", style, CW_USEDEFAULT, CW_USEDEFAULT,
                        kDesignClientWidth, kDesignClientHeight, nullptr, nullptr, instance, this);
    if (hwnd_ == nullptr) return false;
    dpi_ = static_cast<int>(WindowDpi(hwnd_));
    ReadDesktopLook();
    desktop_.SetWindow(hwnd_);
    // Without it (a system without the service) the controls keep the names Windows gives them.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&accessibility_))))
        accessibility_ = nullptr;
    MakeFonts();
    BuildMenus();
    CreateControls();
    MakeAccessible();
    BuildAccelerators();
    ThemeForContrast();
    Layout();

    // Window creation: the user's settings (the window's place among them), the version texts.
    form_.Create();  // on a monitor: the core moves a place that is on none
    focusWindow = this;
    focusHook_ = SetWindowsHookExW(WH_CBT, &Win32CalcWindow::FocusHook, nullptr, GetCurrentThreadId());
    // Selected, as tabbing in selects it: the first digit typed replaces the number shown.
    const HWND start = ControlOf(form_.StartFocus())->hwnd;
    SetFocus(start);
    SendMessageW(start, EM_SETSEL, 0, -1);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    return true;
}

LRESULT CALLBACK Win32CalcWindow::FocusHook(int code, WPARAM wp, LPARAM lp) {
    Win32CalcWindow* self = focusWindow;
    if (code == HCBT_SETFOCUS && self != nullptr && !self->closed_) {
        if (Control* c = self->ControlOf(reinterpret_cast<HWND>(wp))) self->form_.ControlFocused(c->model);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

int Win32CalcWindow::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) Deliver(msg);
    return static_cast<int>(msg.wParam);
}

void Win32CalcWindow::Deliver(MSG& msg) {
    // A keystroke or a click anywhere in the window ends a message held in the status bar.
    const bool ours = msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd);
    if (ours && !closed_) {
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
                form_.UserActed();
                break;
            default:
                break;
        }
    }
    if (hwnd_ != nullptr && accelerators_ != nullptr && TranslateAcceleratorW(hwnd_, accelerators_, &msg))
        return;
    // Alt with a letter goes by the core's table, not by the dialog manager's search of the
    // controls' texts: a group's letter moves the focus, the rest goes to the menu bar.
    if (ours && !closed_ && msg.message == WM_SYSCHAR) {
        if (!PressAccessKey(msg)) DispatchMessageW(&msg);
        return;
    }
    if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool Win32CalcWindow::PressAccessKey(const MSG& msg) {
    if (msg.wParam < 0x20 || msg.wParam > 0x7E) return false;
    const std::optional<TAccessKey> key = AccessKeyFor(form_, static_cast<char>(msg.wParam));
    if (!key || key->scope != TAccessScope::Window) return false;
    const HWND target = ControlHandle(key->target);
    if (target == nullptr) return true;  // a group with nothing that can take the focus now
    SetFocus(target);
    // Selected, as tabbing in selects it: the first digit typed replaces the number shown.
    if ((SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessageW(target, EM_SETSEL, 0, -1);
    return true;
}

// ---- Controls ----

void Win32CalcWindow::MakeFonts() {
    for (HFONT* f : {&font_, &boldFont_}) {
        if (*f != nullptr) DeleteObject(*f);
        *f = nullptr;
    }
    // Tahoma 8 pt, that is 11 pixels at 96 dpi, scaled for the monitor and the desktop's font.
    auto make = [](int pixels, int weight) {
        return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    };
    font_ = make(Scale(11), FW_NORMAL);
    boldFont_ = make(Scale(11), FW_BOLD);
    desktop_.SetMeasureFont(font_, LayoutDpi());
}

namespace {
TColor FromColorRef(COLORREF c) {
    return (static_cast<TColor>(GetRValue(c)) << 16) | (static_cast<TColor>(GetGValue(c)) << 8) |
           GetBValue(c);
}
}  // namespace

void Win32CalcWindow::ReadDesktopLook() {
    palette_ = {FromColorRef(GetSysColor(COLOR_BTNFACE)), FromColorRef(GetSysColor(COLOR_BTNTEXT)),
                desktop_.HighContrast()};

    // The message font's height is in pixels of the system's DPI; negative, it is the characters'
    // height, which is what points measure.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    double points = 0;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE) {
        const HDC screen = GetDC(nullptr);
        const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        if (systemDpi > 0) points = std::abs(metrics.lfMessageFont.lfHeight) * 72.0 / systemDpi;
    }
    fontDpi_ = DesignDpiForFont(points);

    // A dark title bar where the user chose the dark app mode and the system offers one for
    // Win32 windows (Windows 10 20H1 on); elsewhere the call fails and changes nothing.
    DWORD lightApps = 1, size = sizeof lightApps;
    const bool dark =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightApps, &size) == ERROR_SUCCESS &&
        lightApps == 0;
    using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const auto setAttribute = [] {
        const HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm == nullptr ? nullptr
                              : reinterpret_cast<SetWindowAttributeFn>(
                                    reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    }();
    if (setAttribute != nullptr) {
        constexpr DWORD kUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
        const BOOL on = dark ? TRUE : FALSE;
        setAttribute(hwnd_, kUseImmersiveDarkMode, &on, sizeof on);
    }
}

void Win32CalcWindow::FollowDesktopLook() {
    const int fontDpi = fontDpi_;
    ReadDesktopLook();
    for (auto& [color, brush] : brushes_) DeleteObject(brush);
    brushes_.clear();
    // The common controls take the system's colours from this message, passed on by their parent.
    if (statusBar_ != nullptr) SendMessageW(statusBar_, WM_SYSCOLORCHANGE, 0, 0);
    ThemeForContrast();
    if (fontDpi != fontDpi_) {
        MakeFonts();
        Layout();
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void Win32CalcWindow::ThemeForContrast() {
    // In high contrast the status bar and the group boxes are drawn in the system's colours, as
    // Windows draws every control then. A visual style would keep its own light face behind the
    // panels' white text, and draws a group's caption in the style's own text colour (black, on
    // the black face), whatever WM_CTLCOLORSTATIC asks; without it the caption takes that colour.
    // A blank names no class of the style, so the control draws without one (an empty text is
    // refused by Wine, and the style stayed).
    const wchar_t* style = palette_.highContrast ? L" " : nullptr;
    if (statusBar_ != nullptr) SetWindowTheme(statusBar_, style, style);
    for (const auto& c : controls_)
        if (c->model->Kind() == TControlKind::Group && c->hwnd != nullptr)
            SetWindowTheme(c->hwnd, style, style);
}

void Win32CalcWindow::CreateControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    auto add = [&](TControlModel* model, HWND hwnd) -> Control& {
        auto c = std::make_unique<Control>();
        c->model = model;
        c->hwnd = hwnd;
        c->id = kFirstControlId + static_cast<int>(controls_.size());
        controls_.push_back(std::move(c));
        return *controls_.back();
    };
    add(&form_.foCalc, hwnd_);

    // Owned by no window: Wine keeps a window with an owned pop-up below it from staying on top.
    // Topmost itself, the tooltip shows above whatever is under the pointer.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);

    // In the table's order, which is the Tab order: each group box and label comes before the
    // controls it names, so that its access key leads to them.
    for (const TDesignPlace& place : DesignPlaces()) {
        TControlModel* m = form_.FindControl(place.name);
        if (m == nullptr || m->Name() == "tbMain") continue;  // the menu bar is the window's own
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        const auto hmenuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
        const DWORD child = WS_CHILD | WS_VISIBLE;
        HWND hwnd = nullptr;
        const wchar_t* cls = nullptr;
        DWORD style = child, exStyle = 0;
        switch (m->Kind()) {
            case TControlKind::Label:
                cls = WC_STATICW;
                // SS_NOTIFY: the pointer over a label shows its hint, and its tooltip. SS_CENTERIMAGE:
                // one line, centred in the label's height; a static would wrap a text at its blank.
                style |= SS_NOTIFY | SS_NOPREFIX | SS_CENTERIMAGE |
                         (m->Alignment() == TAlignment::Right    ? SS_RIGHT
                          : m->Alignment() == TAlignment::Center ? SS_CENTER
                                                                 : SS_LEFT);
                break;
            case TControlKind::Group:
                cls = WC_BUTTONW;
                style |= BS_GROUPBOX;
                break;
            case TControlKind::SpinEdit:
                cls = WC_EDITW;
                style |=
                    WS_TABSTOP | ES_AUTOHSCROLL | (m->Alignment() == TAlignment::Right ? ES_RIGHT : ES_LEFT);
                exStyle = WS_EX_CLIENTEDGE;
                break;
            case TControlKind::ReadOnlyEdit:
                cls = WC_EDITW;
                style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY;
                break;
            case TControlKind::Button:
                cls = WC_BUTTONW;
                style |= WS_TABSTOP | BS_PUSHBUTTON;
                break;
            case TControlKind::Panel:
                if (m->Name() == "pnTop") {
                    cls = WC_STATICW;
                    // WS_CLIPSIBLINGS: the notice, the width of the top bar, must not paint over the
                    // format button that lies on it.
                    style |= SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY | WS_CLIPSIBLINGS;
                } else if (m->Name() == "pnStatus") {
                    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr,
                                                 child | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0,
                                                 0, 0, 0, hwnd_, hmenuId, instance, nullptr);
                    add(m, statusBar_);
                } else if (const int part = StatusPanelIndex(m->Name()); part >= 0) {
                    Control& c = add(m, statusBar_);
                    c.part = part;
                    Bind(c);
                }
                break;
            default:
                break;
        }
        if (cls == nullptr) continue;
        // Each control a group of its own for the dialog manager: the arrow keys on a button do
        // not wander off to its neighbours.
        if ((style & WS_TABSTOP) != 0) style |= WS_GROUP;
        hwnd = CreateWindowExW(exStyle, cls, L"", style, 0, 0, 0, 0, hwnd_, hmenuId, instance, nullptr);
        Control& c = add(m, hwnd);
        c.bold = DesignFontOf(m->Name()) == TDesignFont::Bold;  // the fonts are given by Layout
        if (m->Kind() == TControlKind::SpinEdit) {
            c.upDown = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                       child | UDS_ALIGNRIGHT | UDS_HOTTRACK | UDS_NOTHOUSANDS, 0, 0, 0, 0,
                                       hwnd_, nullptr, instance, nullptr);
            // The arrows only report a step: the model does the stepping, within its bounds (which
            // Bind gives the arrows, for a screen reader).
        }
        if (m->Kind() == TControlKind::SpinEdit || m->Kind() == TControlKind::ReadOnlyEdit)
            SetWindowSubclass(hwnd, &Win32CalcWindow::EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
        if (m->Kind() == TControlKind::Group)
            SetWindowSubclass(hwnd, &Win32CalcWindow::GroupBoxProc, 3, reinterpret_cast<DWORD_PTR>(this));
        if (m->ShowHint) {
            TOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = hwnd_;
            ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
            ti.lpszText = const_cast<wchar_t*>(L"");
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
        Bind(c);
    }
    // The top bar's notice lies behind the format button, which would not get its clicks otherwise
    // (the first control made is the topmost).
    if (Control* top = ControlOf(form_.pnTop))
        SetWindowPos(top->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Bind(*controls_.front());
}

void Win32CalcWindow::Bind(Control& c) {
    TControlModel& m = *c.model;
    m.Observer = [this, &c](TControlModel&, TProp p) { Mirror(c, p); };
    for (TProp p : {TProp::Caption, TProp::Text, TProp::Hint, TProp::Enabled, TProp::Visible, TProp::Color,
                    TProp::Alignment})
        Mirror(c, p);
    if (m.Kind() == TControlKind::Form) Mirror(c, TProp::Left);
}

void Win32CalcWindow::Mirror(Control& c, TProp p) {
    TControlModel& m = *c.model;
    if (c.hwnd == nullptr) return;
    const bool isForm = m.Kind() == TControlKind::Form;
    switch (p) {
        case TProp::Caption:
            MirrorCaption(c);
            break;
        case TProp::Text:
            MirrorText(c);
            break;
        case TProp::Hint:
            MirrorHint(c);
            break;
        case TProp::Enabled:
            if (!isForm && c.part < 0) {
                EnableWindow(c.hwnd, m.Enabled());
                if (c.upDown != nullptr) EnableWindow(c.upDown, m.Enabled());
            }
            break;
        case TProp::Visible:
            if (!isForm && c.part < 0) {
                ShowWindow(c.hwnd, m.Visible() ? SW_SHOWNA : SW_HIDE);
                if (c.upDown != nullptr) ShowWindow(c.upDown, m.Visible() ? SW_SHOWNA : SW_HIDE);
                RepaintGroupOf(c);
            }
            break;
        case TProp::Left:
        case TProp::Top:
        case TProp::Width:
            MirrorPlace(c);
            break;
        case TProp::Color:
            if (m.Kind() == TControlKind::Group) {
                // The group's background carries meaning (light green: magnetic bearings).
                RECT r = DesignedRect(m.Name());
                RedrawWindow(hwnd_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            } else if (!isForm) {
                InvalidateRect(c.hwnd, nullptr, TRUE);
            }
            break;
        case TProp::Alignment:
            MirrorAlignment(c);
            break;
        case TProp::Bounds:
        case TProp::Decimals:
            MirrorRange(c);
            break;
        case TProp::Accessible:
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, c.hwnd, OBJID_CLIENT, CHILDID_SELF);
            if (c.upDown != nullptr)
                NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, c.upDown, OBJID_CLIENT, CHILDID_SELF);
            break;
        case TProp::Announce:
            AnnounceMessage(c);
            break;
        default:
            break;
    }
}

void Win32CalcWindow::MirrorCaption(Control& c) {
    const TControlModel& m = *c.model;
    if (c.part >= 0) {
        // Owner-drawn, in the panel's colour: the text itself is the model's.
        SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(c.part) | SBT_OWNERDRAW, c.part);
        InvalidateRect(statusBar_, nullptr, TRUE);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, statusBar_, OBJID_CLIENT, c.part + 1);
    } else if (m.Kind() != TControlKind::SpinEdit && m.Kind() != TControlKind::ReadOnlyEdit &&
               c.hwnd != statusBar_) {
        SetWindowTextW(c.hwnd, Wide(m.Caption()).c_str());
        if (m.Kind() == TControlKind::Label) Mirror(c, TProp::Width);
    }
}

void Win32CalcWindow::MirrorText(const Control& c) {
    const TControlModel& m = *c.model;
    if (m.Kind() != TControlKind::SpinEdit && m.Kind() != TControlKind::ReadOnlyEdit) return;
    MirrorRange(c);
    const std::wstring text = Wide(m.Text());
    if (WindowTextOf(c.hwnd) == text) return;
    DWORD start = 0, end = 0;
    SendMessageW(c.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SetWindowTextW(c.hwnd, text.c_str());
    // A text longer than a field shows its beginning; where the user types, the caret stays.
    const DWORD caret = GetFocus() == c.hwnd ? std::min<DWORD>(end, static_cast<DWORD>(text.size())) : 0;
    SendMessageW(c.hwnd, EM_SETSEL, caret, caret);
}

void Win32CalcWindow::MirrorHint(const Control& c) {
    // The hint is the description a screen reader reads.
    if (c.part >= 0) {
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, statusBar_, OBJID_CLIENT, c.part + 1);
    } else {
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, c.hwnd, OBJID_CLIENT, CHILDID_SELF);
    }
    if (!c.model->ShowHint || tooltip_ == nullptr) return;
    const std::wstring tip = Wide(GetShortHint(c.model->Hint()));
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(c.hwnd);
    ti.lpszText = const_cast<wchar_t*>(tip.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Win32CalcWindow::MirrorPlace(const Control& c) {
    const TControlModel& m = *c.model;
    if (m.Kind() == TControlKind::Form) {
        if (syncingPlace_) return;
        syncingPlace_ = true;
        SetWindowPos(hwnd_, nullptr, m.Left(), m.Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        syncingPlace_ = false;
    } else if (c.part < 0 && c.hwnd != statusBar_) {
        const RECT r = ControlRect(c);
        MoveWindow(c.hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        if (c.upDown != nullptr) SendMessageW(c.upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c.hwnd), 0);
        RepaintGroupOf(c);
    }
}

void Win32CalcWindow::MirrorAlignment(const Control& c) {
    const TControlModel& m = *c.model;
    const TAlignment a = m.Alignment();
    LONG_PTR style = GetWindowLongPtrW(c.hwnd, GWL_STYLE);
    if (m.Kind() == TControlKind::SpinEdit) {
        // Minutes with decimals are left-aligned, whole minutes right-aligned.
        style &= ~static_cast<LONG_PTR>(ES_LEFT | ES_CENTER | ES_RIGHT);
        style |= a == TAlignment::Right ? ES_RIGHT : a == TAlignment::Center ? ES_CENTER : ES_LEFT;
    } else if (m.Kind() == TControlKind::Label) {
        style &= ~static_cast<LONG_PTR>(SS_TYPEMASK);
        style |= a == TAlignment::Right ? SS_RIGHT : a == TAlignment::Center ? SS_CENTER : SS_LEFT;
    } else {
        return;
    }
    SetWindowLongPtrW(c.hwnd, GWL_STYLE, style);
    InvalidateRect(c.hwnd, nullptr, TRUE);
}

// ---- Screen readers ----

namespace {
// UI Automation's LiveSetting property, which oleacc's annotation carries to UI Automation's view
// of the control; the headers of mingw-w64 leave it out.
const GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLivePolite = 1;
}  // namespace

void Win32CalcWindow::MakeAccessible() {
    accessibleFacts_ =
        std::make_shared<AccessibleFactsSource>([this](HWND hwnd, LONG child, AccessibleFacts& facts) {
            return AccessibleFactsOf(hwnd, child, facts);
        });
    for (const auto& c : controls_) {
        if (c->hwnd == hwnd_ || c->part >= 0) continue;
        SetWindowSubclass(c->hwnd, &Win32CalcWindow::AccessibleProc, 2, reinterpret_cast<DWORD_PTR>(this));
        if (c->upDown != nullptr)
            SetWindowSubclass(c->upDown, &Win32CalcWindow::AccessibleProc, 2,
                              reinterpret_cast<DWORD_PTR>(this));
    }
    // Without the annotation service (Wine has none) the message is still announced by the event.
    if (accessibility_ != nullptr && statusBar_ != nullptr) {
        VARIANT live;
        VariantInit(&live);
        live.vt = VT_I4;
        live.lVal = kLivePolite;
        accessibility_->SetHwndProp(statusBar_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    kLiveSettingProperty, live);
    }
}

LRESULT CALLBACK Win32CalcWindow::AccessibleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                                 DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32CalcWindow*>(data);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Win32CalcWindow::AccessibleProc, id);
    if (msg == WM_GETOBJECT && !self->closed_) {
        if (const LRESULT answer = AnswerAccessibleObject(hwnd, wp, lp, self->accessibleFacts_); answer != 0)
            return answer;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

bool Win32CalcWindow::AccessibleFactsOf(HWND hwnd, LONG child, AccessibleFacts& facts) {
    if (hwnd == statusBar_ && statusBar_ != nullptr) {
        // The panels are drawn by the window, so Windows has no words for them.
        const LONG panels = static_cast<LONG>(std::size(kStatusPanels));
        if (child == CHILDID_SELF) {
            facts.role = ROLE_SYSTEM_STATUSBAR;
            facts.childCount = panels;
            // The message is the bar's name: what a live region that changed is read by.
            for (const char* name : kStatusPanels)
                if (const TControlModel* panel = form_.FindControl(name);
                    panel != nullptr && panel->IsStatusMessage)
                    facts.name = Wide(panel->SpokenCaption());
            return true;
        }
        if (child > panels) return false;
        const TControlModel* panel = form_.FindControl(kStatusPanels[child - 1]);
        if (panel == nullptr) return false;
        facts.role = ROLE_SYSTEM_STATICTEXT;
        facts.name = Wide(panel->SpokenCaption());
        facts.description = Wide(panel->SpokenDescription());
        return true;
    }
    const Control* c = ControlOf(hwnd);
    if (c == nullptr || c->hwnd == hwnd_ || child != CHILDID_SELF) return false;
    const TControlModel& m = *c->model;
    // Windows would name an edit by the label before it ("Latitude:"), which does not say which of
    // the twelve it is; a control without a name of its own (a label) keeps its text.
    if (!m.AccessibleName.empty()) facts.name = Wide(m.SpokenName());
    if (const std::string description = m.SpokenDescription(); !description.empty())
        facts.description = Wide(description);
    // An edit's value is the model's text, the number as typed so far; the arrows say the same.
    if (m.Kind() == TControlKind::SpinEdit || m.Kind() == TControlKind::ReadOnlyEdit)
        facts.value = Wide(m.Text());
    if (hwnd == c->upDown) facts.role = ROLE_SYSTEM_SPINBUTTON;
    return true;
}

void Win32CalcWindow::MirrorRange(const Control& c) {
    if (c.upDown == nullptr || c.model->Kind() != TControlKind::SpinEdit) return;
    // The arrows count in whole numbers: the whole numbers within the bounds, the value rounded
    // into them (the seconds' 59.9999 at 59). The exact figure is the edit's value.
    const auto& spin = static_cast<const TSpinEditModel&>(*c.model);
    const int low = static_cast<int>(std::ceil(spin.MinValue()));
    const int high = std::max(low, static_cast<int>(std::floor(spin.MaxValue())));
    const int position = std::clamp(static_cast<int>(std::lround(spin.Value())), low, high);
    SendMessageW(c.upDown, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
    SendMessageW(c.upDown, UDM_SETPOS32, 0, position);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, c.upDown, OBJID_CLIENT, CHILDID_SELF);
}

void Win32CalcWindow::AnnounceMessage(const Control& c) {
    // Read where the user is; a hint that merely follows the focus or the pointer is not announced
    // (the focused control's description says it already).
    if (c.part < 0 || !c.model->IsStatusMessage || c.model->SpokenCaption().empty()) return;
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, statusBar_, OBJID_CLIENT, CHILDID_SELF);
}

RECT Win32CalcWindow::DesignedRect(std::string_view name) const {
    TDesignRect d = DesignRectInClient(name);
    d.left += kDesignInnerBorder;
    d.top += kDesignInnerBorder;
    // The edges scaled, not the sizes: neighbours stay touching at every DPI.
    return RECT{Scale(d.left), Scale(d.top), Scale(d.left + d.width), Scale(d.top + d.height)};
}

void Win32CalcWindow::RepaintGroupOf(const Control& c) {
    // The window paints its own background under the controls (the groups' colours), so a control
    // that moves, shrinks or goes leaves pixels only the window repaints.
    const std::string_view group = DesignGroupOf(c.model->Name());
    if (group.empty()) return;
    const RECT r = DesignedRect(group);
    RedrawWindow(hwnd_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT Win32CalcWindow::ControlRect(const Control& c) const {
    const TControlModel& m = *c.model;
    TDesignRect d = DesignRectInClient(m.Name());
    if (m.AutoSize) {
        // The label's place and width follow its text, within its group.
        const TDesignPlace* place = FindDesignPlace(m.Name());
        d.left += m.Left() - place->rect.left;
        d.width = m.Width();
    } else if (m.Kind() == TControlKind::SpinEdit && m.Width() > 0) {
        d.width = m.Width();
    } else if (LabelFitsCaption(m)) {
        // No caption cut in a font wider than the design's ("Latitude:").
        d = FittedLabelRect(d, desktop_.TextWidth(m.Caption()));
    }
    // The edges scaled, not the sizes: neighbours stay touching at every DPI.
    const int left = d.left + kDesignInnerBorder, top = d.top + kDesignInnerBorder;
    return RECT{Scale(left), Scale(top), Scale(left + d.width), Scale(top + d.height)};
}

void Win32CalcWindow::Layout() {
    for (auto& c : controls_) {
        if (c->hwnd == hwnd_ || c->part >= 0) continue;
        SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c->bold ? boldFont_ : font_), FALSE);
        const RECT r = ControlRect(*c);
        MoveWindow(c->hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        // A field is as wide as its longest text (a position to four decimals of a second, the
        // seconds with the caret): one pixel of margin, not the font's default.
        if (c->model->Kind() == TControlKind::ReadOnlyEdit || c->model->Kind() == TControlKind::SpinEdit)
            SendMessageW(c->hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELONG(Scale(1), Scale(1)));
        if (c->upDown != nullptr) SendMessageW(c->upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c->hwnd), 0);
    }
    if (statusBar_ != nullptr) {
        int edges[3];
        for (int i = 0; i < 3; ++i) {
            const TDesignPlace* p = FindDesignPlace(kStatusPanels[i]);
            edges[i] = i == 2 ? -1 : Scale(p->rect.left + p->rect.width);
        }
        SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        SendMessageW(statusBar_, SB_SETMINHEIGHT, static_cast<WPARAM>(Scale(18)), 0);
    }
    // The client area: the design's 400 x 246 inside its inner border. The frame's size depends on
    // the theme and the menu bar may wrap, so the window is sized by what the client area became.
    const int wantWidth = Scale(kDesignClientWidth + 2 * kDesignInnerBorder);
    const int wantHeight = Scale(kDesignClientHeight + 2 * kDesignInnerBorder);
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT window, client;
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        const int dw = wantWidth - (client.right - client.left),
                  dh = wantHeight - (client.bottom - client.top);
        if (dw == 0 && dh == 0) break;
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + dw, window.bottom - window.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

HWND Win32CalcWindow::ControlHandle(const std::string& name) const {
    for (const auto& c : controls_)
        if (c->model->Name() == name) return c->hwnd;
    return nullptr;
}

Win32CalcWindow::Control* Win32CalcWindow::ControlOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (auto& c : controls_)
        if ((c->hwnd == hwnd && c->part < 0) || c->upDown == hwnd) return c.get();
    return nullptr;
}

Win32CalcWindow::Control* Win32CalcWindow::ControlOf(const TControlModel& model) {
    for (auto& c : controls_)
        if (c->model == &model) return c.get();
    return nullptr;
}

// ---- The program's window ----

namespace {

int ShowAndRun(Win32CalcWindow& window) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // Started minimised or maximised from a shortcut: as the shortcut says.
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
    if (!window.Create(show)) {
        MessageBoxW(nullptr, L"Windows could not create the Zentrovia window.", L"Zentrovia",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    return window.Run();
}

}  // namespace

int RunWin32Window() {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // COM for the screen readers' names of the controls.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    SetNumberSeparators(NumberSeparatorsFromEnvironment());

    int status = 1;
    {
        Win32Desktop desktop;
        RegistrySettingsStore store;
        ResourceVersionSource versions;
        TfoCalc form(desktop, store, versions);
        Win32CalcWindow window(form, desktop);
        status = ShowAndRun(window);
    }
    if (com) CoUninitialize();
    return status;
}

}  // namespace zentrovia
