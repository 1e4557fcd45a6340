// The window's menus as the core describes them, which both windows draw: the menu tree with its
// captions, shortcuts and radio groups; the menu of an edit and when its items can be chosen; the
// position-group views; label fitting.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "window/DesignLayout.h"
#include "window/MenuDesign.h"
#include "window/PositionGroupView.h"

namespace zentrovia {
namespace {

// A menu as a window draws it: one line per row, indented by depth; items with their shortcut
// after a tab, radio items with their group, ticked-choice items with "[ ]".
void Render(const TfoCalc& f, const std::string& menu, int depth, std::string& out) {
    for (const TMenuRow* row : MenuRowsOf(menu)) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        if (row->kind == TMenuRowKind::Separator) {
            out += "----\n";
        } else if (row->kind == TMenuRowKind::SubMenu) {
            const TMenuDef* def = FindMenuDef(row->name);
            out +=
                def == nullptr ? std::string("<no menu ") + row->name + ">\n" : MenuCaption(f, *def) + " >\n";
            Render(f, row->name, depth + 1, out);
        } else if (const TControlModel* m = RowModel(f, *row)) {
            out += m->Caption();
            if (!m->ShortCut.empty()) out += "\t" + m->ShortCut;
            if (MenuRadioGroup(*m) > 0)
                out += " (radio " + std::to_string(MenuRadioGroup(*m)) + ")";
            else if (MenuItemShowsTick(*m))
                out += " [ ]";
            out += "\n";
        } else {
            out += std::string("<no model ") + row->name + ">\n";
        }
    }
}

using MenuDesign = CalcFixture;

TEST_F(MenuDesign, TheMenuBarShowsFileViewOptionsAndHelp) {
    TfoCalc& f = Start();
    std::string bar;
    Render(f, kMenuBar, 0, bar);
    EXPECT_EQ(bar,
              "&File >\n"
              "  &Exit\n"
              "&View >\n"
              "  &Bing Maps >\n"
              "    Origin to &Bing Maps\n"
              "    Dest to B&ing Maps\n"
              "    ----\n"
              "    New PSN to Bin&g Maps\n"
              "  &Google Maps >\n"
              "    Origin to &Google Maps\n"
              "    &Dest to Google Maps\n"
              "    ----\n"
              "    &New PSN to Google Maps\n"
              "  &OpenStreetMap >\n"
              "    Origin to &OpenStreetMap\n"
              "    Dest to Open&StreetMap\n"
              "    ----\n"
              "    N&ew PSN to OpenStreetMap\n"
              "  ----\n"
              "  &Magnetic field\u2026\n"
              "Op&tions >\n"
              "  &Stay On Top [ ]\n"
              "  &Format >\n"
              "    &1) DD MM SS.ssss\tCtrl+S (radio 1)\n"
              "    &2) DD MM.mmmmmm\tCtrl+M (radio 1)\n"
              "    &3) DD.dddddddd\tCtrl+D (radio 1)\n"
              "  &Deklination >\n"
              "    &a) Not used (radio 101)\n"
              "    b) Use &IGRF model (radio 101)\n"
              "    c) Use &WMM model (radio 101)\n"
              "    ----\n"
              "    &d) IGRF-12 (2000.0-2020.0) (radio 102)\n"
              "    &e) IGRF-13 (2000.0-2025.0) (radio 102)\n"
              "    &f) IGRF-14 (2000.0-2030.0) (radio 102)\n"
              "    ----\n"
              "    &1) Use current date values (radio 3)\n"
              "    &2) Use 01 JAN current year values (radio 3)\n"
              "    &3) Use 01 JAN 2020 values (radio 3)\n"
              "    &4) Use 01 JAN 2025 values (radio 3)\n"
              "    &5) Use 01 JAN 2030 values (radio 3)\n"
              "  &Rhumb line [ ]\n"
              "  ----\n"
              "  D&irect from Origin (radio 2)\n"
              "  &Point between  (radio 2)\n"
              "&Help >\n"
              "  &Keyboard shortcuts\tF1\n"
              "  &About Zentrovia\n");
}

// The About box's text comes whole from the core: the version and the copyright, then every
// notice with its own licence text (a notice left out would go unseen by the user).
TEST_F(MenuDesign, HelpAboutShowsTheVersionCopyrightAndLicences) {
    TfoCalc& f = Start();
    const std::vector<const TMenuRow*> help = MenuRowsOf("mnHelp");
    ASSERT_EQ(help.size(), 2U);
    RowModel(f, *help[1])->Execute();
    ASSERT_EQ(desktop.longTexts.size(), 1U);
    const auto& [title, text] = desktop.longTexts[0];
    EXPECT_EQ(title, "About Zentrovia");
    EXPECT_EQ(text.substr(0, 156),
              "Zentrovia 2.14.0.22\n"
              "Copyright 2014-2026 Vandrel\n"
              "\n"
              "Zentrovia\n"
              "---------\n"
              "\n"
              "Copyright 2014-2026 Vandrel\n"
              "\n"
              "All rights reserved. Zentrovia may be installed and used;");
    for (const char* notice :
         {"\nGeographicLib\n", "\nCopyright 2008-2022, Charles Karney <charles@karney.com>\n",
          "Permission is hereby granted, free of charge, to any person",
          "\nQt 6 (Core, GUI, Widgets, SVG), linked dynamically under the GNU LGPL version 3\n",
          "GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"})
        EXPECT_NE(text.find(notice), std::string::npos) << notice;
    // The licences themselves, not the fields of Debian's copyright files they were taken from.
    for (const char* field : {"Format:", "Files:", "License:", "LicenseRef", "Upstream-", "debian/"})
        EXPECT_EQ(text.find(field), std::string::npos) << field;
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Help > Keyboard shortcuts lists what the menus and captions say now: a shortcut added to a row,
// or a group's caption changing with its mode (Alt+I becomes Alt+P), shows without a second list.
TEST_F(MenuDesign, KeyboardShortcutsAreListedFromTheMenusAndCaptions) {
    TfoCalc& f = Start();
    f.acShortcuts.Execute();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0],
              "Ctrl+S: Options > Format > 1) DD MM SS.ssss\n"
              "Ctrl+M: Options > Format > 2) DD MM.mmmmmm\n"
              "Ctrl+D: Options > Format > 3) DD.dddddddd\n"
              "F1: Help > Keyboard shortcuts\n"
              "Alt+F: the File menu\n"
              "Alt+V: the View menu\n"
              "Alt+T: the Options menu\n"
              "Alt+H: the Help menu\n"
              "Alt+O: to Origin\n"
              "Alt+D: to Destination\n"
              "Alt+B: to Bearing / Distance\n"
              "Alt+I: to Direct from Origin (Calc new PSN)\n"
              "Ctrl+V: a position from the clipboard into the group with the focus\n"
              "Shift+F10 or the Menu key: the menu of the group with the focus\n");
    f.acNewBetween.Execute();
    const std::vector<std::string> lines = KeyboardShortcuts(f);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[11], "Alt+P: to Point between Origin and Destination");
}

