// The Win32 window, driven through its controls' messages as Windows delivers a user's keys and
// clicks (Wine on a virtual display in make test): the design's places at 96 dpi, typing through
// the models' rules, the buttons, the clipboard report with CR LF, pasting a position and closing
// that saves, and what a screen reader reads of the controls and hears from the status bar.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "settings/SettingsStore.h"
#include "version/VersInfo.h"
#include "win32/Win32Window.h"
#include "win32/WinText.h"
#include "window/MenuDesign.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

// The real desktop services, with the alert sound and message boxes counted instead of made.
class CountingDesktop : public Win32Desktop {
public:
    int beeps = 0;
    std::vector<std::string> messages;
    void Beep() override { ++beeps; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowInformation(const std::string& text) override { messages.push_back(text); }
};

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        SetNumberSeparators({".", ","});
        deklModel = 0;
        magVarDate = 0;
        form = std::make_unique<TfoCalc>(desktop, store, versions);
        window = std::make_unique<Win32CalcWindow>(*form, desktop);
        ASSERT_TRUE(window->Create(SW_SHOWNORMAL));
    }
    void TearDown() override {
        window.reset();
        form.reset();
        CoUninitialize();
    }

    HWND H(const char* name) const {
        const HWND h = window->ControlHandle(name);
        EXPECT_NE(h, nullptr) << name;
        return h;
    }
    static std::string Text(HWND h) {
        wchar_t buffer[512] = {};
        GetWindowTextW(h, buffer, 512);
        return Narrow(buffer);
    }
    std::string Text(const char* name) const { return Text(H(name)); }
    // Keys as the edit receives them after TranslateMessage: one WM_CHAR each.
    void Type(const char* name, const std::string& keys, bool replaceAll) {
        const HWND h = H(name);
        SetFocus(h);
        if (replaceAll) SendMessageW(h, EM_SETSEL, 0, -1);
        for (wchar_t ch : Wide(keys)) SendMessageW(h, WM_CHAR, ch, 0);
    }
    void Click(const char* name) { SendMessageW(H(name), BM_CLICK, 0, 0); }
    // A control's place in the client area.
    RECT Place(const char* name) const {
        RECT r;
        GetWindowRect(H(name), &r);
        MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::string Clipboard() {
        std::string text;
        if (!OpenClipboard(nullptr)) return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }
    static void SetClipboard(const std::string& text) {
        CountingDesktop d;
        d.SetClipboardText(text);
    }

    // A control's pixels as the screen shows them once every pending paint is done, row by row.
    std::vector<COLORREF> Pixels(const char* name) const {
        MSG pending;
        while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&pending);
        RedrawWindow(window->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const HWND h = H(name);
        RECT r;
        GetClientRect(h, &r);
        const HDC dc = GetDC(h);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(h, dc);
        return pixels;
    }

    CountingDesktop desktop;
    MemorySettingsStore store;
    BuiltInVersionSource versions;
    std::unique_ptr<TfoCalc> form;
    std::unique_ptr<Win32CalcWindow> window;
};

TEST_F(Win32WindowTest, TheDesignAtItsPlacesAt96Dpi) {
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_EQ(client.right, 408);   // 400 and the 4-pixel border on each side
    EXPECT_EQ(client.bottom, 254);  // 246 and the border, below the menu bar
    const struct {
        const char* name;
        RECT place;
    } cases[] = {
        {"btCopyPsn", {200, 207, 396, 228}},  // the calculated position's group at 190, 115
        {"btFormat", {356, 4, 402, 25}},     {"g2", {204, 25, 404, 119}},
        {"btDLon", {376, 91, 397, 112}},     {"dFAZ", {64, 135, 144, 154}},
    };
    for (const auto& c : cases) {
        const RECT r = Place(c.name);
        EXPECT_EQ(r.left, c.place.left) << c.name;
        EXPECT_EQ(r.top, c.place.top) << c.name;
        EXPECT_EQ(r.right, c.place.right) << c.name;
        EXPECT_EQ(r.bottom, c.place.bottom) << c.name;
    }
    // The spin edit and its arrows share the design's width.
    const RECT edit = Place("OLatS");
    EXPECT_EQ(edit.left, 100);
    EXPECT_LT(edit.right, 173);
}

// Each unit of the Direct distance with its lower bound as shown, the widest text of the unit.
const struct {
    const char* unit;
    const char* lowest;
} kWidestDistances[] = {{"NM", "-999999999.00000"},
                        {"km", "-999999999.00"},
                        {"m", "-999999999.000"},
                        {"ft", "-999999999.00"},
                        {"mi", "-999999999.00000"}};

