// Positions in and out of the calculator: Paste Position and Ctrl+V into a group, Copy Position As,
// the OpenStreetMap links and the locator in the status hint, driven headless through the
// recording desktop's clipboard.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "geodesy/DMSConv.h"
#include "geodesy/PositionReader.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

// Everything a paste may change, to show that a refused one changed nothing.
std::vector<std::string> Snapshot(TfoCalc& f) {
    std::vector<std::string> s;
    for (TControlModel* c : std::initializer_list<TControlModel*>{
             &f.OLatD, &f.OLatM, &f.OLatS, &f.OLonD, &f.OLonM, &f.OLonS, &f.DLatD, &f.DLatM, &f.DLatS,
             &f.DLonD, &f.DLonM, &f.DLonS, &f.dFAZ, &f.dBAZ, &f.eDIST, &f.ePXLat, &f.ePXLon})
        s.push_back(c->Text());
    for (TControlModel* b : {&f.btOLat, &f.btOLon, &f.btDLat, &f.btDLon}) s.push_back(b->Caption());
    return s;
}

using PastePosition = CalcFixture;

TEST_F(PastePosition, FillsTheGroupInTheCurrentFormat) {
    struct Case {
        int format;
        const char* action;
        const char* text;
        // degrees, minutes, seconds edits and the two hemisphere buttons, latitude then longitude
        const char *latD, *latM, *latS, *latHemi, *lonD, *lonM, *lonS, *lonHemi;
        const char* fwdAz;  // the forward azimuth then shown (GeodSolve -i)
    };
    const Case cases[] = {
        {0, "acPasteOrig", "60°20'16.1\"N 24°57'13.4\"W", "60", "20", "16.1000", "N", "24", "57", "13.4000",
         "W", "066.709"},
        {1, "acPasteDest", "S 33° 51.408' E 151° 12.918'", "33", "51.40800000", "0.0000", "S", "151",
         "12.91800000", "0.0000", "E", "077.075"},
        {2, "acPasteDest", "KP20le", "60.18750000", "0", "0.0000", "N", "24.95833333", "0", "0.0000", "E",
         "179.126"},
        {2, "acPasteOrig", "-33.8568, -151.2153", "33.85680000", "0", "0.0000", "S", "151.21530000", "0",
         "0.0000", "W", "003.887"},
        // seconds that round to 60 carry into the minutes and degrees
        {0, "acPasteOrig", "10.99999999 0.5", "11", "0", "0.0000", "N", "0", "30", "0.0000", "E", "014.777"},
        // the pole and the antimeridian: the largest value the edits hold, not a degree less
        {0, "acPasteOrig", "geo:-90,-180", "89", "59", "59.9999", "S", "179", "59", "59.9999", "W",
         "205.127"},
        {2, "acPasteDest", "90 180", "89.99999999", "0", "0.0000", "N", "179.99999999", "0", "0.0000", "E",
         "000.000"},
    };
    for (const Case& c : cases) {
        TfoCalc& f = Start();
        f.coordFormat = c.format;
        f.cbFormatChange(nullptr);
        desktop.clipboard = c.text;
        desktop.beeps = 0;
        int recomputes = 0;  // the forward azimuth is written once per recompute
        f.dFAZ.Observer = [&](TControlModel&, TProp p) { recomputes += p == TProp::Text; };
        f.FindControl(c.action)->Execute();
        f.dFAZ.Observer = nullptr;

        const bool origin = std::string(c.action) == "acPasteOrig";
        TSpinEditModel* e[] = {origin ? &f.OLatD : &f.DLatD, origin ? &f.OLatM : &f.DLatM,
                               origin ? &f.OLatS : &f.DLatS, origin ? &f.OLonD : &f.DLonD,
                               origin ? &f.OLonM : &f.DLonM, origin ? &f.OLonS : &f.DLonS};
        EXPECT_EQ(e[0]->Text(), c.latD) << c.text;
        EXPECT_EQ(e[1]->Text(), c.latM) << c.text;
        EXPECT_EQ(e[2]->Text(), c.latS) << c.text;
        EXPECT_EQ((origin ? f.btOLat : f.btDLat).Caption(), c.latHemi) << c.text;
        EXPECT_EQ(e[3]->Text(), c.lonD) << c.text;
        EXPECT_EQ(e[4]->Text(), c.lonM) << c.text;
        EXPECT_EQ(e[5]->Text(), c.lonS) << c.text;
        EXPECT_EQ((origin ? f.btOLon : f.btDLon).Caption(), c.lonHemi) << c.text;

        // One recompute, from the position as the edits now show it.
        EXPECT_EQ(recomputes, 1) << c.text;
        EXPECT_EQ(desktop.beeps, 0) << c.text;
        double azi1 = 0, azi2 = 0, s12 = 0;
        Reference(f.wpOrigin->LatDeg(), f.wpOrigin->LonDeg(), f.wpDest->LatDeg(), f.wpDest->LonDeg(), azi1,
                  azi2, s12);
        EXPECT_NEAR(f.distM, s12, 0.001) << c.text;
        EXPECT_EQ(f.dFAZ.Text(), c.fwdAz) << c.text;
        form.reset();
    }
}

