// Loading and saving the settings: defaults, validation, the kind rules and the failure messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "geodesy/DMSConv.h"

namespace zentrovia {
namespace {

using Settings = CalcFixture;

TEST_F(Settings, EmptyStoreGivesTheFirstStartAndExitWritesTheTable) {
    TfoCalc& f = Start();
    EXPECT_EQ(f.foCalc.Left(), 100);
    EXPECT_EQ(f.foCalc.Top(), 100);
    EXPECT_EQ(f.coordFormat, 0);
    EXPECT_TRUE(f.acF1.Checked());
    EXPECT_FALSE(f.acOnTop.Checked());
    EXPECT_EQ(f.btSI.Caption(), "NM");
    EXPECT_EQ(f.btDNM.Caption(), "NM");
    EXPECT_TRUE(f.dctFMOrigin);
    EXPECT_EQ(f.nDistDirect.Value(), 0);
    EXPECT_EQ(f.nTrack.Value(), 0);
    EXPECT_EQ(deklModel, 0);
    EXPECT_EQ(magVarDate, 1);
    EXPECT_EQ(igrfGeneration, 12);
    EXPECT_EQ(f.magVarDes, 1);
    EXPECT_EQ(f.magVarAltKm, 0);
    EXPECT_EQ(f.googleLink, kDefaultGoogleLink);
    EXPECT_EQ(f.wpOrigin->LatDeg(), DMSToDeg(60, 20, 16.1396));
    EXPECT_EQ(f.DLonS.Text(), "37.5467");
    EXPECT_TRUE(f.loaded);
    EXPECT_EQ(store.opens, 1);
    EXPECT_EQ(store.closes, 1);

    f.Destroy();
    EXPECT_EQ(store.opens, 2);
    EXPECT_EQ(store.closes, 2);
    struct Written {
        const char* section;
        const char* name;
        std::uint32_t type;
    };
    const Written written[] = {
        {kSectionWindow, "Left", kRegDword},           {kSectionWindow, "Top", kRegDword},
        {kSectionWindow, "Format", kRegDword},         {kSectionWindow, "OnTop", kRegSz},
        {kSectionResult, "Format", kRegDword},         {kSectionResult, "MagVarDate", kRegDword},
        {kSectionResult, "DeklModel", kRegDword},      {kSectionResult, "IGRFGeneration", kRegDword},
        {kSectionOrigin, "Latitude", kRegBinary},      {kSectionOrigin, "Longitude", kRegBinary},
        {kSectionDestination, "Latitude", kRegBinary}, {kSectionDestination, "Longitude", kRegBinary},
        {kSectionDirect, "DctFMOrigin", kRegSz},       {kSectionDirect, "Dist", kRegBinary},
        {kSectionDirect, "Format", kRegDword},         {kSectionDirect, "Track", kRegBinary},
    };
    for (const Written& w : written) {
        const auto v = store.GetValue(w.section, w.name);
        ASSERT_TRUE(v.has_value()) << w.section << " " << w.name;
        EXPECT_EQ(v->type, w.type) << w.name;
    }
    EXPECT_EQ(store.GetValue(kSectionResult, "MagVarDate")->data[0], 1);
    EXPECT_EQ(store.GetValue(kSectionDirect, "DctFMOrigin")->AsText(), "1");
    // Only read, never written: hand-set values survive every run.
    EXPECT_FALSE(store.KeyExists(kSectionGoogle));
    EXPECT_FALSE(store.KeyExists(kSectionBing));
    EXPECT_FALSE(store.GetValue(kSectionResult, "SpecialDate"));
    EXPECT_FALSE(store.GetValue(kSectionResult, "MagVarDes"));
    EXPECT_FALSE(store.GetValue(kSectionResult, "MagVarAlt_km_msl"));
}

TEST_F(Settings, WindowPlaceIsKeptOnTheScreen) {
    struct Case {
        int left, top, expectedLeft, expectedTop;
    };
    const Case cases[] = {
        {1820, 979, 1820, 979},  // width - 100 stays; height - 100 - 1 stays
        {1821, 980, 100, 100},   // beyond: back to 100
        {-50, -20, -50, -20},    // negative places are accepted
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        StoreInt(kSectionWindow, "Left", c.left);
        StoreInt(kSectionWindow, "Top", c.top);
        TfoCalc& f = Start();
        EXPECT_EQ(f.foCalc.Left(), c.expectedLeft) << c.left;
        EXPECT_EQ(f.foCalc.Top(), c.expectedTop) << c.top;
    }
}

// Regression: a place stored on a screen that is gone (a monitor left of the primary one) opened
// the window off every screen, and the exit stored it again. The window (392 x 418) now comes onto
// the nearest screen's work area, and that place is stored.
TEST_F(Settings, WindowPlaceOffEveryScreenComesOntoTheNearest) {
    const TScreenArea primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    const TScreenArea leftOfPrimary{{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1040}};
    struct Case {
        int left, top;
        bool leftScreen;  // a second screen stands left of the primary
        int expectedLeft, expectedTop;
    };
    const Case cases[] = {
        {-5000, 200, false, 0, 200},
        {-5000, 200, true, -1920, 200},
        {-1500, 200, true, -1500, 200},  // on the left screen: kept
        {-5000, 900, false, 0, 622},     // whole above the task bar
        {100, -5000, false, 100, 0},
        {-300, 100, false, 0, 100},  // 92 pixels of it on the screen: too few to grab
        {-292, 100, false, -292, 100},
        {-50, -20, false, -50, -20},
        {100, -200, false, 100, 0},    // the title bar above the screen, out of reach
        {-5000, 2000, false, 0, 100},  // the primary screen's rule for the top first
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        desktop.screens = {primary};
        if (c.leftScreen) desktop.screens.push_back(leftOfPrimary);
        StoreInt(kSectionWindow, "Left", c.left);
        StoreInt(kSectionWindow, "Top", c.top);
        TfoCalc& f = Start();
        EXPECT_EQ(f.foCalc.Left(), c.expectedLeft) << c.left << ", " << c.top;
        EXPECT_EQ(f.foCalc.Top(), c.expectedTop) << c.left << ", " << c.top;
        f.Destroy();
        TRegSettings reg(store);
        EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Left", 0), c.expectedLeft) << c.left << ", " << c.top;
        EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Top", 0), c.expectedTop) << c.left << ", " << c.top;
        form.reset();
        ResetGlobals();
    }
}

TEST_F(Settings, ValidationOfTheOptions) {
    struct Case {
        const char* what;
        int windowFormat, resultFormat, directFormat, deklModelStored, magVarDateStored, generation, des;
        double alt;
        int expFormat, expSI, expDNM, expModel, expDate, expGeneration, expDes;
        double expAlt;
    };
    const Case cases[] = {
        {"format 3", 3, 7, -2, 10, 3, 13, 0, -0.5, 0, 0, 0, 10, 3, 13, 1, 0.0},
        {"format -1", -1, 4, 2, 12, 5, 15, 7, 0.25, 0, 4, 2, 12, 5, 12, 3, 0.25},
        {"model without a date", 2, 1, 1, 11, 0, 14, 2, 1.5, 2, 1, 1, 0, 1, 14, 2, 1.5},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        ResetGlobals();
        StoreInt(kSectionWindow, "Format", c.windowFormat);
        StoreInt(kSectionResult, "Format", c.resultFormat);
        StoreInt(kSectionDirect, "Format", c.directFormat);
        StoreInt(kSectionResult, "DeklModel", c.deklModelStored);
        if (c.magVarDateStored != 0) StoreInt(kSectionResult, "MagVarDate", c.magVarDateStored);
        StoreInt(kSectionResult, "IGRFGeneration", c.generation);
        StoreInt(kSectionResult, "MagVarDes", c.des);
        StoreFloat(kSectionResult, "MagVarAlt_km_msl", c.alt);
        TfoCalc& f = Start();
        EXPECT_EQ(f.coordFormat, c.expFormat) << c.what;
        EXPECT_EQ(f.btSI.Tag(), c.expSI) << c.what;
        EXPECT_EQ(f.btDNM.Tag(), c.expDNM) << c.what;
        EXPECT_EQ(deklModel, c.expModel) << c.what;
        EXPECT_EQ(magVarDate, c.expDate) << c.what;
        EXPECT_EQ(igrfGeneration, c.expGeneration) << c.what;
        EXPECT_EQ(f.magVarDes, c.expDes) << c.what;
        EXPECT_EQ(f.magVarAltKm, c.expAlt) << c.what;
    }
}

TEST_F(Settings, SpecialDateOnlyWithItsOption) {
    struct Case {
        int model;
        bool storeDate;
        double date;
        int expDate;
        double expYear;
    };
    const Case cases[] = {
        {12, true, 1990.0, 10, 2000.0},  // below the range
        {12, true, 2041.0, 10, 2030.0},  // above the range
        {12, false, 0, 10, 2020.0},      // absent
        {12, true, 2026.5, 10, 2026.5},  // WMM uses it unchanged
        {11, true, 2026.5, 3, 2020.0},   // IGRF-12 never keeps it
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        ResetGlobals();
        StoreInt(kSectionResult, "DeklModel", c.model);
        StoreInt(kSectionResult, "MagVarDate", 10);
        if (c.storeDate) StoreFloat(kSectionResult, "SpecialDate", c.date);
        TfoCalc& f = Start();
        EXPECT_EQ(magVarDate, c.expDate) << c.date;
        EXPECT_EQ(f.magVarYear, c.expYear) << c.date;
        EXPECT_TRUE(desktop.messages.empty());
    }
    // With another date option the special date is not even read: a value of the wrong kind there
    // goes unnoticed.
    store = MemorySettingsStore{};
    StoreInt(kSectionResult, "DeklModel", 12);
    StoreInt(kSectionResult, "MagVarDate", 4);
    Store(kSectionResult, "SpecialDate", TRegValue::Text("soon"));
    TfoCalc& f = Start();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(f.magVarYear, 2025.0);
}

TEST_F(Settings, BooleansAndIntegersStoredAsText) {
    struct Case {
        TRegValue onTop;
        bool ticked;
        TRegValue saved;  // unchanged by the run: kept as stored, unless it did not read as a flag
    };
    const Case cases[] = {{TRegValue::Text("1"), true, TRegValue::Text("1")},
                          {TRegValue::Dword(1), true, TRegValue::Dword(1)},
                          {TRegValue::Text("0"), false, TRegValue::Text("0")},
                          {TRegValue::Dword(7), true, TRegValue::Dword(7)},
                          {TRegValue::Text("yes"), false, TRegValue::Text("0")}};
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        desktop.stayOnTop = false;
        Store(kSectionWindow, "OnTop", c.onTop);
        Store(kSectionWindow, "Left", TRegValue::Text("250"));
        TfoCalc& f = Start();
        EXPECT_EQ(f.acOnTop.Checked(), c.ticked);
        EXPECT_EQ(desktop.stayOnTop, c.ticked);
        EXPECT_EQ(f.foCalc.Left(), 250);
        f.Destroy();
        EXPECT_EQ(*store.GetValue(kSectionWindow, "OnTop"), c.saved);
        EXPECT_EQ(*store.GetValue(kSectionWindow, "Left"), TRegValue::Text("250"));  // stays text
        EXPECT_EQ(store.GetValue(kSectionWindow, "Top")->type, kRegDword);
    }
}

// One mistyped value must not cost the rest: it reads as its default with the message, every
// other value loads, window creation completes, and the save at exit writes what the window shows.
TEST_F(Settings, WrongKindReadsAsItsDefaultAndTheRestLoads) {
    struct Case {
        const char* section;
        const char* name;
        TRegValue value;
        const char* message;
    };
    const Case cases[] = {
        {kSectionOrigin, "Latitude", TRegValue::Text("12.5"),
         "Invalid data type for 'Latitude'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin"},
        {kSectionOrigin, "Latitude", TRegValue::Binary({1, 2, 3, 4}),
         "Invalid data type for 'Latitude'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin"},
        {kSectionOrigin, "Latitude", TRegValue::Binary(std::vector<std::uint8_t>(9, 0)),
         "Failed to get data for 'Latitude'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin"},
        {kSectionWindow, "Top", TRegValue::Binary({1, 0, 0, 0}),
         "Invalid data type for 'Top'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window"},
        {kSectionWindow, "Top", TRegValue{kRegDword, {1, 0, 0, 0, 0}},
         "Failed to get data for 'Top'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window"},
        {kSectionResult, "SpecialDate", TRegValue::Text("2025"),
         "Invalid data type for 'SpecialDate'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result"},
        {kSectionGoogle, "Link", TRegValue::Dword(5),
         "Invalid data type for 'Link'\nin the key "
         "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Google"},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        desktop.messages.clear();
        ResetGlobals();
        StoreInt(kSectionResult, "Format", 2);
        StoreInt(kSectionResult, "MagVarDes", 3);
        StoreInt(kSectionResult, "DeklModel", 12);
        StoreInt(kSectionResult, "MagVarDate", 10);
        StoreInt(kSectionWindow, "Format", 1);
        StoreFloat(kSectionDestination, "Latitude", -45);
        StoreFloat(kSectionDirect, "Track", 33.5);
        Store(c.section, c.name, c.value);
        TfoCalc& f = Start();
        ASSERT_EQ(desktop.messages.size(), 1u) << c.message;
        EXPECT_EQ(desktop.messages[0], c.message);
        EXPECT_EQ(f.btSI.Tag(), 2) << c.message;  // before the bad value
        EXPECT_EQ(f.magVarDes, 3) << c.message;
        EXPECT_EQ(f.wpDest->LatDeg(), -45) << c.message;  // after it
        EXPECT_EQ(f.btDLat.Caption(), "S") << c.message;
        EXPECT_EQ(f.nTrack.Value(), 33.5) << c.message;
        EXPECT_EQ(f.coordFormat, 1) << c.message;
        EXPECT_EQ(f.foCalc.Top(), 100) << c.message;
        EXPECT_NEAR(f.wpOrigin->LatDeg(), DMSToDeg(60, 20, 16.1396), 1e-9) << c.message;  // the default
        EXPECT_EQ(f.magVarYear, 2020.0) << c.message;
        EXPECT_EQ(f.googleLink, kDefaultGoogleLink) << c.message;
        // Window creation completed: caption, legal notice, results.
        EXPECT_EQ(f.foCalc.Caption(), "Zentrovia - Ver 2.14.0.22") << c.message;
        EXPECT_FALSE(f.pnTop.Caption().empty()) << c.message;
        EXPECT_FALSE(f.eDIST.Text().empty()) << c.message;
        EXPECT_FALSE(f.lbMVDest.Caption().empty()) << c.message;
        EXPECT_TRUE(f.loaded);
        EXPECT_EQ(store.opens, store.closes);

        f.Destroy();
        EXPECT_EQ(desktop.messages.size(), 1u) << c.message;
        TRegSettings reg(store);
        EXPECT_EQ(reg.ReadFloat(kSectionDestination, "Latitude", 0), -45) << c.message;
        EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Format", 0), 1) << c.message;
        EXPECT_EQ(reg.ReadInteger(kSectionResult, "DeklModel", 0), 12) << c.message;
        EXPECT_EQ(reg.ReadFloat(kSectionDirect, "Track", 0), 33.5) << c.message;
    }
    // Two bad values: one message naming both.
    store = MemorySettingsStore{};
    desktop.messages.clear();
    Store(kSectionWindow, "Left", TRegValue::Binary({1}));
    Store(kSectionDirect, "Dist", TRegValue::Text("far"));
    Start();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0],
              "Invalid data type for 'Left'\nin the key "
              "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window\n"
              "Invalid data type for 'Dist'\nin the key "
              "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Direct");
}

