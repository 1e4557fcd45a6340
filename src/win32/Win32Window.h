// The calculator's Win32 window: a native control for every control model of TfoCalc at its design
// place, scaled for the monitor's DPI; it mirrors the models onto the controls and forwards the
// controls' events to the models and handlers. It makes no decision of its own.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Win32Accessible.h"
#include "win32/Win32Desktop.h"
#include "window/DesignTheme.h"
#include "window/MenuDesign.h"
#include "window/Tstinv.h"

struct IAccPropServices;

namespace zentrovia {

// The status bar's panels, left to right: their index is the part of the status bar showing them.
inline constexpr const char* kStatusPanels[] = {"pnModel", "pnDate", "pnHint"};
inline int StatusPanelIndex(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kStatusPanels[i]) return i;
    return -1;
}

class Win32CalcWindow {
public:
    Win32CalcWindow(TfoCalc& form, Win32Desktop& desktop);
    ~Win32CalcWindow();
    Win32CalcWindow(const Win32CalcWindow&) = delete;
    Win32CalcWindow& operator=(const Win32CalcWindow&) = delete;

    // Creates the window and its controls, runs window creation (settings, version texts) and shows
    // it; false when Windows refused to create it.
    bool Create(int showCommand);
    // The message loop, until the window is gone; returns the program's exit status.
    int Run();
    // One message as the loop handles it: accelerators, access keys, the dialog keys (Tab), then
    // the window procedures. Tests hand it the keys a user would type.
    void Deliver(MSG& msg);