// Pasting a position gives the same results and report as typing it.
TEST_F(PastePosition, SameReportAsTyping) {
    TfoCalc& f = Start();
    desktop.clipboard = "60°20'16.1\"N 24°57'13.4\"E";
    f.acPasteOrig.Execute();
    desktop.clipboard = "KP20le";
    f.acPasteDest.Execute();
    f.btCopyRes.Click();
    const std::string pasted = desktop.clipboard;

    RecordingDesktop typedDesktop;
    MemorySettingsStore typedStore;
    TfoCalc typed(typedDesktop, typedStore, versions);
    typed.Create();
    const std::pair<TSpinEditModel*, const char*> typing[] = {
        {&typed.OLatD, "60"}, {&typed.OLatM, "20"},   {&typed.OLatS, "16.1"}, {&typed.OLonD, "24"},
        {&typed.OLonM, "57"}, {&typed.OLonS, "13.4"}, {&typed.DLatD, "60"},   {&typed.DLatM, "11"},
        {&typed.DLatS, "15"}, {&typed.DLonD, "24"},   {&typed.DLonM, "57"},   {&typed.DLonS, "30"},
    };
    for (const auto& [edit, text] : typing) edit->UserType(text);
    typed.btCopyRes.Click();
    EXPECT_EQ(pasted, typedDesktop.clipboard);
}

TEST_F(PastePosition, RefusedTextChangesNothing) {
    struct Case {
        const char* text;
        const char* hint;
    };
    const Case cases[] = {
        {"60°60'N 24°E", " minutes must be below 60"},
        {"Helsinki", " no position found in the text"},
        {"", " no position found in the text"},
        {"91 24", " latitude beyond 90°"},
        {"60.1 N 24.9", " cannot tell which value the letter N belongs to"},
    };
    for (const Case& c : cases) {
        TfoCalc& f = Start();
        const std::vector<std::string> before = Snapshot(f);
        desktop.clipboard = c.text;
        desktop.beeps = 0;
        f.acPasteOrig.Execute();
        EXPECT_EQ(Snapshot(f), before) << c.text;
        EXPECT_EQ(f.pnHint.Caption(), c.hint) << c.text;
        EXPECT_EQ(desktop.beeps, 1) << c.text;
        form.reset();
    }
}

