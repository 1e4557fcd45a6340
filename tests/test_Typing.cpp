// What a user types into the numeric edits, keystroke by keystroke, under the locales the window
// runs in: the edit holds only what it is read as, a lone decimal comma or full stop is the
// decimal separator everywhere, thousands are grouped only where a text cannot be a decimal, a minus in the
// degrees of a position is its hemisphere, and a keystroke beyond an edit's range is refused with a beep and
// the range in the status bar.
#include <gtest/gtest.h>

#include <string>

#include "CalcFixture.h"
#include "ScopedLocale.h"
#include "window/Controls.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

// Types `keys` one character at a time over the whole text (selected, so the first key replaces
// it), as a keyboard does: each key proposes the text with that character appended.
int TypeOver(TSpinEditModel& edit, const std::string& keys) {
    int refused = 0;
    std::string text;
    for (char key : keys) {
        if (edit.UserType(text + key)) {
            text = edit.Text();
        } else {
            ++refused;  // the edit keeps its text (and a selection stays selected)
        }
    }
    return refused;
}

// Separators a user's settings may give, multi-byte ones among them (U+066B and U+066C are
// those of Arabic-Indic digits), each with a process locale to match.
struct LocaleCase {
    const char* name;
    NumberSeparators separators;
};
const LocaleCase kLocales[] = {
    {"C.UTF-8", {".", ","}},
    {"de_DE.UTF-8", {",", "."}},
    {"fr_FR.UTF-8", {",", "\u202F"}},
    {"ar_EG.UTF-8", {"\u066B", "\u066C"}},
};

using Typing = CalcFixture;

