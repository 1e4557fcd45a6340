// The compass zone in the reports and the field report, byte for byte. The figures are the
// official WMM2025 test values (NOAA/BGS) at their places, heights and dates, rounded as the
// report prints them: 0.01 degree, 0.1 nT, 0.1 arc-minute per year (the published degrees per
// year times 60) and whole nT in the caution line.
#include <gtest/gtest.h>

#include <string>

#include "calc/Calculation.h"
#include "calc/Report.h"

namespace zentrovia {
namespace {

const NumberSeparators kPoint{".", ","};
const NumberSeparators kComma{",", "."};

ReportStyle WmmStyle(double date, double altKm) {
    ReportStyle style;
    style.coordFormat = CoordFormat::Degrees;
    style.declination = {DeclinationModel::Wmm, 12, date, altKm};
    return style;
}

std::string DeclinationText(const GeoPoint& p, const ReportStyle& style, const NumberSeparators& sep) {
    CompassCaution caution;
    const Outcome<double> v = SolveDeclination(p, style.declination, caution);
    return JoinReport(DeclinationReport(p, v, style, sep, caution), "\n");
}

TEST(CautionLine, FollowsTheVariationOnlyInAZone) {
    const struct {
        GeoPoint position;
        double date, altKm;
        const NumberSeparators& separators;
        const char* expected;
    } cases[] = {
        // H 1,504.298146 nT: the blackout zone.
        {{89, -121},
         2025.0,
         28,
         kPoint,
         "DECLINATION\nDeclination: 2025.0 WMM2025\nAltitude:      28.000 km MSL\nPosition\n"
         "Latitude:    N 89.00000000\nLongitude:   W 121.00000000\nMag Decl:    99.8\u00B0 W\n"
         "Caution: horizontal field 1,504 nT, compass unreliable near the magnetic pole\n"
         "-----------------------------\n"},
        // H 2,164.285547 nT: just outside the blackout, in the caution zone; a decimal comma.
        {{80, -96},
         2025.0,
         48,
         kComma,
         "DECLINATION\nDeclination: 2025,0 WMM2025\nAltitude:      48,000 km MSL\nPosition\n"
         "Latitude:    N 80,00000000\nLongitude:   W 096,00000000\nMag Decl:    29,9\u00B0 W\n"
         "Caution: horizontal field 2.164 nT, compass may be erratic near the magnetic pole\n"
         "-----------------------------\n"},
        // H 24,300.764692 nT: no zone, no line.
        {{43, 93},
         2025.0,
         65,
         kPoint,
         "DECLINATION\nDeclination: 2025.0 WMM2025\nAltitude:      65.000 km MSL\nPosition\n"
         "Latitude:    N 43.00000000\nLongitude:   E 093.00000000\nMag Decl:    0.5\u00B0 E\n"
         "-----------------------------\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclinationText(c.position, WmmStyle(c.date, c.altKm), c.separators), c.expected)
            << c.position.latDeg << "," << c.position.lonDeg;
    }
}

// Both ends of a line in a zone: a line for each, in the order of the variation lines.
TEST(CautionLine, InverseAndMagneticDirect) {
    const ReportStyle style = WmmStyle(2025.0, 28);
    const InverseJob inverse{{89, -121}, {43, 93}, style.declination};
    const std::vector<std::string> lines =
        InverseReport(inverse, SolveInverse(inverse), LengthUnit::NauticalMile, style, kPoint);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[10], "Mag Decl:    99.8\u00B0 W");
    EXPECT_EQ(lines[11], "Caution: horizontal field 1,504 nT, compass unreliable near the magnetic pole");
    EXPECT_EQ(lines[12], "Azimuth (GEO)");

    DirectJob direct;
    direct.origin = {89, -121};
    direct.azDeg = 10;
    direct.azMagnetic = true;
    direct.distM = 1000;
    direct.declination = style.declination;
    const std::vector<std::string> d =
        DirectReport(direct, SolveDirect(direct), {"10.000", "1.000", "km"}, style, kPoint);
    ASSERT_GE(d.size(), 12u);
    EXPECT_EQ(d[7], "Mag bearing: 10.000");
    EXPECT_EQ(d[9], "Caution: horizontal field 1,504 nT, compass unreliable near the magnetic pole");
    EXPECT_EQ(d[10], "Distance:    1.000 km");
}

TEST(FieldReport, ElementsChangesAndZone) {
    const ReportStyle style = WmmStyle(2025.0, 48);
    const GeoPoint p{80, -96};
    EXPECT_EQ(JoinReport(FieldReport(p, SolveField(p, style.declination), style, kPoint), "\n"),
              "MAGNETIC FIELD\n"
              "Declination: 2025.0 WMM2025\n"
              "Altitude:      48.000 km MSL\n"
              "Position\n"
              "Latitude:    N 80.00000000\n"
              "Longitude:   W 096.00000000\n"
              "Element               Value   Change/year\n"
              "Declination D        -29.91\u00B0         74.9'/yr\n"
              "Inclination I         87.77\u00B0         -3.5'/yr\n"
              "Horizontal H        2,164.3 nT       55.5 nT/yr\n"
              "North X             1,876.0 nT       71.6 nT/yr\n"
              "East Y             -1,079.3 nT       13.2 nT/yr\n"
              "Down Z             55,623.0 nT      -12.1 nT/yr\n"
              "Total F            55,665.1 nT      -10.0 nT/yr\n"
              "Caution: horizontal field 2,164 nT, compass may be erratic near the magnetic pole\n"
              "-----------------------------\n");
    // Outside the model's years every element is "???", and no zone is claimed.
    const ReportStyle late = WmmStyle(2031.0, 0);
    const std::vector<std::string> none = FieldLines(SolveField(p, late.declination), kPoint);
    ASSERT_EQ(none.size(), 8u);
    EXPECT_EQ(none[1],
              "Declination D           ???\u00B0          ??"
              "?'/yr");
    EXPECT_EQ(none[7], "Total F                 ??? nT        ??? nT/yr");
}

}  // namespace
}  // namespace zentrovia
