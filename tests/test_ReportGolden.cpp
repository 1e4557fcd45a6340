// The Copy buttons' clipboard text, byte for byte, for the three reports in every coordinate
// format, several units, without a declination model and with IGRF-14 and WMM at fixed dates.
// The window is driven only through its controls, so these texts hold whatever the presenter and
// the report are built from.
//
// Where the figures come from: positions, azimuths and distances were checked against
// GeographicLib's exact solution (GeodSolve -E -p 9, WGS-84) to the decimals shown; the
// declinations are this program's IGRF and WMM syntheses, themselves checked against the
// models' official test values in test_uIGRF.cpp and test_uWMM.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalcFixture.h"
#include "Fixtures.h"

namespace zentrovia {
namespace {

// One coordinate as typed: the hemisphere button's caption and the edits' texts (degrees,
// minutes, seconds; the edits the format hides are left alone).
struct Coord {
    // Compared with the button's caption; the hemisphere is always set, whatever the format.
    const char* hemi;
    // Always typed: in DMS and DM this holds whole degrees, in D the whole decimal value, as in
    // "33.8568".
    const char* d;
    // Typed only when the format is 0 or 1; D entries leave it "" and it is never used.
    const char* m;
    // Typed only in format 0; DM and D entries leave it "".
    const char* s;
};

// None executes no model action and keeps the model a fresh start has. Igrf14 executes the
// use-IGRF action and then the IGRF-14 item. Wmm executes only the use-WMM action.
enum class Model { None, Igrf14, Wmm };
// Results copies with the results Copy button. Direct and Between first open their report and then
// copy with the position Copy button.
enum class Report { Results, Direct, Between };

// One golden case. The tables fill it with designated initializers, which must name the fields in
// this declaration order; a field left out takes its default below.
struct Golden {
    // Streamed after the failed comparison so the failing case can be told apart.
    const char* name;
    // Used directly as an index into CopyReport's format actions, so only 0, 1 and 2 are valid.
    int format;  // 0 DMS, 1 DM, 2 D
    Model model;
    int dateOption = 0;  // the Deklination date item, 1..5; 0 leaves it
    // Typed in this order: origin latitude, origin longitude, destination latitude, destination
    // longitude.
    Coord oLat, oLon, dLat, dLon;
    // The goldens show where each count lands: 0 leaves NM, 1 km, 2 m, 3 ft and 4 mi.
    int unitClicks = 0;  // presses of the result's unit button (NM, km, m, ft, mi)
    // Chooses both the action that opens the report and which Copy button is pressed.
    Report report;
    bool magnetic = false;  // the calculated position's bearing entered as magnetic
    // Typed only for Direct. Between takes its course from the line between origin and
    // destination, so it has no track.
    const char* track = "";
    // Typed into the same edit for both Direct and Between, and ignored for Results. A negative
    // value is typed as it stands, as in "-3000".
    const char* distance = "";
    int distUnitClicks = 0;  // presses of the entry's unit button (NM, km, m, ft, mi)
    // Sets the start's separators to comma decimals with dot thousands. It also rewrites every
    // typed number, so "5.5" is entered as "5,5".
    bool commaDecimals = false;
    // Written to the stored settings before the form starts. The first comma case, 2.5, appears as
    // "Altitude:      2,500 km MSL".
    double altKm = 0;    // the stored altitude of the declination; 0 stores none
    bool rhumb = false;  // Options > Rhumb line ticked
    // A std::string, so a case can take a text built at run time, as the first golden does from
    // the shared first-start fixture.
    std::string expected;
};

// The default positions of a first start, typed in each format.
const Coord kHelLatDMS{"N", "60", "20", "16.1396"}, kHelLonDMS{"E", "24", "57", "13.4278"};
const Coord kEspLatDMS{"N", "60", "51", "47.8344"}, kEspLonDMS{"E", "25", "7", "37.5467"};
// A long line across the equator and the prime meridian: Sydney to Greenwich.
const Coord kHelLatDM{"N", "60", "20.26899333", ""}, kHelLonDM{"E", "24", "57.22379667", ""};
// Matches kEspLatDMS and kEspLonDMS, so the DM and DMS goldens can share azimuths and distances.
const Coord kEspLatDM{"N", "60", "51.79724", ""}, kEspLonDM{"E", "25", "7.62577833", ""};
// 33°51.408' is the same point as kSydLatD's 33.8568°, since 51.408 / 60 = 0.8568.
const Coord kSydLatDM{"S", "33", "51.408", ""}, kSydLonDM{"E", "151", "12.918", ""};
// 28.6335 / 60 = 0.477225 and 0.0885 / 60 = 0.001475, the fractions kGrwLatD and kGrwLonD carry.
const Coord kGrwLatDM{"N", "51", "28.6335", ""}, kGrwLonDM{"W", "0", "0.0885", ""};
// Decimal degrees fill only d; m and s stay empty because format 2 hides those edits.
const Coord kSydLatD{"S", "33.8568", "", ""}, kSydLonD{"E", "151.2153", "", ""};
// West and south are given by the hemisphere caption, never by a minus sign in the degrees.
const Coord kGrwLatD{"N", "51.477225", "", ""}, kGrwLonD{"W", "0.001475", "", ""};

// A number as a user of a comma-decimal locale types it.
std::string Typed(const char* text, bool commaDecimals) {
    // A copy, so the table's literals stay untouched and the same text can be typed with either
    // separator.
    std::string typed = text;
    // Replaces each dot, not only the first. With no dot, such as "1500000", the text is
    // unchanged.
    if (commaDecimals)
        for (char& ch : typed)
            if (ch == '.') ch = ',';
    // Minus signs and digits pass through as typed, so "-500" stays "-500" in either locale.
    return typed;
}

// Sets one coordinate through its three spin edits and its hemisphere button. Call it only after
// the format is chosen, because the format decides which edits are typed.
void TypeCoord(TSpinEditModel& d, TSpinEditModel& m, TSpinEditModel& s, TControlModel& hemi, const Coord& c,
               int format, bool commaDecimals) {
    // Degrees are always typed, whatever the format.
    d.UserType(Typed(c.d, commaDecimals));
    // Format 2 (D) skips minutes and seconds, format 1 (DM) skips seconds, and format 0 types all
    // three.
    if (format <= 1) m.UserType(Typed(c.m, commaDecimals));
    if (format == 0) s.UserType(Typed(c.s, commaDecimals));
    // The hemisphere button toggles; two presses at most reach either caption.
    for (int i = 0; i < 2 && hemi.Caption() != c.hemi; ++i) hemi.Click();
    // If two clicks reach neither caption, the fatal assertion ends only this helper. The test
    // records the failure while CopyReport carries on and copies a report.
    ASSERT_EQ(hemi.Caption(), c.hemi);
}

// Drives the form from its start state to a copied report, returning the text the recording
// desktop holds. The order matters: format, model, date and line kind are set before any
// coordinate is typed, and units after, so each entry is read in the format it is typed in.
std::string CopyReport(TfoCalc& f, RecordingDesktop& desktop, const Golden& g) {
    // Listed in Golden::format order, so a format of 1 executes the DM action.
    TControlModel* formats[] = {&f.acDMS, &f.acDM, &f.acD};
    // Executed before typing so the form shows the edits TypeCoord expects to fill.
    formats[g.format]->Execute();
    // Chosen before the date, since a date item sets the epoch of the model now in use.
    if (g.model == Model::Igrf14) {
        f.acUseIGRF.Execute();
        f.acIGRF14.Execute();
    } else if (g.model == Model::Wmm) {
        f.acUseWMM.Execute();
    }
    // The leading nullptr lets dateOption index the array directly: option 1 is acD1 and 0 is
    // skipped by the test below.
    TControlModel* dates[] = {nullptr, &f.acD1, &f.acD2, &f.acD3, &f.acD4, &f.acD5};
    // Only run when a date is given. The date goldens show option 1 giving "2026.5", option 2
    // "2026,0", option 3 "2020,0" and option 4 "2025.0", with today fixed by the test.
    if (g.dateOption > 0) dates[g.dateOption]->Execute();
    // Executed once, ticking Rhumb line; with rhumb false it is left at the start setting.
    if (g.rhumb) f.acRhumbLine.Execute();
    // Coordinates go in after the format and line kind are chosen, so each edit is filled in the
    // format the case means.
    TypeCoord(f.OLatD, f.OLatM, f.OLatS, f.btOLat, g.oLat, g.format, g.commaDecimals);
    TypeCoord(f.OLonD, f.OLonM, f.OLonS, f.btOLon, g.oLon, g.format, g.commaDecimals);
    TypeCoord(f.DLatD, f.DLatM, f.DLatS, f.btDLat, g.dLat, g.format, g.commaDecimals);
    TypeCoord(f.DLonD, f.DLonM, f.DLonS, f.btDLon, g.dLon, g.format, g.commaDecimals);
    // The result's unit is chosen after the coordinates. The "results DMS ft" case clicks 3 times
    // and shows "Distance:    194,601.58 ft", while the Other units lines are the same in every
    // unit.
    for (int i = 0; i < g.unitClicks; ++i) f.btSI.Click();
    // Results needs no further entry. Direct and Between open their report first and then take its
    // entries.
    if (g.report != Report::Results) {
        (g.report == Report::Direct ? f.acNewDirect : f.acNewBetween).Execute();
        // Sets the unit of the entered distance, not the result's unit. One click gives "250.00
        // km" in the WMM magnetic case.
        for (int i = 0; i < g.distUnitClicks; ++i) f.btDNM.Click();
        // In the "direct DM km, WMM 2025 magnetic" case, the report shows the typed 45.000 as "Mag
        // bearing" and the true azimuth 057.786 below it.
        if (g.magnetic) f.btGEO.Click();
        // Typed, then left, as a user moving on to the Copy button does.
        if (g.report == Report::Direct) {
            // Only Direct has a track. A Between course comes from the origin and destination, as
            // "Azimuth:     9.139" shows.
            f.nTrack.UserType(Typed(g.track, g.commaDecimals));
            f.nTrack.LoseFocus();
        }
        // The same edit holds the Direct distance and the Between distance from the origin.
        // Negative values go backwards: 90 degrees for -3000 ft moves the longitude west from
        // 024:57:13 to 024:56:13.
        f.nDistDirect.UserType(Typed(g.distance, g.commaDecimals));
        f.nDistDirect.LoseFocus();
    }
    (g.report == Report::Results ? f.btCopyRes : f.btCopyPsn).Click();
    // The recording desktop's clipboard after the click, compared byte for byte, including each
    // \r\n.
    return desktop.clipboard;
}

const Golden kGoldens[] = {
    {.name = "results DMS NM, no model",
     .format = 0,
     .model = Model::None,
     .oLat = kHelLatDMS,
     .oLon = kHelLonDMS,
     .dLat = kEspLatDMS,
     .dLon = kEspLonDMS,
     .report = Report::Results,
     .expected = fixtures::WithCrLf(fixtures::kFirstStartReport)},
    {.name = "results DMS ft, WMM today",
     .format = 0,
     .model = Model::Wmm,
     .dateOption = 1,
     .oLat = kHelLatDMS,
     .oLon = kHelLonDMS,
     .dLat = kEspLatDMS,
     .dLon = kEspLonDMS,
     .unitClicks = 3,
     .report = Report::Results,
     .expected = "BEARING AND DISTANCE BETWEEN\r\n"
                 "Declination: 2026.5 WMM2025\r\n"
                 "Origin\r\n"
                 "Latitude:    N 60:20:16.1396\r\n"
                 "Longitude:   E 024:57:13.4278\r\n"
                 "Destination\r\n"
                 "Latitude:    N 60:51:47.8344\r\n"
                 "Longitude:   E 025:07:37.5467\r\n"
                 "Mag Decl:    10.8\u00B0 E\r\n"
                 "Mag Decl:    10.5\u00B0 E\r\n"
                 "Azimuth (GEO)\r\n"
                 "Forward:     009.139\r\n"
                 "Back:        189.290\r\n"
                 "Bearing (MAG)\r\n"
                 "Forward:     358.640\r\n"
                 "Back:        178.530\r\n"
                 "Distance:    194,601.58 ft\r\n"
                 "Other units\r\n"
                 "NM:          32.02730\r\n"
                 "Metres:      59,314.56188\r\n"
                 "ft:          194,601.58097\r\n"
                 "mi:          36.85636\r\n"
                 "-----------------------------\r\n"},
    {.name = "results DM km, IGRF-14 2025",
     .format = 1,
     .model = Model::Igrf14,
     .dateOption = 4,
     .oLat = kSydLatDM,
     .oLon = kSydLonDM,
     .dLat = kGrwLatDM,
     .dLon = kGrwLonDM,
     .unitClicks = 1,
     .report = Report::Results,
     .expected = "BEARING AND DISTANCE BETWEEN\r\n"
                 "Declination: 2025.0 IGRF-14\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33:51.408000\r\n"
                 "Longitude:   E 151:12.918000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51:28.633500\r\n"
                 "Longitude:   W 000:00.088500\r\n"
                 "Mag Decl:    0.9\u00B0 E\r\n"
                 "Mag Decl:    12.8\u00B0 E\r\n"
                 "Azimuth (GEO)\r\n"
                 "Forward:     319.169\r\n"
                 "Back:        060.561\r\n"
                 "Bearing (MAG)\r\n"
                 "Forward:     306.396\r\n"
                 "Back:        059.619\r\n"
                 "Distance:    16,982.672 km\r\n"
                 "Other units\r\n"
                 "NM:          9,169.90938\r\n"
                 "Metres:      16,982,672.17\r\n"
                 "ft:          55,717,428.38\r\n"
                 "mi:          10,552.54325\r\n"
                 "-----------------------------\r\n"},
    {.name = "results D m, WMM 1 January, altitude, comma decimals",
     .format = 2,
     .model = Model::Wmm,
     .dateOption = 2,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .unitClicks = 2,
     .report = Report::Results,
     .commaDecimals = true,
     .altKm = 2.5,
     .expected = "BEARING AND DISTANCE BETWEEN\r\n"
                 "Declination: 2026,0 WMM2025\r\n"
                 "Altitude:      2,500 km MSL\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33,85680000\r\n"
                 "Longitude:   E 151,21530000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51,47722500\r\n"
                 "Longitude:   W 000,00147500\r\n"
                 "Mag Decl:    1,1\u00B0 E\r\n"
                 "Mag Decl:    12,8\u00B0 E\r\n"
                 "Azimuth (GEO)\r\n"
                 "Forward:     319,169\r\n"
                 "Back:        060,561\r\n"
                 "Bearing (MAG)\r\n"
                 "Forward:     306,365\r\n"
                 "Back:        059,446\r\n"
                 "Distance:    16.982.672,17 m\r\n"
                 "Other units\r\n"
                 "NM:          9.169,90938\r\n"
                 "Metres:      16.982.672,17\r\n"
                 "ft:          55.717.428,38\r\n"
                 "mi:          10.552,54325\r\n"
                 "-----------------------------\r\n"},
    {.name = "results D mi, no model, altitude",
     .format = 2,
     .model = Model::None,
     .oLat = kGrwLatD,
     .oLon = kGrwLonD,
     .dLat = kSydLatD,
     .dLon = kSydLonD,
     .unitClicks = 4,
     .report = Report::Results,
     .altKm = 0.5,
     .expected = "BEARING AND DISTANCE BETWEEN\r\n"
                 "Altitude:      0.500 km MSL\r\n"
                 "Origin\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Destination\r\n"
                 "Latitude:    S 33.85680000\r\n"
                 "Longitude:   E 151.21530000\r\n"
                 "Azimuth (GEO)\r\n"
                 "Forward:     060.561\r\n"
                 "Back:        319.169\r\n"
                 "Distance:    10,552.543 mi\r\n"
                 "Other units\r\n"
                 "NM:          9,169.90938\r\n"
                 "Metres:      16,982,672.17\r\n"
                 "ft:          55,717,428.38\r\n"
                 "mi:          10,552.54325\r\n"
                 "-----------------------------\r\n"},
    {.name = "direct DMS NM, no model",
     .format = 0,
     .model = Model::None,
     .oLat = kHelLatDMS,
     .oLon = kHelLonDMS,
     .dLat = kEspLatDMS,
     .dLon = kEspLonDMS,
     .report = Report::Direct,
     .track = "5.5",
     .distance = "12",
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Origin\r\n"
                 "Latitude:    N 60:20:16.1396\r\n"
                 "Longitude:   E 024:57:13.4278\r\n"
                 "Parameters\r\n"
                 "Azimuth:     5.500\r\n"
                 "Distance:    12.00000 NM\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 60:32:10.8769\r\n"
                 "Longitude:   E 024:59:33.1191\r\n"
                 "-----------------------------\r\n"},
    {.name = "direct DMS ft backwards, IGRF-14 true bearing",
     .format = 0,
     .model = Model::Igrf14,
     .dateOption = 3,
     .oLat = kHelLatDMS,
     .oLon = kHelLonDMS,
     .dLat = kEspLatDMS,
     .dLon = kEspLonDMS,
     .report = Report::Direct,
     .track = "90",
     .distance = "-3000",
     .distUnitClicks = 3,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Origin\r\n"
                 "Latitude:    N 60:20:16.1396\r\n"
                 "Longitude:   E 024:57:13.4278\r\n"
                 "Parameters\r\n"
                 "Azimuth:     90.000\r\n"
                 "Distance:    -3000.00 ft\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 60:20:16.1359\r\n"
                 "Longitude:   E 024:56:13.8256\r\n"
                 "-----------------------------\r\n"},
    {.name = "direct DM km, WMM 2025 magnetic",
     .format = 1,
     .model = Model::Wmm,
     .dateOption = 4,
     .oLat = kSydLatDM,
     .oLon = kSydLonDM,
     .dLat = kGrwLatDM,
     .dLon = kGrwLonDM,
     .report = Report::Direct,
     .magnetic = true,
     .track = "45",
     .distance = "250",
     .distUnitClicks = 1,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Declination: 2025.0 WMM2025\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33:51.408000\r\n"
                 "Longitude:   E 151:12.918000\r\n"
                 "Parameters\r\n"
                 "Mag bearing: 45.000\r\n"
                 "Azimuth:     057.786\r\n"
                 "Distance:    250.00 km\r\n"
                 "Calculated position\r\n"
                 "Latitude:    S 32:38.069233\r\n"
                 "Longitude:   E 153:28.163009\r\n"
                 "-----------------------------\r\n"},
    {.name = "direct D m, IGRF-14 2020 magnetic, comma decimals",
     .format = 2,
     .model = Model::Igrf14,
     .dateOption = 3,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .report = Report::Direct,
     .magnetic = true,
     .track = "200.125",
     .distance = "1500000",
     .distUnitClicks = 2,
     .commaDecimals = true,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Declination: 2020,0 IGRF-14\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33,85680000\r\n"
                 "Longitude:   E 151,21530000\r\n"
                 "Parameters\r\n"
                 "Mag bearing: 200,125\r\n"
                 "Azimuth:     212,750\r\n"
                 "Distance:    1500000,000 m\r\n"
                 "Calculated position\r\n"
                 "Latitude:    S 44,82103313\r\n"
                 "Longitude:   E 140,99580144\r\n"
                 "-----------------------------\r\n"},
    {.name = "direct D mi, no model",
     .format = 2,
     .model = Model::None,
     .oLat = kGrwLatD,
     .oLon = kGrwLonD,
     .dLat = kSydLatD,
     .dLon = kSydLonD,
     .report = Report::Direct,
     .track = "359.999",
     .distance = "7000",
     .distUnitClicks = 4,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Origin\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Parameters\r\n"
                 "Azimuth:     359.999\r\n"
                 "Distance:    7000.00000 mi\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 27.41256325\r\n"
                 "Longitude:   E 179.99963263\r\n"
                 "-----------------------------\r\n"},
    {.name = "between DMS NM within",
     .format = 0,
     .model = Model::None,
     .oLat = kHelLatDMS,
     .oLon = kHelLonDMS,
     .dLat = kEspLatDMS,
     .dLon = kEspLonDMS,
     .report = Report::Between,
     .distance = "10",
     .expected = "POINT BETWEEN ORIGIN AND DESTINATION\r\n"
                 "Origin\r\n"
                 "Latitude:    N 60:20:16.1396\r\n"
                 "Longitude:   E 024:57:13.4278\r\n"
                 "Destination\r\n"
                 "Latitude:    N 60:51:47.8344\r\n"
                 "Longitude:   E 025:07:37.5467\r\n"
                 "Parameters\r\n"
                 "Azimuth:     9.139\r\n"
                 "Distance:    10.00000 NM\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 60:30:06.8930\r\n"
                 "Longitude:   E 025:00:26.1280\r\n"
                 "-----------------------------\r\n"},
    {.name = "between DM km beyond, IGRF-14",
     .format = 1,
     .model = Model::Igrf14,
     .dateOption = 4,
     .oLat = kHelLatDM,
     .oLon = kHelLonDM,
     .dLat = kEspLatDM,
     .dLon = kEspLonDM,
     .report = Report::Between,
     .distance = "100",
     .distUnitClicks = 1,
     .expected = "POINT BETWEEN ORIGIN AND DESTINATION\r\n"
                 "Origin\r\n"
                 "Latitude:    N 60:20.268993\r\n"
                 "Longitude:   E 024:57.223797\r\n"
                 "Destination\r\n"
                 "Latitude:    N 60:51.797240\r\n"
                 "Longitude:   E 025:07.625778\r\n"
                 "Parameters\r\n"
                 "Azimuth:     9.139\r\n"
                 "Distance:    100.00 km\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 61:13.413903\r\n"
                 "Longitude:   E 025:14.960473\r\n"
                 "- Calc PSN is beyond Destination\r\n"
                 "-----------------------------\r\n"},
    {.name = "between D m before, WMM",
     .format = 2,
     .model = Model::Wmm,
     .dateOption = 4,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .report = Report::Between,
     .distance = "-500",
     .distUnitClicks = 2,
     .expected = "POINT BETWEEN ORIGIN AND DESTINATION\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33.85680000\r\n"
                 "Longitude:   E 151.21530000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Parameters\r\n"
                 "Azimuth:     319.169\r\n"
                 "Distance:    -500.000 m\r\n"
                 "Calculated position\r\n"
                 "Latitude:    S 33.86021072\r\n"
                 "Longitude:   E 151.21883283\r\n"
                 "- Calc PSN is before Origin\r\n"
                 "-----------------------------\r\n"},
    {.name = "between D ft within a long line",
     .format = 2,
     .model = Model::None,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .report = Report::Between,
     .distance = "30000000",
     .distUnitClicks = 3,
     .expected = "POINT BETWEEN ORIGIN AND DESTINATION\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33.85680000\r\n"
                 "Longitude:   E 151.21530000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Parameters\r\n"
                 "Azimuth:     319.169\r\n"
                 "Distance:    30000000.00 ft\r\n"
                 "Calculated position\r\n"
                 "Latitude:    N 33.44345195\r\n"
                 "Longitude:   E 100.48190074\r\n"
                 "-----------------------------\r\n"},
};

// Along the rhumb line. RhumbSolve -p 9: Sydney -> Greenwich azi12 -57.65900589741609 (302.341),
// s12 17670497.282420978 m; 5,000,000 m along it -9.70289162989774 109.96297473602777; from Sydney
// on 300 for 1,852,000 m -25.50302453337812 134.62102372924630. The magnetic bearings take the
// variation at their own end: 302.341 less 12.8 at Sydney, 122.341 less 0.9 at Greenwich.
const Golden kRhumbGoldens[] = {
    {.name = "rhumb results D km, WMM 2025",
     .format = 2,
     .model = Model::Wmm,
     .dateOption = 4,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .unitClicks = 1,
     .report = Report::Results,
     .rhumb = true,
     .expected = "BEARING AND DISTANCE BETWEEN\r\n"
                 "Declination: 2025.0 WMM2025\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33.85680000\r\n"
                 "Longitude:   E 151.21530000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Mag Decl:    0.9\u00B0 E\r\n"
                 "Mag Decl:    12.8\u00B0 E\r\n"
                 "Azimuth (GEO)\r\n"
                 "Forward:     302.341\r\n"
                 "Back:        122.341\r\n"
                 "Bearing (MAG)\r\n"
                 "Forward:     289.555\r\n"
                 "Back:        121.391\r\n"
                 "Distance:    17,670.497 km\r\n"
                 "Other units\r\n"
                 "NM:          9,541.30523\r\n"
                 "Metres:      17,670,497.28\r\n"
                 "ft:          57,974,072.45\r\n"
                 "mi:          10,979.93796\r\n"
                 "Line: Rhumb\r\n"
                 "-----------------------------\r\n"},
    {.name = "rhumb direct DM NM",
     .format = 1,
     .model = Model::None,
     .oLat = kSydLatDM,
     .oLon = kSydLonDM,
     .dLat = kGrwLatDM,
     .dLon = kGrwLonDM,
     .report = Report::Direct,
     .track = "300",
     .distance = "1000",
     .rhumb = true,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33:51.408000\r\n"
                 "Longitude:   E 151:12.918000\r\n"
                 "Parameters\r\n"
                 "Azimuth:     300.000\r\n"
                 "Distance:    1000.00000 NM\r\n"
                 "Line: Rhumb\r\n"
                 "Calculated position\r\n"
                 "Latitude:    S 25:30.181472\r\n"
                 "Longitude:   E 134:37.261424\r\n"
                 "-----------------------------\r\n"},
    // Due south from Sydney the South Pole is some 3370 NM away: 4000 NM goes past it.
    {.name = "rhumb direct past the pole",
     .format = 1,
     .model = Model::None,
     .oLat = kSydLatDM,
     .oLon = kSydLonDM,
     .dLat = kGrwLatDM,
     .dLon = kGrwLonDM,
     .report = Report::Direct,
     .track = "180",
     .distance = "4000",
     .rhumb = true,
     .expected = "DIRECT FROM ORIGIN\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33:51.408000\r\n"
                 "Longitude:   E 151:12.918000\r\n"
                 "Parameters\r\n"
                 "Azimuth:     180.000\r\n"
                 "Distance:    4000.00000 NM\r\n"
                 "Line: Rhumb\r\n"
                 "Calculated position\r\n"
                 "Latitude:    \r\n"
                 "Longitude:   \r\n"
                 "- a rhumb line through a pole has no course to steer\r\n"
                 "-----------------------------\r\n"},
    {.name = "rhumb between D km",
     .format = 2,
     .model = Model::None,
     .oLat = kSydLatD,
     .oLon = kSydLonD,
     .dLat = kGrwLatD,
     .dLon = kGrwLonD,
     .report = Report::Between,
     .distance = "5000",
     .distUnitClicks = 1,
     .rhumb = true,
     .expected = "POINT BETWEEN ORIGIN AND DESTINATION\r\n"
                 "Origin\r\n"
                 "Latitude:    S 33.85680000\r\n"
                 "Longitude:   E 151.21530000\r\n"
                 "Destination\r\n"
                 "Latitude:    N 51.47722500\r\n"
                 "Longitude:   W 000.00147500\r\n"
                 "Parameters\r\n"
                 "Azimuth:     302.341\r\n"
                 "Distance:    5000.00 km\r\n"
                 "Line: Rhumb\r\n"
                 "Calculated position\r\n"
                 "Latitude:    S 09.70289163\r\n"
                 "Longitude:   E 109.96297474\r\n"
                 "-----------------------------\r\n"},
};

// Joins the fixture, which supplies desktop, Start, StoreFloat and SetNumberSeparators, with a
// Golden parameter. Each case runs on its own fresh fixture.
class ReportGolden : public CalcFixture, public ::testing::WithParamInterface<Golden> {};

// Each case follows the same order: fix the date, store the altitude and separators, start the
// form, then drive and copy.
TEST_P(ReportGolden, CopyGivesTheLiteralReport) {
    // A reference to the instantiated table entry; the test never changes it.
    const Golden& g = GetParam();
    // Must come before Start so that the date items reading today see 2 July 2026, whatever day
    // the suite runs.
    desktop.today = EncodeDate(2026, 7, 2);  // the date options "today" and "1 January" read it
    // Only a positive altitude is stored, so a case with 0 starts with no stored altitude and its
    // report has no Altitude line.
    if (g.altKm > 0) StoreFloat(kSectionResult, "MagVarAlt_km_msl", g.altKm);
    // Set before Start so the form formats and parses with a decimal comma and a dot for
    // thousands, as in "16.982.672,17 m".
    if (g.commaDecimals) SetNumberSeparators({",", "."});
    // Start comes after every stored setting, so the form opens with the date, altitude and
    // separators of this case.
    TfoCalc& f = Start();
    // On a mismatch gtest prints both texts, and the case's name is added to the message.
    EXPECT_EQ(CopyReport(f, desktop, g), g.expected) << g.name;
}

// One test per geodesic golden, in table order.
INSTANTIATE_TEST_SUITE_P(Reports, ReportGolden, ::testing::ValuesIn(kGoldens));
// A separate suite for the Rhumb line goldens, so their results are reported apart from the
// geodesic ones. They run through the same test body, with rhumb ticked by CopyReport.
INSTANTIATE_TEST_SUITE_P(RhumbReports, ReportGolden, ::testing::ValuesIn(kRhumbGoldens));

}  // namespace
}  // namespace zentrovia
