// The calculator's Win32 menus: the menu bar, the groups' pop-up menus, the edits' menus and the
// shortcuts. A menu is described once and filled from the models each time it opens.
#include <cctype>

#include "win32/Win32Window.h"
// After windows.h, which the window's header brings.
#include <commctrl.h>
#include "win32/WinText.h"
#include "window/DesignLayout.h"

namespace zentrovia {

namespace {

// Menu commands: the models' own by their index among the window's models; the edits' after.
constexpr int kFirstCommand = 1000;
constexpr int kEditUndo = 900, kEditCut = 901, kEditCopy = 902, kEditSelectAll = 903, kEditPaste = 904;

}  // namespace

void Win32CalcWindow::BuildMenus() {
    TfoCalc& f = form_;
    auto item = [](TControlModel& m) {
        MenuEntry e;
        e.kind = MenuEntry::Item;
        e.model = &m;
        return e;
    };
    auto separator = [] {
        MenuEntry e;
        e.kind = MenuEntry::Separator;
        return e;
    };
    auto sub = [](TControlModel* model, const char* caption, std::vector<MenuEntry> entries) {
        MenuEntry e;
        e.kind = MenuEntry::SubMenu;
        e.model = model;
        if (caption != nullptr) e.caption = caption;
        e.entries = std::move(entries);
        return e;
    };
    auto format = [&] { return sub(&f.tbFormat, nullptr, {item(f.acDMS), item(f.acDM), item(f.acD)}); };
    auto copyAs = [&](int position) {
        std::vector<MenuEntry> items;
        for (TControlModel* m : f.CopyAsItems(position)) items.push_back(item(*m));
        return sub(&f.tbCopyAs, nullptr, std::move(items));
    };

    menuBar_ = sub(nullptr, nullptr,
                   {sub(nullptr, "&File", {item(f.acExit)}),
                    sub(nullptr, "&View",
                        {sub(nullptr, "&Bing Maps",
                             {item(f.acBingShowOrig), item(f.acBingShowDest), separator(), item(f.acBingShowCalc)}),
                         sub(nullptr, "&Google Maps",
                             {item(f.acGMShowOrig), item(f.acGMShowDest), separator(), item(f.acGMShowCalc)}),
                         sub(nullptr, "&OpenStreetMap",
                             {item(f.acOSMShowOrig), item(f.acOSMShowDest), separator(), item(f.acOSMShowCalc)})}),
                    sub(&f.TBSubmenuItem3, nullptr,
                        {item(f.acOnTop), format(),
                         sub(&f.tbIGRF, nullptr,
                             {item(f.acNo_Dekl), item(f.acUseIGRF), item(f.acUseWMM), separator(), item(f.acIGRF12),
                              item(f.acIGRF13), item(f.acIGRF14), separator(), item(f.acD1), item(f.acD2),
                              item(f.acD3), item(f.acD4), item(f.acD5)}),
                         separator(), item(f.acNewDirect), item(f.acNewBetween)})});
    puOrigin_ = sub(&f.puOrigin, nullptr,
                    {item(f.acGMShowOrig), item(f.acBingShowOrig), item(f.acOSMShowOrig), format(), separator(),
                     item(f.acPasteOrig), copyAs(0)});
    puDest_ = sub(&f.puDest, nullptr,
                  {item(f.acGMShowDest), item(f.acBingShowDest), item(f.acOSMShowDest), format(), separator(),
                   item(f.acPasteDest), copyAs(1)});
    puCalc_ = sub(&f.puCalc, nullptr,
                  {item(f.acGMShowCalc), item(f.acBingShowCalc), item(f.acOSMShowCalc), separator(), item(f.acNewDirect),
                   item(f.acNewBetween), separator(), copyAs(2)});

    // The menu bar's titles never change; what is in each menu is filled when it opens.
    const HMENU bar = MakeMenu(menuBar_, false);
    FillMenu(menuBar_);
    SetMenu(hwnd_, bar);
}

HMENU Win32CalcWindow::MakeMenu(MenuEntry& menu, bool popup) {
    menu.handle = popup ? CreatePopupMenu() : CreateMenu();
    for (MenuEntry& e : menu.entries)
        if (e.kind == MenuEntry::SubMenu) MakeMenu(e, true);
    return menu.handle;
}

void Win32CalcWindow::FillMenu(MenuEntry& menu) {
    // Taken out, not destroyed: the sub-menus are kept and go back in.
    while (GetMenuItemCount(menu.handle) > 0) RemoveMenu(menu.handle, 0, MF_BYPOSITION);
    const std::vector<TControlModel*>& all = form_.AllControls();
    bool separatorDue = false;
    int shown = 0;
    for (MenuEntry& e : menu.entries) {
        if (e.kind == MenuEntry::Separator) {
            separatorDue = shown > 0;
            continue;
        }
        if (e.kind == MenuEntry::Item && !e.model->Visible()) continue;
        if (separatorDue) AppendMenuW(menu.handle, MF_SEPARATOR, 0, nullptr);
        separatorDue = false;
        ++shown;

        std::string text;
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_STATE;
        info.fType = MFT_STRING;
        switch (e.kind) {
            case MenuEntry::Item: {
                const TControlModel& m = *e.model;
                text = m.Caption() + (m.ShortCut.empty() ? "" : "\t" + m.ShortCut);
                info.fMask |= MIIM_ID;
                for (size_t i = 0; i < all.size(); ++i)
                    if (all[i] == &m) info.wID = static_cast<UINT>(kFirstCommand + static_cast<int>(i));
                if (m.GroupIndex > 0) info.fType |= MFT_RADIOCHECK;
                info.fState = (m.Checked() ? MFS_CHECKED : 0u) | (m.Enabled() ? 0u : MFS_DISABLED);
                break;
            }
            case MenuEntry::SubMenu:
                text = e.model != nullptr ? e.model->Caption() : e.caption;
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = e.handle;
                break;
            case MenuEntry::EditCommand:
            case MenuEntry::EditPaste:
                text = e.caption + (e.shortcut.empty() ? "" : "\t" + e.shortcut);
                info.fMask |= MIIM_ID;
                info.wID = static_cast<UINT>(e.command);
                info.fState = e.enabled ? 0u : MFS_DISABLED;
                break;
            default:
                break;
        }
        std::wstring wide = Wide(text);
        info.dwTypeData = wide.data();
        InsertMenuItemW(menu.handle, static_cast<UINT>(GetMenuItemCount(menu.handle)), TRUE, &info);
    }
    if (menu.handle == GetMenu(hwnd_)) DrawMenuBar(hwnd_);
}

Win32CalcWindow::MenuEntry* Win32CalcWindow::MenuOf(HMENU handle, MenuEntry& within) {
    if (within.handle == handle) return &within;
    for (MenuEntry& e : within.entries)
        if (e.kind == MenuEntry::SubMenu)
            if (MenuEntry* found = MenuOf(handle, e)) return found;
    return nullptr;
}

Win32CalcWindow::MenuEntry* Win32CalcWindow::MenuOf(HMENU handle) {
    if (handle == nullptr) return nullptr;
    for (MenuEntry* root : {&menuBar_, &puOrigin_, &puDest_, &puCalc_, editMenu_.get()})
        if (root != nullptr)
            if (MenuEntry* found = MenuOf(handle, *root)) return found;
    return nullptr;
}

void Win32CalcWindow::BuildAccelerators() {
    // The models' shortcuts ("Ctrl+S") work wherever the focus is, as their menu items say.
    std::vector<ACCEL> table;
    const std::vector<TControlModel*>& all = form_.AllControls();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& shortcut = all[i]->ShortCut;
        if (shortcut.empty()) continue;
        ACCEL a{};
        a.fVirt = FVIRTKEY;
        a.cmd = static_cast<WORD>(kFirstCommand + static_cast<int>(i));
        std::string rest = shortcut;
        for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
            const std::string modifier = rest.substr(0, plus);
            if (modifier == "Ctrl") a.fVirt |= FCONTROL;
            if (modifier == "Shift") a.fVirt |= FSHIFT;
            if (modifier == "Alt") a.fVirt |= FALT;
            rest = rest.substr(plus + 1);
        }
        if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
            a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
        } else if (rest.size() >= 2 && rest[0] == 'F') {
            a.key = static_cast<WORD>(VK_F1 + std::stoi(rest.substr(1)) - 1);
        } else {
            continue;
        }
        table.push_back(a);
    }
    if (!table.empty()) accelerators_ = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