// Integer text: one optional sign, then decimal digits or the registry's hex forms, in range;
// anything else is the default.
TEST_F(Settings, IntegerTextIsReadStrictly) {
    struct Case {
        const char* text;
        int left;
    };
    const Case cases[] = {
        {"250", 250},
        {" -50 ", -50},
        {"+7", 7},
        {"$FA", 250},
        {"0xfa", 250},
        {"-0x10", -16},
        {"$FFFFFFFF", -1},
        {"-2147483648", INT32_MIN},
        {"2147483647", 100},  // beyond the screen: validated as any other value
        {"--5", 100},
        {"+-7", 100},
        {"-+7", 100},
        {"0x-10", 100},
        {"$-10", 100},
        {"0x+10", 100},
        {"--9223372036854775808", 100},
        {"-9223372036854775808", 100},
        {"2147483648", 100},
        {"-2147483649", 100},
        {"0x100000000", 100},
        {"99999999999999999999999", 100},
        {"12abc", 100},
        {"5 5", 100},
        {"$", 100},
        {"-", 100},
        {"", 100},
    };
    desktop.screens.clear();  // the number as read: a desktop that names no screen moves no place
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        Store(kSectionWindow, "Left", TRegValue::Text(c.text));
        TfoCalc& f = Start();
        EXPECT_EQ(f.foCalc.Left(), c.left) << '"' << c.text << '"';
        EXPECT_TRUE(desktop.messages.empty());
    }
}

