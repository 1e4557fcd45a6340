// Degree-minute-second conversions, including the carries at 60.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "geodesy/DMSConv.h"

namespace zentrovia {
namespace {

TEST(DMSConv, DMSToDegTakesTheSignFromTheDegreesOnly) {
    struct Case {
        int d, m;
        double s, expected;
    };
    const Case cases[] = {
        {-10, 30, 0, -10.5}, {0, 30, 0, 0.5},
        {10, -30, 0, 9.5},   {12, 20, 44.44404, 12.3456789},
        {0, 0, 0, 0},        {89, 59, 59.9999, 89.99999997222222},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DMSToDeg(c.d, c.m, c.s), c.expected, 1e-12) << c.d << " " << c.m << " " << c.s;
    EXPECT_EQ(DMSToDeg(-10, 30, 0), -10.5);             // exact where the sum is exact
    EXPECT_EQ(DMSToDeg(INT_MIN, 0, 0), -2147483648.0);  // std::abs(INT_MIN) overflowed
}

// Whole degrees beyond an int (a settings file can hold 1e300) were cast out of range.
TEST(DMSConv, DegToDMSIsTotalOnEveryDouble) {
    struct Case {
        double x;
        int d;
        bool nanSeconds;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1e300, INT_MAX, false},        {-1e300, -INT_MAX, false}, {inf, INT_MAX, false},
        {2147483648.0, INT_MAX, false}, {std::nan(""), 0, true},   {2147483646.5, 2147483646, false},
    };
    for (const Case& c : cases) {
        int d = -1, m = -1;
        double s = -1;
        DegToDMS(c.x, d, m, s);
        EXPECT_EQ(d, c.d) << c.x;
        EXPECT_EQ(m, c.x == 2147483646.5 ? 30 : 0) << c.x;
        EXPECT_EQ(std::isnan(s), c.nanSeconds) << c.x;
    }
}

TEST(DMSConv, DegToDMSSplitsAndCarries) {
    struct Case {
        double x;
        int d, m;
        double s;
        double sTolerance;
    };
    const Case cases[] = {
        {12.3456789, 12, 20, 44.44404, 1e-9},
        {45.5, 45, 30, 0, 0},
        {0, 0, 0, 0, 0},
        // seconds 59.99996 would show as 60.0000: carried into the minutes and on into the degrees
        {10.99999999, 11, 0, -0.000036, 1e-9},
        {10.49999999, 10, 30, -0.000036, 1e-9},
        {59.999999999, 60, 0, -0.0000036, 1e-9},
        {0.999999999, 1, 0, -0.0000036, 1e-9},
        {0.99999998, 0, 59, 59.999928, 1e-9},  // 59.9999 at four decimals: no carry
    };
    for (const Case& c : cases) {
        int d = -1, m = -1;
        double s = -1;
        DegToDMS(c.x, d, m, s);
        EXPECT_EQ(d, c.d) << c.x;
        EXPECT_EQ(m, c.m) << c.x;
        EXPECT_NEAR(s, c.s, c.sTolerance) << c.x;
        EXPECT_LT(m, 60) << c.x;
        EXPECT_LT(s, 59.99995) << c.x;
    }
}

TEST(DMSConv, DegToDMSNeverShowsSixtyOverAFineSweep) {
    // Values just below whole minutes are where a missed carry would show "60".
    for (int minute = 1; minute <= 60 * 3; ++minute) {
        const double x = minute / 60.0 - 1e-9;
        int d = 0, m = 0;
        double s = 0;
        DegToDMS(x, d, m, s);
        EXPECT_LT(m, 60) << x;
        EXPECT_LT(s, 59.99995) << x;
        EXPECT_NEAR(d + m / 60.0 + s / 3600.0, x, 1e-12) << x;
    }
}

}  // namespace
}  // namespace zentrovia