// Every access key in every mode: one target per letter across the menu bar and the groups (Alt+P
// once opened Options before it reached the Point between group), each underlined in the caption of
// what it opens or of the group it leads into, and landing on that group's first live control.
TEST_F(MenuDesign, EachAccessKeyLeadsWhereItsCaptionIs) {
    TfoCalc& f = Start();
    auto render = [&f] {
        std::string out;
        for (const TAccessKey& k : AccessKeys(f)) {
            out += k.key;
            out += k.scope == TAccessScope::MenuBar ? " menu " + k.owner : " " + k.owner + " > " + k.target;
            out += "\n";
        }
        return out;
    };
    const char* const menus = "F menu mnFile\nV menu mnView\nT menu TBSubmenuItem3\nH menu mnHelp\n";
    struct Case {
        const char* state;
        std::function<void()> enter;
        const char* groups;
    };
    const Case cases[] = {
        {"start", [] {}, "O g1 > OLatD\nD g2 > DLatD\nB g3 > dFAZ\nI gbDirect > nTrack\n"},
        // The azimuth is disabled between the ends: the distance is the first control left.
        {"Point between", [&f] { f.acNewBetween.Execute(); },
         "O g1 > OLatD\nD g2 > DLatD\nB g3 > dFAZ\nP gbDirect > nDistDirect\n"},
        {"rhumb line", [&f] { f.acRhumbLine.Execute(); },
         "O g1 > OLatD\nD g2 > DLatD\nB g3 > dFAZ\nP gbDirect > nDistDirect\n"},
        {"Direct again, decimal degrees",
         [&f] {
             f.acNewDirect.Execute();
             f.acD.Execute();
         },
         "O g1 > OLatD\nD g2 > DLatD\nB g3 > dFAZ\nI gbDirect > nTrack\n"},
    };
    for (const Case& c : cases) {
        c.enter();
        EXPECT_EQ(render(), std::string(menus) + c.groups) << c.state;
        std::string seen;
        for (const TAccessKey& k : AccessKeys(f)) {
            EXPECT_EQ(seen.find(k.key), std::string::npos) << c.state << ": " << k.key << " twice";
            seen += k.key;
            // The letter is the one the caption underlines, and only that caption's.
            const size_t amp = k.caption.find('&');
            ASSERT_NE(amp, std::string::npos) << k.caption;
            EXPECT_EQ(std::toupper(static_cast<unsigned char>(k.caption[amp + 1])), k.key) << k.caption;
            if (k.scope == TAccessScope::MenuBar) {
                const TMenuDef* menu = FindMenuDef(k.owner);
                ASSERT_NE(menu, nullptr) << k.owner;
                EXPECT_EQ(MenuCaption(f, *menu), k.caption);
            } else {
                EXPECT_EQ(f.FindControl(k.owner)->Caption(), k.caption);
                EXPECT_EQ(DesignGroupOf(k.target), k.owner) << k.target;
            }
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::optional<TAccessKey> k = AccessKeyFor(f, static_cast<char>(letter + ('a' - 'A')));
            EXPECT_EQ(k.has_value(), seen.find(letter) != std::string::npos) << c.state << " Alt+" << letter;
        }
    }
    // Along the rhumb line the Bearing / Distance group keeps its letter in its other caption.
    EXPECT_EQ(AccessKeyFor(f, 'b')->caption, "Rhum&b line");
}