// A route between two positions is the whole line, whichever group it is pasted into: its start
// fills the Origin and its end the Destination, with one recompute. A route with a stop that is no
// position is refused, naming its stops.
TEST_F(PastePosition, ARouteFillsOriginAndDestination) {
    const char* const route =
        "https://www.openstreetmap.org/directions?route=-33.8568%2C151.2153%3B51.477225%2C-0.001475#map=3/9/"
        "75";
    for (const char* action : {"acPasteOrig", "acPasteDest"}) {
        TfoCalc& f = Start();
        f.coordFormat = 2;
        f.cbFormatChange(nullptr);
        desktop.clipboard = route;
        desktop.beeps = 0;
        int recomputes = 0;
        f.dFAZ.Observer = [&](TControlModel&, TProp p) { recomputes += p == TProp::Text; };
        f.FindControl(action)->Execute();
        f.dFAZ.Observer = nullptr;
        EXPECT_EQ(f.OLatD.Text(), "33.85680000") << action;
        EXPECT_EQ(f.btOLat.Caption(), "S") << action;
        EXPECT_EQ(f.OLonD.Text(), "151.21530000") << action;
        EXPECT_EQ(f.btOLon.Caption(), "E") << action;
        EXPECT_EQ(f.DLatD.Text(), "51.47722500") << action;
        EXPECT_EQ(f.btDLat.Caption(), "N") << action;
        EXPECT_EQ(f.DLonD.Text(), "0.00147500") << action;
        EXPECT_EQ(f.btDLon.Caption(), "W") << action;
        EXPECT_EQ(recomputes, 1) << action;
        EXPECT_EQ(desktop.beeps, 0) << action;
        form.reset();
    }
    TfoCalc& f = Start();
    const std::vector<std::string> before = Snapshot(f);
    desktop.clipboard = "https://www.google.com/maps/dir/60.1699,24.9384/Turku/@60.3,23.5,9z";
    desktop.beeps = 0;
    f.acPasteDest.Execute();
    EXPECT_EQ(Snapshot(f), before);
    EXPECT_EQ(f.pnHint.Caption(),
              " the address is a route from \"60.1699,24.9384\" to \"Turku\", not one position");
    EXPECT_EQ(desktop.beeps, 1);
}

// Ctrl+V: a whole position fills the group, a plain number is the edit's own paste.
TEST_F(PastePosition, CtrlVInAnEdit) {
    struct Case {
        const char* edit;
        const char* clipboard;
        bool taken;
        bool filled;  // the Destination now holds KP20le
    };
    const Case cases[] = {
        {"DLatS", "KP20le", true, true},         {"DLonD", "KP20le", true, true},
        {"DLatS", "12.5", false, false},         {"DLatS", " -3,25 ", false, false},
        {"DLatS", "\u0664\u0665", false, false},  // Arabic-Indic digits, a number the edit reads
        {"DLatS", "Helsinki", true, false},      {"nTrack", "KP20le", false, false},
        {"OLatD", "KP20le", true, false},  // the Origin is filled instead
    };
    for (const Case& c : cases) {
        TfoCalc& f = Start();
        desktop.clipboard = c.clipboard;
        desktop.beeps = 0;
        EXPECT_EQ(f.PasteInEdit(f.FindControl(c.edit)), c.taken) << c.edit << " " << c.clipboard;
        EXPECT_EQ(f.DLatD.Text() == "60" && f.DLatM.Text() == "11" && f.DLatS.Text() == "15.0000", c.filled)
            << c.edit << " " << c.clipboard;
        EXPECT_EQ(desktop.beeps, std::string(c.clipboard) == "Helsinki" ? 1 : 0)
            << c.edit << " " << c.clipboard;
        form.reset();
    }
}

using CopyPositionAs = CalcFixture;