// Regression: the Direct distance showed its largest number cut ("999999999.0000(") in Tahoma at
// 96 dpi. Each unit's decimals with the bounds, the widest texts the edit shows, fit between its
// margins at 96 dpi and with the design enlarged to 144 by a desktop font of 13.5 pt.
TEST_F(Win32WindowTest, TheDistanceShowsItsLargestNumbersWhole) {
    NONCLIENTMETRICSW designed{};
    designed.cbSize = sizeof designed;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof designed, &designed, 0));
    const HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const HWND edit = H("nDistDirect");
    auto desktopFont = [&](int tenthsOfPoint) {
        NONCLIENTMETRICSW m = designed;
        if (tenthsOfPoint > 0) m.lfMessageFont.lfHeight = -MulDiv(tenthsOfPoint, systemDpi, 720);
        SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof m, &m, 0);
        SendMessageW(window->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    };
    for (const int dpi : {96, 144}) {
        desktopFont(dpi == 96 ? 0 : 135);
        RECT client;
        GetClientRect(window->Handle(), &client);
        ASSERT_EQ(client.right, MulDiv(408, dpi, 96)) << dpi << " dpi";
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
        RECT room;
        SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        for (const auto& [unit, lowest] : kWidestDistances) {
            ASSERT_EQ(Text("btDNM"), unit);
            for (const double v : {form->nDistDirect.MinValue(), form->nDistDirect.MaxValue()}) {
                form->nDistDirect.SetValue(v);
                const std::wstring shown = WindowTextOf(edit);
                EXPECT_EQ(Narrow(shown), v < 0 ? lowest : lowest + 1);
                const HDC dc = GetDC(edit);
                const HGDIOBJ old = SelectObject(dc, font);
                SIZE extent{};
                GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
                SelectObject(dc, old);
                ReleaseDC(edit, dc);
                EXPECT_LE(extent.cx, room.right - room.left)
                    << Narrow(shown) << " in " << Text("btDNM") << " at " << dpi << " dpi";
            }
            Click("btDNM");
        }
    }
    desktopFont(0);
}

TEST_F(Win32WindowTest, TypingFollowsTheModelsRules) {
    // A minus in front of the degrees: the hemisphere changes, the digits stay.
    SetFocus(H("OLatD"));
    SendMessageW(H("OLatD"), EM_SETSEL, 0, 0);
    SendMessageW(H("OLatD"), WM_CHAR, L'-', 0);
    EXPECT_EQ(Text("OLatD"), "60");
    EXPECT_EQ(Text("btOLat"), "S");
    EXPECT_EQ(form->wpOrigin->LatDeg() < 0, true);

    // Beyond the range: the keystroke is refused with the beep, the range held in the status bar.
    Type("OLatD", "91", true);
    EXPECT_EQ(Text("OLatD"), "9");
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_EQ(form->pnHint.Caption(), " Degrees (0 - 89)");
    EXPECT_TRUE(form->HintHeld());

    // A comma is the decimal separator too; a second one is refused.
    Type("OLatS", "16,5,", true);
    EXPECT_EQ(Text("OLatS"), "16.5");
    EXPECT_EQ(desktop.beeps, 2);

    // Backspace takes the character before the caret; Undo brings the text back.
    SendMessageW(H("OLatS"), EM_SETSEL, 4, 4);
    SendMessageW(H("OLatS"), WM_CHAR, 0x08, 0);
    EXPECT_EQ(Text("OLatS"), "16.");
    SendMessageW(H("OLatS"), WM_UNDO, 0, 0);
    EXPECT_EQ(Text("OLatS"), "16.5");
    // Leaving the edit shows the number with the edit's decimals.
    SetFocus(H("OLatM"));
    EXPECT_EQ(Text("OLatS"), "16.5000");

    // The arrows step by one, within the bounds.
    SendMessageW(H("OLatM"), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Text("OLatM"), "21");
    Type("OLatM", "59", true);
    SendMessageW(H("OLatM"), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Text("OLatM"), "59");
}

// The keyboard starts in the Origin with its number selected, so the first digit replaces it;
// each control the focus reaches shows its hint, as one under the pointer does.
TEST_F(Win32WindowTest, FocusStartsInTheOriginAndShowsEachControlsHint) {
    EXPECT_EQ(GetFocus(), H("OLatD"));
    SendMessageW(H("OLatD"), WM_CHAR, L'7', 0);
    EXPECT_EQ(Text("OLatD"), "7");
    const struct {
        const char* control;
        const char* hint;
    } cases[] = {
        {"DLonS", " Seconds (0 - 59.9999)"},
        {"OLatD", " Degrees (0 - 89)"},
        {"nDistDirect", " Distance (Nautical Mile)"},
        {"btCopyRes", " Copy calculations to Clipboard"},
    };
    for (const auto& c : cases) {
        SetFocus(H(c.control));
        EXPECT_EQ(form->pnHint.Caption(), c.hint) << c.control;
    }
    Click("btCopyRes");
    EXPECT_EQ(form->pnHint.Caption(), " Report copied");
}

// "1,000.5" once became 1.0005: grouped thousands are read as such, unreadable separators refused.
TEST_F(Win32WindowTest, ThousandsGroupedInTheDistance) {
    Type("nDistDirect", "1,000.5", true);
    EXPECT_EQ(Text("nDistDirect"), "1,000.5");
    EXPECT_EQ(form->nDistDirect.Value(), 1000.5);
    Type("nDistDirect", "1,2,3", true);
    EXPECT_EQ(Text("nDistDirect"), "1,23");
    EXPECT_EQ(form->pnHint.Caption(), " Write the number as 1234.5 or 1,234.5");
}

TEST_F(Win32WindowTest, CopyPutsTheFirstStartReportOnTheClipboardWithCrLf) {
    Click("btCopyRes");
    EXPECT_EQ(Clipboard(), fixtures::WithCrLf(fixtures::kFirstStartReport));
    // The unit button cycles the unit; the distance field shows it.
    Click("btSI");
    EXPECT_EQ(Text("btSI"), "km");
    EXPECT_EQ(Text("eDIST"), "59.315");
}

