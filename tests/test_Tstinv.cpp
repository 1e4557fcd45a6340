// The calculator driven as a user drives it: type into the edits, click, run actions, read the
// controls. Reference geodesics come from GeographicLib.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "Fixtures.h"
#include "geodesy/DMSConv.h"
#include "window/DesignLayout.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

const double kOrigLat = DMSToDeg(60, 20, 16.1396), kOrigLon = DMSToDeg(24, 57, 13.4278);
const double kDestLon = DMSToDeg(25, 7, 37.5467);

// ---- Recompute ----

using Recompute = CalcFixture;

TEST_F(Recompute, FirstStartShowsTheDefaultPositionsInEveryUnit) {
    // GeodSolve -i -E: azimuths 9.138887840 and 9.289929445 (+ 180), 59314.561879 m.
    TfoCalc& f = Start();
    EXPECT_EQ(f.dFAZ.Text(), "009.139");
    EXPECT_EQ(f.dBAZ.Text(), "189.290");
    EXPECT_NEAR(f.distM, 59314.561879, 0.001);

    struct Unit {
        const char* caption;
        const char* text;
    };
    const Unit units[] = {
        {"NM", "32.027"},     {"km", "59.315"}, {"m", "59,314.56"},
        {"ft", "194,601.58"}, {"mi", "36.856"}, {"NM", "32.027"},
    };
    for (size_t i = 0; i < std::size(units); ++i) {
        if (i > 0) f.btSI.Click();
        EXPECT_EQ(f.btSI.Caption(), units[i].caption) << i;
        EXPECT_EQ(f.eDIST.Text(), units[i].text) << units[i].caption;
    }
    // Declination off at the first start: nothing magnetic is shown or enabled.
    EXPECT_EQ(f.lbMVOrig.Caption(), "");
    EXPECT_EQ(f.lbMVDest.Caption(), "");
    EXPECT_FALSE(f.btGEORes.Enabled());
    EXPECT_FALSE(f.btGEO.Enabled());
    EXPECT_FALSE(f.acD1.Enabled());
    // The menu marks the choice in force: none is computed, which is what "Not used" says.
    EXPECT_TRUE(f.acNo_Dekl.Checked());
    EXPECT_FALSE(f.acUseIGRF.Checked() || f.acUseWMM.Checked());
    EXPECT_EQ(f.pnModel.Caption(), "");
}

TEST_F(Recompute, DistanceTextsPerUnit) {
    TfoCalc& f = Start();
    f.distM = 1852;
    const char* expected[] = {"1.000", "1.852", "1,852.00", "6,076.12", "1.151"};
    for (int tag = 0; tag < 5; ++tag) {
        f.btSI.SetTag(tag);
        f.ShowDistance();
        EXPECT_EQ(f.eDIST.Text(), expected[tag]) << tag;
    }
    f.btSI.SetTag(9);  // not a unit: shown as NM
    f.ShowDistance();
    EXPECT_EQ(f.btSI.Caption(), "NM");
    EXPECT_EQ(f.eDIST.Text(), "1.000");
}

TEST_F(Recompute, TypingIntoAnEditRecomputes) {
    TfoCalc& f = Start();
    f.OLatS.UserType("20.5");
    EXPECT_EQ(f.wpOrigin->LatDeg(), DMSToDeg(60, 20, 20.5));
    // GeodSolve -i -E: 9.159638522, 59181.326828 m (31.955360 NM).
    EXPECT_EQ(f.dFAZ.Text(), "009.160");
    EXPECT_EQ(f.eDIST.Text(), "31.955");

    // A fraction in a whole-number edit (typing refuses it; only a text set so holds it) is
    // truncated; an emptied edit reads as 0.
    f.OLatD.SetText("12.7");
    f.OLatS.UserType("");
    EXPECT_EQ(f.wpOrigin->LatDeg(), DMSToDeg(12, 20, 0));
}

TEST_F(Recompute, IdenticalPositionsBeepAndKeepTheAzimuths) {
    TfoCalc& f = Start();
    f.nDistDirect.SetValue(1);
    f.DLatD.UserType("60");
    f.DLatM.UserType("20");
    f.DLatS.UserType("16.1396");
    f.DLonD.UserType("24");
    f.DLonM.UserType("57");
    const std::string forward = f.dFAZ.Text();
    const std::string back = f.dBAZ.Text();
    const int beepsBefore = desktop.beeps;
    f.DLonS.UserType("13.4278");
    EXPECT_EQ(desktop.beeps, beepsBefore + 1);
    EXPECT_EQ(f.eDIST.Text(), "");
    EXPECT_EQ(f.dFAZ.Text(), forward);
    EXPECT_EQ(f.dBAZ.Text(), back);
    EXPECT_EQ(f.distM, 0);
    EXPECT_EQ(f.fwdAz, 0);
    EXPECT_NE(f.ePXLat.Text(), "");  // the calculated position is still computed
}

// RhumbSolve -i -p 9 on the first start's positions: course 9.21413905840554, 59314.579053641 m
// (the geodesic: 9.139 and 189.290, 59314.562 m).
TEST_F(Recompute, RhumbLineShowsOneCourseAtBothEnds) {
    TfoCalc& f = Start();
    f.acRhumbLine.Execute();
    EXPECT_EQ(f.g3.Caption(), "Rhum&b line");
    EXPECT_EQ(f.dFAZ.Text(), "009.214");
    EXPECT_EQ(f.dBAZ.Text(), "189.214");
    EXPECT_EQ(f.eDIST.Text(), "32.027");
    f.btSI.Click();
    f.btSI.Click();
    EXPECT_EQ(f.eDIST.Text(), "59,314.58");
    // Point between follows the course too: the track shows it.
    f.acNewBetween.Execute();
    EXPECT_EQ(f.nTrack.Text(), "9.214");

    f.acRhumbLine.Execute();  // off again: the geodesic's figures
    EXPECT_EQ(f.g3.Caption(), "&Bearing / Distance");
    EXPECT_EQ(f.dFAZ.Text(), "009.139");
    EXPECT_EQ(f.nTrack.Text(), "9.139");
}

// Due north along a rhumb line from 60:20 N, 2000 NM goes past the pole (about 1780 NM away): no
// position, and the status bar says why instead of leaving the fields blank without a word.
TEST_F(Recompute, RhumbDirectPastThePoleSaysWhy) {
    TfoCalc& f = Start();
    f.acRhumbLine.Execute();
    f.acNewDirect.Execute();
    f.nTrack.UserType("0");
    f.nDistDirect.UserType("2000");
    EXPECT_EQ(f.ePXLat.Text(), "");
    EXPECT_EQ(f.ePXLon.Text(), "");
    EXPECT_EQ(f.pnHint.Caption(), " a rhumb line through a pole has no course to steer");
    f.UserActed();
    f.nDistDirect.UserType("1000");
    EXPECT_NE(f.ePXLat.Text(), "");
    EXPECT_EQ(f.pnHint.Caption().find("rhumb"), std::string::npos) << f.pnHint.Caption();
}

TEST_F(Recompute, MillimetreLineShowsTheExactAzimuths) {
    // Regression: Vincenty's azimuth on a line of 1.4 mm showed 323.988; the exact geodesic gives
    // 323.987474 forward and 143.987474 back (GeodSolve -i -E).
    TfoCalc& f = Start();
    f.acD.Execute();
    f.OLatD.UserType("43.58810161");
    f.OLonD.UserType("94.5044504");
    f.DLatD.UserType("43.5881016");
    f.DLonD.UserType("94.50445041");
    f.btOLat.Click();
    f.btOLon.Click();
    f.btDLat.Click();
    f.btDLon.Click();
    ASSERT_EQ(f.btOLat.Caption() + f.btOLon.Caption() + f.btDLat.Caption() + f.btDLon.Caption(), "SWSW");
    EXPECT_EQ(f.dFAZ.Text(), "323.987");
    EXPECT_EQ(f.dBAZ.Text(), "143.987");
    f.btSI.Click();
    f.btSI.Click();  // metres
    EXPECT_EQ(f.eDIST.Text(), "0.00");
}