TEST_F(Settings, DirectGroupAndPositionsRestored) {
    StoreFloat(kSectionOrigin, "Latitude", -33.5);
    StoreFloat(kSectionOrigin, "Longitude", -70.25);
    StoreFloat(kSectionDirect, "Track", 123.4567);
    StoreFloat(kSectionDirect, "Dist", 12.345678);
    StoreInt(kSectionDirect, "Format", 1);
    TfoCalc& f = Start();
    EXPECT_EQ(f.btOLat.Caption(), "S");
    EXPECT_EQ(f.btOLon.Caption(), "W");
    EXPECT_EQ(f.OLatD.Text(), "33");
    EXPECT_EQ(f.OLatM.Text(), "30");
    EXPECT_EQ(f.nTrack.Text(), "123.457");
    EXPECT_EQ(f.nDistDirect.Text(), "12.35");  // km: two decimals
    EXPECT_EQ(f.btDNM.Caption(), "km");

    // In Between mode the stored azimuth is not read: the field shows the forward azimuth.
    store = MemorySettingsStore{};
    Store(kSectionDirect, "DctFMOrigin", TRegValue::Text("0"));
    Store(kSectionDirect, "Track", TRegValue::Text("not even a float"));
    TfoCalc& g = Start();
    EXPECT_FALSE(g.dctFMOrigin);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(g.nTrack.Text(), "9.139");  // GeodSolve -i: 9.138887840
    EXPECT_EQ(g.gbDirect.Caption(), "&Point between Origin and Destination");
}

