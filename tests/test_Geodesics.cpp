// WGS-84 inverse and direct solutions against worked examples and GeographicLib's exact geodesics.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "calc/Calculation.h"
#include "geodesy/DMSConv.h"
#include "geodesy/uCalcs.h"

namespace zentrovia {
namespace {

const GeographicLib::Geodesic& Reference() {
    static const GeographicLib::Geodesic g(kWgs84SemiMajorM, kWgs84Flattening);
    return g;
}

// Difference of two azimuths in degrees, across the 0/360 seam.
double AzDiff(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Inverse, WorkedExamples) {
    struct Case {
        double lat1, lon1, lat2, lon2, fwd, back, dist;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 90.0, 270.0, 111319.491},
        {0, 0, 1, 0, 0.0, 180.0, 110574.389},
        {0, 0, -1, 0, 180.0, 360.0, 110574.389},
        {45, 0, 45, 180, 0.0, 360.0, 10034042.703},
        {DMSToDeg(-37, 57, 3.72030), DMSToDeg(144, 25, 29.52440), DMSToDeg(-37, 39, 10.15610),
         DMSToDeg(143, 55, 35.38390), 306.868159, 127.173631, 54972.271},
        {10, 20, 10, 20, 0.0, 180.0, 0.0},
    };
    for (const Case& c : cases) {
        TWPRec p1, p2;
        p1.SetDeg(c.lat1, c.lon1);
        p2.SetDeg(c.lat2, c.lon2);
        double fwd = -1, back = -1, dist = -1;
        p1.Inverse(p2, fwd, back, dist);
        EXPECT_NEAR(fwd, c.fwd, 1e-6) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(back, c.back, 1e-6) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(dist, c.dist, 0.0005) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_GE(back, 0);
        EXPECT_LE(back, 360);
    }
}

TEST(Inverse, DueSouthGivesBackAzimuthExactly360) {
    TWPRec p1, p2;
    p1.SetDeg(0, 0);
    p2.SetDeg(-1, 0);
    double fwd = 0, back = 0, dist = 0;
    p1.Inverse(p2, fwd, back, dist);
    EXPECT_EQ(back, 360.0);
}

// Fault guarded: near antipodes the iteration does not settle in 40 passes; its numbers were
// tens of kilometres and any azimuth off (270 degrees instead of 55.966 for the first row).
TEST(Inverse, NearlyAntipodalPointsMatchTheExactGeodesic) {
    TWPRec o, d;
    o.SetDeg(0, 0);
    d.SetDeg(0, 179.5);
    double fwd = 0, back = 0, dist = 0;
    o.Inverse(d, fwd, back, dist);
    EXPECT_NEAR(dist, 19980861.909, 0.0005);
    EXPECT_NEAR(fwd, 55.966, 0.0005);

    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {
        {0, 0, 0, 179.5},  {0, 0, 0.5, 179.7},   {-30, 0, 29.9, 179.8}, {10, 20, -10, -160.3},
        {0, 0, 0, 180},    {0, 0, -0.1, 179.99}, {45, 10, -45, -170.2}, {1, 0, -1.1, 179.4},
        {0, -90, 0, 89.6}, {5, 5, -5, -175.05},
    };
    for (const Case& c : cases) {
        TWPRec p1, p2;
        p1.SetDeg(c.lat1, c.lon1);
        p2.SetDeg(c.lat2, c.lon2);
        double f = 0, b = 0, s = 0;
        p1.Inverse(p2, f, b, s);
        double s12 = 0, azi1 = 0, azi2 = 0;
        Reference().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
        const std::string where = std::to_string(c.lat1) + "," + std::to_string(c.lon1) + " -> " +
                                  std::to_string(c.lat2) + "," + std::to_string(c.lon2);
        EXPECT_NEAR(s, s12, 0.001) << where;
        // Exactly antipodal equatorial points have several shortest geodesics; compare azimuths
        // only where the geodesic is unique.
        if (!(c.lat1 == 0 && c.lat2 == 0 && std::fabs(c.lon2 - c.lon1) == 180)) {
            EXPECT_LT(AzDiff(f, azi1), 1e-6) << where;
            EXPECT_LT(AzDiff(b, azi2 + 180), 1e-6) << where;
        }
        EXPECT_GE(f, 0);
        EXPECT_LE(f, 360);
        EXPECT_GE(b, 0);
        EXPECT_LE(b, 360);
    }
}

// Regression: with an end at or near a pole and the other near the opposite pole, and on lines
// 0.25 to 0.7 degree from the antipode, the azimuths were up to 2e-5 degree off and a point
// between metres off. Expected: GeodSolve -i -p 9 (back azimuth = azi2 + 180).
TEST(Inverse, PoleToPoleAndNearTheAntipodeAsTheExactGeodesic) {
    struct Case {
        double lat1, lon1, lat2, lon2, fwd, back;
    };
    const Case cases[] = {
        {-90, 90, 89.99999999, 0, 270, 180},
        {-89.999999999, 90, 89.9999999, 0, 270.57294081444913, 179.42705918555087},
        {-33.33914768191, 114.970956491932, 33.339205574252, -64.522648949165, 271.88471554357849,
         88.11643676084918},
    };
    for (const Case& c : cases) {
        TWPRec p1, p2;
        p1.SetDeg(c.lat1, c.lon1);
        p2.SetDeg(c.lat2, c.lon2);
        double f = 0, b = 0, s = 0;
        p1.Inverse(p2, f, b, s);
        EXPECT_LT(AzDiff(f, c.fwd), 1e-9) << c.lat1 << " " << f;
        EXPECT_LT(AzDiff(b, c.back), 1e-9) << c.lat1 << " " << b;
    }
}

// The accuracy goal, stratum by stratum, over fixed-seed lines: the inverse within 1e-7 degree and
// 0.1 mm of the exact geodesic, and the point between within 0.1 mm of GeographicLib's direct
// solution along its inverse azimuth.
TEST(Inverse, EveryStratumMeetsTheAccuracyGoal) {
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> u(0, 1);
    const auto latitude = [&] { return std::asin(2 * u(rng) - 1) * 180 / std::numbers::pi; };
    const auto longitude = [&] { return 360 * u(rng) - 180; };
    const auto nearPole = [&] { return 90 - (u(rng) < 0.1 ? 0 : std::pow(10, -1 - 9 * u(rng))); };
    struct Stratum {
        const char* name;
        std::function<void(double&, double&, double&, double&)> line;
    };
    const Stratum strata[] = {
        {"random global",
         [&](double& a, double& b, double& c, double& d) {
             a = latitude(), b = longitude(), c = latitude(), d = longitude();
         }},
        {"0.1 to 2 degrees from the antipode",
         [&](double& a, double& b, double& c, double& d) {
             a = latitude(), b = longitude();
             Reference().Direct(-a, b + 180, 360 * u(rng), (0.1 + 1.9 * u(rng)) * 111195, c, d);
         }},
        {"an end at or near a pole",
         [&](double& a, double& b, double& c, double& d) {
             a = (u(rng) < 0.5 ? -1 : 1) * nearPole(), b = longitude(), c = latitude(), d = longitude();
         }},
        {"pole to near the other pole",
         [&](double& a, double& b, double& c, double& d) {
             a = -nearPole(), b = longitude(), c = nearPole(), d = longitude();
             if (u(rng) < 0.5) std::swap(a, c);
         }},
    };
    for (const Stratum& stratum : strata) {
        double worstAz = 0, worstDist = 0, worstPoint = 0;
        for (int i = 0; i < 3000; ++i) {
            double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
            stratum.line(lat1, lon1, lat2, lon2);
            TWPRec p1, p2;
            p1.SetDeg(lat1, lon1);
            p2.SetDeg(lat2, lon2);
            double f = 0, b = 0, s = 0;
            p1.Inverse(p2, f, b, s);
            double s12 = 0, azi1 = 0, azi2 = 0;
            Reference().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
            worstAz = std::max({worstAz, AzDiff(f, azi1), AzDiff(b, azi2 + 180)});
            worstDist = std::max(worstDist, std::fabs(s - s12));

            const double along = u(rng) * s12;
            const BetweenResult r = SolveBetween({{lat1, lon1}, {lat2, lon2}, along});
            ASSERT_TRUE(r.position) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
            double refLat = 0, refLon = 0, apart = 0;
            Reference().Direct(lat1, lon1, azi1, along, refLat, refLon);
            Reference().Inverse(refLat, refLon, r.position->latDeg, r.position->lonDeg, apart);
            worstPoint = std::max(worstPoint, apart);
        }
        EXPECT_LT(worstAz, 1e-7) << stratum.name;
        EXPECT_LT(worstDist, 1e-4) << stratum.name;
        EXPECT_LT(worstPoint, 1e-4) << stratum.name;
        std::printf(
            "%s: azimuths within %.2g degree, distances within %.2g m, points between within %.2g m\n",
            stratum.name, worstAz, worstDist, worstPoint);
    }
}

TEST(Inverse, AgreesWithTheExactGeodesicOverOrdinaryPairs) {
    // A spread of ordinary pairs: short, long, polar, across the antimeridian.
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case cases[] = {
        {51.4778, -0.0015, 40.6413, -73.7781},
        {-33.9249, 18.4241, 35.6762, 139.6503},
        {89.9, 0, 89.9, 180},
        {-89.5, 10, 60, -100},
        {0.0001, 179.9999, -0.0001, -179.9999},
        {60.1, 24.9, 60.1001, 24.9002},
        {-37.8, 144.9, -41.3, 174.8},
        {70, -150, -70, 30.5},
    };
    for (const Case& c : cases) {
        TWPRec p1, p2;
        p1.SetDeg(c.lat1, c.lon1);
        p2.SetDeg(c.lat2, c.lon2);
        double f = 0, b = 0, s = 0;
        p1.Inverse(p2, f, b, s);
        double s12 = 0, azi1 = 0, azi2 = 0;
        Reference().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
        EXPECT_NEAR(s, s12, 0.001) << c.lat1 << "," << c.lon1;
        EXPECT_LT(AzDiff(f, azi1), 1e-6) << c.lat1 << "," << c.lon1;
        EXPECT_LT(AzDiff(b, azi2 + 180), 1e-6) << c.lat1 << "," << c.lon1;
    }
}

// Fault guarded: on lines of millimetres Vincenty's azimuth is ill-conditioned and its shown third
// decimal was wrong (323.988 for the first row, 1 pair in 25 about 1 mm apart). Expected values:
// GeodSolve -i -E -p 9 on the same decimal degrees; back azimuths are its azi2 + 180.
TEST(Inverse, ShortLinesMatchTheExactGeodesic) {
    struct Case {
        double lat1, lon1, lat2, lon2, fwd, back, dist;
    };
    const Case cases[] = {
        {-43.58810161, -94.5044504, -43.5881016, -94.50445041, 323.987474256, 143.987474263, 0.001373542},
        {60.33781656, 24.95372994, 60.33781657, 24.95372994, 0.0, 180.0, 0.001114180},
        {60.33781656, 24.95372994, 60.33781656, 24.95372995, 89.999999996, 270.000000004, 0.000552301},
        {0.00000001, 179.99999999, -0.00000001, -179.99999999, 134.807554063, 314.807554063, 0.003138071},
        {89.99999, 10, 89.99999001, 10.00000001, 0.000009990, 180.000010000, 0.001116941},  // at the pole
        {-12.3456789, 45.6789012, -12.3456788, 45.6789013, 44.513429727, 224.513429706, 0.015513561},
        {51.477225, -0.001475, 51.477234, -0.00146, 46.144110761, 226.144122496, 1.445220753},
        {-33.8568, 151.2153, -33.8567, 151.2154, 39.838022116, 219.837966404, 14.445336746},
        {35, 139, 35.0009, 139, 0.0, 180.0, 99.846524471},
        {35, 139, 35.008, 139.005, 27.213509023, 207.216377191, 998.007474044},
    };
    for (const Case& c : cases) {
        TWPRec p1, p2;
        p1.SetDeg(c.lat1, c.lon1);
        p2.SetDeg(c.lat2, c.lon2);
        double fwd = -1, back = -1, dist = -1;
        p1.Inverse(p2, fwd, back, dist);
        const std::string where = std::to_string(c.lat1) + "," + std::to_string(c.lon1) + " -> " +
                                  std::to_string(c.lat2) + "," + std::to_string(c.lon2);
        EXPECT_LT(AzDiff(fwd, c.fwd), 2e-9) << where;
        EXPECT_LT(AzDiff(back, c.back), 2e-9) << where;
        EXPECT_NEAR(dist, c.dist, 1e-8) << where;
    }
}

// Lines from a millimetre to a few kilometres, where the exact solution hands over to Vincenty's:
// both azimuths within 1e-9 degree of GeographicLib's, the distance within a micrometre.
TEST(Inverse, AnyShortLineAgreesWithTheExactGeodesic) {
    std::mt19937_64 rng(1213);
    std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), az(0, 360), logLen(-3, 3.5);
    for (int i = 0; i < 3000; ++i) {
        const double lat1 = lat(rng), lon1 = lon(rng), azi = az(rng), len = std::pow(10, logLen(rng));
        double lat2 = 0, lon2 = 0;
        Reference().Direct(lat1, lon1, azi, len, lat2, lon2);
        TWPRec p1, p2;
        p1.SetDeg(lat1, lon1);
        p2.SetDeg(lat2, lon2);
        double fwd = 0, back = 0, dist = 0;
        p1.Inverse(p2, fwd, back, dist);
        double s12 = 0, azi1 = 0, azi2 = 0;
        Reference().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        EXPECT_LT(AzDiff(fwd, azi1), 1e-9) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
        EXPECT_LT(AzDiff(back, azi2 + 180), 1e-9) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
        EXPECT_NEAR(dist, s12, 1e-6) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
    }
}

