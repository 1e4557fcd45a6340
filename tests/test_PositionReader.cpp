// The position reader on texts as people paste them, and the position texts for the clipboard.
#include <gtest/gtest.h>

#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geodesy/Maidenhead.h"
#include "geodesy/PositionReader.h"
#include "geodesy/PositionText.h"

namespace zentrovia {
namespace {

// kMin and kSec turn minutes and seconds into degrees, so each expected value is written in the
// same units as the text it checks. For example, 20 * kMin is 0.3333… degrees.
constexpr double kMin = 1.0 / 60, kSec = 1.0 / 3600;

// Each text must be read with ok set, and both coordinates must match within 1e-9 degrees.
// Hemisphere letters S and W give negative values whichever side of the number they stand on.
TEST(PositionReader, ReadsTheCommonNotations) {
    struct Case {
        const char* text;
        double latDeg, lonDeg;
    };
    // These are degrees + minutes/60 + seconds/3600, the sum the reader must form. For example,
    // 60°20'16.1" = 60 + 0.333333 + 0.004472 = 60.337806°.
    const double dmsLat = 60 + 20 * kMin + 16.1 * kSec, dmsLon = 24 + 57 * kMin + 13.4 * kSec;
    // These are kept apart from the mark forms because these texts give seconds to two decimals
    // (16.14, 13.43) rather than one. The 0.04" difference is about 1.1e-5 degrees, far beyond the
    // 1e-9 tolerance, so the two groups could not share one expected value.
    const double colonLat = 60 + 20 * kMin + 16.14 * kSec, colonLon = 24 + 57 * kMin + 13.43 * kSec;
    // Maidenhead centres follow the standard grid: fields are 20° of longitude by 10° of latitude
    // from -180, -90; squares are 2° by 1°; subsquares are 5' by 2.5'. For KP20, K=10 and P=15
    // give 20°E and 60°N, the digits 2 and 0 add 4° and 0° (24°E, 60°N), and the square's centre
    // adds 1° and 0.5°, giving 60.5, 25.
    const Case cases[] = {
        // decimal degrees, signed or with letters before or after, full stop or decimal comma
        {"60.3378, 24.9537", 60.3378, 24.9537},
        {"-33.8568 151.2153", -33.8568, 151.2153},
        {"N60.3378 E24.9537", 60.3378, 24.9537},
        {"60.3378N 24.9537E", 60.3378, 24.9537},
        {"60.3378S 24.9537W", -60.3378, -24.9537},
        {"  60.3378,24.9537\n", 60.3378, 24.9537},
        {"60,3378 24,9537", 60.3378, 24.9537},
        {"60,3378; 24,9537", 60.3378, 24.9537},
        {"60,25", 60, 25},  // without another separator the comma separates, as web maps write it
        {"-60.1;-24.2", -60.1, -24.2},
        {".5, -.25", 0.5, -0.25},
        {"60.3378°, 24.9537°", 60.3378, 24.9537},
        {"60 \xE2\x88\x92"
         "24",
         60, -24},  // U+2212 MINUS SIGN
        // degrees, minutes and seconds with the usual marks or none
        {"60°20'16.1\"N 24°57'13.4\"E", dmsLat, dmsLon},
        {"N 60° 20.268' E 024° 57.224'", 60 + 20.268 * kMin, 24 + 57.224 * kMin},
        {"60:20:16.14N 024:57:13.43E", colonLat, colonLon},
        {"60 20 16.14 N 24 57 13.43 E", colonLat, colonLon},
        {"60°20′16.1″N 24°57′13.4″E", dmsLat, dmsLon},  // typographic prime and double prime
        {"60°20’16.1”N 24°57’13.4”E", dmsLat, dmsLon},  // curly quotes from a word processor
        {"60°20'16.1''N 24°57'13.4''E", dmsLat, dmsLon},
        {"60d20'16.1\"n 24d57'13.4\"e", dmsLat, dmsLon},
        {"60° 20.268′ N, 24° 57.224′ E", 60 + 20.268 * kMin, 24 + 57.224 * kMin},
        {"60°20'16.1\" 24°57'13.4\"", dmsLat, dmsLon},
        {"60 20 16.14 24 57 13.43", colonLat, colonLon},
        {"60 20 24 57", 60 + 20 * kMin, 24 + 57 * kMin},
        {"N60 24E", 60, 24},
        {"N 60:20:16\u066B1 E 024:57:13\u066B4", dmsLat, dmsLon},  // ARABIC DECIMAL SEPARATOR
        {"\u0666\u0660\u066B\u0665 \u0662\u0664", 60.5, 24},       // Arabic-Indic digits
        {"N 60. E 24.", 60, 24},
        // longitude first when the letters say so
        {"E24.9537 N60.3378", 60.3378, 24.9537},
        {"24°57'13.4\"W 60°20'16.1\"S", -dmsLat, -dmsLon},
        // addresses
        {"geo:60.3378,24.9537;u=10", 60.3378, 24.9537},
        {"GEO:-60.3378,-24.9537,12.5;crs=wgs84", -60.3378, -24.9537},
        {"geo:0,0?q=60.3,24.9(Home)", 60.3, 24.9},
        {"https://www.google.com/maps/@60.3378,24.9537,15z", 60.3378, 24.9537},
        {"https://maps.google.com/?q=60.3378,24.9537", 60.3378, 24.9537},
        {"https://maps.google.com/maps?ll=60.3378,24.9537&z=10", 60.3378, 24.9537},
        {"https://www.google.com/maps/search/?api=1&query=60.3378%2C24.9537", 60.3378, 24.9537},
        {"https://www.google.com/maps/place/Helsinki/@60.11,24.73,10z/"
         "data=!3m1!4b1!8m2!3d60.1698557!4d24.938379",
         60.1698557, 24.938379},  // the place, not the view centre
        {"https://www.google.com/maps/place/60%C2%B020'16.1%22N+24%C2%B057'13.4%22E/@60.3,24.9,17z", dmsLat,
         dmsLon},
        {"https://www.google.com/maps/place/Helsinki/@60.11,24.73,10z", 60.11, 24.73},  // a name, no position
        {"https://www.openstreetmap.org/#map=15/60.3378/24.9537", 60.3378, 24.9537},
        {"https://www.openstreetmap.org/search?query=10,20&mlat=60.3&mlon=24.9", 60.3, 24.9},
        {"https://www.openstreetmap.org/?mlat=60.3378&mlon=24.9537#map=15/60.1/24.1", 60.3378, 24.9537},
        {"www.openstreetmap.org/?mlat=-60.3&mlon=-24.9", -60.3, -24.9},
        {"https://www.bing.com/maps?cp=60.3378~24.9537&lvl=15", 60.3378, 24.9537},
        {"https://www.bing.com/maps?cp=60.1~24.1&lvl=10&sp=point.60.3378_24.9537_Airport", 60.3378,
         24.9537},  // the pin, not the view centre
        // Maidenhead locators, the centre of the square
        {"KP20", 60.5, 25},
        {"KP20le", 60 + 4 * 2.5 * kMin + 1.25 * kMin, 24 + 11 * 5 * kMin + 2.5 * kMin},
        {"kp20LE44", 60 + 10 * kMin + 4 * 15 * kSec + 7.5 * kSec, 24 + 55 * kMin + 4 * 30 * kSec + 15 * kSec},
        {"KP20le44ab", 60 + 10 * kMin + 60 * kSec + 0.625 * kSec + 0.3125 * kSec,
         24 + 55 * kMin + 120 * kSec + 0.625 * kSec},
        {"AA00aa", -90 + 1.25 * kMin, -180 + 2.5 * kMin},
    };
    for (const Case& c : cases) {
        const PositionReading r = ReadPosition(c.text);
        // ASSERT leaves the whole test at the first text that is not read, naming it with the
        // reader's error. Later cases then go unchecked until it passes.
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        // A tolerance of 1e-9 degrees, about 0.1 mm on the ground, leaves room only for
        // floating-point rounding, not for a lost digit or a misplaced minute.
        EXPECT_NEAR(r.latDeg, c.latDeg, 1e-9) << c.text;
        EXPECT_NEAR(r.lonDeg, c.lonDeg, 1e-9) << c.text;
    }
}

// The grid forms are checked against GeographicLib's forward projection: the position read must
// project back onto the easting and northing written.
TEST(PositionReader, ReadsUtmUpsAndMgrs) {
    // zone and north give the grid the text names. Zone 0 with north false stands for the southern
    // UPS grid.
    struct Case {
        const char* text;
        int zone;
        bool north;
        double eastingM, northingM, toleranceM;
    };
    // The MGRS cases expect the centre of the square the digits give. Five digits each way mean a
    // 1 m square, so 85207 becomes 385207.5. Two digits each way mean a 1 km square, so 85 and 90
    // become 385500 and 6690500.
    const Case cases[] = {
        {"35N 385207 6690435", 35, true, 385207, 6690435, 1e-3},
        {"35V 385207 6690435", 35, true, 385207, 6690435, 1e-3},
        {"385207 6690435 35n", 35, true, 385207, 6690435, 1e-3},
        {"35north 385207 3690435", 35, true, 385207, 3690435, 1e-3},
        {"35south 385207 3690435", 35, false, 385207, 3690435, 1e-3},
        {"35s 385207 6690435", 35, false, 385207, 6690435, 1e-3},  // band S cannot reach 6690 km north
        {"56H 334900 6252288", 56, false, 334900, 6252288, 1e-3},
        {"S 2000000 2100000", 0, false, 2000000, 2100000, 1e-3},
        {"35VLG8520790435", 35, true, 385207.5, 6690435.5, 1e-3},  // the centre of the 1 m square
        {"35V LG 85207 90435", 35, true, 385207.5, 6690435.5, 1e-3},
        {"35VLG8590", 35, true, 385500, 6690500, 1e-3},
    };
    for (const Case& c : cases) {
        const PositionReading r = ReadPosition(c.text);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        int zone;
        bool north;
        double x, y;
        // The last argument forces the zone rather than letting GeographicLib choose the standard
        // one, so the position is projected in the zone the text named. Zone 0 selects UPS, which
        // the "S 2000000 2100000" case needs.
        GeographicLib::UTMUPS::Forward(r.latDeg, r.lonDeg, zone, north, x, y, c.zone);
        // Only the hemisphere returned is compared. The zone is the one forced above.
        EXPECT_EQ(north, c.north) << c.text;
        EXPECT_NEAR(x, c.eastingM, c.toleranceM) << c.text;
        EXPECT_NEAR(y, c.northingM, c.toleranceM) << c.text;
    }
}

// The message must match word for word, so rewording a message in the reader means changing it
// here. Where a text has several faults, the table fixes which check reports first, as the
// "1:60:3:4" case shows.
TEST(PositionReader, RefusesWithAMessageSayingWhy) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "no position found in the text"},
        {"  \t", "no position found in the text"},
        {"Helsinki", "no position found in the text"},
        {"60.3378", "only one value found; a position needs a latitude and a longitude"},
        {"60,3378, 24,9537, 12", "more than two values found; a position is a latitude and a longitude"},
        {"60°60'N 24°E", "minutes must be below 60"},
        {"60:60N 24E", "minutes must be below 60"},
        {"60°20'60\"N 24E", "seconds must be below 60"},
        {"60.5:20 24", "only the last of degrees, minutes and seconds may have decimals"},
        {"1'2°, 5", "degrees, minutes and seconds are out of order"},
        {"1:2:3:4, 5", "a value has more parts than degrees, minutes and seconds"},
        {"1:60:3:4, 5", "minutes must be below 60"},  // the first faulty part speaks, not the worst fault
        {"°60, 24", "a degree, minute or second mark without a number"},
        {"60 N 20, 24", "a hemisphere letter inside a value"},
        {"60-24, 5", "a sign inside a value"},
        {"60:, 24", "a colon must stand between two numbers"},
        {"91 24", "latitude beyond 90°"},
        {"90.5S 24E", "latitude beyond 90°"},
        {"60 181", "longitude beyond 180°"},
        {"60N 24N", "both values are latitudes (N or S)"},
        {"24E 60W", "both values are longitudes (E or W)"},
        {"N-60 24", "a value has both a sign and a hemisphere letter"},
        {"N60N, 24", "a value has two hemisphere letters"},
        {"N60 E24 S", "more than two hemisphere letters"},
        // a letter between two values could belong to either: no guess
        {"60.1 N 24.9", "cannot tell which value the letter N belongs to"},
        {"60 20 24", "cannot tell where the latitude ends and the longitude begins"},
        {"60°20'16.1\"N, 24°57'13.4\"E, 10 m", "unexpected text \"m\""},
        {"60.3378 24.9537 \x01", "unexpected character byte 0x01"},
        {"60.3378 24.9537 \xC3", "unexpected character byte 0xC3"},
        {"60.3378 24.9537 ©", "unexpected character \"©\""},
        {"60.3.4 24", "a number has more than one decimal mark"},
        {"60..5 24", "a number has more than one decimal mark"},
        {"nan nan", "no position found in the text"},
        {"inf 0", "unexpected text \"inf\""},
        {"N60.5 d", "unexpected text \"d\""},  // the degrees letter only right after a number
        // "35S" is south to GeographicLib and band S (32..40° N) in MGRS; both fit here
        {"35S 385207 3690435",
         "\"35S\" could be the southern hemisphere or latitude band S; write the zone with north or south"},
        {"35V 385207 3690435", "the northing lies outside latitude band V"},
        {"35Z 385207 6690435", "a UTM zone takes a hemisphere (N or S) or a latitude band (C to X)"},
        {"35VLG85290", "not a valid MGRS reference: Not an even number of digits in 85290"},
        // words of three letters that begin with a polar band letter are no MGRS squares
        {"bad", "no position found in the text"},
        {"bat", "no position found in the text"},
        {"zap", "no position found in the text"},
        {"axe", "no position found in the text"},
        {"bay", "no position found in the text"},
        {"ban", "no position found in the text"},
        {"KZ20", "locator fields run from A to R"},
        {"KP20ly", "locator subsquares run from a to x"},
        {"KP20l", "a locator has 4, 6, 8 or 10 characters"},
        {"KP2A", "unexpected text \"KP\""},
        {"geo:60.3,24.9;crs=utm", "the geo: address uses a reference system other than WGS-84"},
        {"geo:60.3", "the geo: address has no latitude and longitude"},
        {"geo:91,24.9", "latitude beyond 90°"},
        {"https://maps.app.goo.gl/xyz", "a short link holds no position; open it and copy the full address"},
        {"https://osm.org/go/0Ji3w--", "a short link holds no position; open it and copy the full address"},
        {"https://maps.google.com/?q=95,24&ll=60,24", "latitude beyond 90°"},  // the first pair decides
        {"https://www.google.com/maps/search/helsinki", "no position found in the address"},
        {"https://www.openstreetmap.org/?mlat=north&mlon=24", "the address has a malformed mlat or mlon"},
        {"https://www.bing.com/maps?cp=95~24.9537", "latitude beyond 90°"},
        {"https://www.bing.com/maps?sp=point.60.1_24.1~point.60.2_24.2&cp=60.1~24.1",
         "the address marks more than one place; copy the address of one of them"},
    };
    for (const Case& c : cases) {
        const PositionReading r = ReadPosition(c.text);
        // On a wrong acceptance the failure prints the position that was read, which shows how the
        // text was understood.
        EXPECT_FALSE(r.ok) << c.text << " read as " << r.latDeg << ", " << r.lonDeg;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
    // 5000 characters are refused for their length before any number is looked at.
    EXPECT_EQ(ReadPosition(std::string(5000, '1')).error, "the text is too long to be a position");
    // This text is 404 characters, so it passes the length check that the 5000-character text
    // fails. Its 400-digit number is larger than any finite double, so it exercises the separate
    // number-size check instead.
    EXPECT_EQ(ReadPosition(std::string(400, '9') + " 24").error, "a number is too large");
}