TEST_F(Win32WindowTest, PastingAPositionFillsTheGroupAndNonsenseIsRefused) {
    SetClipboard("KP20le");
    SetFocus(H("DLatS"));
    SendMessageW(H("DLatS"), WM_PASTE, 0, 0);
    EXPECT_EQ(Text("DLatD"), "60");
    EXPECT_EQ(Text("DLatM"), "11");
    EXPECT_EQ(Text("DLatS"), "15.0000");
    EXPECT_EQ(Text("DLonS"), "30.0000");

    // A plain number goes into the edit over its selection, as typing it would.
    SetClipboard("12.5");
    SendMessageW(H("DLatS"), EM_SETSEL, 0, -1);
    SendMessageW(H("DLatS"), WM_PASTE, 0, 0);
    EXPECT_EQ(Text("DLatS"), "12.5");

    SetClipboard("not a place");
    SendMessageW(H("DLatD"), WM_PASTE, 0, 0);
    EXPECT_EQ(Text("DLatD"), "60");
    EXPECT_GE(desktop.beeps, 1);
    EXPECT_TRUE(form->HintHeld());
}

TEST_F(Win32WindowTest, ClosingSavesAsFileExitDoes) {
    Click("btSI");  // km
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window->Handle(), nullptr);
    // What the window held when it closed: its place, the format and the unit the user chose.
    const TKeyValues* values = store.FindKey(kSectionWindow);
    const TKeyValues* result = store.FindKey(kSectionResult);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(result, nullptr);
    for (const char* name : {"Left", "Top", "Format"}) EXPECT_NE(values->Find(name), nullptr) << name;
    ASSERT_NE(result->Find("Format"), nullptr);
    EXPECT_EQ(*result->Find("Format"), TRegValue::Dword(form->btSI.Tag()));
    EXPECT_NE(form->btSI.Tag(), 0);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Win32WindowTest, EndingTheSessionSavesToo) {
    Click("btSI");
    EXPECT_EQ(SendMessageW(window->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(window->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const TKeyValues* result = store.FindKey(kSectionResult);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->Find("Format"), nullptr);
    EXPECT_EQ(*result->Find("Format"), TRegValue::Dword(form->btSI.Tag()));
    // The close that may follow saves nothing a second time.
    store.keys.clear();
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(store.keys.empty());
}

// The menus are filled from the models as they open: captions with their shortcuts, radio ticks,
// and a chosen item runs its action.
TEST_F(Win32WindowTest, MenusShowTheModelsAndRunTheirActions) {
    const HMENU bar = GetMenu(window->Handle());
    ASSERT_EQ(GetMenuItemCount(bar), 4);  // File, View, Options, Help
    const HMENU options = GetSubMenu(bar, 2);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(options), 2);
    const HMENU format = GetSubMenu(options, 1);
    ASSERT_NE(format, nullptr);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(format), 1);
    auto item = [](HMENU menu, int index, std::string& text) {
        wchar_t buffer[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_STATE | MIIM_ID;
        info.dwTypeData = buffer;
        info.cch = 128;
        GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info);
        text = Narrow(buffer);
        return info;
    };
    const char* const expected[] = {"&1) DD MM SS.ssss\tCtrl+S", "&2) DD MM.mmmmmm\tCtrl+M",
                                    "&3) DD.dddddddd\tCtrl+D"};
    ASSERT_EQ(GetMenuItemCount(format), 3);
    for (int i = 0; i < 3; ++i) {
        std::string text;
        const MENUITEMINFOW info = item(format, i, text);
        EXPECT_EQ(text, expected[i]);
        EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u);
        EXPECT_EQ((info.fState & MFS_CHECKED) != 0, i == 0) << i;
    }
    std::string text;
    // Help > Keyboard shortcuts, on F1: the list in one box.
    const HMENU help = GetSubMenu(bar, 3);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(help), 3);
    const UINT shortcuts = item(help, 0, text).wID;
    EXPECT_EQ(text, "&Keyboard shortcuts\tF1");
    SendMessageW(window->Handle(), WM_COMMAND, shortcuts, 0);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].substr(0, desktop.messages[0].find('\n')),
              "Ctrl+S: Options > Format > 1) DD MM SS.ssss");
    const UINT dm = item(format, 1, text).wID;
    SendMessageW(window->Handle(), WM_COMMAND, dm, 0);
    EXPECT_EQ(Text("btFormat"), "DM.m");
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(format), 1);
    EXPECT_NE(item(format, 1, text).fState & MFS_CHECKED, 0u);
    EXPECT_EQ(item(format, 0, text).fState & MFS_CHECKED, 0u);
}

// Each group of choices that exclude each other shows one kind of mark: the model's and the IGRF
// generation's items radio bullets as the date's do (the model once had check marks); Stay On Top,
// a switch of its own, a check mark.
TEST_F(Win32WindowTest, ExclusiveChoicesShowRadioBullets) {
    const HMENU options = GetSubMenu(GetMenu(window->Handle()), 2);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(options), 2);
    const HMENU declination = GetSubMenu(options, 2);
    ASSERT_NE(declination, nullptr);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(declination), 2);
    auto radio = [](HMENU menu, int index) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info);
        return (info.fType & MFT_RADIOCHECK) != 0;
    };
    // a) b) c), separator, d) e) f), separator, the five dates.
    const bool expected[] = {true, true, true, false, true, true, true, false, true, true, true, true, true};
    ASSERT_EQ(GetMenuItemCount(declination), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(radio(declination, i), expected[i]) << i;
    EXPECT_FALSE(radio(options, 0));  // Stay On Top
}

