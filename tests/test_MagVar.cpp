// The declination of a position for the selected model, and every way it can fail.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "geodesy/uCalcs.h"
#include "magnetic/uIGRF.h"
#include "magnetic/uWMM.h"

namespace zentrovia {
namespace {

class MagVarTest : public ::testing::Test {
protected:
    // The model and the IGRF generation are globals shared by every test, so each test's choice is
    // put back here to keep it from reaching the next test.
    void TearDown() override {
        deklModel = 0;
        igrfGeneration = 12;
    }
};

TEST_F(MagVarTest, IgrfAndWmmGiveTheDeclination) {
    TWPRec p;
    p.SetDeg(51.5, -0.1);
    // Model 12 is checked against WMM_MagVar and model 11 against IGRF_Synthesis, so the number
    // picks which one CalcMagVar calls.
    deklModel = 12;
    ASSERT_TRUE(p.CalcMagVar(2025.5, 0));
    double wmm = 0;
    ASSERT_TRUE(WMM_MagVar(p, wmm, 2025.5, 0));
    EXPECT_EQ(p.MagVar, wmm);

    deklModel = 11;
    igrfGeneration = 14;
    ASSERT_TRUE(p.CalcMagVar(2025.5, 0));
    double X = 0, Y = 0, Z = 0, F = 0;
    // IGRF_Synthesis takes colatitude, so 51.5° N goes in as 38.5. The declination is atan2 of the
    // east component Y over the north component X, in degrees.
    ASSERT_TRUE(IGRF_Synthesis(2025.5, 0, 90 - 51.5, -0.1, X, Y, Z, F));
    EXPECT_EQ(p.MagVar, Rad2Deg(std::atan2(Y, X)));
    EXPECT_NEAR(p.MagVar, wmm, 0.2);  // two models of the same field

    // Westerly variation (X > 0, Y < 0) is negative.
    TWPRec seattle;
    // These cities still use model 11 with IGRF-14, as set above.
    seattle.SetDeg(47.6, -122.3);
    ASSERT_TRUE(seattle.CalcMagVar(2025.5, 0));
    EXPECT_GT(seattle.MagVar, 10);  // east of true north there
    TWPRec maine;
    maine.SetDeg(44.3, -69.8);
    ASSERT_TRUE(maine.CalcMagVar(2025.5, 0));
    EXPECT_LT(maine.MagVar, -10);
}

TEST_F(MagVarTest, EveryFailureLeavesZero) {
    struct Case {
        const char* what;
        std::int32_t model;
        std::uint8_t generation;
        double lat, year;
        bool valid;
    };
    // The latitudes of 90 and 86 fail only under WMM. The IGRF pole test in the next test shows
    // that IGRF accepts 90.
    const Case cases[] = {
        {"no model chosen yet", 0, 14, 45, 2025.0, true},
        {"no declination", 10, 14, 45, 2025.0, true},
        {"position not valid", 12, 14, 45, 2025.0, false},
        {"year 0", 11, 14, 45, 0.0, true},
        {"negative year", 12, 14, 45, -2025.0, true},
        {"year not a number", 11, 14, 45, std::nan(""), true},
        {"IGRF-12 after its window", 11, 12, 45, 2021.0, true},
        {"IGRF before 2000", 11, 14, 45, 1999.5, true},
        {"unknown generation", 11, 15, 45, 2025.0, true},
        {"WMM after 2030", 12, 14, 45, 2030.5, true},
        {"WMM at the pole", 12, 14, 90, 2025.0, true},
        {"WMM near the magnetic pole", 12, 14, 86, 2025.0, true},
    };
    for (const Case& c : cases) {
        deklModel = c.model;
        igrfGeneration = c.generation;
        TWPRec p;
        p.SetDeg(c.lat, 150);
        p.Valid = c.valid;
        // MagVar starts at 9 so that the zero check proves a failure clears it rather than leaving
        // it as it was.
        p.MagVar = 9;
        EXPECT_FALSE(p.CalcMagVar(c.year, 0)) << c.what;
        EXPECT_EQ(p.MagVar, 0) << c.what;
    }
}

TEST_F(MagVarTest, IgrfHasNoPoleTestAndGenerationsDifferInWindow) {
    deklModel = 11;
    igrfGeneration = 14;
    TWPRec pole;
    pole.SetDeg(90, 0);
    EXPECT_TRUE(pole.CalcMagVar(2025.0, 0));

    TWPRec p;
    p.SetDeg(45, 10);
    igrfGeneration = 12;
    // 2021.0 lies outside IGRF-12's window but inside IGRF-13's, so only the generation decides.
    EXPECT_FALSE(p.CalcMagVar(2021.0, 0));
    igrfGeneration = 13;
    EXPECT_TRUE(p.CalcMagVar(2021.0, 0));
    EXPECT_NE(p.MagVar, 0);
}

TEST_F(MagVarTest, ArithmeticFaultIsCaught) {
    deklModel = 11;
    igrfGeneration = 14;
    TWPRec p;
    // A NaN longitude makes the synthesis fail inside its arithmetic rather than at a range check.
    p.SetDeg(45, std::nan(""));
    std::feclearexcept(FE_ALL_EXCEPT);  // some runtimes raise "invalid" while making the NaN
    p.MagVar = 5;
    EXPECT_FALSE(p.CalcMagVar(2025.0, 0));
    EXPECT_EQ(p.MagVar, 0);
    // The caller's floating-point flags are as they were.
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
}

}  // namespace
}  // namespace zentrovia
