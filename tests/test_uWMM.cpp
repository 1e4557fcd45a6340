// WMM synthesis against the official test values, the model choice by date and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "magnetic/uWMM.h"

namespace zentrovia {
namespace {

struct OfficialRow {
    double date, altKm, latDeg, lonDeg, D, I, F;
};

// Rows of the official WMM2020 and WMM2025 test values (NOAA/BGS), dates at the start, middle and
// end of each model's five years: declination and inclination in degrees, total intensity in nT.
const OfficialRow kOfficial[] = {
    // WMM2020
    {2020.0, 28, 89, -121, -112.41, 88.46, 56102.7},
    {2020.0, 48, 80, -96, -37.40, 88.03, 55704.7},
    {2020.0, 54, 82, 87, 51.30, 87.48, 56575.2},
    {2020.0, 65, 43, 93, 0.71, 63.87, 55348.7},
    {2020.0, 51, -33, 109, -5.78, -67.64, 56957.9},
    {2020.0, 39, -59, -8, -15.79, -58.82, 28845.4},
    {2020.0, 3, -50, -103, 28.10, -55.01, 38917.2},
    {2020.0, 94, -29, -110, 15.82, -38.38, 31116.9},
    {2020.0, 66, 14, 143, 0.12, 13.08, 35847.5},
    {2020.0, 18, 0, 21, 1.05, -26.46, 32745.6},
    {2022.5, 8, 62, 53, 18.95, 76.54, 56037.2},
    {2022.5, 77, -68, -7, -15.94, -60.00, 34535.8},
    {2022.5, 98, -5, 159, 7.79, -23.04, 36867.1},
    {2022.5, 34, -29, -107, 15.68, -37.65, 31142.6},
    {2022.5, 60, 27, 65, 1.78, 42.84, 44944.6},
    {2022.5, 73, -72, 95, -101.49, -76.44, 57011.5},
    {2022.5, 96, -46, -85, 18.38, -47.38, 29781.1},
    {2022.5, 0, -13, -59, -16.65, -13.41, 23389.8},
    {2022.5, 16, 66, -178, 1.92, 75.67, 55792.1},
    {2022.5, 72, -87, 38, -64.66, -71.05, 51331.5},
    {2024.5, 31, 13, -132, 9.21, 31.51, 33326.9},
    {2024.5, 93, -2, 158, 7.16, -17.78, 35835.1},
    {2024.5, 51, -76, 40, -55.63, -66.27, 46035.2},
    {2024.5, 64, 22, -132, 10.52, 43.88, 36415.3},
    {2024.5, 26, -65, 55, -62.60, -65.67, 45397.3},
    {2024.5, 66, -21, 32, -13.34, -56.95, 29231.7},
    {2024.5, 18, 9, -172, 9.39, 15.78, 32246.7},
    {2024.5, 63, 88, 26, 29.81, 87.38, 55213.8},
    {2024.5, 33, 17, 5, 0.61, 13.58, 35043.1},
    {2024.5, 77, -18, 138, 4.63, -47.71, 47296.1},
    // WMM2025
    {2025.0, 28, 89, -121, -99.77, 88.47, 56214.419888},
    {2025.0, 48, 80, -96, -29.91, 87.77, 55665.134163},
    {2025.0, 54, 82, 87, 54.89, 87.68, 56787.466800},
    {2025.0, 65, 43, 93, 0.50, 64.10, 55626.621348},
    {2025.0, 51, -33, 109, -5.49, -67.50, 57054.752538},
    {2025.0, 39, -59, -8, -15.75, -58.55, 28589.818346},
    {2025.0, 3, -50, -103, 27.96, -54.89, 38431.724126},
    {2025.0, 94, -29, -110, 15.74, -38.25, 30792.688931},
    {2025.0, 66, 14, 143, -0.19, 12.82, 35898.700342},
    {2025.0, 18, 0, 21, 1.29, -26.06, 32594.761714},
    {2027.5, 8, 62, 53, 19.39, 76.67, 56368.814385},
    {2027.5, 77, -68, -7, -16.19, -59.82, 34335.550744},
    {2027.5, 98, -5, 159, 7.79, -23.22, 36841.937629},
    {2027.5, 34, -29, -107, 15.64, -37.45, 30792.269761},
    {2027.5, 60, 27, 65, 1.85, 42.83, 45108.083389},
    {2027.5, 73, -72, 95, -102.64, -76.49, 56974.931751},
    {2027.5, 96, -46, -85, 17.93, -47.37, 29402.458634},
    {2027.5, 0, -13, -59, -17.49, -15.26, 23220.406233},
    {2027.5, 16, 66, -178, 0.37, 75.67, 55830.559897},
    {2027.5, 72, -87, 38, -65.44, -70.97, 51088.947370},
    {2029.5, 31, 13, -132, 9.04, 31.41, 32978.312476},
    {2029.5, 93, -2, 158, 7.09, -17.84, 35788.329028},
    {2029.5, 51, -76, 40, -56.34, -66.22, 45917.898858},
    {2029.5, 64, 22, -132, 10.23, 43.76, 36020.758857},
    {2029.5, 26, -65, 55, -63.48, -65.71, 45454.397791},
    {2029.5, 66, -21, 32, -14.63, -56.68, 29312.444941},
    {2029.5, 18, 9, -172, 9.24, 15.85, 32144.689001},
    {2029.5, 63, 88, 26, 36.52, 87.37, 55344.931586},
    {2029.5, 33, 17, 5, 0.89, 13.77, 35033.582023},
    {2029.5, 77, -18, 138, 4.45, -47.55, 47186.021876},
};

TEST(WMMSynthesis, ReproducesTheOfficialTestValues) {
    for (const OfficialRow& row : kOfficial) {
        const int modelYear = row.date < 2025.0 ? 2020 : 2025;
        WMM_Params params;
        ASSERT_TRUE(WMM_Init(params, modelYear));
        double D = 0, I = 0, F = 0;
        ASSERT_TRUE(WMM_Synthesis(row.altKm, row.latDeg, row.lonDeg, row.date, D, I, F, params));
        const std::string where = std::to_string(row.date) + " h" + std::to_string(row.altKm) + " " +
                                  std::to_string(row.latDeg) + "," + std::to_string(row.lonDeg);
        // Half a unit of the printed 0.01 degree.
        EXPECT_NEAR(D, row.D, 0.005) << where;
        EXPECT_NEAR(I, row.I, 0.005) << where;
        // Half a unit of 0.1 nT: the coefficients are held as 32-bit floats, which moves F by up
        // to about 0.01 nT, so the 2025 file's six printed decimals cannot all be reproduced.
        EXPECT_NEAR(F, row.F, 0.05) << where;
    }
}

TEST(WMMSynthesis, InitLoadsOnlyTheFourModels) {
    WMM_Params params;
    for (int year : {2010, 2015, 2020, 2025}) {
        ASSERT_TRUE(WMM_Init(params, year)) << year;
        EXPECT_EQ(params.epoch, year);
        EXPECT_EQ(params.maxDegree, 12);
    }
    EXPECT_FALSE(WMM_Init(params, 2005));
    EXPECT_FALSE(WMM_Init(params, 2030));
    // g(1,0) is its own Schmidt factor 1; h(1,1) sits above the diagonal at [0][1].
    ASSERT_TRUE(WMM_Init(params, 2025));
    EXPECT_EQ(params.gauss[1][0], static_cast<double>(-29351.8f));
    EXPECT_EQ(params.gauss[0][1], static_cast<double>(4545.4f));
    EXPECT_EQ(params.gaussSV[1][0], static_cast<double>(12.0f));
}

TEST(WMMModelChoice, NamesAndDateWindow) {
    struct Case {
        double year;
        const char* name;
        bool reported;
    };
    const Case cases[] = {
        {2009.999, "WMM????", false},     {2010.0, "WMM2010", true},   {2014.999, "WMM2010", true},
        {2015.0, "WMM2015", true},        {2019.999, "WMM2015", true}, {2020.0, "WMM2020", true},
        {2025.0, "WMM2025", true},        {2030.0, "WMM2025", true},   {2030.001, "WMM????", false},
        {std::nan(""), "WMM????", false},
    };
    TWPRec london;
    london.SetDeg(51.5, -0.1);
    for (const Case& c : cases) {
        EXPECT_EQ(WMM_ModelName(c.year), c.name) << c.year;
        double declination = 99;
        EXPECT_EQ(WMM_MagVar(london, declination, c.year, 0), c.reported) << c.year;
        if (c.reported) {
            EXPECT_LT(std::fabs(declination), 5) << c.year;
        }
    }
}

TEST(WMMModelChoice, EndOfAModelUsesItsSecularVariation) {
    // 2014.999 is WMM2010 carried almost five years; 2015.0 is WMM2015 at its epoch. The two
    // must agree closely (the models are continuous to a few hundredths of a degree here).
    TWPRec p;
    p.SetDeg(40, -100);
    double late2010 = 0, start2015 = 0;
    ASSERT_TRUE(WMM_MagVar(p, late2010, 2014.999, 0));
    ASSERT_TRUE(WMM_MagVar(p, start2015, 2015.0, 0));
    EXPECT_NE(late2010, start2015);
    EXPECT_NEAR(late2010, start2015, 0.2);
}

TEST(WMMMagVar, RefusesNearThePoles) {
    struct Case {
        double lat, lon;
        bool reported;
    };
    const Case cases[] = {
        {89.9995, 0, false},  // within 0.001 degree of the geographic pole
        {-90, 0, false},       {89.998, 0, true},
        {86.0, 150.0, false},   // near the north magnetic pole in 2025: H below 1000 nT
        {-64.0, 136.0, false},  // near the south magnetic pole
        {45, 10, true},
    };
    for (const Case& c : cases) {
        TWPRec p;
        p.SetDeg(c.lat, c.lon);
        double declination = 0;
        EXPECT_EQ(WMM_MagVar(p, declination, 2025.0, 0), c.reported) << c.lat << "," << c.lon;
    }
}

TEST(WMMMagVar, WeakHorizontalFieldStillReported) {
    // Between 1000 and 5000 nT of horizontal intensity the declination is reported normally.
    WMM_Params params;
    ASSERT_TRUE(WMM_Init(params, 2025));
    double D = 0, I = 0, F = 0;
    ASSERT_TRUE(WMM_Synthesis(0, 80, -96, 2025.0, D, I, F, params));
    const double H = std::cos(I * M_PI / 180) * F;
    ASSERT_GT(H, 1000);
    ASSERT_LT(H, 5000);
    TWPRec p;
    p.SetDeg(80, -96);
    double declination = 0;
    EXPECT_TRUE(WMM_MagVar(p, declination, 2025.0, 0));
    EXPECT_NEAR(declination, D, 1e-12);
}

TEST(WMMMagVar, LongitudeWrapsAndPoleFormula) {
    TWPRec east, west;
    east.SetDeg(35, 190);
    west.SetDeg(35, -170);
    double d1 = 0, d2 = 0;
    ASSERT_TRUE(WMM_MagVar(east, d1, 2027.3, 2));
    ASSERT_TRUE(WMM_MagVar(west, d2, 2027.3, 2));
    EXPECT_NEAR(d1, d2, 1e-9);

    // At the geographic pole the synthesis itself still works (east component by the pole
    // recursion); only the declination is refused.
    WMM_Params params;
    ASSERT_TRUE(WMM_Init(params, 2020));
    double D = 0, I = 0, F = 0;
    EXPECT_TRUE(WMM_Synthesis(0, 90, 0, 2020.0, D, I, F, params));
    EXPECT_TRUE(std::isfinite(D));
    EXPECT_GT(F, 50000);
}

TEST(WMMSynthesis, ArithmeticFaultIsAFalseResult) {
    WMM_Params params;
    ASSERT_TRUE(WMM_Init(params, 2020));
    double D = 0, I = 0, F = 0;
    EXPECT_FALSE(WMM_Synthesis(std::nan(""), 10, 10, 2021, D, I, F, params));
    ASSERT_TRUE(WMM_Init(params, 2020));
    EXPECT_FALSE(WMM_Synthesis(-6378.137, 0, 0, 2021, D, I, F, params));  // at the Earth's centre: r = 0
}

}  // namespace
}  // namespace zentrovia