// Regression: an item took its action's tick only when its menu opened, so Options > Rhumb line read
// unticked right after it was chosen (the Qt window's action followed at once).
TEST_F(Win32WindowTest, RhumbLineShowsItsTickOnceChosenAndAfterARestart) {
    // Options opened as the user opens it; the item's command.
    auto openRhumbItem = [this] {
        const HMENU options = GetSubMenu(GetMenu(window->Handle()), 2);
        SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(options), 2);
        wchar_t caption[64] = {};
        GetMenuStringW(options, 3, caption, 64, MF_BYPOSITION);
        EXPECT_EQ(Narrow(caption), "&Rhumb line");
        return GetMenuItemID(options, 3);
    };
    // GetMenuState by command through the menu bar, as a tool reading the menu would.
    auto ticked = [this](UINT command) {
        const UINT state = GetMenuState(GetMenu(window->Handle()), command, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1));
        return (state & MF_CHECKED) != 0;
    };
    // Chosen from the open menu; the item read before the menu opens again.
    UINT command = 0;
    for (const bool expected : {true, false, true}) {
        command = openRhumbItem();
        EXPECT_NE(ticked(command), expected);
        SendMessageW(window->Handle(), WM_COMMAND, command, 0);
        EXPECT_EQ(ticked(command), expected);
        EXPECT_EQ(Text("g3"), expected ? "Rhum&b line" : "&Bearing / Distance");
    }

    // Stored on closing as Line = 1; a new window shows it ticked, before and after the menu opens.
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(store.GetValue(kSectionResult, "Line"), TRegValue::Dword(1));
    window.reset();
    form = std::make_unique<TfoCalc>(desktop, store, versions);
    window = std::make_unique<Win32CalcWindow>(*form, desktop);
    ASSERT_TRUE(window->Create(SW_SHOWNORMAL));
    EXPECT_TRUE(ticked(command));
    EXPECT_EQ(openRhumbItem(), command);
    EXPECT_TRUE(ticked(command));
    EXPECT_EQ(Text("g3"), "Rhum&b line");
}

// A group's caption changing (the rhumb line renames Bearing / Distance) repaints the group's box
// and leaves the labels inside it as they were, down to the first column of "Forward =".
TEST_F(Win32WindowTest, AGroupsNewCaptionLeavesItsLabelsWhole) {
    const std::vector<COLORREF> before = Pixels("Label5");
    RECT r;
    GetClientRect(H("Label5"), &r);
    const auto width = static_cast<size_t>(r.right);
    ASSERT_GT(width, 2u);
    // The F's stroke lies in the label's first columns: some pixel there differs from the corner's.
    bool ink = false;
    for (size_t i = 0; i < before.size(); i += width)
        ink = ink || before[i] != before[0] || before[i + 1] != before[0];
    ASSERT_TRUE(ink);
    for (const char* caption : {"Rhum&b line", "&Bearing / Distance"}) {
        form->acRhumbLine.Execute();
        ASSERT_EQ(Text("g3"), caption);
        const std::vector<COLORREF> after = Pixels("Label5");
        ASSERT_EQ(after.size(), before.size());
        const auto first = static_cast<size_t>(
            std::mismatch(after.begin(), after.end(), before.begin()).first - after.begin());
        EXPECT_EQ(first, after.size())
            << caption << ": a pixel changed in column " << first % width << ", row " << first / width;
    }
}

