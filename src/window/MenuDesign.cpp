/*
 * Keeps the window's menus as constant tables and answers questions about them by searching those
 * tables in order; no state is kept between calls. MenuRowsOf gives a menu's rows in table order,
 * and FindMenuDef and MenuCaption turn a sub-menu row into its definition and caption, which comes
 * from the form's model where the definition names one. AccessKeys reads the underlined letters of
 * the menu bar's menus and of four groups. KeyboardShortcuts walks the menu tree from the bar and
 * adds those keys. EditMenu builds an edit's menu, merging its group's pop-up when that pop-up has
 * a paste item. Captions and states are read from `form` at each call, so results change as its
 * models change.
 */
#include "window/MenuDesign.h"

#include <cctype>

#include "window/DesignLayout.h"
#include "window/Tstinv.h"

namespace zentrovia {

namespace {

// A definition with a model takes its caption from that model, and its own caption stays ""; the
// three Copy As sub-menus name one model, so they show one caption and hint.
constexpr TMenuDef kMenus[] = {
    {kMenuBar, nullptr, ""},
    {"mnFile", nullptr, "&File"},
    {"mnHelp", nullptr, "&Help"},
    {"mnView", nullptr, "&View"},
    {"mnBing", nullptr, "&Bing Maps"},
    {"mnGoogle", nullptr, "&Google Maps"},
    {"mnOSM", nullptr, "&OpenStreetMap"},
    {"TBSubmenuItem3", "TBSubmenuItem3", ""},
    {"tbFormat", "tbFormat", ""},
    {"tbIGRF", "tbIGRF", ""},
    {"puOrigin", "puOrigin", ""},
    {"puDest", "puDest", ""},
    {"puCalc", "puCalc", ""},
    // Each position's own Copy Position As, under one caption and hint.
    {"mnCopyAsOrig", "tbCopyAs", ""},
    {"mnCopyAsDest", "tbCopyAs", ""},
    {"mnCopyAsCalc", "tbCopyAs", ""},
};

constexpr TMenuRowKind kItem = TMenuRowKind::Item;
constexpr TMenuRowKind kSub = TMenuRowKind::SubMenu;
constexpr TMenuRowKind kSeparator = TMenuRowKind::Separator;

// Each menu's rows show in the order they stand here. A sub-menu row names a kMenus entry.
// tbFormat appears first under TBSubmenuItem3, before puOrigin and puDest, so FirstRowShowing
// finds that row and the shortcut list walks tbFormat only there.
constexpr TMenuRow kRows[] = {
    {kMenuBar, kSub, "mnFile"},
    {kMenuBar, kSub, "mnView"},
    {kMenuBar, kSub, "TBSubmenuItem3"},
    {kMenuBar, kSub, "mnHelp"},

    {"mnFile", kItem, "acExit"},
    {"mnHelp", kItem, "acShortcuts"},
    {"mnHelp", kItem, "acAbout"},

    {"mnView", kSub, "mnBing"},
    {"mnView", kSub, "mnGoogle"},
    {"mnView", kSub, "mnOSM"},
    {"mnView", kSeparator, ""},
    {"mnView", kItem, "acField"},
    {"mnBing", kItem, "acBingShowOrig"},
    {"mnBing", kItem, "acBingShowDest"},
    {"mnBing", kSeparator, ""},
    {"mnBing", kItem, "acBingShowCalc"},
    {"mnGoogle", kItem, "acGMShowOrig"},
    {"mnGoogle", kItem, "acGMShowDest"},
    {"mnGoogle", kSeparator, ""},
    {"mnGoogle", kItem, "acGMShowCalc"},
    {"mnOSM", kItem, "acOSMShowOrig"},
    {"mnOSM", kItem, "acOSMShowDest"},
    {"mnOSM", kSeparator, ""},
    {"mnOSM", kItem, "acOSMShowCalc"},

    {"TBSubmenuItem3", kItem, "acOnTop"},
    {"TBSubmenuItem3", kSub, "tbFormat"},
    {"TBSubmenuItem3", kSub, "tbIGRF"},
    {"TBSubmenuItem3", kItem, "acRhumbLine"},
    {"TBSubmenuItem3", kSeparator, ""},
    {"TBSubmenuItem3", kItem, "acNewDirect"},
    {"TBSubmenuItem3", kItem, "acNewBetween"},
    {"tbFormat", kItem, "acDMS"},
    {"tbFormat", kItem, "acDM"},
    {"tbFormat", kItem, "acD"},
    {"tbIGRF", kItem, "acNo_Dekl"},
    {"tbIGRF", kItem, "acUseIGRF"},
    {"tbIGRF", kItem, "acUseWMM"},
    {"tbIGRF", kSeparator, ""},
    {"tbIGRF", kItem, "acIGRF12"},
    {"tbIGRF", kItem, "acIGRF13"},
    {"tbIGRF", kItem, "acIGRF14"},
    {"tbIGRF", kSeparator, ""},
    {"tbIGRF", kItem, "acD1"},
    {"tbIGRF", kItem, "acD2"},
    {"tbIGRF", kItem, "acD3"},
    {"tbIGRF", kItem, "acD4"},
    {"tbIGRF", kItem, "acD5"},

    // The pop-up menus of the groups; the Format sub-menu is the Options menu's.
    {"puOrigin", kItem, "acGMShowOrig"},
    {"puOrigin", kItem, "acBingShowOrig"},
    {"puOrigin", kItem, "acOSMShowOrig"},
    {"puOrigin", kSub, "tbFormat"},
    {"puOrigin", kSeparator, ""},
    {"puOrigin", kItem, "acPasteOrig"},
    {"puOrigin", kSub, "mnCopyAsOrig"},
    {"puDest", kItem, "acGMShowDest"},
    {"puDest", kItem, "acBingShowDest"},
    {"puDest", kItem, "acOSMShowDest"},
    {"puDest", kSub, "tbFormat"},
    {"puDest", kSeparator, ""},
    {"puDest", kItem, "acPasteDest"},
    {"puDest", kSub, "mnCopyAsDest"},
    {"puCalc", kItem, "acGMShowCalc"},
    {"puCalc", kItem, "acBingShowCalc"},
    {"puCalc", kItem, "acOSMShowCalc"},
    {"puCalc", kSeparator, ""},
    {"puCalc", kItem, "acNewDirect"},
    {"puCalc", kItem, "acNewBetween"},
    {"puCalc", kSeparator, ""},
    {"puCalc", kSub, "mnCopyAsCalc"},

    {"mnCopyAsOrig", kItem, "acCopyOrigShown"},
    {"mnCopyAsOrig", kItem, "acCopyOrigDecimal"},
    {"mnCopyAsOrig", kItem, "acCopyOrigGeo"},
    {"mnCopyAsOrig", kItem, "acCopyOrigMgrs"},
    {"mnCopyAsOrig", kItem, "acCopyOrigLocator"},
    {"mnCopyAsDest", kItem, "acCopyDestShown"},
    {"mnCopyAsDest", kItem, "acCopyDestDecimal"},
    {"mnCopyAsDest", kItem, "acCopyDestGeo"},
    {"mnCopyAsDest", kItem, "acCopyDestMgrs"},
    {"mnCopyAsDest", kItem, "acCopyDestLocator"},
    {"mnCopyAsCalc", kItem, "acCopyCalcShown"},
    {"mnCopyAsCalc", kItem, "acCopyCalcDecimal"},
    {"mnCopyAsCalc", kItem, "acCopyCalcGeo"},
    {"mnCopyAsCalc", kItem, "acCopyCalcMgrs"},
    {"mnCopyAsCalc", kItem, "acCopyCalcLocator"},
};

// Choices the handlers tick themselves (they carry no AutoCheck): Stay On Top and the declination's
// model and coefficients.
constexpr const char* kTickedChoices[] = {"acOnTop",  "acNo_Dekl", "acUseIGRF", "acUseWMM",
                                          "acIGRF12", "acIGRF13",  "acIGRF14"};

// Of those, the ones that exclude each other, by group: one model, one IGRF generation. They are
// drawn as the design's radio groups are (GroupIndex), with bullets, beside Stay On Top's check mark.
// The numbers lie above every GroupIndex of the design.
struct TExclusiveChoice {
    // Compared with a control model's Name().
    const char* name;
    // Rows with the same number form one radio group.
    int group;
};
constexpr TExclusiveChoice kExclusiveChoices[] = {
    {"acNo_Dekl", 101}, {"acUseIGRF", 101}, {"acUseWMM", 101},
    {"acIGRF12", 102},  {"acIGRF13", 102},  {"acIGRF14", 102},
};

// gbDirect has a pop-up but no paste item, so EditMenuPopup gives nullptr for it and its edits get
// a plain Paste; a group not listed here has no pop-up.
constexpr TGroupMenu kGroupMenus[] = {
    {"g1", "puOrigin", "acPasteOrig"},
    {"g2", "puDest", "acPasteDest"},
    {"gbDirect", "puCalc", nullptr},
};

}  // namespace

std::span<const TMenuDef> MenuDefs() { return kMenus; }

// The first definition with that name, by linear search; nullptr when none matches.
const TMenuDef* FindMenuDef(std::string_view name) {
    for (const TMenuDef& m : kMenus)
        if (name == m.name) return &m;
    return nullptr;
}

// The pointers point into the static table, so they stay valid for the program's lifetime.
std::vector<const TMenuRow*> MenuRowsOf(std::string_view menu) {
    std::vector<const TMenuRow*> rows;
    for (const TMenuRow& r : kRows)
        if (menu == r.menu) rows.push_back(&r);
    return rows;
}

// The first sub-menu row naming `menu` in table order; the menu bar and the pop-ups are never
// named by a sub-menu row, so they give nullptr.
const TMenuRow* FirstRowShowing(std::string_view menu) {
    for (const TMenuRow& r : kRows)
        if (r.kind == TMenuRowKind::SubMenu && menu == r.name) return &r;
    return nullptr;
}

// A definition without a model gives nullptr, even when the form holds a control of the menu's
// name.
TControlModel* MenuModel(const TfoCalc& form, const TMenuDef& menu) {
    return menu.model != nullptr ? form.FindControl(menu.model) : nullptr;
}

// For example "mnFile" has no model and gives "&File", while "tbFormat" gives whatever its model's
// caption is now.
std::string MenuCaption(const TfoCalc& form, const TMenuDef& menu) {
    const TControlModel* m = MenuModel(form, menu);
    return m != nullptr ? m->Caption() : menu.caption;
}

// Separator and sub-menu rows give nullptr, and so does an item whose model the form does not
// hold.
TControlModel* RowModel(const TfoCalc& form, const TMenuRow& row) {
    return row.kind == TMenuRowKind::Item ? form.FindControl(row.name) : nullptr;
}

// True when the model ticks itself (AutoCheck) or when its name is in kTickedChoices.
bool MenuItemShowsTick(const TControlModel& item) {
    if (item.AutoCheck) return true;
    for (const char* n : kTickedChoices)
        if (item.Name() == n) return true;
    return false;
}

// The model's own GroupIndex wins; otherwise the number from kExclusiveChoices, and 0 when the
// name is in neither.
int MenuRadioGroup(const TControlModel& item) {
    if (item.GroupIndex > 0) return item.GroupIndex;
    for (const TExclusiveChoice& c : kExclusiveChoices)
        if (item.Name() == c.name) return c.group;
    return 0;
}

namespace {

// A caption as read aloud or listed: the access key's "&" gone, "&&" a plain "&".
std::string WithoutAccessKey(const std::string& caption) {
    std::string plain;
    // "&" consumes itself and copies the next character: "Cu&t" gives "Cut", "A&&B" gives "A&B",
    // and a trailing lone "&" is kept because no character follows it.
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        plain.push_back(caption[i]);
    }
    return plain;
}

// The letter after a single "&", upper case, or '\0'.
char AccessKeyOf(const std::string& caption) {
    // "&&" is skipped as a pair, so "A&&B" gives '\0' while "Cu&t" gives 'T'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        ++i;
    }
    return '\0';
}