TEST_F(Typing, CommaFullStopAndMinusInEveryEditAndLocale) {
    enum Read { kOriginLat, kOriginLon, kDestLat, kValue };
    struct Case {
        const char* edit;
        int format;         // 0 DMS, 1 DM, 2 D
        char key;           // typed as "12,5", "12.5" or "-12.5"
        const char* shown;  // "," stands for the locale's decimal separator
        int refused;
        const char* hemisphere;  // of the edit's coordinate, nullptr for the calculated group
        Read read;
        double value;  // the coordinate the recompute used, or the edit's value
    };
    const Case cases[] = {
        // Whole degrees and minutes take no fraction; "125" is beyond 89 and 59.
        {"OLatD", 0, ',', "12", 2, "N", kOriginLat, 12.337816555556},
        {"OLatD", 0, '.', "12", 2, "N", kOriginLat, 12.337816555556},
        {"OLatD", 0, '-', "12", 2, "S", kOriginLat, -12.337816555556},
        {"OLatM", 0, ',', "12", 2, "N", kOriginLat, 60.204483222222},
        {"OLatM", 0, '.', "12", 2, "N", kOriginLat, 60.204483222222},
        {"OLatM", 0, '-', "12", 3, "N", kOriginLat, 60.204483222222},
        {"OLatS", 0, ',', "12,5", 0, "N", kOriginLat, 60.336805555556},
        {"OLatS", 0, '.', "12,5", 0, "N", kOriginLat, 60.336805555556},
        {"OLatS", 0, '-', "12,5", 1, "N", kOriginLat, 60.336805555556},
        {"OLonD", 2, ',', "12,5", 0, "E", kOriginLon, 12.5},
        {"OLonD", 2, '.', "12,5", 0, "E", kOriginLon, 12.5},
        {"OLonD", 2, '-', "12,5", 0, "W", kOriginLon, -12.5},
        {"DLatM", 1, ',', "12,5", 0, "N", kDestLat, 60.208333333333},
        {"DLatM", 1, '.', "12,5", 0, "N", kDestLat, 60.208333333333},
        {"DLatM", 1, '-', "12,5", 1, "N", kDestLat, 60.208333333333},
        {"nTrack", 0, ',', "12,5", 0, nullptr, kValue, 12.5},
        {"nTrack", 0, '.', "12,5", 0, nullptr, kValue, 12.5},
        {"nTrack", 0, '-', "12,5", 1, nullptr, kValue, 12.5},
        {"nDistDirect", 0, ',', "12,5", 0, nullptr, kValue, 12.5},
        {"nDistDirect", 0, '.', "12,5", 0, nullptr, kValue, 12.5},
        {"nDistDirect", 0, '-', "-12,5", 0, nullptr, kValue, -12.5},
    };
    for (const LocaleCase& l : kLocales) {
        ScopedLocale locale(l.name);
        for (const Case& c : cases) {
            SetNumberSeparators(l.separators);
            TfoCalc& f = Start();
            f.FindControl(c.format == 0 ? "acDMS" : c.format == 1 ? "acDM" : "acD")->Execute();
            auto& edit = *static_cast<TSpinEditModel*>(f.FindControl(c.edit));
            const std::string keys = c.key == '-' ? "-12.5" : std::string("12") + c.key + "5";
            const std::string where = std::string(l.name) + " " + c.edit + " '" + keys + "'";
            const int beeps = desktop.beeps;

            EXPECT_EQ(TypeOver(edit, keys), c.refused) << where;
            EXPECT_EQ(desktop.beeps - beeps, c.refused) << where;
            std::string shown = c.shown;
            // The distance reaches the thousands: there a separator other than the locale's
            // decimal one stays as typed, as "12,5" may yet become "12,500.5".
            const std::string separator(1, c.key == '-' ? '.' : c.key);
            const bool mayGroup = std::string(c.edit) == "nDistDirect" && l.separators.decimal != separator;
            if (const size_t comma = shown.find(','); comma != std::string::npos)
                shown.replace(comma, 1, mayGroup ? separator : l.separators.decimal);
            EXPECT_EQ(edit.Text(), shown) << where;

            // The results come from what the edit shows, while typing and after leaving it.
            for (bool left : {false, true}) {
                if (left) edit.LoseFocus();
                const double read = c.read == kOriginLat   ? f.wpOrigin->LatDeg()
                                    : c.read == kOriginLon ? f.wpOrigin->LonDeg()
                                    : c.read == kDestLat   ? f.wpDest->LatDeg()
                                                           : edit.Value();
                EXPECT_NEAR(read, c.value, 1e-11) << where << (left ? " after leaving" : "");
            }
            if (c.hemisphere != nullptr) {
                const char* button = c.read == kOriginLat   ? "btOLat"
                                     : c.read == kOriginLon ? "btOLon"
                                                            : "btDLat";
                EXPECT_EQ(f.FindControl(button)->Caption(), c.hemisphere) << where;
            }
            form.reset();
            ResetGlobals();
        }
    }
}

TEST_F(Typing, MinusOverASelectionOrInFrontOfTheDigits) {
    TfoCalc& f = Start();
    f.acD.Execute();
    // Select all, type "-33.8568": S 33.8568, as pasting "-33.8568 151.2153" gives.
    EXPECT_EQ(TypeOver(f.OLatD, "-33.8568"), 0);
    EXPECT_EQ(f.OLatD.Text(), "33.8568");
    EXPECT_EQ(f.btOLat.Caption(), "S");
    EXPECT_EQ(f.wpOrigin->LatDeg(), -33.8568);

    // A minus typed in front of digits already there changes the hemisphere only; so does a plus.
    EXPECT_TRUE(f.OLonD.UserType("-" + f.OLonD.Text()));
    EXPECT_EQ(f.btOLon.Caption(), "W");
    EXPECT_EQ(f.OLonD.Text(), "24.95372994");
    EXPECT_EQ(f.wpOrigin->LonDeg(), -24.95372994);
    EXPECT_TRUE(f.OLatD.UserType("+33.8568"));
    EXPECT_EQ(f.btOLat.Caption(), "N");
    EXPECT_EQ(f.wpOrigin->LatDeg(), 33.8568);
}