void Win32CalcWindow::OnInitMenuPopup(HMENU handle) {
    MenuEntry* menu = MenuOf(handle);
    if (menu == nullptr) return;
    // Menus that update their items as they open (the Options menu, the declination's).
    if (menu->model != nullptr) menu->model->Popup();
    FillMenu(*menu);
}

void Win32CalcWindow::OnMenuSelect(HMENU handle, UINT item, UINT flags) {
    if (flags == 0xFFFF && handle == nullptr) {
        // The menu closed: the hint of its last item goes, as the pointer has left it.
        form_.ShowAppHint(std::string());
        return;
    }
    const TControlModel* model = nullptr;
    if ((flags & MF_POPUP) != 0) {
        if (MenuEntry* sub = MenuOf(GetSubMenu(handle, static_cast<int>(item)))) model = sub->model;
    } else if (static_cast<int>(item) >= kFirstCommand) {
        const size_t index = item - static_cast<UINT>(kFirstCommand);
        if (index < form_.AllControls().size()) model = form_.AllControls()[index];
    } else if (static_cast<int>(item) == kEditPaste && editMenuTarget_ != nullptr) {
        Control* edit = ControlOf(editMenuTarget_);
        const std::string_view group = edit != nullptr ? DesignGroupOf(edit->model->Name()) : std::string_view();
        if (group == "g1") model = &form_.acPasteOrig;
        if (group == "g2") model = &form_.acPasteDest;
    }
    form_.ShowAppHint(model != nullptr ? model->Hint() : std::string());
}