// `path` holds the access-key-free captions of the enclosing sub-menus joined by " > "; the bar's
// call passes "". Each item with a shortcut adds "shortcut: path > caption". Separators and items
// whose model is missing give no model and are skipped.
void ListMenuShortcuts(const TfoCalc& form, std::string_view menu, const std::string& path,
                       std::vector<std::string>& lines) {
    for (const TMenuRow* row : MenuRowsOf(menu)) {
        if (row->kind == TMenuRowKind::SubMenu) {
            const TMenuDef* sub = FindMenuDef(row->name);
            // A sub-menu shown in several menus is listed where it first shows.
            if (sub == nullptr || FirstRowShowing(row->name) != row) continue;
            std::string subPath = path;
            if (!subPath.empty()) subPath += " > ";
            subPath += WithoutAccessKey(MenuCaption(form, *sub));
            ListMenuShortcuts(form, row->name, subPath, lines);
        } else if (const TControlModel* item = RowModel(form, *row);
                   item != nullptr && !item->ShortCut.empty()) {
            std::string line = item->ShortCut;
            line.append(": ").append(path).append(" > ").append(WithoutAccessKey(item->Caption()));
            lines.push_back(std::move(line));
        }
    }
}

}  // namespace

// Keys are listed in scan order without checking for duplicates; where two captions underline one
// letter, AccessKeyFor returns the first.
std::vector<TAccessKey> AccessKeys(const TfoCalc& form) {
    std::vector<TAccessKey> keys;
    for (const TMenuRow* row : MenuRowsOf(kMenuBar)) {
        const TMenuDef* menu = FindMenuDef(row->name);
        const std::string caption = menu != nullptr ? MenuCaption(form, *menu) : std::string();
        // A bar row without a definition gets an empty caption, which has no key and is skipped.
        if (const char key = AccessKeyOf(caption))
            keys.push_back({key, TAccessScope::MenuBar, row->name, caption, ""});
    }
    // The groups whose captions carry an access key, in Tab order.
    for (const char* group : {"g1", "g2", "g3", "gbDirect"}) {
        const TControlModel* g = form.FindControl(group);
        const char key = g != nullptr ? AccessKeyOf(g->Caption()) : '\0';
        if (key == '\0') continue;
        // Its first control, not the one used last in it: after tabbing through the Origin that
        // was the E button, where digits do nothing. Labels and the group itself take no focus.
        std::string target;
        // The first visible, enabled spin edit, read-only edit or button of the group, in
        // DesignPlaces order; target stays "" when none qualifies.
        for (const TDesignPlace& place : DesignPlaces()) {
            if (DesignGroupOf(place.name) != group) continue;
            const TControlModel* c = form.FindControl(place.name);
            if (c == nullptr || !c->Visible() || !c->Enabled()) continue;
            const TControlKind kind = c->Kind();
            if (kind == TControlKind::SpinEdit || kind == TControlKind::ReadOnlyEdit ||
                kind == TControlKind::Button) {
                target = place.name;
                break;
            }
        }
        keys.push_back({key, TAccessScope::Window, group, g->Caption(), target});
    }
    return keys;
}