TEST_F(Recompute, HemisphereButtons) {
    TfoCalc& f = Start();
    f.btOLat.Click();
    EXPECT_EQ(f.btOLat.Caption(), "S");
    EXPECT_EQ(f.wpOrigin->LatDeg(), -kOrigLat);
    EXPECT_GE(desktop.processMessagesCalls, 1);  // repaint before the recompute
    f.btDLon.Click();
    EXPECT_EQ(f.btDLon.Caption(), "W");
    EXPECT_EQ(f.wpDest->LonDeg(), -kDestLon);
    f.btOLat.Click();
    EXPECT_EQ(f.btOLat.Caption(), "N");

    // A latitude of exactly 0 stays north.
    f.OLatD.UserType("0");
    f.OLatM.UserType("0");
    f.OLatS.UserType("0");
    f.btOLat.Click();
    EXPECT_EQ(f.btOLat.Caption(), "N");
}

TEST_F(Recompute, NothingHappensWhileNotLoaded) {
    TfoCalc& f = Start();
    const std::string before = f.dFAZ.Text();
    f.loaded = false;
    f.OLatD.UserType("10");
    f.btOLat.Click();
    f.nDistDirect.UserType("5");
    EXPECT_EQ(f.dFAZ.Text(), before);
    EXPECT_EQ(f.btOLat.Caption(), "N");
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:16.1396");
}

TEST_F(Recompute, HintLineShowsTheLongHint) {
    TfoCalc& f = Start();
    f.ShowAppHint(f.acExit.Hint());
    EXPECT_EQ(f.pnHint.Caption(), " Exit the Zentrovia application");
    f.ShowAppHint("Azimuth in degrees");
    EXPECT_EQ(f.pnHint.Caption(), " Azimuth in degrees");
    f.ShowAppHint("");
    EXPECT_EQ(f.pnHint.Caption(), " ");
    f.pnHint.DblClick();
    EXPECT_EQ(f.pnHint.Caption(), " ");
    EXPECT_EQ(GetShortHint(f.acExit.Hint()), "Exit");
}

// ---- Calculated position ----

using CalculatedPosition = CalcFixture;

TEST_F(CalculatedPosition, DirectFromOrigin) {
    TfoCalc& f = Start();
    // Expected positions: GeodSolve -E from the Origin with the azimuth and metres given.
    struct Case {
        double track, dist;
        const char *lat, *lon;
    };
    const Case cases[] = {
        {90, 5, "N 60:20:15.7592", "E 025:07:17.0100"},
        {90, -5, "N 60:20:15.7592", "E 024:47:09.8456"},  // behind the Origin: 270 degrees
        {359.999, 100, "N 61:59:59.3469", "E 024:57:13.2058"},
    };
    for (const Case& c : cases) {
        f.nTrack.SetValue(c.track);
        f.nDistDirect.SetValue(c.dist);
        EXPECT_EQ(f.ePXLat.Text(), c.lat) << c.track << " " << c.dist;
        EXPECT_EQ(f.ePXLon.Text(), c.lon) << c.track << " " << c.dist;
        EXPECT_EQ(f.ePXLat.Hint(), "");  // no remarks in Direct mode
    }
    // An emptied distance reads as the lower bound and is computed like any negative entry:
    // 999,999,999 NM at 225 degrees, some 46,000 times round the Earth.
    f.nTrack.SetValue(45);
    f.nDistDirect.UserType("");
    EXPECT_EQ(f.ePXLat.Text(), "S 67:50:12.8879");
    EXPECT_EQ(f.ePXLon.Text(), "E 021:53:55.8731");
}

TEST_F(CalculatedPosition, ZeroDistanceIsTheOriginWithItsVariation) {
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.nDistDirect.SetValue(3);
    f.nDistDirect.SetValue(0);
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:16.1396");
    EXPECT_EQ(f.ePXLon.Text(), "E 024:57:13.4278");
    EXPECT_EQ(f.wpCalc->Lat, f.wpOrigin->Lat);
    EXPECT_NE(f.wpCalc->MagVar, 0);
    EXPECT_EQ(f.wpCalc->MagVar, f.wpOrigin->MagVar);
}

TEST_F(CalculatedPosition, EntryUnitsCycleWithoutConvertingTheNumber) {
    TfoCalc& f = Start();
    f.nTrack.SetValue(30);
    f.nDistDirect.UserType("1.23456");
    EXPECT_EQ(f.nDistDirect.Hint(), "Distance (Nautical Mile)");
    f.btDNM.Click();
    EXPECT_EQ(f.btDNM.Caption(), "km");
    EXPECT_EQ(f.nDistDirect.Text(), "1.23");
    EXPECT_EQ(f.nDistDirect.Hint(), "Distance (kilometres)");
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:50.5557");  // 1230 m at 30 degrees (GeodSolve -E)
    const char* captions[] = {"m", "ft", "mi", "NM"};
    for (const char* caption : captions) {
        f.btDNM.Click();
        EXPECT_EQ(f.btDNM.Caption(), caption);
    }
    EXPECT_EQ(f.nDistDirect.Decimals(), 5);
}

TEST_F(CalculatedPosition, PointBetweenWithItsRemarks) {
    TfoCalc& f = Start();
    f.acNewBetween.Execute();
    EXPECT_FALSE(f.dctFMOrigin);
    EXPECT_EQ(f.gbDirect.Caption(), "&Point between Origin and Destination");
    EXPECT_FALSE(f.nTrack.Enabled());
    EXPECT_EQ(f.nTrack.Text(), "9.139");

    f.btDNM.Click();
    f.btDNM.Click();  // metres
    // The line is 59314.561879 m long; positions from GeodSolve -E along 9.138887840 degrees.
    struct Case {
        double distance;
        const char* remark;
        const char* lat;
    };
    const Case cases[] = {
        {1000, "", "N 60:20:48.0401"},
        {59314.561, "", "N 60:51:47.8344"},  // at most the distance: between the ends
        {59315, "Calc PSN is beyond Destination", "N 60:51:47.8484"},
        {-500, "Calc PSN is before Origin", "N 60:20:00.1893"},
    };
    for (const Case& c : cases) {
        f.nDistDirect.SetValue(c.distance);
        EXPECT_EQ(f.ePXLat.Hint(), c.remark) << c.distance;
        EXPECT_EQ(f.ePXLon.Hint(), c.remark) << c.distance;
        EXPECT_EQ(f.ePXLat.Text(), c.lat) << c.distance;
    }

    // At the whole distance the point is the Destination.
    f.nDistDirect.SetValue(f.distM);
    EXPECT_NEAR(f.wpCalc->Lat, f.wpDest->Lat, 1e-8);
    EXPECT_NEAR(f.wpCalc->Lon, f.wpDest->Lon, 1e-8);

    f.puCalcPopup(&f.puCalc);
    EXPECT_TRUE(f.acNewBetween.Checked());
    EXPECT_FALSE(f.acNewDirect.Checked());
    f.acNewDirect.Execute();
    EXPECT_TRUE(f.nTrack.Enabled());
    f.TBSubmenuItem3.Popup();
    EXPECT_TRUE(f.acNewDirect.Checked());
}

TEST_F(CalculatedPosition, PointBetweenAtDistanceZeroFollowsTheForwardAzimuth) {
    // Regression: at distance 0 the step returned before nTrack took the new forward azimuth, so
    // the field and the report kept the azimuth of the positions before the edit.
    TfoCalc& f = Start();
    f.acNewBetween.Execute();
    ASSERT_EQ(f.nDistDirect.Value(), 0);
    ASSERT_EQ(f.nTrack.Text(), "9.139");
    f.DLonD.UserType("40");
    EXPECT_EQ(f.nTrack.Text(), "79.376");  // GeodSolve -i -E: 79.375646089
    const auto lines = f.BuildReport(0);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[8], "Azimuth:     79.376");
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:16.1396");  // still the Origin itself
}

TEST_F(CalculatedPosition, IdenticalPositionsInBetweenModeGiveNoPosition) {
    TfoCalc& f = Start();
    f.acNewBetween.Execute();
    f.DLatM.UserType("20");
    f.DLatS.UserType("16.1396");
    f.DLonD.UserType("24");
    f.DLonM.UserType("57");
    f.DLonS.UserType("13.4278");
    f.nDistDirect.SetValue(1);
    // A line of length 0 has no direction: no point along it, rather than one due north.
    EXPECT_EQ(f.ePXLat.Text(), "");
    EXPECT_EQ(f.ePXLon.Text(), "");
    EXPECT_EQ(f.ePXLat.Hint(), "");
    EXPECT_FALSE(f.wpCalc->Valid);
    f.nDistDirect.SetValue(0);  // distance 0 is the Origin itself
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:16.1396");
}