TEST(Direct, WorkedExamples) {
    struct Case {
        double lat, lon, az, dist, expLat, expLon;
    };
    const Case cases[] = {
        {0, 0, 90, 1000, 0.0, 0.008983153},
        {0, 0, 270, 1000, 0.0, -0.008983153},
        {0, 179.9, 90, 100000, 0.0, -179.201685},  // across the antimeridian, wrapped once
        {89.9, 0, 0, 100000, 89.204696, 180.0},    // over the pole
        {DMSToDeg(-37, 57, 3.72030), DMSToDeg(144, 25, 29.52440), 306.868159, 54972.271,
         DMSToDeg(-37, 39, 10.15610), DMSToDeg(143, 55, 35.38390)},
    };
    for (const Case& c : cases) {
        TWPRec start, dest;
        start.SetDeg(c.lat, c.lon);
        dest.MagVar = 7;
        ASSERT_TRUE(start.Direct(dest, c.az, c.dist)) << c.lat << "," << c.lon;
        EXPECT_NEAR(dest.Lat, c.expLat, 1e-6) << c.lat << "," << c.lon << " az " << c.az;
        EXPECT_NEAR(dest.Lon, c.expLon, 1e-6) << c.lat << "," << c.lon << " az " << c.az;
        EXPECT_TRUE(dest.Valid);
        EXPECT_FALSE(dest.IsRad);
        EXPECT_EQ(dest.MagVar, 0);
    }
}