// Regression: in DMS the latitude's degrees take two characters, and the limit counted the typed
// sign, so "-" in front of "60" was refused instead of setting S.
TEST_F(Typing, TheLengthLimitCountsWhatTheEditShows) {
    TfoCalc& f = Start();
    EXPECT_TRUE(f.OLatD.UserType("-60"));
    EXPECT_EQ(f.OLatD.Text(), "60");
    EXPECT_EQ(f.btOLat.Caption(), "S");
    EXPECT_TRUE(f.OLatD.UserType(" 45 "));  // blanks around a pasted number do not count either
    EXPECT_EQ(f.OLatD.Text(), "45");
    EXPECT_EQ(TypeOver(f.OLatD, "0060"), 2);  // what is shown does count
    EXPECT_EQ(f.OLatD.Text(), "00");
}

TEST_F(Typing, BeyondTheRangeIsRefusedAndTheStatusBarSaysTheRange) {
    TfoCalc& f = Start();
    struct Case {
        const char* edit;
        const char* keys;
        const char* shown;
        const char* hint;
    };
    const Case cases[] = {
        {"OLatD", "91", "9", " Degrees (0 - 89)"},
        {"OLatM", "60", "6", " Minutes (0 - 59)"},
        {"OLatS", "60", "6", " Seconds (0 - 59.9999)"},
        {"OLatS", "1.23456", "1.2345", " Seconds (0 - 59.9999)"},  // a fifth decimal
        {"OLonD", "180", "18", " Degrees (0 - 179)"},
        {"nTrack", "360", "36", " Azimuth in degrees"},
        // Two separators: the edit says how it takes a fraction, with no thousands it never shows.
        {"OLatS", "1.2.", "1.2", " Write the number as 12.5"},
        {"nTrack", "1,2,", "1.2", " Write the number as 12.5"},
    };
    for (const Case& c : cases) {
        auto& edit = *static_cast<TSpinEditModel*>(f.FindControl(c.edit));
        const int beeps = desktop.beeps;
        EXPECT_EQ(TypeOver(edit, c.keys), 1) << c.edit << " " << c.keys;
        EXPECT_EQ(desktop.beeps, beeps + 1) << c.edit;
        EXPECT_EQ(edit.Text(), c.shown) << c.edit << " " << c.keys;
        EXPECT_EQ(f.pnHint.Caption(), c.hint) << c.edit;
        f.UserActed();
    }
    // Whole degrees take no separator at all: the range says so.
    EXPECT_FALSE(f.OLatD.UserType("1,2,3"));
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 89)");
    f.UserActed();

    // The calculated position follows the 9 the edit shows, not 89 or 91.
    TypeOver(f.OLatD, "91");
    f.acDMS.Execute();  // the position as the recompute read it, written back
    EXPECT_EQ(f.OLatD.Text(), "9");

    // The range stays in the status bar while the pointer moves on, until the next key or click.
    f.ShowAppHint("Latitude (N or S)");
    EXPECT_EQ(f.pnHint.Caption(), " Degrees (0 - 89)");
    f.UserActed();
    EXPECT_EQ(f.pnHint.Caption(), " Latitude (N or S)");
}