// ---- Coordinate formats ----

using Formats = CalcFixture;

TEST_F(Formats, DecimalDegreesToDMSCarriesAndKeepsTheHemisphere) {
    TfoCalc& f = Start();
    f.acD.Execute();
    EXPECT_EQ(f.btFormat.Caption(), "D.d");
    EXPECT_FALSE(f.OLatM.Visible());
    EXPECT_FALSE(f.OLatS.Visible());
    EXPECT_EQ(f.OLatD.Decimals(), 8);
    struct Case {
        const char* typed;
        const char *d, *m, *s;
    };
    const Case cases[] = {
        {"60.33782", "60", "20", "16.1520"},
        {"10.99999999", "11", "0", "0.0000"},  // seconds that would show 60 carry into the degrees
    };
    for (const Case& c : cases) {
        f.acD.Execute();
        f.OLatD.UserType(c.typed);
        f.acDMS.Execute();
        EXPECT_EQ(f.OLatD.Text(), c.d) << c.typed;
        EXPECT_EQ(f.OLatM.Text(), c.m) << c.typed;
        EXPECT_EQ(f.OLatS.Text(), c.s) << c.typed;
        EXPECT_EQ(f.btOLat.Caption(), "N");
    }
}

TEST_F(Formats, TopOfTheRangeKeepsItsDegree) {
    // Regression: the carry made 180 or 90, which the degrees edit cut to 179 or 89 (179:00:00).
    struct Case {
        TSpinEditModel TfoCalc::*edit;  // typed in decimal degrees
        const char* typed;
        int format;             // then switched to
        const char *d, *m, *s;  // s nullptr: no seconds edit in that format
        double deg;             // the position read back, within a DMS edit's unit
    };
    const double topLat = DMSToDeg(89, 59, 59.9999), topLon = DMSToDeg(179, 59, 59.9999);
    const Case cases[] = {
        {&TfoCalc::OLonD, "179.99999999", 0, "179", "59", "59.9999", topLon},
        {&TfoCalc::OLatD, "89.99999999", 0, "89", "59", "59.9999", topLat},
        {&TfoCalc::DLonD, "179.99999999", 1, "179", "59.99999833", nullptr, topLon},
        {&TfoCalc::DLatD, "89.99999999", 1, "89", "59.99999833", nullptr, topLat},
        {&TfoCalc::OLonD, "179.9999", 0, "179", "59", "59.6400", 179.9999},  // below the top: unchanged
    };
    for (const Case& c : cases) {
        TfoCalc& f = Start();
        f.acD.Execute();
        (f.*c.edit).UserType(c.typed);
        f.FindControl(c.format == 0 ? "acDMS" : "acDM")->Execute();
        const bool origin = c.edit == &TfoCalc::OLonD || c.edit == &TfoCalc::OLatD;
        const bool lon = c.edit == &TfoCalc::OLonD || c.edit == &TfoCalc::DLonD;
        TSpinEditModel& d = f.*c.edit;
        TSpinEditModel& m = *static_cast<TSpinEditModel*>(
            f.FindControl(std::string(origin ? "O" : "D") + (lon ? "LonM" : "LatM")));
        TSpinEditModel& sec = *static_cast<TSpinEditModel*>(
            f.FindControl(std::string(origin ? "O" : "D") + (lon ? "LonS" : "LatS")));
        EXPECT_EQ(d.Text(), c.d) << c.typed << " format " << c.format;
        EXPECT_EQ(m.Text(), c.m) << c.typed << " format " << c.format;
        if (c.s != nullptr) {
            EXPECT_EQ(sec.Text(), c.s) << c.typed;
        }
        const TWPRec& p = origin ? *f.wpOrigin : *f.wpDest;
        EXPECT_NEAR(lon ? p.LonDeg() : p.LatDeg(), c.deg, 0.00005 / 3600)
            << c.typed << " format " << c.format;
        form.reset();
        ResetGlobals();
    }
}

TEST_F(Formats, RoundTripThroughAllFormatsKeepsThePositions) {
    TfoCalc& f = Start();
    f.btOLon.Click();  // a western longitude, so the signs travel too
    const double lat = f.wpOrigin->LatDeg(), lon = f.wpOrigin->LonDeg();
    const char* captions[] = {"DM.m", "D.d", "DMS.s"};
    for (const char* caption : captions) {
        f.btFormat.Click();
        EXPECT_EQ(f.btFormat.Caption(), caption);
    }
    EXPECT_NEAR(f.wpOrigin->LatDeg(), lat, 0.0001 / 3600);
    EXPECT_NEAR(f.wpOrigin->LonDeg(), lon, 0.0001 / 3600);
    EXPECT_EQ(f.btOLon.Caption(), "W");
    EXPECT_EQ(f.OLatS.Text(), "16.1396");
    EXPECT_TRUE(f.acDMS.Checked());
    EXPECT_FALSE(f.acD.Checked());
}

TEST_F(Formats, EditsAreConfiguredPerFormat) {
    TfoCalc& f = Start();
    EXPECT_EQ(f.OLatD.MaxLength(), 2);  // Origin latitude degrees two characters, Destination three
    EXPECT_EQ(f.DLatD.MaxLength(), 3);
    EXPECT_EQ(f.OLatD.MaxValue(), 89);
    EXPECT_EQ(f.OLonS.MaxValue(), 59.9999);
    f.acDM.Execute();
    EXPECT_EQ(f.btFormat.Caption(), "DM.m");
    EXPECT_FALSE(f.OLatS.Visible());
    EXPECT_TRUE(f.OLatM.Visible());
    EXPECT_EQ(f.OLatM.Decimals(), 8);
    EXPECT_EQ(f.OLatM.Hint(), "Minutes (0 - 59.99999999)");
    EXPECT_EQ(f.OLatM.Text(), "20.26899333");
    EXPECT_EQ(f.OLatM.Alignment(), TAlignment::Left);
    f.acD.Execute();
    EXPECT_EQ(f.OLonD.Hint(), "Degrees (0 - 179.99999999)");
    EXPECT_EQ(f.OLonD.MaxLength(), 12);
    EXPECT_EQ(f.OLonD.Width(), 165);

    // Choosing the format in force reconfigures all the same: a fraction is re-shown.
    f.acDMS.Execute();
    f.OLatD.SetText("12.7");
    f.acDMS.Execute();
    EXPECT_EQ(f.OLatD.Text(), "12");
}

// ---- Declination options ----

using Declination = CalcFixture;

TEST_F(Declination, IgrfDateOptionFollowsTheGeneration) {
    TfoCalc& f = Start();  // today is 13 December 2026, option 1
    f.acUseIGRF.Execute();
    EXPECT_EQ(magVarDate, 3);  // IGRF-12 ends at 2020.0
    EXPECT_EQ(f.magVarYear, 2020.0);
    EXPECT_EQ(f.pnDate.Caption(), "2020.0");
    EXPECT_EQ(f.pnModel.Caption(), "IGRF-12");
    EXPECT_TRUE(f.acIGRF12.Checked());
    EXPECT_TRUE(f.btGEORes.Enabled());
    EXPECT_NE(f.lbMVOrig.Caption(), "???");

    f.acIGRF14.Execute();
    f.acD5.Execute();
    EXPECT_EQ(f.magVarYear, 2030.0);
    EXPECT_TRUE(f.acD5.Checked());
    f.acIGRF13.Execute();
    EXPECT_EQ(magVarDate, 4);
    EXPECT_EQ(f.magVarYear, 2025.0);
    EXPECT_EQ(f.pnModel.Caption(), "IGRF-13");
    f.tbIGRF.Popup();
    EXPECT_TRUE(f.acD4.Checked());
    EXPECT_FALSE(f.acD5.Checked());
    EXPECT_EQ(igrfGeneration, 13);
}