TEST_F(MenuDesign, EachGroupOpensItsPopupMenu) {
    TfoCalc& f = Start();
    const char* const copyAs =
        "    As &Shown\n"
        "    &Decimal Degrees\n"
        "    &geo: Address\n"
        "    &MGRS\n"
        "    Maidenhead &Locator\n";
    const char* const format =
        "  &Format >\n"
        "    &1) DD MM SS.ssss\tCtrl+S (radio 1)\n"
        "    &2) DD MM.mmmmmm\tCtrl+M (radio 1)\n"
        "    &3) DD.dddddddd\tCtrl+D (radio 1)\n";
    struct Case {
        const char* group;
        std::string popup;  // "" for none
    };
    const Case cases[] = {
        {"g1", std::string("  Origin to &Google Maps\n  Origin to &Bing Maps\n  Origin to &OpenStreetMap\n") +
                   format + "  ----\n  &Paste Position\n  Copy Position &As >\n" + copyAs},
        {"g2", std::string("  &Dest to Google Maps\n  Dest to B&ing Maps\n  Dest to Open&StreetMap\n") +
                   format + "  ----\n  &Paste Position\n  Copy Position &As >\n" + copyAs},
        {"gbDirect",
         std::string("  &New PSN to Google Maps\n  New PSN to Bin&g Maps\n  N&ew PSN to OpenStreetMap\n"
                     "  ----\n  D&irect from Origin (radio 2)\n  &Point between  (radio 2)\n  ----\n"
                     "  Copy Position &As >\n") +
             copyAs},
        {"g3", ""},
    };
    for (const Case& c : cases) {
        const TGroupMenu* g = GroupMenuOf(c.group);
        ASSERT_EQ(g != nullptr, !c.popup.empty()) << c.group;
        if (g == nullptr) continue;
        std::string popup;
        Render(f, g->popup, 1, popup);
        EXPECT_EQ(popup, c.popup) << c.group;
    }
    // Each position's Copy Position As copies that position.
    for (const auto& [menu, tag] : {std::pair{"mnCopyAsOrig", 0}, {"mnCopyAsDest", 10}, {"mnCopyAsCalc", 20}})
        EXPECT_EQ(RowModel(f, *MenuRowsOf(menu).front())->Tag(), tag) << menu;
}