// Rebuilds the whole list on each call, so it sees captions as they are now. A menu-bar key comes
// before a group key with the same letter.
std::optional<TAccessKey> AccessKeyFor(const TfoCalc& form, char letter) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (TAccessKey& k : AccessKeys(form))
        if (k.key == key) return std::move(k);
    return std::nullopt;
}

// Order: the menu items' shortcuts, then the access keys, then the two keys every group answers.
std::vector<std::string> KeyboardShortcuts(const TfoCalc& form) {
    std::vector<std::string> lines;
    ListMenuShortcuts(form, kMenuBar, "", lines);
    for (const TAccessKey& k : AccessKeys(form)) {
        const std::string plain = WithoutAccessKey(k.caption);
        // A menu caption "&File" gives "Alt+F: the File menu"; a group caption "&Point" gives
        // "Alt+P: to Point".
        lines.push_back(std::string("Alt+") + k.key +
                        (k.scope == TAccessScope::MenuBar ? ": the " + plain + " menu" : ": to " + plain));
    }
    lines.emplace_back("Ctrl+V: a position from the clipboard into the group with the focus");
    lines.emplace_back("Shift+F10 or the Menu key: the menu of the group with the focus");
    return lines;
}

std::span<const TGroupMenu> GroupMenus() { return kGroupMenus; }