// Regression: choosing IGRF moved a later date option to the generation's last 1 January without a
// word, and WMM chosen next stayed on that date. The move is now said in the status bar and to
// screen readers; a choice that moves nothing says nothing.
TEST_F(Declination, IgrfSaysWhenItMovesTheDate) {
    const char* const igrf12 = "IGRF-12 ends at 2020.0: the date is now 1 January 2020";
    const char* const igrf13 = "IGRF-13 ends at 2025.0: the date is now 1 January 2025";
    const char* const igrf14 = "IGRF-14 ends at 2030.0: the date is now 1 January 2030";
    struct Case {
        TDateValue today;
        int storedGeneration;
        std::vector<const char*> choices;  // controls chosen one after the other
        std::vector<std::string> said;     // what the status bar announced, in order
        int dateOption;                    // afterwards
    };
    const Case cases[] = {
        {EncodeDate(2026, 12, 13), 12, {"acUseIGRF"}, {igrf12}, 3},
        {EncodeDate(2026, 12, 13), 13, {"acUseIGRF"}, {igrf13}, 4},
        {EncodeDate(2031, 3, 1), 14, {"acUseIGRF"}, {igrf14}, 5},
        {EncodeDate(2026, 12, 13), 14, {"acUseIGRF"}, {}, 1},  // 2026 is within IGRF-14
        {EncodeDate(2026, 12, 13), 14, {"acUseIGRF", "acD5", "acIGRF12"}, {igrf12}, 3},
        {EncodeDate(2026, 12, 13), 12, {"acUseIGRF", "acD3", "acD1"}, {igrf12, igrf12}, 3},
        {EncodeDate(2026, 12, 13), 12, {"acUseWMM", "acD5", "acUseIGRF"}, {igrf12}, 3},
        {EncodeDate(2026, 12, 13), 12, {"acUseWMM", "acD1"}, {}, 1},
    };
    for (const Case& c : cases) {
        desktop.today = c.today;
        store = MemorySettingsStore{};
        StoreInt(kSectionResult, "IGRFGeneration", c.storedGeneration);
        TfoCalc& f = Start();
        std::vector<std::string> said;
        f.pnHint.Observer = [&said](TControlModel& m, TProp p) {
            if (p == TProp::Announce) said.push_back(m.SpokenCaption());
        };
        std::string trail;
        for (const char* name : c.choices) {
            trail += std::string(name) + " ";
            f.UserActed();
            f.FindControl(name)->Execute();
        }
        EXPECT_EQ(said, c.said) << trail << c.storedGeneration;
        EXPECT_EQ(magVarDate, c.dateOption) << trail << c.storedGeneration;
        if (!c.said.empty()) {
            EXPECT_EQ(f.pnHint.Caption(), " " + std::string(c.said.back())) << trail;
            f.ShowAppHint("Magnetic Model");  // the pointer passes over the status bar: the message stays
            EXPECT_EQ(f.pnHint.Caption(), " " + std::string(c.said.back())) << trail;
        }
        form.reset();
        ResetGlobals();
    }
}

TEST_F(Declination, WmmUsesTheYearAndNamesTheModel) {
    desktop.today = EncodeDate(2027, 5, 20);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.acD2.Execute();
    EXPECT_EQ(f.pnDate.Caption(), "2027.0");
    EXPECT_EQ(f.pnModel.Caption(), "WMM2025");
    EXPECT_EQ(f.lbMVOrig.Caption(), "10.6\u00B0 E");
    EXPECT_EQ(f.lbMVOrig.Left(), 190 - f.lbMVOrig.Width());  // right edge kept at 190
    f.acD1.Execute();
    EXPECT_EQ(f.magVarYear, DecimalYear(20, 5, 2027));
    EXPECT_EQ(f.pnDate.Caption(), "2027.4");
}

// The variation near a magnetic pole carries its zone as its hint; elsewhere it has none.
TEST_F(Declination, VariationHintNamesTheCompassZone) {
    desktop.today = EncodeDate(2027, 5, 20);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.acD2.Execute();
    EXPECT_EQ(f.lbMVOrig.Hint(), "");
    // N 84 W 100, near the north magnetic pole: the horizontal field is below 2,000 nT.
    f.OLatD.UserType("84");
    f.OLatM.UserType("0");
    f.OLatS.UserType("0");
    f.OLonD.UserType("100");
    f.OLonM.UserType("0");
    f.OLonS.UserType("0");
    f.btOLon.Click();
    EXPECT_EQ(f.btOLon.Caption(), "W");
    const std::string hint = f.lbMVOrig.Hint();
    EXPECT_EQ(hint.rfind("Caution: horizontal field 1,", 0), 0u) << hint;
    EXPECT_EQ(hint.substr(hint.size() - 46), " nT, compass unreliable near the magnetic pole") << hint;
    EXPECT_EQ(f.lbMVDest.Hint(), "");
    f.ShowAppHint(hint);
    EXPECT_EQ(f.pnHint.Caption(), " " + hint);
    // "Not used": no variation, no zone.
    f.acNo_Dekl.Execute();
    EXPECT_EQ(f.lbMVOrig.Hint(), "");
}

TEST_F(Declination, MagneticBearingsAndBackToTrue) {
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    const std::string trueForward = f.dFAZ.Text();
    f.btGEORes.Click();
    EXPECT_EQ(f.btGEORes.Caption(), "MAG");
    EXPECT_EQ(f.g3.Color(), kMagneticGreen);
    EXPECT_EQ(f.dFAZ.Hint(), "Mag bearing from Origin to Destination");
    // True 009.139 and 189.290 less WMM2025's 10.571 E at the Origin and 10.833 E at the Destination.
    EXPECT_EQ(f.dFAZ.Text(), "358.568");
    EXPECT_EQ(f.dBAZ.Text(), "178.457");

    f.btGEORes.Click();  // twice: as before
    EXPECT_EQ(f.btGEORes.Caption(), "GEO");
    EXPECT_EQ(f.g3.Color(), kParentColor);
    EXPECT_EQ(f.dFAZ.Hint(), "Azimuth from Origin to Destination");
    EXPECT_EQ(f.dFAZ.Text(), trueForward);

    // "Not used" while showing magnetic bearings: back to true, disabled, no variations.
    f.btGEORes.Click();
    f.acNo_Dekl.Execute();
    EXPECT_EQ(f.btGEORes.Caption(), "GEO");
    EXPECT_FALSE(f.btGEORes.Enabled());
    EXPECT_EQ(f.dFAZ.Text(), trueForward);
    EXPECT_EQ(f.lbMVOrig.Caption(), "");
    EXPECT_EQ(f.lbMVDest.Caption(), "");
    EXPECT_TRUE(f.acNo_Dekl.Checked());
    EXPECT_FALSE(f.acD1.Enabled());
    EXPECT_EQ(f.pnDate.Caption(), "");
}

TEST_F(Declination, MagneticDirectBearingAddsTheOriginVariation) {
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.nTrack.SetValue(100);
    f.nDistDirect.SetValue(10);
    f.btGEO.Click();
    EXPECT_EQ(f.btGEO.Caption(), "MAG");
    EXPECT_EQ(f.lbBrg.Caption(), "Mag brg =");
    EXPECT_EQ(f.nTrack.Hint(), "Mag bearing in degrees");
    EXPECT_EQ(f.nTrack.Text(), "100.000");  // the number is not converted
    // 100 + the Origin's 10.571 E; GeodSolve -E at 110.5709 gives N 60:16:44.5517, E 025:16:01.5995.
    EXPECT_EQ(f.ePXLat.Text(), "N 60:16:44.5525");
    EXPECT_EQ(f.ePXLon.Text(), "E 025:16:01.6001");

    // Point between forces the true state and disables the button.
    f.acNewBetween.Execute();
    EXPECT_EQ(f.btGEO.Caption(), "GEO");
    EXPECT_EQ(f.btGEO.Tag(), 0);
    EXPECT_EQ(f.lbBrg.Caption(), "Azimuth =");
    EXPECT_FALSE(f.btGEO.Enabled());
    f.acNewDirect.Execute();
    EXPECT_TRUE(f.btGEO.Enabled());
}