// The distance of the calculated position, typed key by key or pasted whole. One separator alone
// is the decimal mark in every locale ("0.551" in German was read as 551 NM, "2,500" in English as
// 2500 once its third decimal was typed); grouping is read only where the text cannot be a
// decimal ("1,000.5" once became 1.0005), never with a first group of 0; separators that are
// neither are refused and the status bar says how to write the number. Leaving the edit shows the
// number the results were computed from.
TEST_F(Typing, TheDistanceIsReadAsItIsShown) {
    struct Case {
        const char* locale;
        bool pasted;
        const char* keys;
        int refused;
        const char* shown;
        double value;
        const char* left;  // the text once the focus has left
        const char* hint;  // the status bar after a refusal
    };
    const char* const kHowC = " Write the number as 1234.5 or 1,234.5";
    const char* const kHowDe = " Write the number as 1234,5 or 1.234,5";
    const char* const kHowFr = " Write the number as 1234,5 or 1\u202F234,5";
    const Case cases[] = {
        {"C.UTF-8", false, "1,000.5", 0, "1,000.5", 1000.5, "1000.50000", nullptr},
        {"C.UTF-8", false, "1,000", 0, "1,000", 1, "1.00000", nullptr},
        {"C.UTF-8", false, "1,234,567.25", 0, "1,234,567.25", 1234567.25, "1234567.25000", nullptr},
        {"C.UTF-8", false, "12,5", 0, "12,5", 12.5, "12.50000", nullptr},
        {"C.UTF-8", false, "2,500", 0, "2,500", 2.5, "2.50000", nullptr},
        {"C.UTF-8", false, "0,551", 0, "0.551", 0.551, "0.55100", nullptr},
        {"C.UTF-8", false, "1,0005", 0, "1.0005", 1.0005, "1.00050", nullptr},
        {"C.UTF-8", false, "1.000,5", 0, "1.000,5", 1000.5, "1000.50000", nullptr},
        {"C.UTF-8", false, "1,2,3", 1, "1,23", 1.23, "1.23000", kHowC},
        {"C.UTF-8", false, "1.5,3", 1, "1.53", 1.53, "1.53000", kHowC},
        {"C.UTF-8", false, "0,000.5", 1, "0.0005", 0.0005, "0.00050", kHowC},
        {"C.UTF-8", true, "5,637.412", 0, "5,637.412", 5637.412, "5637.41200", nullptr},
        {"C.UTF-8", true, "2,000", 0, "2,000", 2, "2.00000", nullptr},
        {"C.UTF-8", true, "12,34.5", 1, "0.00000", 0, "0.00000", kHowC},
        {"C.UTF-8", true, "1.234.567", 1, "0.00000", 0, "0.00000", kHowC},
        {"de_DE.UTF-8", false, "2.000", 0, "2.000", 2, "2,00000", nullptr},
        {"de_DE.UTF-8", false, "0.551", 0, "0,551", 0.551, "0,55100", nullptr},
        {"de_DE.UTF-8", false, "1.234.567", 0, "1.234.567", 1234567, "1234567,00000", nullptr},
        {"de_DE.UTF-8", false, "1.000,5", 0, "1.000,5", 1000.5, "1000,50000", nullptr},
        {"de_DE.UTF-8", false, "12.5", 0, "12.5", 12.5, "12,50000", nullptr},
        {"de_DE.UTF-8", false, "1,000.5", 0, "1,000.5", 1000.5, "1000,50000", nullptr},
        {"de_DE.UTF-8", false, "1,5.3", 1, "1,53", 1.53, "1,53000", kHowDe},
        {"de_DE.UTF-8", true, "5.637,412", 0, "5.637,412", 5637.412, "5637,41200", nullptr},
        {"de_DE.UTF-8", true, "0.551", 0, "0,551", 0.551, "0,55100", nullptr},
        {"de_DE.UTF-8", true, "5.63.7", 1, "0,00000", 0, "0,00000", kHowDe},
        {"de_DE.UTF-8", true, "0.551.000", 1, "0,00000", 0, "0,00000", kHowDe},
        {"fr_FR.UTF-8", false, "0.551", 0, "0,551", 0.551, "0,55100", nullptr},
        {"fr_FR.UTF-8", false, "2.000", 0, "2.000", 2, "2,00000", nullptr},
        {"fr_FR.UTF-8", false, "2,500", 0, "2,500", 2.5, "2,50000", nullptr},
        {"fr_FR.UTF-8", false, "1.000,5", 0, "1.000,5", 1000.5, "1000,50000", nullptr},
        {"fr_FR.UTF-8", true, "1\u202F234\u202F567,5", 0, "1\u202F234\u202F567,5", 1234567.5, "1234567,50000",
         nullptr},
        {"fr_FR.UTF-8", true, "1 234,5", 0, "1234,5", 1234.5, "1234,50000", nullptr},
        {"fr_FR.UTF-8", true, "0\u202F551", 1, "0,00000", 0, "0,00000", kHowFr},
        {"fr_FR.UTF-8", true, "1.234.567", 1, "0,00000", 0, "0,00000", kHowFr},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        for (const LocaleCase& l : kLocales)
            if (std::string(l.name) == c.locale) SetNumberSeparators(l.separators);
        TfoCalc& f = Start();
        const std::string where =
            std::string(c.locale) + (c.pasted ? " pasted '" : " typed '") + c.keys + "'";
        const int refused =
            c.pasted ? (f.nDistDirect.UserType(c.keys) ? 0 : 1) : TypeOver(f.nDistDirect, c.keys);
        EXPECT_EQ(refused, c.refused) << where;
        EXPECT_EQ(f.nDistDirect.Text(), c.shown) << where;
        EXPECT_DOUBLE_EQ(f.nDistDirect.Value(), c.value) << where;
        if (c.hint != nullptr) {
            EXPECT_EQ(f.pnHint.Caption(), c.hint) << where;
        }
        f.nDistDirect.LoseFocus();
        EXPECT_EQ(f.nDistDirect.Text(), c.left) << where << " after leaving";
        EXPECT_DOUBLE_EQ(f.nDistDirect.Value(), c.value) << where << " after leaving";
        form.reset();
        ResetGlobals();
    }
    SetNumberSeparators({".", ","});
}