TEST_F(CopyPositionAs, EachForm) {
    TfoCalc& f = Start();
    desktop.clipboard = "60.337817, 24.953730";
    f.acPasteOrig.Execute();
    struct Case {
        const char* item;
        const char* copied;
    };
    const Case cases[] = {
        {"acCopyOrigShown", "N 60:20:16.1412 E 024:57:13.4280"},
        {"acCopyOrigDecimal", "60.337817, 24.953730"},
        {"acCopyOrigGeo", "geo:60.337817,24.953730"},
        {"acCopyOrigLocator", "KP20li"},
        {"acCopyDestLocator", "KP20nu"},
    };
    for (const Case& c : cases) {
        f.FindControl(c.item)->Execute();
        EXPECT_EQ(desktop.clipboard, c.copied) << c.item;
    }
    // MGRS to the metre: 1 m squares, read back as their centre.
    f.FindControl("acCopyOrigMgrs")->Execute();
    const PositionReading r = ReadPosition(desktop.clipboard);
    ASSERT_TRUE(r.ok) << desktop.clipboard;
    EXPECT_NEAR(r.latDeg, 60.337817, 1e-5);
    EXPECT_NEAR(r.lonDeg, 24.953730, 2e-5);
    EXPECT_EQ(desktop.clipboard.size(), 15u);
}

// Whatever the format and the locale, every copied form of every position pastes back to within
// the shown precision.
TEST_F(CopyPositionAs, EveryFormPastesBack) {
    for (const NumberSeparators& separators :
         {NumberSeparators{".", ","}, NumberSeparators{",", "."}, NumberSeparators{"\u066B", "\u066C"}}) {
        SetNumberSeparators(separators);
        for (int format = 0; format < 3; ++format) {
            TfoCalc& f = Start();
            f.coordFormat = format;
            f.cbFormatChange(nullptr);
            f.nTrack.UserType("123");
            f.nDistDirect.UserType("45");
            for (int position = 0; position < 3; ++position) {
                for (TControlModel* item : f.CopyAsItems(position)) {
                    if (item->Tag() % 10 == 4) continue;  // a locator is a square of kilometres
                    desktop.clipboard.clear();
                    item->Execute();
                    const TWPRec& p = position == 0 ? *f.wpOrigin : position == 1 ? *f.wpDest : *f.wpCalc;
                    const PositionReading r = ReadPosition(desktop.clipboard);
                    ASSERT_TRUE(r.ok) << item->Name() << ": " << desktop.clipboard << ": " << r.error;
                    EXPECT_NEAR(r.latDeg, p.LatDeg(), 1e-5) << item->Name() << ": " << desktop.clipboard;
                    EXPECT_NEAR(r.lonDeg, p.LonDeg(), 2e-5) << item->Name() << ": " << desktop.clipboard;
                }
            }
            form.reset();
        }
    }
}

TEST_F(CopyPositionAs, UncomputedCalculatedPositionCopiesNothing) {
    TfoCalc& f = Start();
    f.wpCalc->Clear();
    desktop.clipboard = "kept";
    f.FindControl("acCopyCalcDecimal")->Execute();
    EXPECT_EQ(desktop.clipboard, "kept");
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_EQ(f.pnHint.Caption(), " No position to copy");
}

using OsmLinks = CalcFixture;

TEST_F(OsmLinks, DefaultAndStoredTemplates) {
    struct Case {
        const char* stored;  // nullptr: no setting, the default
        const char* action;
        const char* opened;  // nullptr: nothing opened
    };
    const Case cases[] = {
        {nullptr, "acOSMShowOrig",
         "https://www.openstreetmap.org/?mlat=60.33781656&mlon=24.95372994#map=15/60.33781656/24.95372994"},
        {nullptr, "acOSMShowDest",
         "https://www.openstreetmap.org/?mlat=60.86328733&mlon=25.12709631#map=15/60.86328733/25.12709631"},
        {"http://osm.example/<LAT>/<Long>/<name>", "acOSMShowOrig",
         "http://osm.example/60.33781656/24.95372994/<name>"},
        {"", "acOSMShowOrig", nullptr},
        {"file:///etc/passwd?<lat>", "acOSMShowDest", nullptr},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        if (c.stored != nullptr) Store(kSectionOSM, "Link", TRegValue::Text(c.stored));
        desktop.openedUrls.clear();
        TfoCalc& f = Start();
        f.FindControl(c.action)->Execute();
        if (c.opened == nullptr) {
            EXPECT_TRUE(desktop.openedUrls.empty()) << c.action << " " << c.stored;
        } else {
            ASSERT_EQ(desktop.openedUrls.size(), 1u) << c.action;
            EXPECT_EQ(desktop.openedUrls[0], c.opened);
        }
        form.reset();
    }
}