// Regression: with MAG on, a screen reader still called the results "Forward azimuth": the
// caption saying so sits on the button beside them.
TEST_F(Declination, ScreenReaderNamesSayWhenBearingsAreMagnetic) {
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    std::vector<std::string> heard;
    for (TControlModel* c : std::initializer_list<TControlModel*>{&f.dFAZ, &f.dBAZ, &f.nTrack})
        c->Observer = [&heard](TControlModel& m, TProp p) {
            if (p == TProp::Accessible) heard.push_back(m.SpokenName());
        };
    f.btGEORes.Click();
    f.btGEO.Click();
    EXPECT_EQ(f.dFAZ.SpokenName(), "Forward bearing, magnetic");
    EXPECT_EQ(f.dBAZ.SpokenName(), "Back bearing, magnetic");
    EXPECT_EQ(f.nTrack.SpokenName(), "Bearing from Origin, magnetic");
    f.btGEORes.Click();
    EXPECT_EQ(f.dFAZ.SpokenName(), "Forward azimuth");
    f.btGEORes.Click();
    f.acNo_Dekl.Execute();  // no model: both back to true
    EXPECT_EQ(f.dBAZ.SpokenName(), "Back azimuth");
    EXPECT_EQ(f.nTrack.SpokenName(), "Azimuth from Origin");
    const std::vector<std::string> expected = {
        "Forward bearing, magnetic", "Back bearing, magnetic", "Bearing from Origin, magnetic",
        "Forward azimuth",           "Back azimuth",           "Forward bearing, magnetic",
        "Back bearing, magnetic",    "Forward azimuth",        "Back azimuth",
        "Azimuth from Origin"};
    EXPECT_EQ(heard, expected);
}

// Regression: the calculated position lost its description at the first recompute (its hint is
// emptied for remarks), and the variations had none.
TEST_F(Declination, DescriptionsOfTheShownValues) {
    desktop.today = EncodeDate(2027, 5, 20);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.acD2.Execute();
    struct Case {
        const TControlModel& control;
        const char* caption;
        const char* description;
    };
    const Case cases[] = {
        {f.pnModel, "WMM2025", "Magnetic Model"},
        {f.pnDate, "2027.0", "Mag var date"},
        {f.lbMVOrig, "10.6\u00B0 E", "Magnetic variation at the Origin"},
        {f.lbMVDest, "10.8\u00B0 E", "Magnetic variation at the Destination"},
        {f.ePXLat, "", "Target Latitude"},
        {f.ePXLon, "", "Target Longitude"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control.Caption(), c.caption) << c.control.Name();
        EXPECT_EQ(c.control.SpokenDescription(), c.description) << c.control.Name();
    }
    // A remark or a compass zone is read after what the control is.
    f.acNewBetween.Execute();
    f.nDistDirect.SetValue(-1);
    EXPECT_EQ(f.ePXLat.SpokenDescription(), "Target Latitude. Calc PSN is before Origin");
    f.OLatD.UserType("84");
    f.OLonD.UserType("100");
    f.btOLon.Click();
    EXPECT_EQ(f.lbMVOrig.SpokenDescription().rfind(
                  "Magnetic variation at the Origin. Caution: horizontal field ", 0),
              0u)
        << f.lbMVOrig.SpokenDescription();
}

// A refusal is read out even when its message already stands (the focused edit's range); the
// hints of what the focus or the pointer passes over are not. The status bar's message is the one
// control that announces, read without its padding.
TEST_F(Recompute, RefusalsAreAnnouncedHintsAreNot) {
    TfoCalc& f = Start();
    std::vector<std::string> announced;
    f.pnHint.Observer = [&announced](TControlModel& m, TProp p) {
        if (p == TProp::Announce) announced.push_back(m.SpokenCaption());
    };
    f.ControlFocused(&f.OLatD);
    f.ShowAppHint("Copy calculations to Clipboard");
    EXPECT_TRUE(announced.empty());
    f.ControlFocused(&f.OLatD);
    EXPECT_FALSE(f.OLatD.UserType("95"));
    EXPECT_FALSE(f.OLatD.UserType("95"));
    EXPECT_EQ(announced, (std::vector<std::string>{"Degrees (0 - 89)", "Degrees (0 - 89)"}));

    std::vector<std::string> statusMessages;
    for (const TControlModel* c : f.AllControls())
        if (c->IsStatusMessage) statusMessages.push_back(c->Name());
    EXPECT_EQ(statusMessages, std::vector<std::string>{"pnHint"});
}

TEST_F(Declination, UnreachableDateShowsQuestionMarks) {
    desktop.today = EncodeDate(2031, 3, 1);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();  // option 1 in 2031: no WMM covers it
    EXPECT_EQ(f.lbMVOrig.Caption(), "???");
    EXPECT_EQ(f.lbMVDest.Caption(), "???");
    EXPECT_EQ(f.pnModel.Caption(), "WMM????");
    EXPECT_EQ(f.pnDate.Caption(), "2031.2");
    // A magnetic bearing needs the variation: without one the fields stay empty rather than
    // show the true azimuth as if it were magnetic.
    f.btGEORes.Click();
    EXPECT_EQ(f.dFAZ.Text(), "");
    EXPECT_EQ(f.dBAZ.Text(), "");
}

// ---- Clipboard report ----

using Report = CalcFixture;

TEST_F(Report, BearingAndDistanceWithoutDeclination) {
    TfoCalc& f = Start();
    f.btCopyRes.Click();
    // GeodSolve -i -E: 9.138887840, 9.289929445 (+ 180), 59314.561879 m.
    EXPECT_EQ(desktop.clipboard, fixtures::WithCrLf(fixtures::kFirstStartReport));
}

// The keyboard reads what the pointer reads: the focused control's hint in the status bar; Copy,
// which shows nothing else, says it copied; a refusal held there stays until the user acts.
TEST_F(Report, FocusShowsTheHintAndCopySaysSo) {
    TfoCalc& f = Start();
    const struct {
        const char* control;
        const char* hint;
    } cases[] = {
        {"OLatD", " Degrees (0 - 89)"},
        {"nTrack", " Azimuth in degrees"},
        {"btSI", " Distance units (NM, km, m, ft or mi)"},
        {"btCopyRes", " Copy calculations to Clipboard"},
    };
    for (const auto& c : cases) {
        f.ControlFocused(f.FindControl(c.control));
        EXPECT_EQ(f.pnHint.Caption(), c.hint) << c.control;
    }
    f.btCopyRes.Click();
    EXPECT_EQ(f.pnHint.Caption(), " Report copied");
    f.ControlFocused(&f.OLatD);
    EXPECT_EQ(f.pnHint.Caption(), " Report copied");
    f.UserActed();
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 89)");
    EXPECT_EQ(&f.StartFocus(), &f.OLatD);
}

TEST_F(Report, DeclinationAndAltitudeLines) {
    StoreFloat(kSectionResult, "MagVarAlt_km_msl", 0.5);
    TfoCalc& f = Start();
    auto lines = f.BuildReport(1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Altitude:      0.500 km MSL");  // declination off, altitude still reported
    EXPECT_EQ(lines.size(), 18u);  // 16 report lines (pairs count two), the altitude and the rule

    f.acUseIGRF.Execute();
    f.acIGRF13.Execute();  // the date option fitted to IGRF-12 (1 January 2020) stays
    lines = f.BuildReport(1);
    EXPECT_EQ(lines[1], "Declination: 2020.0 IGRF-13");
    EXPECT_EQ(lines[2], "Altitude:      0.500 km MSL");
    // Destination's variation first, then the Origin's; magnetic bearings Origin first.
    EXPECT_EQ(lines[9], "Mag Decl:    9.7\u00B0 E");
    EXPECT_EQ(lines[10], "Mag Decl:    9.4\u00B0 E");
    EXPECT_EQ(lines[14], "Bearing (MAG)");
    EXPECT_EQ(lines[15], "Forward:     359.694");

    SetNumberSeparators({",", "."});
    desktop.today = EncodeDate(2027, 8, 1);
    f.acUseWMM.Execute();
    f.acD2.Execute();
    lines = f.BuildReport(1);
    EXPECT_EQ(lines[1], "Declination: 2027,0 WMM2025");
    EXPECT_EQ(lines[2], "Altitude:      0,500 km MSL");
}

TEST_F(Report, UncomputedDeclinationIsNotReportedAsANumber) {
    // Regression: a variation the model could not give (the labels show "???") was reported 0.0° E.
    desktop.today = EncodeDate(2031, 3, 1);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    ASSERT_EQ(f.lbMVOrig.Caption(), "???");
    auto lines = f.BuildReport(1);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[8], "Mag Decl:    ");
    EXPECT_EQ(lines[9], "Mag Decl:    ");

    // A date the model covers: both variations as the labels show them.
    f.acD4.Execute();
    ASSERT_NE(f.lbMVOrig.Caption(), "???");
    lines = f.BuildReport(1);
    EXPECT_EQ(lines[8], "Mag Decl:    10.5\u00B0 E");
    EXPECT_EQ(lines[9], "Mag Decl:    10.3\u00B0 E");
    EXPECT_EQ(f.lbMVDest.Caption(), "10.5\u00B0 E");
    EXPECT_EQ(f.lbMVOrig.Caption(), "10.3\u00B0 E");
}