// Help > About Zentrovia: a modal box over the window with the core's text, CR LF for the edit,
// closed by its button; the window takes input again afterwards.
TEST_F(Win32WindowTest, AboutShowsTheVersionAndTheLicences) {
    const HMENU help = GetSubMenu(GetMenu(window->Handle()), 3);
    ASSERT_NE(help, nullptr);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(help), 3);
    ASSERT_EQ(GetMenuItemCount(help), 2);  // Keyboard shortcuts, About Zentrovia
    static std::wstring shown;
    static bool ownerDisabled = false;
    shown.clear();
    // The windows of the tests before posted their quit, which would end the box's loop at once.
    MSG pending;
    while (PeekMessageW(&pending, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Runs inside the box's own message loop: reads the box and closes it as a user would.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        const HWND box = FindWindowW(kLongTextClass, nullptr);
        if (box == nullptr) return;
        KillTimer(nullptr, id);
        ownerDisabled = !IsWindowEnabled(GetWindow(box, GW_OWNER));
        shown = WindowTextOf(FindWindowExW(box, nullptr, L"EDIT", nullptr));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_NE(timer, 0u);
    SendMessageW(window->Handle(), WM_COMMAND, GetMenuItemID(help, 1), 0);
    const std::string text = Narrow(shown);
    EXPECT_EQ(text.substr(0, 127),
              "Zentrovia 2.14.0.22\r\n"
              "Copyright 2014-2026 Vandrel\r\n"
              "\r\n"
              "Zentrovia\r\n"
              "---------\r\n"
              "\r\n"
              "Copyright 2014-2026 Vandrel\r\n"
              "\r\n"
              "All rights reserved.");
    for (const char* notice :
         {"\r\nGeographicLib, linked statically\r\n", "Copyright (c) 2008-2022, Charles Karney",
          "\r\nThe mingw-w64 runtime and winpthreads, linked statically\r\n",
          "GCC RUNTIME LIBRARY EXCEPTION"})
        EXPECT_NE(text.find(notice), std::string::npos) << notice;
    for (const char* field : {"Format:", "Files:", "License:", "LicenseRef", "changelog"})
        EXPECT_EQ(text.find(field), std::string::npos) << field;
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(FindWindowW(kLongTextClass, nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
}

// View > Magnetic field: the same box with the core's lines, CR LF for the edit, and a Copy button
// that puts them on the clipboard and leaves the box open until Close.
TEST_F(Win32WindowTest, MagneticFieldBoxShowsAndCopiesTheField) {
    form->acUseWMM.Execute();
    form->acD4.Execute();  // 1 January 2025
    const HMENU view = GetSubMenu(GetMenu(window->Handle()), 1);
    ASSERT_NE(view, nullptr);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
    ASSERT_EQ(GetMenuItemCount(view), 5);
    wchar_t caption[64] = {};
    GetMenuStringW(view, 4, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(Narrow(caption), "&Magnetic field\u2026");
    static std::wstring shown;
    static std::string copied;
    static bool openAfterCopy = false;
    static LRESULT firstLineAtTheEnd = -1;
    shown.clear();
    copied.clear();
    SetClipboard("before");
    MSG pending;
    while (PeekMessageW(&pending, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        const HWND box = FindWindowW(kLongTextClass, nullptr);
        if (box == nullptr) return;
        KillTimer(nullptr, id);
        const HWND edit = FindWindowExW(box, nullptr, L"EDIT", nullptr);
        shown = WindowTextOf(edit);
        // Scrolled to its last line, the edit still shows its first: the box is tall enough.
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
        SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        firstLineAtTheEnd = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        SendMessageW(GetDlgItem(box, 101), BM_CLICK, 0, 0);
        copied = Clipboard();
        openAfterCopy = IsWindow(box) != FALSE;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_NE(timer, 0u);
    SendMessageW(window->Handle(), WM_COMMAND, GetMenuItemID(view, 4), 0);
    const std::string text = Narrow(shown);
    // The default Origin at 2025.0 on the ground.
    EXPECT_EQ(text.substr(0, 302),
              "MAGNETIC FIELD\r\n"
              "Declination: 2025.0 WMM2025\r\n"
              "Origin\r\n"
              "Latitude:    N 60:20:16.1396\r\n"
              "Longitude:   E 024:57:13.4278\r\n"
              "Element               Value   Change/year\r\n"
              "Declination D         10.26\u00B0          9.6'/yr\r\n"
              "Inclination I         73.75\u00B0          1.3'/yr\r\n"
              "Horizontal H       14,699.5 nT       -4.6 nT/yr\r\n");
    EXPECT_NE(text.find("\r\nCalculated position\r\n"), std::string::npos) << text;
    EXPECT_EQ(copied, text);
    EXPECT_TRUE(openAfterCopy);
    EXPECT_EQ(firstLineAtTheEnd, 0);
    EXPECT_EQ(FindWindowW(kLongTextClass, nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
}

// The status bar's locator of the group under the pointer follows what is typed into that group
// (it kept KO21nl after a new longitude until the pointer left and came back).
TEST_F(Win32WindowTest, TheLocatorFollowsTypingUnderThePointer) {
    // The status bar draws pnHint's caption itself (owner-drawn parts): the caption is what it shows.
    form->PositionGroupEnter(&form->g1);
    EXPECT_EQ(form->pnHint.Caption(), " Locator KP20li");
    // Typing focuses the field, whose hint then shows with the locator of the value typed.
    Type("OLonD", "2", true);
    EXPECT_EQ(form->pnHint.Caption(), " Degrees (0 - 179) \xC2\xB7 JP10li");
}

// A stored value of the wrong kind is reported with the key it is in: Latitude is in the Origin
// and in the Destination.
TEST_F(Win32WindowTest, AWrongKindNamesItsKey) {
    window.reset();
    form.reset();
    store.CreateKey("Vandrel\\Zentrovia\\2.0\\Destination");
    store.SetValue("Vandrel\\Zentrovia\\2.0\\Destination", "Latitude", TRegValue::Text("12.5"));
    form = std::make_unique<TfoCalc>(desktop, store, versions);
    window = std::make_unique<Win32CalcWindow>(*form, desktop);
    ASSERT_TRUE(window->Create(SW_SHOWNORMAL));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0],
              "Invalid data type for 'Latitude'\n"
              "in the key HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Destination");
}

// A format change gives the edits the format's widths (minutes with decimals are wider in DM); the
// arrows go with their edit, within the design's width.
TEST_F(Win32WindowTest, AFormatChangeResizesTheEditsAndTheirArrows) {
    form->acDM.Execute();
    form->acDMS.Execute();
    const HWND minutes = H("OLatM");
    HWND arrows = nullptr;
    for (HWND child = GetWindow(window->Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if (reinterpret_cast<HWND>(SendMessageW(child, UDM_GETBUDDY, 0, 0)) == minutes &&
            GetDlgCtrlID(child) == 0)
            arrows = child;
    ASSERT_NE(arrows, nullptr);
    RECT a;
    GetWindowRect(arrows, &a);
    MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&a), 2);
    const RECT edit = Place("OLatM");
    EXPECT_EQ(edit.left, 56);       // 4 + 52
    EXPECT_LE(a.left, edit.right);  // the arrows cover the edit's border, as Windows places them
    EXPECT_GT(a.right, edit.right);
    EXPECT_LE(a.right, 100);  // the design's 44 pixels, arrows included
    EXPECT_TRUE(IsWindowVisible(arrows));
    EXPECT_TRUE(IsWindowVisible(H("OLatS")));
    EXPECT_EQ(Text("OLatM"), "20");
}

// Regression: a tooltip owned by the window kept Wine from making the window topmost.
TEST_F(Win32WindowTest, StayOnTop) {
    SetFocus(H("DLonM"));
    form->acOnTop.Execute();
    EXPECT_NE(GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetFocus(), H("DLonM"));
    form->acOnTop.Execute();
    EXPECT_EQ(GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// A place stored on a monitor that is gone (far above or left of every monitor) opens the window on
// one; a place on the screen is kept.
TEST_F(Win32WindowTest, AStoredPlaceOffEveryMonitorComesBackOnOne) {
    const struct {
        int left, top;
        bool kept;
    } cases[] = {{-2000, 200, false}, {200, -1296, false}, {150, 120, true}};
    for (const auto& c : cases) {
        window.reset();
        form.reset();
        store.keys.clear();
        store.CreateKey(kSectionWindow);
        store.SetValue(kSectionWindow, "Left", TRegValue::Dword(c.left));
        store.SetValue(kSectionWindow, "Top", TRegValue::Dword(c.top));
        form = std::make_unique<TfoCalc>(desktop, store, versions);
        window = std::make_unique<Win32CalcWindow>(*form, desktop);
        ASSERT_TRUE(window->Create(SW_SHOWNORMAL));
        RECT r;
        GetWindowRect(window->Handle(), &r);
        if (c.kept) {
            EXPECT_EQ(r.left, c.left);
            EXPECT_EQ(r.top, c.top);
        } else {
            EXPECT_GE(r.left, 0) << c.left << "," << c.top;
            EXPECT_GE(r.top, 0) << c.left << "," << c.top;
        }
        // The model holds where the window is, for the next save.
        EXPECT_EQ(form->foCalc.Left(), r.left);
        EXPECT_EQ(form->foCalc.Top(), r.top);
    }
}

// The items of the pop-up menu that is open, read from inside its modal loop, which then ends.
std::string openMenuItems;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const HWND popup = FindWindowW(L"#32768", nullptr);
    const auto menu =
        popup != nullptr ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
        wchar_t buffer[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_STATE;
        info.dwTypeData = buffer;
        info.cch = 128;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if ((info.fType & MFT_SEPARATOR) != 0) continue;
        openMenuItems += Narrow(buffer) + ((info.fState & MFS_DISABLED) != 0 ? " (off)" : "") + "|";
    }
    EndMenu();
}

// The Menu key and the right mouse button open the menu the core describes for the control: an
// edit of a position group its edit menu with the group's items, another edit its own, a group's
// control the group's pop-up.
TEST_F(Win32WindowTest, AContextMenuShowsTheMenuOfItsControl) {
    SetForegroundWindow(window->Handle());
    struct Case {
        const char* control;
        bool keyboard;
        const char* items;
    };
    const Case cases[] = {
        {"OLatS", true,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A|Origin to &Google "
         "Maps|"
         "Origin to &Bing Maps|Origin to &OpenStreetMap|&Format|&Paste Position\tCtrl+V|Copy Position &As|"},
        {"DLonD", false,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A|&Dest to Google Maps|"
         "Dest to B&ing Maps|Dest to Open&StreetMap|&Format|&Paste Position\tCtrl+V|Copy Position &As|"},
        {"nTrack", true,
         "&New PSN to Google Maps|New PSN to Bin&g Maps|N&ew PSN to OpenStreetMap|D&irect from Origin|&Point "
         "between |Copy Position &As|"},
        {"nTrack", false,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A|&Paste\tCtrl+V|"},
        {"dFAZ", true,
         "&Undo\tCtrl+Z (off)|Cu&t\tCtrl+X (off)|&Copy\tCtrl+C (off)|Select All\tCtrl+A|&Paste\tCtrl+V "
         "(off)|"},
    };
    SetClipboard("12");
    for (const Case& c : cases) {
        const HWND h = H(c.control);
        SendMessageW(h, EM_SETSEL, 0, 0);
        RECT r;
        GetWindowRect(h, &r);
        const LPARAM at = c.keyboard ? -1 : MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        openMenuItems.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadOpenMenu);
        SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), at);
        KillTimer(nullptr, timer);
        EXPECT_EQ(openMenuItems, c.items) << c.control << (c.keyboard ? " key" : " mouse");
    }
}

// Every Alt+letter in both modes of the calculated position, through the window's message loop
// as Windows delivers it (WM_SYSCHAR after TranslateMessage): a letter of the menu bar opens its
// menu, a group's letter moves the focus where the core's table of access keys says, and a letter
// no caption underlines moves nothing (Alt+P is the Point between group's only while its caption
// says so).
TEST_F(Win32WindowTest, EveryAltLetterDoesWhatTheAccessKeyTableSays) {
    SetForegroundWindow(window->Handle());
    for (bool between : {false, true}) {
        (between ? form->acNewBetween : form->acNewDirect).Execute();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const HWND before = H("btCopyPsn");
            SetFocus(before);
            MSG msg{};
            msg.hwnd = before;
            msg.message = WM_SYSCHAR;
            msg.wParam = static_cast<WPARAM>(letter - 'A' + 'a');
            msg.lParam = (1 << 29) | 1;  // the Alt key held, one repeat
            openMenuItems.clear();
            const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadOpenMenu);
            window->Deliver(msg);
            // What the key posted (the menu bar's opening), as the loop would take it next.
            for (MSG next; PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE);) window->Deliver(next);
            KillTimer(nullptr, timer);
            const std::optional<TAccessKey> key = AccessKeyFor(*form, letter);
            const std::string where = std::string(between ? "between" : "direct") + ", Alt+" + letter;
            if (key && key->scope == TAccessScope::MenuBar) {
                // The menu that opened: its first item is the first row of the core's menu.
                const TMenuRow* first = MenuRowsOf(key->owner).front();
                const TControlModel* item = RowModel(*form, *first);
                const TMenuDef* sub = FindMenuDef(first->name);
                const std::string caption = item != nullptr  ? item->Caption()
                                            : sub != nullptr ? MenuCaption(*form, *sub)
                                                             : "";
                EXPECT_EQ(openMenuItems.substr(0, caption.size()), caption) << where;
                continue;
            }
            EXPECT_EQ(openMenuItems, "") << where;
            const HWND focus = GetFocus();
            EXPECT_EQ(focus, key ? H(key->target.c_str()) : before)
                << where << ": " << (key ? key->target : std::string("nothing"));
        }
    }
}

}  // namespace
}  // namespace zentrovia

