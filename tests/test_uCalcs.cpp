// The position record, units, dates and text functions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "geodesy/NumFormat.h"
#include "geodesy/uCalcs.h"

namespace zentrovia {
namespace {

// Every test using this fixture starts and ends with '.' as its decimal separator, so a test that
// switches locale, as CommaLocaleExceptInLinks does, cannot leak into the next one.
class SeparatorsFixture : public ::testing::Test {
protected:
    void SetUp() override { SetNumberSeparators({".", ","}); }
    void TearDown() override { SetNumberSeparators({".", ","}); }
};

TEST(Angles, NormAzFoldsIntoZeroTo360WithBothEnds) {
    struct Case {
        double a, b, expected;
    };
    // Worked: 0 + −1e6 folds by remainder to −1e6 + 2778·360 = 80, and −1e-20 + 360 rounds to 360.
    // A sum of zero or a negative whole number of turns gives 0; a positive whole number of turns
    // gives 360.
    const Case cases[] = {
        {0, 360, 360},  {0, 720, 360},    {-360, 0, 0}, {-90, 0, 270},
        {180, 270, 90}, {-1e-20, 0, 360}, {15, 350, 5}, {0, 3 * 360 + 10.5, 10.5},
        {0, -1e6, 80},  {7200, 0, 360},  // folded by remainder, a positive whole turn still ends at 360
        {-7200, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormAz(c.a, c.b), c.expected) << c.a << " + " << c.b;
        // No result may be negative zero, not even the 0 from −360 or −7200.
        EXPECT_FALSE(std::signbit(NormAz(c.a, c.b))) << c.a << " + " << c.b;
    }
    EXPECT_TRUE(std::isnan(NormAz(0, std::nan(""))));  // returns instead of looping
    EXPECT_TRUE(std::isinf(NormAz(0, INFINITY)));
}

TEST(Angles, RadiansAndDegrees) {
    EXPECT_EQ(Rad2Deg(M_PI), 180.0);
    EXPECT_EQ(Deg2Rad(180.0), M_PI);
    EXPECT_DOUBLE_EQ(Rad2Deg(Deg2Rad(12.3456789)), 12.3456789);
    // ArcTan2 takes y first, so (−1, 0) points straight down at −π/2.
    EXPECT_DOUBLE_EQ(ArcTan2(-1, 0), -M_PI / 2);  // Y first
}

TEST(Units, ConversionsAndTable) {
    // Each factor converts one unit to exactly 1, and signs pass through unchanged in both
    // directions.
    EXPECT_EQ(MToNM(1852), 1);
    EXPECT_EQ(MToMi(1609.344), 1);
    EXPECT_EQ(MToFt(0.3048), 1);
    EXPECT_EQ(MToKm(-2500), -2.5);
    EXPECT_EQ(NMToM(-2), -3704);
    EXPECT_EQ(MiToM(2), 3218.688);
    EXPECT_EQ(FtToM(10), 3.048);
    const char* labels[] = {"NM", "km", "m", "ft", "mi"};
    const int decimals[] = {5, 2, 3, 2, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(kDistanceUnits[i].label, labels[i]);
        EXPECT_EQ(kDistanceUnits[i].entryDecimals, decimals[i]);
    }
    EXPECT_STREQ(kDistanceUnits[3].description, "(foot, International)");
    // An index outside 0 to 4, above or below, falls back to the first entry, NM.
    EXPECT_STREQ(DistanceUnit(7).label, "NM");
    EXPECT_STREQ(DistanceUnit(-1).label, "NM");
}

TEST(Dates, DecimalYear) {
    struct Case {
        int day, month, year;
        double expected;
    };
    // DecimalYear is the year plus the whole days before the date over the days in the year: 1
    // July 2024 has 31+29+31+30+31+30 = 182 days before it in a 366-day year. A day outside the
    // month, such as 31 or 29 February 2023 or day 0, is taken as the 1st, so 1 February gives
    // 31/365 and 1 March gives 59/365.
    const Case cases[] = {
        {1, 1, 2025, 2025.0},
        {1, 7, 2024, 2024 + 182.0 / 366},
        {31, 12, 2023, 2023 + 364.0 / 365},
        {31, 12, 2024, 2024 + 365.0 / 366},
        {31, 2, 2023, 2023 + 31.0 / 365},  // impossible day falls back to the 1st
        {29, 2, 2023, 2023 + 31.0 / 365},
        {29, 2, 2024, 2024 + 59.0 / 366},
        {0, 3, 2023, 2023 + 59.0 / 365},
        {1, 1, 0, 0.0},  // 1 January returns the year unchecked
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalYear(c.day, c.month, c.year), c.expected)
            << c.day << "." << c.month << "." << c.year;
    // Month 13 throws DateError, whose text gives the date as year-month-day and the allowed
    // ranges.
    try {
        DecimalYear(15, 13, 2023);
        ADD_FAILURE() << "month 13 accepted";
    } catch (const DateError& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid date 2023-13-15: no month 13 in year 2023 (months 1 to 12, years 1 to 9999)");
    }
    EXPECT_THROW(DecimalYear(2, 1, 10000), DateError);
    EXPECT_THROW(DecimalYear(5, 0, 2023), DateError);
}

TEST(Dates, DaysAndDateValues) {
    // Gregorian rules apply: 1900 is a century not divisible by 400, so it is not a leap year,
    // while 2000 is.
    EXPECT_EQ(DaysInYear(1900), 365);
    EXPECT_EQ(DaysInYear(2000), 366);
    EXPECT_EQ(DaysInYear(2024), 366);
    EXPECT_EQ(DaysInYear(2023), 365);
    // Dates count days with 30 December 1899 as day 0, so 1 January 2000 is day 36526.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    int y = 0, m = 0, d = 0;
    // The fraction 0.75 is a time of day; DecodeDate keeps only the date.
    DecodeDate(EncodeDate(2024, 2, 29) + 0.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    EXPECT_EQ(DateToDecimalYear(EncodeDate(2024, 7, 1) + 0.9), 2024 + 182.0 / 366);
    // The order of the two values does not matter: |10.9 − 2.0| = 8.9 truncates to 8.
    EXPECT_EQ(WholeDaysBetween(10.9, 2.0), 8);
    EXPECT_EQ(WholeDaysBetween(2.0, 10.9), 8);
    EXPECT_EQ(AbsDiff(1.5, 4.0), 2.5);
    EXPECT_THROW(EncodeDate(2023, 2, 29), DateError);
    // Casts out of range before the range checks:
    EXPECT_EQ(WholeDaysBetween(3e9, 0), INT_MAX);
    EXPECT_EQ(WholeDaysBetween(std::nan(""), 0), 0);
    // 3e6 days (about 8200 years after 1899) and −7e5 days (about 1900 years before) fall outside
    // years 1 to 9999 and throw, as do the huge values and NaN.
    for (double t : {1e300, -1e300, 3e6, -7e5, std::nan("")})
        EXPECT_THROW(DateToDecimalYear(t), DateError) << t;
    // Both ends of the accepted range convert: the last day of 9999 at noon and 1 January of year
    // 1.
    EXPECT_EQ(DateToDecimalYear(EncodeDate(9999, 12, 31) + 0.5), 9999 + 364.0 / 365);
    EXPECT_EQ(DateToDecimalYear(EncodeDate(1, 1, 1)), 1);
}

TEST(Text, ReplaceAndTranslate) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    // ReplaceAllNoCase ignores case and leaves an empty pattern alone. A replacement at least as
    // long as the pattern is one pass over the original text, so "aaba" becomes "abaab" and stays
    // that way; a shorter one repeats until no match is left, so "abbb" becomes "abb", then "ab",
    // then "a". TranslateChars maps all characters at once, so "ab" swaps to "ba"; with lists of
    // unequal length nothing changes.
    const Case cases[] = {
        {ReplaceAllNoCase("x<LAT>y<lat>", "<lat>", "12.5"), "x12.5y12.5"},
        {ReplaceAllNoCase("abc", "", "z"), "abc"},
        {ReplaceAllNoCase("<<lat>lat>", "<lat>", ""), ""},  // a match formed by a replacement is replaced too
        {ReplaceAllNoCase("q=<Lat>,<LONG>", "<long>", "-98.7"), "q=<Lat>,-98.7"},
        // a replacement that contains the pattern: one pass, each original occurrence once
        {ReplaceAllNoCase("a<lat>b<LAT>", "<lat>", "[<lat>]"), "a[<lat>]b[<lat>]"},
        {ReplaceAllNoCase("aaa", "a", "AA"), "AAAAAA"},
        // the replacement re-forms the pattern with its neighbour: this never returned
        {ReplaceAllNoCase("aaba", "aba", "baab"), "abaab"},
        {ReplaceAllNoCase("abab", "ab", "ba"), "baba"},  // as long as the pattern: one pass too
        {ReplaceAllNoCase("<<<LAT>lat>lat>x", "<lat>", ""), "x"},
        {ReplaceAllNoCase("abbb", "ab", "a"), "a"},  // shorter: repeated until none is left
        {TranslateChars("1,5", ",", "."), "1.5"},
        {TranslateChars("abc", "ab", "b"), "abc"},
        {TranslateChars("ab", "ab", "ba"), "ba"},
        {TranslateChars("a°b", "°", "d"), "adb"},  // characters, not bytes
        {CommaToDot("-12,5,0"), "-12.5.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// A hand-set link with 50,000 placeholders once took seconds per click (a new lower-case copy
// per replacement); the result must still be every placeholder replaced.
TEST(Text, ReplaceAllNoCaseOnALargeTemplate) {
    std::string link, expected;
    for (int i = 0; i < 50000; ++i) {
        // Alternating lower and upper case checks that matching ignores case over all 50,000
        // placeholders.
        link += i % 2 ? "<LAT>," : "<lat>;";
        expected += i % 2 ? "12.5," : "12.5;";
    }
    EXPECT_EQ(ReplaceAllNoCase(link, "<lat>", "12.5"), expected);
    // Each removal forms the next occurrence around it, 20,000 deep.
    std::string nested = std::string(20000, '<') + "<lat>";
    for (int i = 0; i < 20000; ++i) nested += "LAT>";
    EXPECT_EQ(ReplaceAllNoCase(nested + "!", "<lat>", ""), "!");
}

using PositionText = SeparatorsFixture;

TEST_F(PositionText, WorkedExampleInAllFourForms) {
    TWPRec p;
    p.SetDeg(12.3456789, -98.7654321);
    // Worked: 0.3456789° × 60 = 20.740734′, and 0.740734′ × 60 = 44.44404″, printed as 44.4440.
    // Forms 0 to 2 pad longitude degrees to three digits; form 3 is signed and has no letter.
    const char* lat[] = {"N 12:20:44.4440", "N 12:20.740734", "N 12.34567890", "12.34567890"};
    const char* lon[] = {"W 098:45:55.5556", "W 098:45.925926", "W 098.76543210", "-98.76543210"};
    for (std::uint8_t code = 0; code < 4; ++code) {
        EXPECT_EQ(p.LatText(code), lat[code]) << int(code);
        EXPECT_EQ(p.LonText(code), lon[code]) << int(code);
    }
    // Codes above 3 give empty text.
    EXPECT_EQ(p.LatText(4), "");
    EXPECT_EQ(p.LonText(255), "");
}

TEST_F(PositionText, LatitudeCarriesAndSigns) {
    struct Case {
        double lat;
        const char* forms[4];
    };
    // Worked carry: 10.49999999° is 29.9999994′, which stays 29.999999 at six decimals, but its
    // seconds are 59.99996″, which round to 60.0000 and carry to 10:30:00.0000. 10.99999999°
    // carries to 11 in both forms.
    const Case cases[] = {
        {-0.5, {"S 00:30:00.0000", "S 00:30.000000", "S 00.50000000", "-00.50000000"}},
        {10.99999999, {"N 11:00:00.0000", "N 11:00.000000", "N 10.99999999", "10.99999999"}},
        {10.49999999, {"N 10:30:00.0000", "N 10:29.999999", "N 10.49999999", "10.49999999"}},
        {0, {"N 00:00:00.0000", "N 00:00.000000", "N 00.00000000", "00.00000000"}},
        {-0.0, {"N 00:00:00.0000", "N 00:00.000000", "N 00.00000000", "00.00000000"}},
    };
    for (const Case& c : cases) {
        TWPRec p;
        p.SetDeg(c.lat, 0);
        for (std::uint8_t code = 0; code < 4; ++code) EXPECT_EQ(p.LatText(code), c.forms[code]) << c.lat;
    }
}

TEST_F(PositionText, LongitudeForms) {
    struct Case {
        double lon;
        const char* dms;
        const char* link;
    };
    // The link form, code 3, pads degrees only to two digits, so 5.125 prints as 05.12500000.
    const Case cases[] = {
        {5.125, "E 005:07:30.0000", "05.12500000"},
        {-5.125, "W 005:07:30.0000", "-05.12500000"},
        {-122.25, "W 122:15:00.0000", "-122.25000000"},
        {0, "E 000:00:00.0000", "00.00000000"},
    };
    for (const Case& c : cases) {
        TWPRec p;
        p.SetDeg(0, c.lon);
        EXPECT_EQ(p.LonText(0), c.dms);
        EXPECT_EQ(p.LonText(3), c.link);
    }
}

TEST_F(PositionText, CommaLocaleExceptInLinks) {
    // Forms 0 to 2 and MagVarText follow the decimal separator set here, while form 3 always keeps
    // '.'.
    SetNumberSeparators({",", "."});
    TWPRec p;
    p.SetDeg(12.3456789, -98.7654321);
    EXPECT_EQ(p.LatText(0), "N 12:20:44,4440");
    EXPECT_EQ(p.LatText(1), "N 12:20,740734");
    EXPECT_EQ(p.LonText(2), "W 098,76543210");
    EXPECT_EQ(p.LatText(3), "12.34567890");
    EXPECT_EQ(p.LonText(3), "-98.76543210");
    // |−3.456| rounds to 3,5 at one decimal, and the negative sign becomes W.
    p.MagVar = -3.456;
    EXPECT_EQ(p.MagVarText(1), "3,5\u00B0 W");

    // Arabic decimal separator U+066B: only commas were repaired, so it leaked into links.
    SetNumberSeparators({"\u066B", "\u066C"});
    EXPECT_EQ(p.LatText(2), "N 12\u066B34567890");
    EXPECT_EQ(p.LatText(3), "12.34567890");
    EXPECT_EQ(p.LonText(3), "-98.76543210");
}

TEST_F(PositionText, MagVarText) {
    struct Case {
        double magVar;
        int decimals;
        const char* expected;
    };
    // Zero and negative zero both read E; 12.25 keeps trailing zeros up to the decimals asked for.
    const Case cases[] = {
        {-3.456, 1, "3.5\u00B0 W"},
        {0, 2, "0.00\u00B0 E"},
        {-0.0, 2, "0.00\u00B0 E"},
        {12.25, 3, "12.250\u00B0 E"},
    };
    for (const Case& c : cases) {
        TWPRec p;
        p.SetDeg(1, 1);
        p.MagVar = c.magVar;
        EXPECT_EQ(p.MagVarText(c.decimals), c.expected);
    }
    // A record never set through SetDeg gives empty variation text even with MagVar set.
    TWPRec invalid;
    invalid.MagVar = 5;
    EXPECT_EQ(invalid.MagVarText(1), "");
}

TEST(Position, StoringClearsTheVariationAndAssignCopiesAll) {
    TWPRec p;
    // SetDeg marks the record valid and resets MagVar to 0; Assign copies MagVar and Valid as
    // well; Clear zeros Lat and drops Valid.
    p.SetDeg(10, 20);
    p.MagVar = 4.5;
    TWPRec copy;
    copy.Assign(p);
    EXPECT_TRUE(copy.Valid);
    EXPECT_EQ(copy.MagVar, 4.5);
    p.SetDeg(11, 21);
    EXPECT_EQ(p.MagVar, 0);
    EXPECT_EQ(p.MagVarText(1), "0.0\u00B0 E");
    p.Clear();
    EXPECT_FALSE(p.Valid);
    EXPECT_EQ(p.Lat, 0);
}

TEST(Position, HemispheresFlipsAndRadians) {
    TWPRec p;
    p.SetDeg(0, 0);
    // FlipLat negates even a zero latitude, so Lat becomes −0.
    p.FlipLat();
    p.FlipLon();
    EXPECT_TRUE(std::signbit(p.Lat));
    EXPECT_EQ(p.LatHemi(), "N");  // negative zero still reads north
    EXPECT_EQ(p.LonHemi(), "E");

    TWPRec r;
    r.IsRad = true;
    r.Valid = true;
    // A record held in radians: LatDeg converts on reading, LatRad returns the stored value, and
    // LatHemi reads the sign.
    r.Lat = Deg2Rad(-30);
    r.Lon = Deg2Rad(45);
    EXPECT_DOUBLE_EQ(r.LatDeg(), -30);
    EXPECT_EQ(r.LatHemi(), "S");
    EXPECT_EQ(r.LatRad(), Deg2Rad(-30));
    r.FlipLon();  // converts both to degrees first
    EXPECT_FALSE(r.IsRad);
    // Lat keeps its value apart from the units; only Lon is negated.
    EXPECT_DOUBLE_EQ(r.Lat, -30);
    EXPECT_DOUBLE_EQ(r.Lon, -45);
}

TEST(Position, SameAsIsExact) {
    TWPRec a, b;
    // SameAs compares Lat and Lon with ==, so values one unit in the last place apart at 10°
    // differ.
    a.SetDeg(10.0, 20.0);
    b.SetDeg(10.000000000000002, 20.0);
    EXPECT_FALSE(a.SameAs(b));
    b.SetDeg(10.0, 20.0);
    b.MagVar = 3;
    EXPECT_TRUE(a.SameAs(b));  // variation and validity are not compared
    b.Valid = false;
    EXPECT_TRUE(a.SameAs(b));
}

}  // namespace
}  // namespace zentrovia