TEST_F(Report, CalculatedPositionReports) {
    TfoCalc& f = Start();
    f.nTrack.SetValue(5.5);
    f.nDistDirect.SetValue(12);
    f.btCopyPsn.Click();
    // GeodSolve -E: 60:20:16.1396N 24:57:13.4278E at 5.5 degrees for 22224 m.
    EXPECT_EQ(desktop.clipboard,
              "DIRECT FROM ORIGIN\r\nOrigin\r\nLatitude:    N 60:20:16.1396\r\n"
              "Longitude:   E 024:57:13.4278\r\nParameters\r\nAzimuth:     5.500\r\n"
              "Distance:    12.00000 NM\r\nCalculated position\r\n"
              "Latitude:    N 60:32:10.8769\r\nLongitude:   E 024:59:33.1191\r\n"
              "-----------------------------\r\n");

    f.acUseWMM.Execute();
    f.btGEO.Click();
    auto lines = f.BuildReport(0);
    EXPECT_EQ(lines[1].rfind("Declination: ", 0), 0u);
    EXPECT_EQ(lines[6], "Mag bearing: 5.500");
    EXPECT_EQ(lines[7], "Azimuth:     016.071");

    f.acNewBetween.Execute();
    f.nDistDirect.SetValue(100);
    lines = f.BuildReport(0);
    EXPECT_EQ(lines[0], "POINT BETWEEN ORIGIN AND DESTINATION");
    EXPECT_EQ(lines[lines.size() - 2], "- Calc PSN is beyond Destination");
    EXPECT_EQ(lines[8], "Azimuth:     " + f.nTrack.Text());
    f.nDistDirect.SetValue(10);
    lines = f.BuildReport(0);
    EXPECT_EQ(lines[lines.size() - 2], "Longitude:   E 025:00:26.1280");  // 10 NM along 9.139 (GeodSolve -E)
}

TEST_F(Report, EmptyAzimuthRecomputesFirst) {
    TfoCalc& f = Start();
    f.dFAZ.SetText("");
    f.btCopyRes.Click();
    EXPECT_NE(f.dFAZ.Text(), "");
    EXPECT_NE(desktop.clipboard.find("Forward:     " + f.dFAZ.Text()), std::string::npos);
}

// ---- The magnetic field box ----

using FieldBox = CalcFixture;

// View > Magnetic field at the three positions, and its Copy. The Origin's figures are the
// official WMM2025 test values at N 80 W 96, 48 km, 2025.0 (D -29.91, I 87.77, H 2,164.3 nT ...).
TEST_F(FieldBox, ThreePositionsAndTheCopy) {
    StoreFloat(kSectionResult, "MagVarAlt_km_msl", 48);
    TfoCalc& f = Start();
    f.acUseWMM.Execute();
    f.acD4.Execute();  // 1 January 2025
    f.OLatD.UserType("80");
    f.OLatM.UserType("0");
    f.OLatS.UserType("0");
    f.OLonD.UserType("96");
    f.OLonM.UserType("0");
    f.OLonS.UserType("0");
    f.btOLon.Click();
    f.nDistDirect.SetValue(100);
    f.acField.Execute();
    ASSERT_EQ(desktop.copyableTexts.size(), 1u);
    EXPECT_EQ(desktop.copyableTexts[0].first, "Magnetic field");
    const char* const shown =
        "MAGNETIC FIELD\n"
        "Declination: 2025.0 WMM2025\n"
        "Altitude:      48.000 km MSL\n"
        "Origin\n"
        "Latitude:    N 80:00:00.0000\n"
        "Longitude:   W 096:00:00.0000\n"
        "Element               Value   Change/year\n"
        "Declination D        -29.91\u00B0         74.9'/yr\n"
        "Inclination I         87.77\u00B0         -3.5'/yr\n"
        "Horizontal H        2,164.3 nT       55.5 nT/yr\n"
        "North X             1,876.0 nT       71.6 nT/yr\n"
        "East Y             -1,079.3 nT       13.2 nT/yr\n"
        "Down Z             55,623.0 nT      -12.1 nT/yr\n"
        "Total F            55,665.1 nT      -10.0 nT/yr\n"
        "Caution: horizontal field 2,164 nT, compass may be erratic near the magnetic pole\n"
        "Destination\n"
        "Latitude:    N 60:51:47.8344\n"
        "Longitude:   E 025:07:37.5467\n"
        "Element               Value   Change/year\n"
        "Declination D         10.29\u00B0          9.7'/yr\n"
        "Inclination I         74.02\u00B0          1.3'/yr\n"
        "Horizontal H       14,200.2 nT       -5.0 nT/yr\n"
        "North X            13,971.9 nT      -12.1 nT/yr\n"
        "East Y              2,536.1 nT       38.7 nT/yr\n"
        "Down Z             49,580.6 nT       55.5 nT/yr\n"
        "Total F            51,574.0 nT       52.0 nT/yr\n"
        // 100 NM on north from the Origin: into the blackout zone.
        "Calculated position\n"
        "Latitude:    N 81:39:30.7037\n"
        "Longitude:   W 096:00:00.0000\n"
        "Element               Value   Change/year\n"
        "Declination D        -37.17\u00B0         92.3'/yr\n"
        "Inclination I         87.98\u00B0         -3.1'/yr\n"
        "Horizontal H        1,959.7 nT       49.2 nT/yr\n"
        "North X             1,561.5 nT       71.0 nT/yr\n"
        "East Y             -1,184.0 nT       12.2 nT/yr\n"
        "Down Z             55,542.5 nT       -6.6 nT/yr\n"
        "Total F            55,577.0 nT       -4.8 nT/yr\n"
        "Caution: horizontal field 1,960 nT, compass unreliable near the magnetic pole\n"
        "-----------------------------\n";
    EXPECT_EQ(desktop.copyableTexts[0].second, shown);
    ASSERT_TRUE(desktop.lastCopy);
    desktop.clipboard.clear();
    desktop.lastCopy();
    // The clipboard takes the same lines ended by CR LF, as the results' Copy does.
    std::string crlf;
    for (const char* c = shown; *c != '\0'; ++c)
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    EXPECT_EQ(desktop.clipboard, crlf);
}

// A position without a field says why in words, never with a number.
TEST_F(FieldBox, FailuresInWords) {
    desktop.today = EncodeDate(2031, 3, 1);
    TfoCalc& f = Start();
    f.acField.Execute();  // no model chosen
    f.acUseWMM.Execute();
    f.acD1.Execute();  // today, after the model's years
    f.acField.Execute();
    f.acNewBetween.Execute();
    f.DLatM.UserType("20");
    f.DLatS.UserType("16.1396");
    f.DLonD.UserType("24");
    f.DLonM.UserType("57");
    f.DLonS.UserType("13.4278");
    f.nDistDirect.SetValue(1);  // identical positions: no point between them
    f.acD4.Execute();
    f.acField.Execute();
    ASSERT_EQ(desktop.copyableTexts.size(), 3u);
    EXPECT_EQ(desktop.copyableTexts[0].second,
              "MAGNETIC FIELD\n"
              "Origin\n"
              "Latitude:    N 60:20:16.1396\n"
              "Longitude:   E 024:57:13.4278\n"
              "Field:       no declination model chosen\n"
              "Destination\n"
              "Latitude:    N 60:51:47.8344\n"
              "Longitude:   E 025:07:37.5467\n"
              "Field:       no declination model chosen\n"
              "Calculated position\n"
              "Latitude:    N 60:20:16.1396\n"
              "Longitude:   E 024:57:13.4278\n"
              "Field:       no declination model chosen\n"
              "-----------------------------\n");
    EXPECT_EQ(desktop.copyableTexts[1].second,
              "MAGNETIC FIELD\n"
              "Declination: 2031.2 WMM????\n"
              "Origin\n"
              "Latitude:    N 60:20:16.1396\n"
              "Longitude:   E 024:57:13.4278\n"
              "Field:       no magnetic field for this position and date\n"
              "Destination\n"
              "Latitude:    N 60:51:47.8344\n"
              "Longitude:   E 025:07:37.5467\n"
              "Field:       no magnetic field for this position and date\n"
              "Calculated position\n"
              "Latitude:    N 60:20:16.1396\n"
              "Longitude:   E 024:57:13.4278\n"
              "Field:       no magnetic field for this position and date\n"
              "-----------------------------\n");
    const std::string& between = desktop.copyableTexts[2].second;
    const std::string tail =
        "Calculated position\n"
        "Latitude:    \n"
        "Longitude:   \n"
        "Field:       the positions are identical\n"
        "-----------------------------\n";
    ASSERT_GT(between.size(), tail.size());
    EXPECT_EQ(between.substr(between.size() - tail.size()), tail);
}

