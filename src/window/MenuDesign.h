// The calculator window's menus as data: the menu bar's tree, the groups' pop-up menus, the menu of
// an edit, which group opens which pop-up and which items show a tick. Both windows (Qt and Win32)
// walk these rows and draw what they say; captions, shortcuts, hints, radio groups and the ticked,
// enabled and visible states come from the presenter's models the rows name. A new menu item is one
// row here.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrovia {

class TControlModel;
class TfoCalc;

// Every menu once, each after the menu that first shows it: the menu bar ("tbMain"), its menus and sub-menus,
// and the pop-up menus.
struct TMenuDef {
    const char* name;     // the menu's name, which its rows refer to
    const char* model;    // the model giving its caption, hint and opening (Popup); nullptr: none
    const char* caption;  // the caption of a menu without a model, "" for one with
};

enum class TMenuRowKind { Item, Separator, SubMenu };

// One row of a menu, in the order the menu shows them.
struct TMenuRow {
    const char* menu;  // the menu the row lies in
    TMenuRowKind kind;
    const char* name;  // Item: the action's model; SubMenu: the sub-menu's name; Separator: ""
};

// The menu bar's name; its rows are the menus it shows, left to right.
inline constexpr const char* kMenuBar = "tbMain";

std::span<const TMenuDef> MenuDefs();
const TMenuDef* FindMenuDef(std::string_view name);
// The rows of one menu, in order (empty for an unknown menu).
std::vector<const TMenuRow*> MenuRowsOf(std::string_view menu);
// The first row that shows the sub-menu `menu` (the menu it belongs to), or nullptr for a menu no
// other shows: the menu bar and the pop-up menus.
const TMenuRow* FirstRowShowing(std::string_view menu);
// The caption a menu shows: its model's, or its own.
std::string MenuCaption(const TfoCalc& form, const TMenuDef& menu);
// The model of a menu or an item row, or nullptr.
TControlModel* MenuModel(const TfoCalc& form, const TMenuDef& menu);
TControlModel* RowModel(const TfoCalc& form, const TMenuRow& row);

// ---- Access keys ----

// Alt with a letter: a menu of the menu bar opens, or the focus moves into a group. Both are
// access keys of one window, so no letter may stand for two of them.
enum class TAccessScope { MenuBar, Window };

struct TAccessKey {
    char key;             // the underlined letter or digit, upper case ('P')
    TAccessScope scope;   // MenuBar: opens the menu `owner`; Window: moves the focus to `target`
    std::string owner;    // the menu or group whose caption underlines it ("mnFile", "gbDirect")
    std::string caption;  // that caption as it stands now, "&" and all
    std::string target;   // the control the focus lands on: the owning group's first control in the
                          // Tab order that is visible and enabled ("" for a menu, or a group with none)
};

// Every access key as the captions now stand: the menu bar's menus left to right, then the
// groups in Tab order. Modes change captions (Direct from Origin "D&irect", Point between
// "&Point") and states change targets (the disabled azimuth of Point between), so ask again after
// a change.
std::vector<TAccessKey> AccessKeys(const TfoCalc& form);
// The access key that Alt with `letter` (either case) presses, or nothing where no caption
// underlines it: then nothing moves.
std::optional<TAccessKey> AccessKeyFor(const TfoCalc& form, char letter);

// What the keyboard reaches, one line each ("Ctrl+S: Options > Format > 1) DD MM SS.ssss"): the
// shortcuts of the menu bar's items, the access keys of its menus and of the groups as their
// captions now stand, and the keys every group answers.
std::vector<std::string> KeyboardShortcuts(const TfoCalc& form);

// An item that shows whether it is ticked: one that ticks itself or a choice the handlers tick.
bool MenuItemShowsTick(const TControlModel& item);
// The group of choices that exclude each other an item belongs to, which the windows draw with radio
// bullets: its GroupIndex, or the group of a choice the handlers tick (the model, the IGRF
// generation); 0 for an item of its own (a command, or a tick such as Stay On Top).
int MenuRadioGroup(const TControlModel& item);

// The pop-up menu a group opens, and for the Origin and the Destination the item an edit's menu
// turns into its own paste (it does what Ctrl+V does in that edit).
struct TGroupMenu {
    const char* group;      // "g1", "g2", "gbDirect"
    const char* popup;      // the pop-up menu's name
    const char* pasteItem;  // the group's Paste Position item, or nullptr
};
std::span<const TGroupMenu> GroupMenus();
// The group's pop-up menu, or nullptr where the group has none (Bearing / Distance).
const TGroupMenu* GroupMenuOf(std::string_view group);

// ---- The menu of an edit ----

enum class TEditCommand { Undo, Cut, Copy, SelectAll, Paste };

// What the edit holds as its menu opens.
struct TEditState {
    bool readOnly = false;
    bool canUndo = false;
    bool hasSelection = false;
    bool hasText = false;
    // Asked only for a menu with a plain Paste: reading the clipboard may wait for another program.
    std::function<bool()> clipboardHasText;
};

struct TEditMenuEntry {
    enum class Kind { Command, Separator, GroupRow } kind = Kind::Command;
    // Command: what it does, its caption and shortcut as shown, whether it can be chosen, and the
    // model whose hint it shows (the group's Paste Position, else none).
    TEditCommand command = TEditCommand::Undo;
    std::string caption, shortcut;
    bool enabled = true;
    const TControlModel* hintOf = nullptr;
    // GroupRow: a row of the group's pop-up menu, shown as the pop-up shows it.
    const TMenuRow* row = nullptr;
};

// The pop-up menu whose rows the menu of an edit in `group` shows (that of the Origin or the
// Destination), or nullptr where an edit's menu is the edit's own. The menu opens as that pop-up
// does (its Popup).
const char* EditMenuPopup(std::string_view group);
// The menu of an edit in `group`: Undo, Cut, Copy, Select All; then, in a group whose pop-up has a
// Paste Position, that pop-up's rows with its Paste Position as the edit's paste; elsewhere a plain
// Paste.
std::vector<TEditMenuEntry> EditMenu(const TfoCalc& form, std::string_view group, const TEditState& state);

}  // namespace zentrovia