namespace zentrovia {
namespace {

// A control's accessible object as a screen reader gets it, through the window's WM_GETOBJECT.
class ScreenReaderView {
public:
    explicit ScreenReaderView(HWND control) {
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object_));
    }
    ~ScreenReaderView() {
        if (object_ != nullptr) object_->Release();
    }
    ScreenReaderView(const ScreenReaderView&) = delete;
    ScreenReaderView& operator=(const ScreenReaderView&) = delete;

    bool Found() const { return object_ != nullptr; }
    std::string Name(LONG child = CHILDID_SELF) const { return Read(&IAccessible::get_accName, child); }
    std::string Value(LONG child = CHILDID_SELF) const { return Read(&IAccessible::get_accValue, child); }
    std::string Description(LONG child = CHILDID_SELF) const {
        return Read(&IAccessible::get_accDescription, child);
    }
    LONG Role(LONG child = CHILDID_SELF) const {
        VARIANT role;
        VariantInit(&role);
        if (object_ == nullptr || FAILED(object_->get_accRole(Child(child), &role)) || role.vt != VT_I4)
            return 0;
        return role.lVal;
    }
    LONG ChildCount() const {
        LONG count = -1;
        if (object_ != nullptr) object_->get_accChildCount(&count);
        return count;
    }

private:
    static VARIANT Child(LONG id) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }
    std::string Read(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), LONG child) const {
        BSTR text = nullptr;
        if (object_ == nullptr || (object_->*get)(Child(child), &text) != S_OK || text == nullptr)
            return "(none)";
        std::string result = Narrow(std::wstring(text, SysStringLen(text)));
        SysFreeString(text);
        return result;
    }
    IAccessible* object_ = nullptr;
};