// Caption, shortcut and enabled state of the edit's own items (the rows after the separator
// aside), for the edit's state as its menu opens.
std::string EditItems(const std::vector<TEditMenuEntry>& menu) {
    std::string s;
    for (const TEditMenuEntry& e : menu) {
        if (e.kind == TEditMenuEntry::Kind::Command)
            s += e.caption + "\t" + e.shortcut + (e.enabled ? "" : " (off)") +
                 (e.hintOf != nullptr ? " hint" : "") + "|";
        if (e.kind == TEditMenuEntry::Kind::Separator) s += "--|";
        if (e.kind == TEditMenuEntry::Kind::GroupRow)
            s +=
                (e.row->kind == TMenuRowKind::Separator ? std::string("--") : std::string(e.row->name)) + "|";
    }
    return s;
}

TEST_F(MenuDesign, AnEditsMenuOffersWhatTheEditCanDo) {
    TfoCalc& f = Start();
    int clipboardAsked = 0;
    struct Case {
        const char* group;
        bool readOnly, canUndo, hasSelection, hasText, clipboard;
        const char* items;
    };
    const Case cases[] = {
        {"gbDirect", false, false, false, false, false,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A "
         "(off)|--|&Paste\tCtrl+V (off)|"},
        {"gbDirect", false, true, true, true, true,
         "&Undo\tCtrl+Z|Cu&t\tCtrl+X|&Copy\tCtrl+C|Select All\tCtrl+A|--|&Paste\tCtrl+V|"},
        // a read-only result field: only copying and selecting
        {"g3", true, true, true, true, true,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C|Select All\tCtrl+A|--|&Paste\tCtrl+V (off)|"},
        {"g3", true, false, false, true, false,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A|--|&Paste\tCtrl+V "
         "(off)|"},
        // a position's edit: the group's items, its Paste Position the edit's paste, always there
        {"g1", false, false, true, true, false,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X|&Copy\tCtrl+C|Select All\tCtrl+A|--|acGMShowOrig|acBingShowOrig|"
         "acOSMShowOrig|tbFormat|--|&Paste Position\tCtrl+V hint|mnCopyAsOrig|"},
        {"g2", false, true, false, false, false,
         "&Undo\tCtrl+Z|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A (off)|--|acGMShowDest|"
         "acBingShowDest|acOSMShowDest|tbFormat|--|&Paste Position\tCtrl+V hint|mnCopyAsDest|"},
    };
    for (const Case& c : cases) {
        TEditState state;
        state.readOnly = c.readOnly;
        state.canUndo = c.canUndo;
        state.hasSelection = c.hasSelection;
        state.hasText = c.hasText;
        const bool clipboard = c.clipboard;
        state.clipboardHasText = [&clipboardAsked, clipboard] {
            ++clipboardAsked;
            return clipboard;
        };
        clipboardAsked = 0;
        EXPECT_EQ(EditItems(EditMenu(f, c.group, state)), c.items) << c.group << " case " << (&c - cases);
        // The clipboard is read only where a plain Paste needs it: it may wait for another program.
        EXPECT_EQ(clipboardAsked > 0, EditMenuPopup(c.group) == nullptr && !c.readOnly) << c.group;
    }
    // The paste of a position's edit shows the group's Paste Position hint.
    for (const auto& [group, paste] : {std::pair{"g1", &f.acPasteOrig}, {"g2", &f.acPasteDest}}) {
        for (const TEditMenuEntry& e : EditMenu(f, group, TEditState{})) {
            if (e.kind == TEditMenuEntry::Kind::Command && e.command == TEditCommand::Paste) {
                EXPECT_EQ(e.hintOf, paste) << group;
            }
        }
    }
}

// A position's pop-up menu, and an edit's menu that shows it, takes the pointer off the group: the
// locator of a position no longer under the pointer leaves the status bar.
TEST_F(MenuDesign, OpeningAPositionsMenuTakesThePointerOffItsGroup) {
    TfoCalc& f = Start();
    for (const TPositionGroupView& view : PositionGroupViews(f)) {
        f.PositionGroupEnter(&view.group);
        ASSERT_NE(f.pnHint.Caption().find("Locator"), std::string::npos) << view.group.Name();
        const char* popup = EditMenuPopup(view.group.Name());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(f.FindControl(popup), &view.popup);
        view.popup.Popup();
        EXPECT_EQ(f.pnHint.Caption().find("Locator"), std::string::npos) << view.group.Name();
    }
}

// The views hold exactly the controls the design places in their groups.
TEST_F(MenuDesign, APositionGroupViewHoldsItsGroupsControls) {
    TfoCalc& f = Start();
    for (const TPositionGroupView& view : PositionGroupViews(f)) {
        for (const TDesignPlace& place : DesignPlaces()) {
            const TControlModel* m = f.FindControl(place.name);
            ASSERT_NE(m, nullptr) << place.name;
            EXPECT_EQ(view.Holds(*m), DesignGroupOf(place.name) == view.group.Name() || m == &view.group)
                << view.group.Name() << " " << place.name;
        }
        EXPECT_EQ(view.paste.Tag(), view.which == TPositionGroup::Origin ? 0 : 1);
        EXPECT_EQ(GroupMenuOf(view.group.Name())->pasteItem, view.paste.Name());
    }
}

// A label stands before its field: a caption wider than the design moves its left edge, never its
// right one, so the gap to the field stays ("Forward =009.139" was the fault at 144 dpi).
TEST(LabelFitting, ACaptionWiderThanItsLabelGrowsItAwayFromItsField) {
    struct Case {
        int captionWidth;
        TDesignRect expected;
    };
    const TDesignRect designed{6, 19, 51, 13};  // "Forward =", before its field at 60
    const Case cases[] = {
        {50, {6, 19, 51, 13}},  // fits with its pixel to spare
        {53, {3, 19, 54, 13}},  // grows to the left: the right edge stays at 57
        {56, {0, 19, 57, 13}},  // up to its parent's edge
        {60, {0, 19, 61, 13}},  // then, with no room left, to the right
    };
    for (const Case& c : cases) {
        const TDesignRect r = FittedLabelRect(designed, c.captionWidth);
        EXPECT_EQ((std::array{r.left, r.top, r.width, r.height}),
                  (std::array{c.expected.left, c.expected.top, c.expected.width, c.expected.height}))
            << c.captionWidth;
    }
}

// The top row holds the menu bar, the legal notice and the format button at 352: every menu's
// title shows, the bar widening as far as the button and no further.
TEST(LabelFitting, TheMenuBarWidensForItsTitlesUpToTheFormatButton) {
    const std::pair<int, int> cases[] = {
        {100, 121},  // titles narrower than the design keep its width
        {148, 148},  // wider titles widen the bar
        {350, 350},  // up to two pixels before the button
        {400, 350},  // never over it
    };
    for (const auto& [titles, width] : cases) {
        const TDesignRect r = FittedMenuBarRect(titles);
        EXPECT_EQ((std::array{r.left, r.top, r.width, r.height}), (std::array{0, 0, width, 21})) << titles;
    }
}

}  // namespace
}  // namespace zentrovia