    HWND Handle() const { return hwnd_; }
    // The native control of a model, by the model's name (the edit of a spin edit); for tests.
    HWND ControlHandle(const std::string& name) const;

private:
    // One native control bound to its model.
    struct Control {
        TControlModel* model = nullptr;
        HWND hwnd = nullptr;
        HWND upDown = nullptr;  // spin edits: the arrows beside the edit
        int id = 0;
        int part = -1;  // a panel of the status bar: its index there
        bool bold = false;
    };
    // A menu as described once and filled again each time it opens (captions and the items shown
    // come from the models then); an item's tick and enabled state follow its action at once.
    struct MenuEntry {
        enum Kind { Item, Separator, SubMenu, EditCommand } kind = Item;
        TControlModel* model = nullptr;  // the item's action, or the sub-menu's caption, hint and opening
        std::vector<MenuEntry> entries;  // of a sub-menu
        int command = 0;                 // EditCommand: the edit's command
        std::string caption;             // a sub-menu without a model; an EditCommand
        std::string shortcut;            // EditCommand
        bool enabled = true;             // EditCommand
        const TControlModel* hintOf = nullptr;  // EditCommand: the model whose hint it shows
        HMENU handle = nullptr;                 // a sub-menu's, once made
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
    // Answers a screen reader's request for a control's accessible object.
    static LRESULT CALLBACK AccessibleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                           DWORD_PTR data);
    // Paints a group box without touching the controls that lie on it (see the definition).
    static LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data);
    // Sees every focus change of the thread (keys, clicks, SetFocus): the focused control's hint
    // shows in the status bar.
    static LRESULT CALLBACK FocusHook(int code, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

    // ---- Controls (Win32Window.cpp) ----
    void CreateControls();
    void Bind(Control& c);
    void Mirror(Control& c, TProp p);
    // The steps of Mirror for the properties that take more than a call.
    void MirrorCaption(Control& c);
    void MirrorText(const Control& c);
    void MirrorHint(const Control& c);
    void MirrorPlace(const Control& c);
    void MirrorAlignment(const Control& c);
    void Layout();
    void MakeFonts();
    // The monitor's DPI and the desktop's message font together enlarge the design.
    int LayoutDpi() const { return MulDiv(dpi_, fontDpi_, 96); }
    int Scale(int designPixels) const { return MulDiv(designPixels, LayoutDpi(), 96); }
    // The system's colours, high contrast and message font; the title bar dark in a dark app mode.
    void ReadDesktopLook();
    // After the user changed colours, high contrast or fonts: new brushes, fonts, places, paint.
    void FollowDesktopLook();
    void ThemeForContrast();
    // A control's or a group's design rectangle in the client area, scaled.
    RECT DesignedRect(std::string_view name) const;
    RECT ControlRect(const Control& c) const;
    void RepaintGroupOf(const Control& c);
    Control* ControlOf(HWND hwnd);
    Control* ControlOf(const TControlModel& model);
    HBRUSH GroupBrush(const Control* c);
    void PaintStatusPanel(const DRAWITEMSTRUCT& item);
    LRESULT PaintButton(const Control& c, const NMCUSTOMDRAW& draw);
    void UpdateHover(HWND under, POINT client);
    TControlModel* GroupAt(POINT client, bool positionsOnly);
    void CheckPointerLeft();
    bool SaveAndClose();
    void RememberPlace();
    // ---- Screen readers (Win32Window.cpp) ----
    // What a screen reader reads of a control or a status-bar panel, from its model.
    bool AccessibleFactsOf(HWND hwnd, LONG child, AccessibleFacts& facts);
    void MakeAccessible();
    // The arrows of a spin edit hold the edit's bounds and value, which is what a screen reader
    // reads of a spinner.
    void MirrorRange(const Control& c);
    // A status-bar message the core announces is spoken where the user is: a live region that
    // changed.
    void AnnounceMessage(const Control& c);

    // ---- Menus (Win32Menus.cpp) ----
    void BuildMenus();
    // A menu of the core's menu description, and one of its rows, as entries of this window.
    MenuEntry DescribedMenu(const char* name);
    MenuEntry DescribedRow(const TMenuRow& row);
    HMENU MakeMenu(MenuEntry& menu, bool popup);
    void FillMenu(MenuEntry& menu);
    void FillMenuTree(MenuEntry& menu);
    // Every item of an action in the window's menus shows its tick and enabled state.
    void MirrorMenuItems(const TControlModel& action);
    void MirrorMenuItems(const TControlModel& action, const MenuEntry& within, UINT command);
    static UINT CommandOf(const std::vector<TControlModel*>& all, const TControlModel& action);
    MenuEntry* MenuOf(HMENU handle);
    MenuEntry* MenuOf(HMENU handle, MenuEntry& within);
    void BuildAccelerators();
    // Alt with a letter (WM_SYSCHAR) that a group's caption underlines: the focus goes where the
    // core's table of access keys says, and true. False for any other key: a menu's letter then
    // opens the menu, and a letter nobody underlines only beeps, as Windows has it.
    bool PressAccessKey(const MSG& msg);
    void OnInitMenuPopup(HMENU menu);
    void OnMenuSelect(HMENU menu, UINT item, UINT flags);
    void OnCommand(int id, int code, HWND from);
    void TrackMenu(MenuEntry& menu, POINT screen);
    void ShowGroupMenu(const std::string& group, POINT screen);
    void ShowEditMenu(Control& edit, POINT screen, const std::string& group);
    void OnContextMenu(HWND from, POINT screen);

    // ---- Spin edits (Win32Edits.cpp) ----
    LRESULT EditMessage(Control& c, UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    // Offers the edit's text with its selection replaced by `inserted` (or, when empty, one
    // character deleted before or after the caret) to the model, and shows what it holds.
    void TypeInto(Control& c, const std::wstring& inserted, int deleteDirection);
    void OfferText(Control& c, const std::wstring& proposed, int caretInProposed);
    void ShowModelText(Control& c, int charsAfterCaret);
    void UndoEdit(Control& c);
    bool PasteInEdit(Control& c);

    TfoCalc& form_;
    Win32Desktop& desktop_;
    HWND hwnd_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND tooltip_ = nullptr;
    IAccPropServices* accessibility_ = nullptr;
    // What the controls' accessible objects ask while the window lives; they may outlive it.
    std::shared_ptr<AccessibleFactsSource> accessibleFacts_;
    HACCEL accelerators_ = nullptr;
    int dpi_ = 96;
    int fontDpi_ = 96;         // the design enlarged for the desktop's message font (96: as designed)
    TDesktopPalette palette_;  // the system's face and text colours, and high contrast
    HFONT font_ = nullptr, boldFont_ = nullptr;
    std::map<TColor, HBRUSH> brushes_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::string, std::wstring> undoText_;  // per edit: the text before the last change
    MenuEntry menuBar_;
    std::map<std::string, MenuEntry> popups_;  // the groups' pop-up menus, by name
    std::unique_ptr<MenuEntry> editMenu_;      // the menu of an edit while it is open
    HWND editMenuTarget_ = nullptr;
    std::string hoverHint_;  // the hint of what the pointer is over
    TControlModel* hoverGroup_ = nullptr;
    HWND focusBeforeDeactivation_ = nullptr;
    HWND stepFrom_ = nullptr;  // a group box or label whose access key was pressed
    bool closed_ = false;
    HHOOK focusHook_ = nullptr;
    bool syncingPlace_ = false;
};

}  // namespace zentrovia