// ---- Map links ----

using MapLinks = CalcFixture;

TEST_F(MapLinks, DefaultTemplates) {
    TfoCalc& f = Start();
    f.acGMShowOrig.Execute();
    ASSERT_EQ(desktop.openedUrls.size(), 1u);
    EXPECT_EQ(desktop.openedUrls[0], "https://maps.google.com/?q=60.33781656,24.95372994");
    f.acBingShowDest.Execute();
    EXPECT_EQ(desktop.openedUrls[1],
              "https://www.bing.com/maps/default.aspx?sty=a&cp=60.86328733~25.12709631&lvl=15"
              "&rtp=pos.60.86328733_25.12709631_Dest~pos.60.33781656_24.95372994_Orig");
}

TEST_F(MapLinks, TemplatesFromTheSettings) {
    struct Case {
        const char* google;
        const char* bing;
        const char* action;
        const char* opened;  // nullptr: nothing opened
    };
    const Case cases[] = {
        {"http://x/?a=<LAT>&b=<Long>&n=<name>", "", "acGMShowOrig",
         "http://x/?a=60.33781656&b=24.95372994&n=<name>"},
        {"", "HTTPS://b/<name>/<NAME>/<lat>", "acBingShowOrig", "HTTPS://b/Orig/Orig/60.33781656"},
        {"https://fixed.example/", "", "acGMShowDest", "https://fixed.example/"},
        {"", "", "acGMShowOrig", nullptr},                          // empty template
        {"file:///etc/passwd?<lat>", "", "acGMShowOrig", nullptr},  // only web addresses are opened
        {"/usr/bin/xterm <lat>", "", "acGMShowOrig", nullptr},
        {"javascript:alert(<lat>)", "", "acGMShowOrig", nullptr},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        Store(kSectionGoogle, "Link", TRegValue::Text(c.google));
        Store(kSectionBing, "Link", TRegValue::Text(c.bing));
        desktop.openedUrls.clear();
        TfoCalc& f = Start();
        f.FindControl(c.action)->Execute();
        if (c.opened == nullptr) {
            EXPECT_TRUE(desktop.openedUrls.empty()) << c.google << c.bing;
        } else {
            ASSERT_EQ(desktop.openedUrls.size(), 1u) << c.google << c.bing;
            EXPECT_EQ(desktop.openedUrls[0], c.opened);
        }
    }
}

TEST_F(MapLinks, CommaLocaleStillUsesFullStops) {
    SetNumberSeparators({",", "."});
    TfoCalc& f = Start();
    f.btOLon.Click();
    f.acGMShowOrig.Execute();
    ASSERT_EQ(desktop.openedUrls.size(), 1u);
    EXPECT_EQ(desktop.openedUrls[0], "https://maps.google.com/?q=60.33781656,-24.95372994");
}

TEST_F(MapLinks, ArabicDecimalSeparatorStillUsesFullStops) {
    // Only commas were repaired: U+066B of ar_EG went into the address.
    SetNumberSeparators({"\u066B", "\u066C"});
    TfoCalc& f = Start();
    f.acGMShowOrig.Execute();
    ASSERT_EQ(desktop.openedUrls.size(), 1u);
    EXPECT_EQ(desktop.openedUrls[0], "https://maps.google.com/?q=60.33781656,24.95372994");
    EXPECT_EQ(f.ePXLat.Text(), "N 60:20:16\u066B1396");
}

// ---- Values from outside: whatever is typed or stored, the window shows real positions ----

using OutsideValues = CalcFixture;

bool ShowsNonFinite(const std::string& text) {
    return text.find("NAN") != std::string::npos || text.find("INF") != std::string::npos;
}

TEST_F(OutsideValues, TypedValuesAreReadWithinTheEditsBounds) {
    TfoCalc& f = Start();
    // Origin 0 0, Destination longitude 179 30, then 180 typed into the latitude degrees: read
    // unbounded, the nearly antipodal case gave NaN and the window showed NAN.
    for (TSpinEditModel* e :
         {&f.OLatD, &f.OLatM, &f.OLatS, &f.OLonD, &f.OLonM, &f.OLonS, &f.DLatM, &f.DLatS, &f.DLonM, &f.DLonS})
        e->UserType("0");
    f.DLonD.UserType("179");
    f.DLonM.UserType("30");
    f.DLatD.UserType("180");
    EXPECT_LE(f.wpDest->LatDeg(), 90);
    for (const TControlModel* c : {&f.dFAZ, &f.dBAZ, &f.eDIST, &f.ePXLat, &f.ePXLon})
        EXPECT_FALSE(ShowsNonFinite(c->Text())) << c->Name() << " " << c->Text();
    EXPECT_TRUE(std::isfinite(f.distM));

    // 99999999999 typed into decimal degrees, then Ctrl+S before the focus leaves: the typed value
    // reached DegToDMS unbounded (a cast out of range).
    f.acD.Execute();
    f.OLonD.UserType("99999999999");
    f.acDMS.Execute();
    EXPECT_LE(std::fabs(f.wpOrigin->LonDeg()), 180);
    EXPECT_LE(std::stod(f.OLonD.Text()), f.OLonD.MaxValue());
}

TEST_F(OutsideValues, CalculatedPositionsAreRealPositions) {
    TfoCalc& f = Start();
    f.nTrack.SetValue(90);
    // The legal bound of the entry, "--5" read as the lower bound, and 14 nines typed (beyond the
    // bound): the window showed "E 14498:47:01.3666" and "W -2147483648:42:33.4784".
    for (const char* typed : {"999999999", "--5", "99999999999999", "-999999999", "123456789.5"}) {
        f.nDistDirect.UserType(typed);
        EXPECT_LE(std::fabs(f.wpCalc->LonDeg()), 180) << typed;
        EXPECT_LE(std::fabs(f.wpCalc->LatDeg()), 90) << typed;
        const std::string lon = f.ePXLon.Text();
        EXPECT_FALSE(lon.empty()) << typed;
        EXPECT_EQ(lon.find('-'), std::string::npos) << typed << " " << lon;
        const int degrees = std::stoi(lon.substr(2, 3));
        EXPECT_LE(degrees, 180) << typed << " " << lon;
    }
}

TEST_F(OutsideValues, StoredPositionsThatAreNoPositionsAreNotStored) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lat, lon;
    };
    // Each was read as stored: DegToDMS cast them out of range, and NaN or inf made the
    // formatter read past the end of its digits.
    const Case cases[] = {
        {1e300, 10}, {-1e300, 10}, {inf, 10}, {std::nan(""), 10}, {2147483648.0, 10},
        {10, 1e300}, {10, -inf},   {10, 181}, {90.5, 10},         {10, std::nan("")},
    };
    for (const Case& c : cases) {
        StoreFloat(kSectionOrigin, "Latitude", c.lat);
        StoreFloat(kSectionOrigin, "Longitude", c.lon);
        TfoCalc& f = Start();
        const bool latOk = std::fabs(c.lat) <= 90, lonOk = std::fabs(c.lon) <= 180;
        EXPECT_EQ(f.wpOrigin->LatDeg(), latOk ? c.lat : kOrigLat) << c.lat << " " << c.lon;
        EXPECT_NEAR(f.wpOrigin->LonDeg(), lonOk ? c.lon : kOrigLon, 1e-9) << c.lat << " " << c.lon;
        for (const TControlModel* t : {&f.dFAZ, &f.dBAZ, &f.eDIST})
            EXPECT_FALSE(ShowsNonFinite(t->Text())) << c.lat << " " << c.lon;
    }
}