TEST(SpinEditTyping, WhatAKeystrokeLeaves) {
    SetNumberSeparators({",", "."});
    TSpinEditModel seconds{"OLatS"}, distance{"nDistDirect"}, degrees{"OLatD"};
    seconds.SetDecimals(4);
    seconds.SetMaxValue(59.9999);
    distance.SetDecimals(5);
    distance.SetMinValue(-999999999);
    distance.SetMaxValue(999999999);
    degrees.SetMaxValue(89);
    int sign = 0;
    degrees.OnSignTyped = [&](TSpinEditModel&, int s) { sign = s; };
    struct Case {
        TSpinEditModel* edit;
        const char* proposed;
        bool accepted;
        const char* text;
        int sign;
    };
    const Case cases[] = {
        {&seconds, "", true, "", 0},  // numbers being started
        {&seconds, ".", true, ",", 0},
        {&distance, "-", true, "-", 0},
        {&distance, "-,", true, "-,", 0},
        {&seconds, " 7 ", true, "7", 0},                          // blanks of a pasted number
        {&seconds, "\u0664\u0665.5", true, "\u0664\u0665,5", 0},  // Arabic-Indic digits as typed
        {&seconds, "1,2,3", false, "", 0},
        {&seconds, "1.2,3", false, "", 0},
        {&seconds, "1e3", false, "", 0},
        {&seconds, "-5", false, "", 0},
        {&distance, "5-", false, "", 0},
        {&distance, "--5", false, "", 0},
        {&distance, "+-5", false, "", 0},
        {&distance, "-999999999,5", false, "", 0},
        {&degrees, "-", true, "", -1},
        {&degrees, "4-5", true, "45", -1},
        {&degrees, "+45", true, "45", 1},
        {&degrees, "-+45", false, "", 0},
        {&degrees, "4,5", false, "", 0},
        {&degrees, "-90", false, "", 0},
        {&seconds, "\xD9", false, "", 0},  // broken UTF-8
    };
    for (const Case& c : cases) {
        const TTypedText typed = c.edit->TypedText(c.proposed);
        EXPECT_EQ(typed.accepted, c.accepted) << c.edit->Name() << " '" << c.proposed << "'";
        if (!c.accepted) continue;
        EXPECT_EQ(typed.text, c.text) << c.edit->Name() << " '" << c.proposed << "'";
        EXPECT_EQ(typed.sign, c.sign) << c.edit->Name() << " '" << c.proposed << "'";
    }

    // Taken: the text normalised and the sign handed on; refused: nothing changes.
    int changes = 0, refusals = 0;
    degrees.OnChange = [&](TControlModel*) { ++changes; };
    degrees.OnRefused = [&](TControlModel*) { ++refusals; };
    degrees.SetText("60");
    changes = 0;
    EXPECT_TRUE(degrees.UserType("-60"));
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(degrees.Text(), "60");
    EXPECT_EQ(changes, 1);  // the signed value changed though the digits did not
    EXPECT_FALSE(degrees.UserType("609"));
    EXPECT_EQ(degrees.Text(), "60");
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(changes, 1);
    SetNumberSeparators({".", ","});
}

}  // namespace
}  // namespace zentrovia