TEST_F(Settings, RoundTripRestoresTheSession) {
    {
        TfoCalc& f = Start();
        f.acD.Execute();
        f.OLatD.UserType("12.5");
        f.btDLon.Click();
        f.btSI.Click();
        f.btDNM.Click();
        f.nDistDirect.UserType("3.5");
        f.nTrack.UserType("77.125");
        f.acUseIGRF.Execute();
        f.acIGRF14.Execute();
        f.acD4.Execute();
        f.btGEO.Click();  // magnetic: not stored
        f.acOnTop.Execute();
        f.foCalc.SetLeft(300);
        f.Destroy();
        form.reset();
    }
    ResetGlobals();
    TfoCalc& f = Start();
    EXPECT_EQ(f.coordFormat, 2);
    EXPECT_EQ(f.OLatD.Text(), "12.50000000");
    EXPECT_EQ(f.btDLon.Caption(), "W");
    EXPECT_EQ(f.btSI.Caption(), "km");
    EXPECT_EQ(f.btDNM.Caption(), "km");
    EXPECT_EQ(f.nDistDirect.Text(), "3.50");
    EXPECT_EQ(f.nTrack.Text(), "77.125");
    EXPECT_EQ(deklModel, 11);
    EXPECT_EQ(igrfGeneration, 14);
    EXPECT_EQ(magVarDate, 4);
    EXPECT_EQ(f.pnDate.Caption(), "2025.0");
    EXPECT_EQ(f.btGEO.Caption(), "GEO");  // every run starts with true bearings
    EXPECT_TRUE(f.acOnTop.Checked());
    EXPECT_EQ(f.foCalc.Left(), 300);
}