// The calculated position goes out in the default link and comes back through the reader.
TEST_F(OsmLinks, CalculatedPositionReadsBack) {
    SetNumberSeparators({",", "."});
    TfoCalc& f = Start();
    f.nTrack.UserType("200");
    f.nDistDirect.UserType("30");
    f.acOSMShowCalc.Execute();
    ASSERT_EQ(desktop.openedUrls.size(), 1u);
    const PositionReading r = ReadPosition(desktop.openedUrls[0]);
    ASSERT_TRUE(r.ok) << desktop.openedUrls[0];
    EXPECT_NEAR(r.latDeg, f.wpCalc->LatDeg(), 1e-8);
    EXPECT_NEAR(r.lonDeg, f.wpCalc->LonDeg(), 1e-8);
}

using LocatorHint = CalcFixture;

TEST_F(LocatorHint, FollowsThePointerOverThePositionGroups) {
    TfoCalc& f = Start();
    f.PositionGroupEnter(&f.g1);
    EXPECT_EQ(f.pnHint.Caption(), " Locator KP20li");
    f.ShowAppHint("Degrees (0 - 89)");
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 89) \xC2\xB7 KP20li");
    f.PositionGroupLeave(&f.g1);
    f.PositionGroupEnter(&f.g2);
    f.ShowAppHint("Exit|Exit the Zentrovia application");
    EXPECT_EQ(f.pnHint.Caption(), " Exit the Zentrovia application \xC2\xB7 KP20nu");
    // A paste moves the position under the pointer; the next hint shows the new square.
    desktop.clipboard = "JO59jw";
    f.acPasteDest.Execute();
    f.ShowAppHint("");
    EXPECT_EQ(f.pnHint.Caption(), " Locator JO59jw");
    f.PositionGroupLeave(&f.g2);
    f.ShowAppHint("Degrees (0 - 89)");
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 89)");
}

// Typing into the group under the pointer moves its position: the locator shown follows at once,
// not only when the pointer next enters the group.
TEST_F(LocatorHint, FollowsTheValueTypedUnderThePointer) {
    TfoCalc& f = Start();
    f.PositionGroupEnter(&f.g1);
    f.ShowAppHint("Degrees (0 - 179)");
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 179) \xC2\xB7 KP20li");
    f.OLonD.UserType("2");
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 179) \xC2\xB7 JP10li");
    // Over the Destination, the Origin's typing leaves the Destination's square as it is.
    f.PositionGroupLeave(&f.g1);
    f.PositionGroupEnter(&f.g2);
    f.OLonD.UserType("24");
    EXPECT_EQ(f.pnHint.Caption(), " Locator KP20nu");
}

// Moving straight from a position group onto another group, the toolkit may raise the new hint
// before it reports the leave: the leave must take the old group's locator off the hint.
TEST_F(LocatorHint, LeaveAfterTheNextHintDropsTheLocator) {
    TfoCalc& f = Start();
    f.PositionGroupEnter(&f.g1);
    f.ShowAppHint("Azimuth in degrees");
    EXPECT_EQ(f.pnHint.Caption(), " Azimuth in degrees \xC2\xB7 KP20li");
    f.PositionGroupLeave(&f.g1);
    EXPECT_EQ(f.pnHint.Caption(), " Azimuth in degrees");

    // A message in the panel (a refused paste) is not a hint and stays when the pointer leaves.
    f.PositionGroupEnter(&f.g2);
    desktop.clipboard = "somewhere";
    f.acPasteDest.Execute();
    const std::string message = f.pnHint.Caption();
    f.PositionGroupLeave(&f.g2);
    EXPECT_EQ(f.pnHint.Caption(), message);
}

}  // namespace
}  // namespace zentrovia