TEST(Direct, RoundTripsAgainstTheExactGeodesic) {
    struct Case {
        double lat, lon, az, dist;
    };
    const Case cases[] = {
        {51.5, -0.1, 288.3, 5570000}, {-33.9, 18.4, 45.0, 14700000}, {0, 0, 0, 10001965.7},
        {60, 25, 179.99, 1.0},        {-75, -60, 123.4, 3000000},    {10, 170, 80, 2000000},
    };
    for (const Case& c : cases) {
        TWPRec start, dest;
        start.SetDeg(c.lat, c.lon);
        ASSERT_TRUE(start.Direct(dest, c.az, c.dist));
        double lat2 = 0, lon2 = 0;
        Reference().Direct(c.lat, c.lon, c.az, c.dist, lat2, lon2);
        EXPECT_NEAR(dest.Lat, lat2, 1e-8) << c.lat << "," << c.lon << " az " << c.az;
        EXPECT_LT(AzDiff(dest.Lon, lon2), 1e-8) << c.lat << "," << c.lon << " az " << c.az;
        EXPECT_LE(std::fabs(dest.Lon), 180.0);
    }
}

// Fault guarded: past an angular distance of about 4 rad the iteration bounced by one rounding step
// of sigma until its pass limit, and the window showed nothing (the command line N 00.00000000).
TEST(Direct, LongLineThatDidNotSettleGivesThePosition) {
    TWPRec start, dest;
    start.SetDeg(52.01452291, 124.59793725);
    ASSERT_TRUE(start.Direct(dest, 226.861, 36128639.007));
    EXPECT_TRUE(dest.Valid);
    // GeodSolve -p 9: 62.594205083 -170.576741293
    EXPECT_NEAR(dest.LatDeg(), 62.594205083, 1e-9);
    EXPECT_NEAR(dest.LonDeg(), -170.576741293, 1e-9);
}

