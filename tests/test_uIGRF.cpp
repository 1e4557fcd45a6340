// IGRF synthesis against the reference program's sample output, the date windows per generation
// and the special points.
#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/DMSConv.h"
#include "geodesy/uCalcs.h"
#include "magnetic/uIGRF.h"

namespace zentrovia {
namespace {

// Selects a generation for one test and restores the program's initial one afterwards.
class IgrfTest : public ::testing::Test {
protected:
    void TearDown() override { igrfGeneration = 12; }
};

struct Field {
    double X = 0, Y = 0, Z = 0, F = 0;
};

bool Synth(double year, double altKm, double latDeg, double lonDeg, Field& f) {
    return IGRF_Synthesis(year, altKm, 90 - latDeg, lonDeg, f.X, f.Y, f.Z, f.F);
}

using IgrfSample = IgrfTest;

// The reference program turns a calendar date into a decimal year counting the day itself
// (day of year / days in year), one day more than this program's DecimalYear.
double ReferenceYear(int day, int month, int year) {
    return DecimalYear(day, month, year) + 1.0 / DaysInYear(static_cast<std::uint16_t>(year));
}

// Sample output of the IGRF-12 reference synthesis program (geodetic coordinates; altitudes given
// in km, m or ft, converted here to km). Declination in whole degrees and minutes, components
// rounded to 0.1 nT. (Its row for 1 January 2020 lies after IGRF-12's window in that program's
// date convention, and is refused here.) Tolerance: the rounding plus 0.01 nT for coefficients
// held as 32-bit floats.
TEST_F(IgrfSample, Igrf12MatchesTheReferenceProgram) {
    struct Row {
        const char* source;
        double year, altKm, lat, lon;
        int declDeg, declMin;
        double X, Y, Z, F;
    };
    const Row rows[] = {
        {"2019.5 K100 70.3 30.8", 2019.5, 100.0, 70.3, 30.8, 15, 9, 9545.4, 2583.7, 51187.5, 52133.9},
        {"2018,10,7 K100 70.3 30.8", ReferenceYear(7, 10, 2018), 100.0, 70.3, 30.8, 14, 59, 9565.5, 2560.8,
         51165.6, 52115.1},
        {"2016.5 M1042 70.3 30.8", 2016.5, 1.042, 70.3, 30.8, 15, 23, 9983.0, 2745.6, 53272.4, 54269.2},
        {"2015.5 F30000 70.3 30.8", 2015.5, 9.144, 70.3, 30.8, 15, 5, 9982.7, 2691.9, 53058.3, 54056.3},
        {"2018.7 F30000 -70.3 -30.8", 2018.7, 9.144, -70.3, -30.8, 0, -52, 18889.0, -285.2, -33106.5,
         38117.2},
        {"2018.7 F30000 43,22,1 -30,8,", 2018.7, 9.144, DMSToDeg(43, 22, 1), DMSToDeg(-30, 8, 0), -10, 25,
         23147.0, -4255.6, 39463.9, 45948.8},
        {"2018,4,7 F30000 43,22,1 -54,36,9", ReferenceYear(7, 4, 2018), 9.144, DMSToDeg(43, 22, 1),
         DMSToDeg(-54, 36, 9), -17, 7, 20720.6, -6383.1, 44041.0, 49088.7},
        {"2018,2,2 K1.3 48.123 16.123", ReferenceYear(2, 2, 2018), 1.3, 48.123, 16.123, 4, 13, 20912.4,
         1541.5, 43883.9, 48636.5},
        {"2019,11,19 K1.3 48.123 16.123", ReferenceYear(19, 11, 2019), 1.3, 48.123, 16.123, 4, 27, 20926.5,
         1627.6, 43942.8, 48698.4},
        {"2019.8849 K1.3 48.123 16.123", 2019.8849, 1.3, 48.123, 16.123, 4, 27, 20926.5, 1627.6, 43942.8,
         48698.4},
        {"2018,4,7 F0 43,22,1 -54,36,9", ReferenceYear(7, 4, 2018), 0.0, DMSToDeg(43, 22, 1),
         DMSToDeg(-54, 36, 9), -17, 9, 20814.0, -6421.2, 44233.3, 49305.6},
        {"2015,1,1 F30000 43,22,1 -54,36,9", ReferenceYear(1, 1, 2015), 9.144, DMSToDeg(43, 22, 1),
         DMSToDeg(-54, 36, 9), -17, 36, 20541.3, -6516.3, 44354.5, 49312.5},
        {"2015,1,1 F0 0.0 0.0", ReferenceYear(1, 1, 2015), 0.0, 0.0, 0.0, -5, 26, 27548.3, -2623.2, -15797.3,
         31864.5},
    };
    igrfGeneration = 12;
    for (const Row& r : rows) {
        Field f;
        ASSERT_TRUE(Synth(r.year, r.altKm, r.lat, r.lon, f)) << r.source;
        EXPECT_NEAR(f.X, r.X, 0.06) << r.source;
        EXPECT_NEAR(f.Y, r.Y, 0.06) << r.source;
        EXPECT_NEAR(f.Z, r.Z, 0.06) << r.source;
        EXPECT_NEAR(f.F, r.F, 0.06) << r.source;
        const double sign = (r.declDeg < 0 || r.declMin < 0) ? -1 : 1;
        const double published = sign * (std::abs(r.declDeg) + std::abs(r.declMin) / 60.0);
        EXPECT_NEAR(Rad2Deg(std::atan2(f.Y, f.X)), published, 0.5 / 60 + 1e-9) << r.source;
    }
}

TEST_F(IgrfTest, DateWindowPerGeneration) {
    struct Case {
        std::uint8_t generation;
        double year;
        bool accepted;
    };
    const Case cases[] = {
        {12, 1999.999, false},     {12, 2000.0, true},   {12, 2020.0, true},    {12, 2020.001, false},
        {13, 2000.0, true},        {13, 2025.0, true},   {13, 2025.001, false}, {14, 1999.999, false},
        {14, 2030.0, true},        {14, 2030.01, false}, {11, 2010.0, false},   {15, 2010.0, false},
        {14, std::nan(""), false},
    };
    for (const Case& c : cases) {
        igrfGeneration = c.generation;
        Field f;
        f.X = 123;
        EXPECT_EQ(Synth(c.year, 0, 45, 10, f), c.accepted) << int(c.generation) << " " << c.year;
        if (!c.accepted) {
            EXPECT_EQ(f.X, 123) << "refused calls leave the outputs alone";
        }
    }
}

TEST_F(IgrfTest, EpochColumnsPerGeneration) {
    auto declination = [](std::uint8_t generation, double year) {
        igrfGeneration = generation;
        Field f;
        EXPECT_TRUE(Synth(year, 0, 50, 5, f)) << int(generation) << " " << year;
        return std::atan2(f.Y, f.X);
    };
    // 2000.0 is DGRF2000 alone in every generation.
    EXPECT_EQ(declination(12, 2000.0), declination(14, 2000.0));
    // 2015.0: IGRF-12's own main field versus the definitive one of the later generations.
    EXPECT_NE(declination(12, 2015.0), declination(13, 2015.0));
    EXPECT_EQ(declination(13, 2015.0), declination(14, 2015.0));
    // 2020.0: IGRF-13's main field versus the definitive DGRF2020 of IGRF-14.
    EXPECT_NE(declination(13, 2020.0), declination(14, 2020.0));
    // Interpolation runs continuously into the next epoch column.
    EXPECT_NEAR(declination(14, 2019.999999), declination(14, 2020.0), 1e-8);
    EXPECT_NEAR(declination(14, 2024.999999), declination(14, 2025.0), 1e-8);
    // IGRF-12 at 2020.0 is its 2015 field carried five years with its secular variation, which
    // lands near (not on) the later definitive field.
    EXPECT_NEAR(declination(12, 2020.0), declination(14, 2020.0), 0.01);
    EXPECT_NE(declination(12, 2020.0), declination(14, 2020.0));
}

TEST_F(IgrfTest, PolesEquatorAndLongitudeWrap) {
    igrfGeneration = 14;
    Field pole;
    ASSERT_TRUE(Synth(2025.0, 0, 90, 0, pole));  // colatitude 0: the east component's pole form
    EXPECT_TRUE(std::isfinite(pole.Y));
    EXPECT_GT(pole.F, 50000);
    Field south;
    ASSERT_TRUE(Synth(2025.0, 0, -90, 0, south));
    EXPECT_TRUE(std::isfinite(south.Y));

    Field a, b;
    ASSERT_TRUE(Synth(2026.4, 3, -20, 190, a));
    ASSERT_TRUE(Synth(2026.4, 3, -20, -170, b));
    EXPECT_NEAR(a.X, b.X, 1e-8);
    EXPECT_NEAR(a.Y, b.Y, 1e-8);
    EXPECT_NEAR(a.Z, b.Z, 1e-8);
}

}  // namespace
}  // namespace zentrovia