void Win32CalcWindow::OnCommand(int id, int code, HWND from) {
    if (from != nullptr) {
        Control* c = ControlOf(from);
        if (c != nullptr && c->model->Kind() == TControlKind::Button && code == BN_CLICKED) c->model->Click();
        return;
    }
    if (id >= kFirstCommand) {
        const size_t index = static_cast<size_t>(id - kFirstCommand);
        if (index >= form_.AllControls().size()) return;
        TControlModel* m = form_.AllControls()[index];
        // A shortcut of an item that is disabled or hidden does nothing, as its menu item would.
        if (m->Enabled() && m->Visible()) m->Execute();
        return;
    }
    const HWND edit = editMenuTarget_;
    if (edit == nullptr) return;
    switch (id) {
        case kEditUndo:
            SendMessageW(edit, WM_UNDO, 0, 0);
            break;
        case kEditCut:
            SendMessageW(edit, WM_CUT, 0, 0);
            break;
        case kEditCopy:
            SendMessageW(edit, WM_COPY, 0, 0);
            break;
        case kEditSelectAll:
            SendMessageW(edit, EM_SETSEL, 0, -1);
            break;
        case kEditPaste:
            // What Ctrl+V does there: a position fills the group, a number goes into the edit.
            SendMessageW(edit, WM_PASTE, 0, 0);
            break;
        default:
            break;
    }
}

void Win32CalcWindow::TrackMenu(MenuEntry& menu, POINT screen) {
    if (menu.handle == nullptr) MakeMenu(menu, true);
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
    const int command = TrackPopupMenuEx(menu.handle, flags, screen.x, screen.y, hwnd_, nullptr);
    if (command != 0) OnCommand(command, 0, nullptr);
}

void Win32CalcWindow::ShowGroupMenu(const std::string& group, POINT screen) {
    // A pop-up menu takes the pointer off its group.
    if (group == "g1") {
        form_.PositionGroupLeave(&form_.g1);
        TrackMenu(puOrigin_, screen);
    } else if (group == "g2") {
        form_.PositionGroupLeave(&form_.g2);
        TrackMenu(puDest_, screen);
    } else if (group == "gbDirect") {
        TrackMenu(puCalc_, screen);
    }
}