// Every distance the entries accept (up to 999,999,999 NM, many turns round the Earth) gives the
// position GeographicLib's Direct gives, within 0.2 mm: a fifth of the finest step the window
// shows (1.1 mm, the eighth decimal of a degree). Vincenty's own drift on long lines reached
// metres at the entries' upper end.
TEST(Direct, AnyDistanceAgreesWithTheExactGeodesic) {
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> lat(-89.99999999, 89.99999999), lon(-180, 180), az(0, 360);
    struct Band {
        double minM, maxM;
    };
    const Band bands[] = {
        {0, 1000}, {1000, 1e7}, {1e7, 2.5e7}, {2.5e7, 4e7}, {4e7, 1e9}, {1e9, 1e11}, {1e11, 1.852e12},
    };
    for (const Band& band : bands) {
        std::uniform_real_distribution<double> dist(band.minM, band.maxM);
        for (int i = 0; i < 600; ++i) {
            const double lat1 = lat(rng), lon1 = lon(rng), azi1 = az(rng), s12 = dist(rng);
            TWPRec start, dest;
            start.SetDeg(lat1, lon1);
            ASSERT_TRUE(start.Direct(dest, azi1, s12)) << lat1 << " " << lon1 << " " << azi1 << " " << s12;
            ASSERT_TRUE(dest.Valid);
            ASSERT_LE(std::fabs(dest.Lon), 180.0);
            double lat2 = 0, lon2 = 0;
            Reference().Direct(lat1, lon1, azi1, s12, lat2, lon2);
            double apartM = 0, a1 = 0, a2 = 0;
            Reference().Inverse(lat2, lon2, dest.LatDeg(), dest.LonDeg(), apartM, a1, a2);
            EXPECT_LT(apartM, 0.0002) << lat1 << " " << lon1 << " " << azi1 << " " << s12;
        }
    }
}

TEST(Direct, ArithmeticFaultClearsTheDestination) {
    TWPRec start, dest;
    start.SetDeg(10, 10);
    dest.SetDeg(1, 1);
    EXPECT_FALSE(start.Direct(dest, std::nan(""), 1000));
    EXPECT_FALSE(dest.Valid);
    EXPECT_EQ(dest.Lat, 0);
    dest.SetDeg(1, 1);
    EXPECT_FALSE(start.Direct(dest, 10, INFINITY));
    EXPECT_FALSE(dest.Valid);
}

}  // namespace
}  // namespace zentrovia