TEST_F(OutsideValues, DigitsOfOtherScriptsAreReadAsShown) {
    TfoCalc& f = Start();
    f.OLatD.UserType("\u0664\u0665");  // 45 in Arabic-Indic digits was shown but read as 0
    EXPECT_EQ(f.wpOrigin->LatDeg(), DMSToDeg(45, 20, 16.1396));
    f.btCopyRes.Click();
    EXPECT_NE(desktop.clipboard.find("N 45:20:16.1396"), std::string::npos) << desktop.clipboard;
}

// ---- Version texts ----

class FakeVersions : public IVersionSource {
public:
    int size = 1;
    bool deliver = true;
    TVersionBlock block = BuiltInVersionSource::OwnBlock();
    std::string OwnExecutablePath() override { return "/opt/zentrovia/bin/zentrovia"; }
    int GetSize(const std::string&) override { return size; }
    bool GetData(const std::string&, TVersionBlock& out) override {
        out = block;
        return deliver;
    }
};

using VersionTexts = CalcFixture;

TEST_F(VersionTexts, CaptionAndLegalNotice) {
    TfoCalc& f = Start();
    EXPECT_EQ(f.verText, "Ver 2.14.0.22");
    EXPECT_EQ(f.productText, "Zentrovia");
    EXPECT_EQ(f.foCalc.Caption(), "Zentrovia - Ver 2.14.0.22");
    EXPECT_NE(f.pnTop.Caption().find("Vandrel"), std::string::npos);
    EXPECT_NE(f.pnTop.Caption().rfind("Copyright", 0), 0u);
}

TEST_F(VersionTexts, LegalNoticePrefixRule) {
    struct Case {
        const char* notice;
        const char* shown;
    };
    const Case cases[] = {
        {"Copyright 2019-2026 Maker", "2019-2026 Maker"},
        {"(C) 2026 Maker", "(C) 2026 Maker"},
        {"copyright 2026 Maker", "copyright 2026 Maker"},
        {"Copyright ", ""},
    };
    for (const Case& c : cases) {
        FakeVersions fake;
        for (auto& [path, text] : fake.block.strings)
            if (FoldName(path).find("legalcopyright") != std::string::npos) text = c.notice;
        form = std::make_unique<TfoCalc>(desktop, store, fake);
        form->Create();
        EXPECT_EQ(form->pnTop.Caption(), c.shown) << c.notice;
        form.reset();
    }
}

TEST_F(VersionTexts, MissingAndUndeliverableVersionInformation) {
    FakeVersions none;
    none.size = 0;
    form = std::make_unique<TfoCalc>(desktop, store, none);
    form->Create();
    EXPECT_EQ(form->foCalc.Caption(), " - Ver ");
    EXPECT_EQ(form->pnTop.Caption(), "");
    EXPECT_TRUE(desktop.messages.empty());
    form.reset();

    FakeVersions broken;
    broken.deliver = false;
    Store(kSectionResult, "MagVarDate", TRegValue::Dword(2));
    Store(kSectionResult, "DeklModel", TRegValue::Dword(12));
    form = std::make_unique<TfoCalc>(desktop, store, broken);
    form->Create();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Cannot retrieve Version Information for /opt/zentrovia/bin/zentrovia");
    EXPECT_EQ(form->foCalc.Caption(), "Zentrovia with IGRF");
    EXPECT_EQ(form->pnTop.Caption(), "");
    // The declination options were never applied: no date, variations still unknown.
    EXPECT_EQ(form->pnDate.Caption(), "");
    EXPECT_EQ(form->lbMVOrig.Caption(), "???");
}

TEST(VersionInfo, ItemsAndLinks) {
    BuiltInVersionSource source;
    TControlModel owner{"foCalc", TControlKind::Form};
    TVersionInfo info(&owner, source);
    EXPECT_EQ(info.GetItemByNumber(3), "2.14.0.22");
    EXPECT_EQ(info.GetItemByNumber(8), "2.14");
    EXPECT_EQ(info.GetItemByNumber(1), "Vandrel");
    EXPECT_EQ(info.GetItem("legalcopyright"), info.GetItemByNumber(5));  // names ignore case
    EXPECT_EQ(info.GetItemByNumber(5).rfind("Copyright ", 0), 0u);
    EXPECT_EQ(info.GetItem("Comments"), "");
    EXPECT_EQ(info.GetItemByNumber(9), "");

    auto label = std::make_unique<TControlModel>("Label", TControlKind::Label);
    TControlModel edit{"Edit", TControlKind::ReadOnlyEdit};
    info.SetCtlFileVersion(label.get());
    info.SetCtlProductName(&edit);
    EXPECT_EQ(label->Caption(), "2.14.0.22");
    EXPECT_EQ(edit.Text(), "Zentrovia");
    label.reset();  // the link is cleared when the component goes away
    EXPECT_EQ(info.CtlFileVersion(), nullptr);
    info.UpdateLinks();
    EXPECT_EQ(info.CtlProductName(), &edit);
}

// ---- The design table both windows place their controls by ----

using Design = CalcFixture;

// A control the table misses is built nowhere (or at 0,0) by one window; a name the table holds
// that no model has is a control lost in a rename.
TEST_F(Design, EveryControlHasOnePlaceInsideItsParent) {
    TfoCalc& f = Start();
    std::set<std::string> placed;
    for (const TDesignPlace& p : DesignPlaces()) {
        EXPECT_TRUE(placed.insert(p.name).second) << p.name << " placed twice";
        EXPECT_NE(f.FindControl(p.name), nullptr) << p.name;
        const TDesignRect r = DesignRectInClient(p.name);
        EXPECT_GE(r.left, 0) << p.name;
        EXPECT_GE(r.top, 0) << p.name;
        EXPECT_LE(r.left + r.width, kDesignClientWidth) << p.name;
        EXPECT_LE(r.top + r.height, kDesignClientHeight) << p.name;
        if (const TDesignPlace* parent = FindDesignPlace(p.parent)) {
            EXPECT_TRUE(placed.count(parent->name)) << p.name << " comes before its parent";
            EXPECT_LE(p.rect.left + p.rect.width, parent->rect.width) << p.name;
            EXPECT_LE(p.rect.top + p.rect.height, parent->rect.height) << p.name;
        } else {
            EXPECT_STREQ(p.parent, "") << p.name;
        }
    }
    for (const TControlModel* m : f.AllControls()) {
        const TControlKind k = m->Kind();
        const bool widget = k == TControlKind::Label || k == TControlKind::Group ||
                            k == TControlKind::Panel || k == TControlKind::SpinEdit ||
                            k == TControlKind::ReadOnlyEdit || k == TControlKind::Button ||
                            m->Name() == "tbMain";  // the menu bar's place
        EXPECT_EQ(widget, placed.count(m->Name()) == 1) << m->Name();
    }
    // The Tab order of a window that creates its controls in the table's order: the Origin's edits
    // in reading order, its label before them; the calculated position's Copy before the format.
    auto index = [](const char* name) { return FindDesignPlace(name) - DesignPlaces().data(); };
    EXPECT_LT(index("g1"), index("lbLat"));
    EXPECT_LT(index("lbLat"), index("OLatD"));
    EXPECT_LT(index("OLatS"), index("btOLat"));
    EXPECT_LT(index("btOLat"), index("OLonD"));
    EXPECT_LT(index("btCopyPsn"), index("btFormat"));
}

TEST_F(Design, PlacesInTheClientAreaAndGroups) {
    const struct {
        const char* name;
        int left, top, width, height;
        const char* group;
    } cases[] = {
        {"OLatD", 4, 49, 49, 21, "g1"},       {"DLonS", 296, 87, 73, 21, "g2"},
        {"btCopyRes", 6, 203, 176, 21, "g3"}, {"ePXLon", 290, 179, 101, 19, "gbDirect"},
        {"btFormat", 352, 0, 46, 21, ""},     {"pnHint", 135, 228, 265, 18, ""},
    };
    for (const auto& c : cases) {
        const TDesignRect r = DesignRectInClient(c.name);
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.top, c.top) << c.name;
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
        EXPECT_EQ(DesignGroupOf(c.name), c.group) << c.name;
    }
    EXPECT_EQ(DesignRectInClient("nothing").width, 0);
}

}  // namespace
}  // namespace zentrovia