void Win32CalcWindow::ShowEditMenu(Control& edit, POINT screen, MenuEntry* groupMenu) {
    const HWND hwnd = edit.hwnd;
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    const bool readOnly = (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
    auto command = [](MenuEntry::Kind kind, int id, const char* caption, const char* shortcut, bool enabled) {
        MenuEntry e;
        e.kind = kind;
        e.command = id;
        e.caption = caption;
        e.shortcut = shortcut;
        e.enabled = enabled;
        return e;
    };
    editMenu_ = std::make_unique<MenuEntry>();
    editMenu_->kind = MenuEntry::SubMenu;
    std::vector<MenuEntry>& entries = editMenu_->entries;
    entries.push_back(command(MenuEntry::EditCommand, kEditUndo, "&Undo", "Ctrl+Z",
                              !readOnly && SendMessageW(hwnd, EM_CANUNDO, 0, 0) != 0));
    entries.push_back(command(MenuEntry::EditCommand, kEditCut, "Cu&t", "Ctrl+X", selection && !readOnly));
    entries.push_back(command(MenuEntry::EditCommand, kEditCopy, "&Copy", "Ctrl+C", selection));
    entries.push_back(
        command(MenuEntry::EditCommand, kEditSelectAll, "Select All", "Ctrl+A", GetWindowTextLengthW(hwnd) > 0));
    MenuEntry separator;
    separator.kind = MenuEntry::Separator;
    entries.push_back(separator);
    if (groupMenu != nullptr) {
        // The group's items, its Paste Position being the edit's one paste; the copies get menus of
        // their own, destroyed with this one.
        std::vector<MenuEntry> copied = groupMenu->entries;
        std::vector<MenuEntry*> pending;
        for (MenuEntry& e : copied) pending.push_back(&e);
        while (!pending.empty()) {
            MenuEntry* e = pending.back();
            pending.pop_back();
            e->handle = nullptr;
            for (MenuEntry& child : e->entries) pending.push_back(&child);
        }
        for (MenuEntry& e : copied) {
            if (e.kind == MenuEntry::Item && (e.model == &form_.acPasteOrig || e.model == &form_.acPasteDest)) {
                entries.push_back(command(MenuEntry::EditPaste, kEditPaste, e.model->Caption().c_str(), "Ctrl+V", true));
            } else {
                entries.push_back(std::move(e));
            }
        }
        form_.PositionGroupLeave(groupMenu == &puOrigin_ ? &form_.g1 : &form_.g2);
    } else {
        entries.push_back(command(MenuEntry::EditPaste, kEditPaste, "&Paste", "Ctrl+V",
                                  !readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT) != 0));
    }
    editMenuTarget_ = hwnd;
    MakeMenu(*editMenu_, true);
    const HMENU handle = editMenu_->handle;
    TrackMenu(*editMenu_, screen);
    editMenuTarget_ = nullptr;
    editMenu_.reset();
    DestroyMenu(handle);  // with its sub-menus, which were made for it alone
}

void Win32CalcWindow::OnContextMenu(HWND from, POINT screen) {
    // The Menu key and Shift+F10 send no position: the menu opens over the control with the focus.
    const bool keyboard = screen.x == -1 && screen.y == -1;
    Control* c = ControlOf(from);
    std::string group;
    if (c != nullptr && c->hwnd != hwnd_) {
        group = std::string(DesignGroupOf(c->model->Name()));
    } else {
        POINT client = screen;
        ScreenToClient(hwnd_, &client);
        if (TControlModel* g = keyboard ? nullptr : GroupAt(client, false)) group = g->Name();
    }
    if (keyboard) {
        RECT r;
        GetWindowRect(c != nullptr ? c->hwnd : hwnd_, &r);
        screen = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    if (c != nullptr && c->model->Kind() == TControlKind::ReadOnlyEdit && group == "g3") {
        ShowEditMenu(*c, screen, nullptr);
        return;
    }
    if (c != nullptr && c->model->Kind() == TControlKind::SpinEdit) {
        if (group == "g1" || group == "g2") {
            ShowEditMenu(*c, screen, group == "g1" ? &puOrigin_ : &puDest_);
            return;
        }
        if (!keyboard) {
            ShowEditMenu(*c, screen, nullptr);
            return;
        }
    }
    ShowGroupMenu(group, screen);
}

}  // namespace zentrovia