// Line in the Result key: 1 the rhumb line, anything else (or nothing) the geodesic. A store that
// never had it gains nothing while the option stays off, so its file stays as it was.
TEST_F(Settings, RhumbLineIsStoredAsLine) {
    const struct {
        const char* what;
        std::optional<int> stored;
        bool ticked;
        const char* caption;
    } cases[] = {
        {"no value", std::nullopt, false, "&Bearing / Distance"},
        {"1", 1, true, "Rhum&b line"},
        {"0", 0, false, "&Bearing / Distance"},
        {"out of range", 7, false, "&Bearing / Distance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        ResetGlobals();
        if (c.stored) StoreInt(kSectionResult, "Line", *c.stored);
        TfoCalc& f = Start();
        EXPECT_EQ(f.acRhumbLine.Checked(), c.ticked);
        EXPECT_EQ(f.g3.Caption(), c.caption);
        f.Destroy();
        form.reset();
        if (!c.stored) {
            EXPECT_FALSE(store.GetValue(kSectionResult, "Line"));
        }
    }
    // Ticked, it is written; unticked again, 0 is written over the 1.
    store = MemorySettingsStore();
    ResetGlobals();
    TfoCalc& on = Start();
    on.acRhumbLine.Execute();
    on.Destroy();
    form.reset();
    ASSERT_TRUE(store.GetValue(kSectionResult, "Line"));
    EXPECT_EQ(store.GetValue(kSectionResult, "Line")->type, kRegDword);
    EXPECT_EQ(store.GetValue(kSectionResult, "Line")->data[0], 1);
    TfoCalc& off = Start();
    EXPECT_TRUE(off.acRhumbLine.Checked());
    off.acRhumbLine.Execute();
    off.Destroy();
    form.reset();
    EXPECT_EQ(store.GetValue(kSectionResult, "Line")->data[0], 0);
}

// Regression: a second window on the same settings wrote every value at its exit, so the first
// window's changes were lost. A save writes only what this run changed, over the store as it is
// then; where both changed one value, the later save wins.
TEST_F(Settings, AnotherWindowsChangesSurviveThisOnesExit) {
    Start().Destroy();  // a first run leaves every value stored
    form.reset();
    ResetGlobals();
    TfoCalc& f = Start();
    // Meanwhile another window exits, having changed the coordinate format, the origin and the
    // destination's latitude.
    StoreInt(kSectionWindow, "Format", 2);
    StoreFloat(kSectionOrigin, "Latitude", -12.5);
    StoreFloat(kSectionDestination, "Latitude", 1.25);
    f.btSI.Click();          // this run: the unit
    f.DLatD.UserType("33");  // and the destination's latitude too
    f.foCalc.SetLeft(100);   // where it was: not a change
    f.Destroy();

    TRegSettings reg(store);
    EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Format", -1), 2);
    EXPECT_EQ(reg.ReadFloat(kSectionOrigin, "Latitude", 0), -12.5);
    EXPECT_EQ(reg.ReadInteger(kSectionResult, "Format", -1), 1);
    EXPECT_NEAR(reg.ReadFloat(kSectionDestination, "Latitude", 0), 33 + (51 * 60 + 47.8344) / 3600, 1e-12);
}

// Regression: a format change reads the positions back from edits with other decimals, and the
// exit took that rounding for a change: it wrote positions the user never touched over those
// another window had stored meanwhile.
TEST_F(Settings, FormatChangeAloneWritesNoPosition) {
    Start().Destroy();
    form.reset();
    ResetGlobals();
    TfoCalc formatOnly(desktop, store, versions);
    formatOnly.Create();
    TfoCalc typing(desktop, store, versions);
    typing.Create();

    formatOnly.acDM.Execute();  // Ctrl+M
    typing.DLatD.UserType("33");
    typing.OLonS.UserType("1");
    typing.Destroy();
    formatOnly.Destroy();

    TRegSettings reg(store);
    EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Format", -1), 1);
    EXPECT_EQ(reg.ReadFloat(kSectionOrigin, "Latitude", 0), DMSToDeg(60, 20, 16.1396));
    EXPECT_NEAR(reg.ReadFloat(kSectionOrigin, "Longitude", 0), 24 + (57 * 60 + 1) / 3600.0, 1e-12);
    EXPECT_NEAR(reg.ReadFloat(kSectionDestination, "Latitude", 0), 33 + (51 * 60 + 47.8344) / 3600, 1e-12);
    EXPECT_EQ(reg.ReadFloat(kSectionDestination, "Longitude", 0), DMSToDeg(25, 7, 37.5467));
}

TEST_F(Settings, SaveFailuresAreShownAndTheProgramStillEnds) {
    store.failWriteOf = "Top";
    TfoCalc& f = Start();
    f.Destroy();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Failed to set data for 'Top'");
    EXPECT_TRUE(store.GetValue(kSectionWindow, "Left"));
    EXPECT_FALSE(store.GetValue(kSectionWindow, "Format"));  // nothing after the failure
    EXPECT_EQ(store.opens, store.closes);
    EXPECT_FALSE(f.loaded);

    store = MemorySettingsStore{};
    store.failCreateOf = kSectionResult;
    desktop.messages.clear();
    TfoCalc& g = Start();
    g.Destroy();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], std::string("Failed to create key ") + kSectionResult);
}