// A web-map route is never one position, however its view is centred: it is refused, the message
// names its stops and the stops that are positions are read.
TEST(PositionReader, RoutesNameTheirStops) {
    // This mirrors one entry of the route the reader returns. known says whether the stop is a
    // position; stops that are only names must come back with 0, 0.
    struct Stop {
        const char* name;
        bool known;
        double latDeg, lonDeg;
    };
    struct Case {
        const char* text;
        const char* error;
        std::vector<Stop> stops;
    };
    // Each route is refused even when its view centre (the @… part) is a valid position. An empty
    // stop, as in "dir//Turku", appears in the message as "(not given)" and in the route as an
    // empty name.
    const Case cases[] = {
        {"https://www.google.com/maps/dir/60.1699,24.9384/Turku/@60.3,23.5,9z/data=!3m1!4b1",
         "the address is a route from \"60.1699,24.9384\" to \"Turku\", not one position",
         {{"60.1699,24.9384", true, 60.1699, 24.9384}, {"Turku", false, 0, 0}}},
        {"https://www.google.com/maps/dir/Helsinki/Tampere,+Finland/60.4518,22.2666/@61,23,8z",
         "the address is a route from \"Helsinki\" via \"Tampere, Finland\" to \"60.4518,22.2666\", not one "
         "position",
         {{"Helsinki", false, 0, 0},
          {"Tampere, Finland", false, 0, 0},
          {"60.4518,22.2666", true, 60.4518, 22.2666}}},
        {"https://www.google.com/maps/dir//Turku/@60.4,22.2,12z",
         "the address is a route from (not given) to \"Turku\", not one position",
         {{"", false, 0, 0}, {"Turku", false, 0, 0}}},
        {"https://www.google.com/maps/dir/?api=1&origin=60.1699,24.9384&destination=60.4518,22.2666",
         "the address is a route from \"60.1699,24.9384\" to \"60.4518,22.2666\", not one position",
         {{"60.1699,24.9384", true, 60.1699, 24.9384}, {"60.4518,22.2666", true, 60.4518, 22.2666}}},
        {"https://www.openstreetmap.org/"
         "directions?engine=fossgis_osrm_car&route=60.1699%2C24.9384%3B-33.8568%2C"
         "151.2153#map=9/60.3/23.6",
         "the address is a route from \"60.1699,24.9384\" to \"-33.8568,151.2153\", not one position",
         {{"60.1699,24.9384", true, 60.1699, 24.9384}, {"-33.8568,151.2153", true, -33.8568, 151.2153}}},
        {"https://www.bing.com/maps?rtp=pos.60.1699_24.9384_Helsinki~adr.Turku~&cp=60.3~23.6&lvl=9",
         "the address is a route from \"Helsinki\" to \"Turku\", not one position",
         {{"Helsinki", true, 60.1699, 24.9384}, {"Turku", false, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PositionReading r = ReadPosition(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // The sizes are asserted first, so the loop below never indexes past the end of r.route.
        ASSERT_EQ(r.route.size(), c.stops.size());
        for (size_t i = 0; i < c.stops.size(); ++i) {
            EXPECT_EQ(r.route[i].name, c.stops[i].name);
            EXPECT_EQ(r.route[i].known, c.stops[i].known) << c.stops[i].name;
            // This is tighter than the 1e-9 used elsewhere, so it also pins the zero coordinates
            // of stops that are not positions.
            EXPECT_NEAR(r.route[i].latDeg, c.stops[i].latDeg, 1e-12) << c.stops[i].name;
            EXPECT_NEAR(r.route[i].lonDeg, c.stops[i].lonDeg, 1e-12) << c.stops[i].name;
        }
    }
    // Too many names for a status bar: the message counts them instead.
    std::string many = "https://www.google.com/maps/dir";
    // This appends "/Stop0" to "/Stop29", 30 stops with no position among them. Every stop must
    // still appear in route, even though the message only counts them.
    for (int i = 0; i < 30; ++i) many += "/Stop" + std::to_string(i);
    const PositionReading r = ReadPosition(many);
    EXPECT_EQ(r.error, "the address is a route of 30 stops, not one position");
    EXPECT_EQ(r.route.size(), 30u);
}

// Regression: a reading at exactly zero came out as -0, which the window shows as "-0".
TEST(PositionReader, ZeroHasNoSign) {
    // Both values parse as negative zero. signbit is needed because -0.0 == 0.0 compares equal, so
    // a plain equality check would pass on the faulty result.
    const PositionReading r = ReadPosition("-0.0 -0");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(std::signbit(r.latDeg));
    EXPECT_FALSE(std::signbit(r.lonDeg));
}

// A plain number is one optionally signed decimal. It may use a comma as the decimal mark, or
// U+2212 as the minus sign. Exponents, degree marks, two numbers and a lone sign do not count.
TEST(PositionReader, PlainNumbers) {
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"12", true},
        {" -3.5 ", true},
        {"60,25", true},
        {"+7", true},
        {".5", true},
        {"\xE2\x88\x92"
         "2",
         true},
        {"", false},
        {"-", false},
        {"1.2.3", false},
        {"60 24", false},
        {"60°", false},
        {"1e5", false},
        {"60.3378, 24.9537", false},
        {"KP20", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlainNumber(c.text), c.plain) << c.text;
}

TEST(PositionText, DecimalGeoAndMgrs) {
    struct Case {
        double latDeg, lonDeg;
        const char *decimal, *geo;
    };
    // The decimal and geo: forms round to six decimals: 60.33781667 becomes 60.337817, and
    // -89.9999996 becomes -90.000000. A value that rounds to zero, even from a negative input such
    // as -0.0000001 or -0.0, is printed without a sign.
    const Case cases[] = {
        {60.33781667, 24.95373056, "60.337817, 24.953731", "geo:60.337817,24.953731"},
        {-33.8568, 151.2153, "-33.856800, 151.215300", "geo:-33.856800,151.215300"},
        {-0.0000001, -0.0, "0.000000, 0.000000", "geo:0.000000,0.000000"},
        {-89.9999996, 179.9999996, "-90.000000, 180.000000", "geo:-90.000000,180.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalDegreesText(c.latDeg, c.lonDeg), c.decimal) << c.latDeg << " " << c.lonDeg;
        EXPECT_EQ(GeoUriText(c.latDeg, c.lonDeg), c.geo) << c.latDeg << " " << c.lonDeg;
    }
    // Where the grids start: UTM 31N at 166021 m east, UPS north at 2000 km both ways.
    EXPECT_EQ(MgrsText(0, 0), "31NAA6602100000");
    EXPECT_EQ(MgrsText(90, 0), "ZAH0000000000");
}

// Every copied form reads back to the same place, within its resolution.
TEST(PositionText, CopiedFormsReadBack) {
    // The fixed seed gives the same 200 positions on every run, so a failure repeats. The ranges
    // stop 0.1° short of the poles and the antimeridian.
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-179.9, 179.9);
    for (int i = 0; i < 200; ++i) {
        const double la = lat(rng), lo = lon(rng);
        struct Form {
            std::string text;
            double toleranceDeg;
        };
        // 5.1e-7 is just over half of the last printed decimal (1e-6), so it allows exactly the
        // rounding of six decimals.
        const Form forms[] = {
            {DecimalDegreesText(la, lo), 5.1e-7},
            {GeoUriText(la, lo), 5.1e-7},
            {MgrsText(la, lo), 1e-4},  // a 1 m square, wider in longitude near the poles
        };
        for (const Form& f : forms) {
            const PositionReading r = ReadPosition(f.text);
            ASSERT_TRUE(r.ok) << f.text << ": " << r.error;
            EXPECT_NEAR(r.latDeg, la, f.toleranceDeg) << f.text;
            // A metre spans more degrees of longitude as latitude grows, so the tolerance is
            // divided by cos(lat). At 60° that doubles it. The 0.01 floor keeps the tolerance
            // finite near the poles.
            EXPECT_NEAR(r.lonDeg, lo, f.toleranceDeg / std::max(0.01, std::cos(la * M_PI / 180))) << f.text;
        }
    }
}

// pairs is the number of character pairs written. For example, 0, 0 with one pair gives (0+180)/20
// = 9 and (0+90)/10 = 9, the ninth letter J for both, so "JJ".
TEST(Maidenhead, LocatorsOfPositions) {
    struct Case {
        double latDeg, lonDeg;
        int pairs;
        const char* locator;
    };
    const Case cases[] = {
        {60 + 20 * kMin + 16.14 * kSec, 24 + 57 * kMin + 13.43 * kSec, 3, "KP20li"},
        {-33.8568, 151.2153, 3, "QF56od"},
        {40.7128, -74.0060, 4, "FN20xr91"},
        {-90, -180, 3, "AA00aa"},
        {90, 180, 3, "RR99xx"},  // the pole and the antimeridian stay in the last square
        {0, 0, 1, "JJ"},
        {60.187, 24.958, 5, "KP20le44xv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaidenheadLocator(c.latDeg, c.lonDeg, c.pairs), c.locator) << c.latDeg << " " << c.lonDeg;
}

// Decoding and encoding are inverse: every square's centre encodes to the square.
TEST(Maidenhead, CentresEncodeToTheirSquare) {
    // The fixed seed makes the 500 random locators the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        std::string loc;
        // Fields run from A to R (18 letters), squares from 0 to 9, and subsquares from a to x (24
        // letters). Fields are upper case and subsquares lower case, so the encoder's case is
        // compared as well.
        loc += static_cast<char>('A' + rng() % 18);
        loc += static_cast<char>('A' + rng() % 18);
        loc += static_cast<char>('0' + rng() % 10);
        loc += static_cast<char>('0' + rng() % 10);
        loc += static_cast<char>('a' + rng() % 24);
        loc += static_cast<char>('a' + rng() % 24);
        loc += static_cast<char>('0' + rng() % 10);
        loc += static_cast<char>('0' + rng() % 10);
        loc += static_cast<char>('a' + rng() % 24);
        loc += static_cast<char>('a' + rng() % 24);
        // Each prefix of 4, 6, 8 and 10 characters is decoded to its centre on its own. A centre
        // lies well inside its square, so encoding it must give back the same prefix.
        for (size_t len : {4u, 6u, 8u, 10u}) {
            const std::string prefix = loc.substr(0, len);
            double lat, lon;
            std::string error;
            ASSERT_TRUE(ReadMaidenhead(prefix, lat, lon, error)) << prefix << ": " << error;
            // len/2 is the number of pairs; for example, 6 characters are 3 pairs.
            EXPECT_EQ(MaidenheadLocator(lat, lon, static_cast<int>(len / 2)), prefix);
        }
    }
}

}  // namespace
}  // namespace zentrovia