const TGroupMenu* GroupMenuOf(std::string_view group) {
    for (const TGroupMenu& g : kGroupMenus)
        if (group == g.group) return &g;
    return nullptr;
}

// Only a group whose pop-up has a paste item merges that pop-up into its edits' menus.
const char* EditMenuPopup(std::string_view group) {
    const TGroupMenu* g = GroupMenuOf(group);
    return g != nullptr && g->pasteItem != nullptr ? g->popup : nullptr;
}

std::vector<TEditMenuEntry> EditMenu(const TfoCalc& form, std::string_view group, const TEditState& state) {
    auto command = [](TEditCommand c, const std::string& caption, const char* shortcut, bool enabled) {
        TEditMenuEntry e;
        e.command = c;
        e.caption = caption;
        e.shortcut = shortcut;
        e.enabled = enabled;
        return e;
    };
    // A read-only edit disables Undo, Cut and a plain Paste; Copy and Select All still depend only
    // on the selection and the text.
    const bool writable = !state.readOnly;
    std::vector<TEditMenuEntry> entries = {
        command(TEditCommand::Undo, "&Undo", "Ctrl+Z", writable && state.canUndo),
        command(TEditCommand::Cut, "Cu&t", "Ctrl+X", writable && state.hasSelection),
        command(TEditCommand::Copy, "&Copy", "Ctrl+C", state.hasSelection),
        command(TEditCommand::SelectAll, "Select All", "Ctrl+A", state.hasText),
    };
    TEditMenuEntry separator;
    separator.kind = TEditMenuEntry::Kind::Separator;
    entries.push_back(separator);

    const char* popup = EditMenuPopup(group);
    if (popup == nullptr) {
        // The && chain checks that the callback is set before calling it, and calls it only for a
        // writable edit, so the clipboard is read only when its answer matters.
        entries.push_back(command(TEditCommand::Paste, "&Paste", "Ctrl+V",
                                  writable && state.clipboardHasText && state.clipboardHasText()));
        return entries;
    }
    // What the group's Paste Position does is what Ctrl+V does in its edits: a position fills the
    // group, a number goes into the edit. So the one paste of this menu is always there.
    const char* pasteItem = GroupMenuOf(group)->pasteItem;
    for (const TMenuRow* row : MenuRowsOf(popup)) {
        // The paste row becomes a Command with the model's caption and hint, always enabled; every
        // other row, separators and sub-menus included, passes through as a GroupRow for the
        // window to draw as the pop-up does.
        if (row->kind == TMenuRowKind::Item && std::string_view(row->name) == pasteItem) {
            const TControlModel* paste = form.FindControl(row->name);
            TEditMenuEntry e = command(TEditCommand::Paste, paste->Caption(), "Ctrl+V", true);
            e.hintOf = paste;
            entries.push_back(e);
            continue;
        }
        TEditMenuEntry e;
        e.kind = TEditMenuEntry::Kind::GroupRow;
        e.row = row;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace zentrovia