// Regression: the window ended with status 0 after a save that failed; scripts and session
// managers heard nothing of the lost settings.
TEST_F(Settings, ExitStatusTellsWhetherTheSaveFailed) {
    struct Case {
        const char* failWriteOf;
        const char* failCreateOf;
        int status;
    };
    const Case cases[] = {
        {"", "", 0},
        {"Track", "", 1},  // the last value written
        {"", kSectionDirect, 1},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        store.failWriteOf = c.failWriteOf;
        store.failCreateOf = c.failCreateOf;
        desktop.messages.clear();
        TfoCalc& f = Start();
        f.Destroy();
        EXPECT_EQ(f.ExitStatus(), c.status) << c.failWriteOf << c.failCreateOf;
        EXPECT_EQ(f.SaveFailure().empty(), desktop.messages.empty()) << c.failWriteOf << c.failCreateOf;
        form.reset();
        ResetGlobals();
    }
}

// Each rule of the schema on literal stored values (or none stored): what the window and the
// command line both take.
TEST(SettingsSchema, StoredValuesAreBroughtIntoRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::optional<double> absent;
    struct Case {
        const SettingRow& row;
        std::optional<double> stored;  // written in the row's kind
        std::int32_t held;             // what the reader holds: a Keep row keeps it
        double expected;
    };
    const Case cases[] = {
        {setting::kCoordFormat, 2, 1, 2},
        {setting::kCoordFormat, 3, 1, 0},
        {setting::kCoordFormat, -1, 1, 0},
        {setting::kCoordFormat, absent, 1, 0},
        {setting::kResultUnit, 4, 1, 4},
        {setting::kResultUnit, 5, 1, 0},
        {setting::kDirectUnit, -2, 1, 0},
        {setting::kIgrfGeneration, 14, 13, 14},
        {setting::kIgrfGeneration, 15, 13, 13},
        {setting::kIgrfGeneration, 11, 14, 14},
        {setting::kIgrfGeneration, absent, 13, 12},
        {setting::kMagVarDes, 0, 2, 1},
        {setting::kMagVarDes, 7, 2, 3},
        {setting::kMagVarDes, 2, 1, 2},
        {setting::kMagVarDes, absent, 2, 1},
        {setting::kMagVarDate, absent, 3, 0},  // never stored
        {setting::kWindowLeft, -50, 0, -50},   // the screen's bound is the window's
        {setting::kSpecialDate, 1999.5, 0, 2000.0},
        {setting::kSpecialDate, 2031.5, 0, 2030.0},
        {setting::kSpecialDate, -inf, 0, 2000.0},
        {setting::kSpecialDate, nan, 0, 2020.0},
        {setting::kSpecialDate, 2024.25, 0, 2024.25},
        {setting::kSpecialDate, absent, 0, 2020.0},
        {setting::kMagVarAltKm, -0.5, 0, 0.0},
        {setting::kMagVarAltKm, 2.5, 0, 2.5},
        {setting::kMagVarAltKm, nan, 0, nan},  // no comparison holds for it
        {setting::kMagVarAltKm, absent, 0, 0.0},
        {setting::kOriginLatitude, -33.5, 0, -33.5},
        {setting::kOriginLatitude, 90.5, 0, 60.337816555555555},
        {setting::kOriginLatitude, nan, 0, 60.337816555555555},
        {setting::kOriginLongitude, -180, 0, -180},
        {setting::kOriginLongitude, inf, 0, 24.953729944444444},
        {setting::kDestinationLatitude, absent, 0, 60.86328733333333},
        {setting::kDirectTrack, 359.5, 0, 359.5},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        TRegSettings reg(store);
        const bool isFloat = c.row.kind == SettingKind::Float;
        if (c.stored && isFloat) reg.WriteFloat(c.row.section, c.row.name, *c.stored);
        if (c.stored && !isFloat)
            reg.WriteInteger(c.row.section, c.row.name, static_cast<std::int32_t>(*c.stored));
        const double got = isFloat ? ReadFloatSetting(reg, c.row) : ReadIntegerSetting(reg, c.row, c.held);
        const std::string what =
            std::string(c.row.name) + " " + (c.stored ? std::to_string(*c.stored) : "absent");
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
        } else {
            EXPECT_DOUBLE_EQ(got, c.expected) << what;
        }
    }
}

