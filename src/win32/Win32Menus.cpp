// The calculator's Win32 menus: the menu bar, the groups' pop-up menus, the edits' menus and the
// shortcuts. A menu is described once and filled from the models each time it opens.
#include <cctype>

#include "win32/Win32Window.h"
// After windows.h, which the window's header brings.
#include <commctrl.h>

#include "win32/WinText.h"
#include "window/DesignLayout.h"
#include "window/MenuDesign.h"

namespace zentrovia {

namespace {

// Menu commands: the models' own by their index among the window's models; the edits' after.
constexpr int kFirstCommand = 1000;
constexpr int kEditUndo = 900, kEditCut = 901, kEditCopy = 902, kEditSelectAll = 903, kEditPaste = 904;

}  // namespace

Win32CalcWindow::MenuEntry Win32CalcWindow::DescribedMenu(const char* name) {
    MenuEntry menu;
    menu.kind = MenuEntry::SubMenu;
    if (const TMenuDef* def = FindMenuDef(name)) {
        menu.model = MenuModel(form_, *def);
        menu.caption = def->caption;
    }
    for (const TMenuRow* row : MenuRowsOf(name)) menu.entries.push_back(DescribedRow(*row));
    return menu;
}

Win32CalcWindow::MenuEntry Win32CalcWindow::DescribedRow(const TMenuRow& row) {
    if (row.kind == TMenuRowKind::SubMenu) return DescribedMenu(row.name);
    MenuEntry e;
    e.kind = row.kind == TMenuRowKind::Item ? MenuEntry::Item : MenuEntry::Separator;
    e.model = RowModel(form_, row);
    return e;
}

void Win32CalcWindow::BuildMenus() {
    // Each menu that shows a sub-menu gets a copy of its own: a Windows menu has one parent.
    menuBar_ = DescribedMenu(kMenuBar);
    for (const TGroupMenu& g : GroupMenus()) popups_[g.popup] = DescribedMenu(g.popup);

    // The menu bar's titles never change; what is in each menu is filled again when it opens (a
    // Popup handler may change it then). Filled once now as well, so that a menu read before it
    // ever opened (an accessibility tool, GetMenuState) holds its items.
    const HMENU bar = MakeMenu(menuBar_, false);
    FillMenuTree(menuBar_);
    SetMenu(hwnd_, bar);
    // A tick is the action's own state, changed by a handler or a stored setting as much as by the
    // item: the menus follow it as it changes, not only when they next open, as a Qt action does.
    for (TControlModel* m : form_.AllControls()) {
        if (m->Kind() != TControlKind::Action) continue;
        m->Observer = [this](TControlModel& action, TProp p) {
            if (p == TProp::Checked || p == TProp::Enabled) MirrorMenuItems(action);
        };
    }
}

void Win32CalcWindow::FillMenuTree(MenuEntry& menu) {
    FillMenu(menu);
    for (MenuEntry& e : menu.entries)
        if (e.kind == MenuEntry::SubMenu) FillMenuTree(e);
}

UINT Win32CalcWindow::CommandOf(const std::vector<TControlModel*>& all, const TControlModel& action) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == &action) return static_cast<UINT>(kFirstCommand + static_cast<int>(i));
    return 0;
}

void Win32CalcWindow::MirrorMenuItems(const TControlModel& action) {
    const UINT command = CommandOf(form_.AllControls(), action);
    MirrorMenuItems(action, menuBar_, command);
    for (const auto& [name, popup] : popups_) MirrorMenuItems(action, popup, command);
    if (editMenu_ != nullptr) MirrorMenuItems(action, *editMenu_, command);
}

void Win32CalcWindow::MirrorMenuItems(const TControlModel& action, const MenuEntry& within, UINT command) {
    if (within.handle == nullptr) return;  // a pop-up menu not yet made: filled when it opens
    // By command, each menu of the tree on its own: an action may show in several of them.
    CheckMenuItem(within.handle, command, MF_BYCOMMAND | (action.Checked() ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(within.handle, command, MF_BYCOMMAND | (action.Enabled() ? MF_ENABLED : MF_GRAYED));
    for (const MenuEntry& e : within.entries)
        if (e.kind == MenuEntry::SubMenu) MirrorMenuItems(action, e, command);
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
                info.wID = CommandOf(all, m);
                if (MenuRadioGroup(m) > 0) info.fType |= MFT_RADIOCHECK;
                info.fState = (m.Checked() ? MFS_CHECKED : 0u) | (m.Enabled() ? 0u : MFS_DISABLED);
                break;
            }
            case MenuEntry::SubMenu:
                text = e.model != nullptr ? e.model->Caption() : e.caption;
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = e.handle;
                break;
            case MenuEntry::EditCommand:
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
    if (MenuEntry* found = MenuOf(handle, menuBar_)) return found;
    for (auto& [name, popup] : popups_)
        if (MenuEntry* found = MenuOf(handle, popup)) return found;
    return editMenu_ != nullptr ? MenuOf(handle, *editMenu_) : nullptr;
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
    } else if (editMenu_ != nullptr) {
        for (const MenuEntry& e : editMenu_->entries)
            if (e.kind == MenuEntry::EditCommand && e.command == static_cast<int>(item)) model = e.hintOf;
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
    if (const TGroupMenu* g = GroupMenuOf(group)) TrackMenu(popups_[g->popup], screen);
}

void Win32CalcWindow::ShowEditMenu(Control& edit, POINT screen, const std::string& group) {
    const HWND hwnd = edit.hwnd;
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    TEditState state;
    state.readOnly = (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
    state.canUndo = SendMessageW(hwnd, EM_CANUNDO, 0, 0) != 0;
    state.hasSelection = start != end;
    state.hasText = GetWindowTextLengthW(hwnd) > 0;
    state.clipboardHasText = [] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; };
    static const int kCommands[] = {kEditUndo, kEditCut, kEditCopy, kEditSelectAll, kEditPaste};

    editMenu_ = std::make_unique<MenuEntry>();
    editMenu_->kind = MenuEntry::SubMenu;
    // Opened as the group's pop-up would be: the pointer leaves the group.
    if (const char* popup = EditMenuPopup(group)) editMenu_->model = form_.FindControl(popup);
    for (const TEditMenuEntry& e : EditMenu(form_, group, state)) {
        if (e.kind == TEditMenuEntry::Kind::GroupRow) {
            // The group's sub-menus get copies of their own, destroyed with this menu.
            editMenu_->entries.push_back(DescribedRow(*e.row));
            continue;
        }
        MenuEntry entry;
        entry.kind =
            e.kind == TEditMenuEntry::Kind::Separator ? MenuEntry::Separator : MenuEntry::EditCommand;
        entry.command = kCommands[static_cast<int>(e.command)];
        entry.caption = e.caption;
        entry.shortcut = e.shortcut;
        entry.enabled = e.enabled;
        entry.hintOf = e.hintOf;
        editMenu_->entries.push_back(std::move(entry));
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
    // A result field in a group without a pop-up menu (Bearing / Distance) offers its own; an edit
    // of a position group its menu with the group's items; another edit its own for the mouse,
    // its group's for the Menu key.
    const TControlKind kind = c != nullptr ? c->model->Kind() : TControlKind::Form;
    const bool editMenu = (kind == TControlKind::ReadOnlyEdit && GroupMenuOf(group) == nullptr) ||
                          (kind == TControlKind::SpinEdit && (EditMenuPopup(group) != nullptr || !keyboard));
    if (editMenu) {
        ShowEditMenu(*c, screen, group);
        return;
    }
    ShowGroupMenu(group, screen);
}

}  // namespace zentrovia