// The events a screen reader hears from this process, as (event, window, child).
struct HeardEvent {
    DWORD event;
    HWND hwnd;
    LONG child;
};
std::vector<HeardEvent> heardEvents;

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT) heardEvents.push_back({event, hwnd, child});
}

class Win32ScreenReaderTest : public Win32WindowTest {
protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, &Hear,
                                GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook_, nullptr);
        Heard();
    }
    void TearDown() override {
        UnhookWinEvent(hook_);
        Win32WindowTest::TearDown();
    }
    // The events raised since the last call; they come through the message queue.
    static std::vector<HeardEvent> Heard() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        std::vector<HeardEvent> heard;
        heard.swap(heardEvents);
        return heard;
    }
    static int Count(const std::vector<HeardEvent>& heard, DWORD event, HWND hwnd) {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const HeardEvent& e) {
            return e.event == event && e.hwnd == hwnd;
        }));
    }
    // The arrows beside a spin edit.
    HWND ArrowsOf(const char* edit) const {
        for (HWND child = GetWindow(window->Handle(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            if (reinterpret_cast<HWND>(SendMessageW(child, UDM_GETBUDDY, 0, 0)) == H(edit) &&
                GetDlgCtrlID(child) == 0)
                return child;
        return nullptr;
    }

    HWINEVENTHOOK hook_ = nullptr;
};

// Windows would read the label before an edit ("Latitude:") and a value the arrows never leave;
// the models' names, hints and numbers are what is read.
TEST_F(Win32ScreenReaderTest, ControlsReadTheirModelsNamesDescriptionsAndValues) {
    const struct {
        const char* control;
        const char* name;
        const char* description;
        const char* value;
    } cases[] = {
        {"OLatM", "Origin latitude, minutes", "Minutes (0 - 59)", "20"},
        {"DLonS", "Destination longitude, seconds", "Seconds (0 - 59.9999)", "37.5467"},
        {"btOLat", "Origin latitude hemisphere, N", "Latitude (N or S)", "(none)"},
        {"btSI", "Distance unit, NM", "Distance units (NM, km, m, ft or mi)", "(none)"},
        {"dFAZ", "Forward azimuth", "Azimuth from Origin to Destination", "009.139"},
    };
    for (const auto& c : cases) {
        const ScreenReaderView view(H(c.control));
        ASSERT_TRUE(view.Found()) << c.control;
        EXPECT_EQ(view.Name(), c.name) << c.control;
        EXPECT_EQ(view.Description(), c.description) << c.control;
        EXPECT_EQ(view.Value(), c.value) << c.control;
    }
}

// With MAG on, a result is read as magnetic, which only its group's button shows; the fields
// whose hints are empty or a remark keep saying what they are (a variation is read by its text).
TEST_F(Win32ScreenReaderTest, MagneticResultsAreNamedSoAndValuesDescribed) {
    form->acUseWMM.Execute();
    form->acD4.Execute();
    Heard();
    Click("btGEORes");
    Click("btGEO");
    EXPECT_GE(Count(Heard(), EVENT_OBJECT_NAMECHANGE, H("dFAZ")), 1);
    const struct {
        const char* control;
        const char* name;
        const char* description;
    } cases[] = {
        {"dFAZ", "Forward bearing, magnetic", "Mag bearing from Origin to Destination"},
        {"dBAZ", "Back bearing, magnetic", "Mag bearing from Destination to Origin"},
        {"nTrack", "Bearing from Origin, magnetic", "Mag bearing in degrees"},
        {"ePXLat", "Calculated latitude", "Target Latitude"},
        {"ePXLon", "Calculated longitude", "Target Longitude"},
        {"lbMVOrig", "10.3° E", "Magnetic variation at the Origin"},
        {"lbMVDest", "10.5° E", "Magnetic variation at the Destination"},
    };
    for (const auto& c : cases) {
        const ScreenReaderView view(H(c.control));
        EXPECT_EQ(view.Name(), c.name) << c.control;
        EXPECT_EQ(view.Description(), c.description) << c.control;
    }
    EXPECT_EQ(ScreenReaderView(ArrowsOf("nTrack")).Name(), "Bearing from Origin, magnetic");
    Click("btGEORes");
    EXPECT_EQ(ScreenReaderView(H("dFAZ")).Name(), "Forward azimuth");
}

// The arrows are read as a spinner of the edit's number within its bounds; both follow typing,
// and a keystroke the edit refuses changes nothing a screen reader could read as typed.
TEST_F(Win32ScreenReaderTest, ASpinEditsValueAndBoundsFollowTyping) {
    const HWND arrows = ArrowsOf("OLatD");
    ASSERT_NE(arrows, nullptr);
    const ScreenReaderView edit(H("OLatD")), spinner(arrows);
    EXPECT_EQ(spinner.Role(), ROLE_SYSTEM_SPINBUTTON);
    EXPECT_EQ(spinner.Name(), "Origin latitude, degrees");
    int low = -1, high = -1;
    SendMessageW(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 89);

    Type("OLatD", "4", true);
    EXPECT_EQ(edit.Value(), "4");
    EXPECT_EQ(spinner.Value(), "4");
    EXPECT_EQ(SendMessageW(arrows, UDM_GETPOS32, 0, 0), 4);
    EXPECT_GE(Count(Heard(), EVENT_OBJECT_VALUECHANGE, arrows), 1);

    Type("OLatD", "5", false);
    EXPECT_EQ(edit.Value(), "45");
    Heard();
    Type("OLatD", "7", false);  // 457 is beyond 89
    EXPECT_EQ(edit.Value(), "45");
    EXPECT_EQ(SendMessageW(arrows, UDM_GETPOS32, 0, 0), 45);
    const std::vector<HeardEvent> heard = Heard();
    EXPECT_EQ(Count(heard, EVENT_OBJECT_VALUECHANGE, H("OLatD")), 0);
    EXPECT_EQ(Count(heard, EVENT_OBJECT_VALUECHANGE, arrows), 0);

    // Seconds with decimals: the arrows count whole seconds, the value reads as typed.
    const HWND secondsArrows = ArrowsOf("OLatS");
    Type("OLatS", "59.75", true);
    EXPECT_EQ(ScreenReaderView(secondsArrows).Value(), "59.75");
    SendMessageW(secondsArrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(high, 59);
    EXPECT_EQ(SendMessageW(secondsArrows, UDM_GETPOS32, 0, 0), 59);
}

// The status bar is read as one, its panels by their texts and hints; a refusal's message is
// announced as a live region that changed, without the user going there.
TEST_F(Win32ScreenReaderTest, TheStatusBarAnnouncesItsMessages) {
    form->acUseWMM.Execute();
    form->acD4.Execute();  // 1 January 2025
    const HWND bar = H("pnStatus");
    const ScreenReaderView status(bar);
    EXPECT_EQ(status.Role(), ROLE_SYSTEM_STATUSBAR);
    ASSERT_EQ(status.ChildCount(), 3);
    EXPECT_EQ(status.Name(1), "WMM2025");
    EXPECT_EQ(status.Description(1), "Magnetic Model");
    EXPECT_EQ(status.Name(2), "2025.0");
    EXPECT_EQ(status.Description(2), "Mag var date");
    EXPECT_EQ(status.Role(3), ROLE_SYSTEM_STATICTEXT);

    Heard();
    Type("OLatD", "91", true);
    EXPECT_EQ(Count(Heard(), EVENT_OBJECT_LIVEREGIONCHANGED, bar), 1);
    EXPECT_EQ(status.Name(), "Degrees (0 - 89)");
    EXPECT_EQ(status.Name(3), "Degrees (0 - 89)");
    // The same refusal once more, its message still shown: announced once more.
    Type("OLatD", "1", false);
    EXPECT_EQ(Count(Heard(), EVENT_OBJECT_LIVEREGIONCHANGED, bar), 1);
    EXPECT_EQ(Text("OLatD"), "9");

    // A command's outcome is announced too.
    Click("btCopyRes");
    EXPECT_EQ(Count(Heard(), EVENT_OBJECT_LIVEREGIONCHANGED, bar), 1);
    EXPECT_EQ(status.Name(), "Report copied");
}

}  // namespace
}  // namespace zentrovia