// Each value is one row, and the window writes exactly the rows marked stored, in the schema's
// order: a row added as stored but never written (or the reverse) fails here.
TEST_F(Settings, ExitWritesTheSchemasStoredRowsInItsOrder) {
    for (size_t i = 0; i < kSettingsSchema.size(); ++i)
        for (size_t j = i + 1; j < kSettingsSchema.size(); ++j)
            EXPECT_FALSE(FoldName(kSettingsSchema[i]->section) == FoldName(kSettingsSchema[j]->section) &&
                         FoldName(kSettingsSchema[i]->name) == FoldName(kSettingsSchema[j]->name))
                << kSettingsSchema[i]->section << " " << kSettingsSchema[i]->name;
    std::vector<std::string> stored, written;
    for (const SettingRow* row : kSettingsSchema)
        if (row->stored) stored.push_back(std::string(row->section) + " " + row->name);
    for (const TfoCalc::StoredSetting& s : Start().SettingsToStore())
        written.push_back(std::string(s.row->section) + " " + s.row->name);
    EXPECT_EQ(written, stored);
}

TEST_F(Settings, StayOnTopAndExit) {
    TfoCalc& f = Start();
    f.acOnTop.Execute();
    EXPECT_TRUE(f.acOnTop.Checked());
    EXPECT_TRUE(desktop.stayOnTop);
    f.acOnTop.Execute();
    EXPECT_FALSE(desktop.stayOnTop);
    f.acExit.Execute();
    EXPECT_EQ(desktop.closeRequests, 1);
}

}  // namespace
}  // namespace zentrovia
