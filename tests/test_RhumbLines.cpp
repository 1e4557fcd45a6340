// Rhumb lines against GeographicLib's RhumbSolve (version 2.1.2, exact form, -p 9): one table of
// lines per operation, checked to 1e-9 degree and 0.1 mm; and the failures at the poles.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/Calculation.h"

namespace zentrovia {
namespace {

constexpr double kDegTol = 1e-9;
constexpr double kMetreTol = 1e-4;

// Longitudes 360 apart are the same meridian (RhumbSolve writes -180 where we may write 180).
double LonDiff(double a, double b) { return std::remainder(a - b, 360.0); }

struct InverseCase {
    const char* what;
    GeoPoint p1, p2;
    double azi12, s12;  // RhumbSolve -i -p 9: azimuth -180..180, distance in metres
};

// The random lines come from Python's random.uniform with seed 25, rounded to 6 decimals.
const InverseCase kInverse[] = {
    {"random 1", {-19.686032, 153.643863}, {54.951478, -102.943523}, 50.35419392098197, 12960693.268825868},
    {"random 2", {59.473298, 49.126228}, {-73.21726, 163.069942}, 148.14328796042491, 17334435.382144332},
    {"random 3", {-39.090613, -69.875647}, {-12.147175, 31.865045}, 73.50277257235915, 10512410.437490284},
    {"random 4", {-60.097336, 67.20383}, {53.158484, 4.434858}, -24.45770768448393, 13795043.994380750},
    {"random 5", {47.113731, 44.992786}, {51.970004, -114.862038}, -87.32409422188731, 11569009.260590129},
    {"random 6", {-22.611627, -11.018022}, {-63.362539, 170.318325}, -108.31349867439215, 14408127.890389048},
    {"along the equator", {0, 0}, {0, 100}, 90.0, 11131949.079327356},
    {"along the equator across the antimeridian", {0, 170}, {0, -170}, 90.0, 2226389.815865471},
    {"along a meridian northwards", {10, 20}, {70, 20}, 0.0, 6663125.894535823},
    {"along a meridian southwards across the equator", {45, -45}, {-60, -45}, 180.0, 11639017.197468258},
    {"along a parallel near the North Pole", {89.9, 0}, {89.9, 180}, 90.0, 35089.680388238},
    {"from near one pole to near the other",
     {89.99, 10},
     {-89.99, -170},
     -170.45319786071798,
     20282602.432019494},
    {"across the antimeridian", {50, 175}, {40, -170}, 133.32762064372133, 1619597.840708377},
    {"across the antimeridian southwards", {-30, -179}, {-35, 178}, -153.06186587358957, 621965.073382529},
    {"a short leg", {60, 25}, {60.0001, 25.0001}, 26.60361784266752, 12.460468998},
};

// The course at either end is the same: the back azimuth is the course plus 180, both 0..360.
TEST(RhumbInverse, AgreesWithRhumbSolve) {
    for (const InverseCase& c : kInverse) {
        SCOPED_TRACE(c.what);
        const InverseResult r = SolveRhumbInverse({c.p1, c.p2, {}});
        ASSERT_TRUE(r.fwdAzDeg && r.backAzDeg && r.distM);
        const double course = c.azi12 < 0 ? c.azi12 + 360 : c.azi12;
        EXPECT_NEAR(*r.fwdAzDeg, course, kDegTol);
        EXPECT_NEAR(*r.backAzDeg, std::fmod(course + 180, 360), kDegTol);
        EXPECT_NEAR(*r.distM, c.s12, kMetreTol);
        // The geodesic's own job measures the rhumb line when the job says so.
        InverseJob job{c.p1, c.p2, {}};
        job.path = LinePath::Rhumb;
        ASSERT_TRUE(SolveInverse(job).distM);
        EXPECT_NEAR(*SolveInverse(job).distM, c.s12, kMetreTol);
    }
}

struct DirectCase {
    const char* what;
    GeoPoint p1;
    double azi12, s12;
    GeoPoint p2;  // RhumbSolve -p 9
};

const DirectCase kDirect[] = {
    {"a random course", {-33.865, 151.209}, 62.5, 8500000, {1.59327900370789, -136.95093363697265}},
    {"along the equator once round", {0, 0}, 90, 40075016.685578, {0.0, -0.00000000000432}},
    {"along the equator westwards across the antimeridian",
     {0, -175},
     270,
     1500000,
     {0.0, 171.52527073820718}},
    {"due north along a meridian", {-45, 60}, 0, 9000000, {36.26597477509117, 60.0}},
    {"due south across the equator", {30, -120}, 180, 7000000, {-33.24469733907073, -119.99999999999999}},
    {"a negative distance goes the other way",
     {52.5, -4.2},
     225,
     -350000,
     {54.72365190558345, -0.45952987087972}},
    {"close to the North Pole", {89.5, 30}, 30, 50000, {89.88767787242384, 79.39608077832443}},
    {"close to the South Pole", {-89.9, -100}, 200, 10000, {-89.98413100114391, -138.38802846290361}},
    {"across the antimeridian", {-16.5, 179.2}, 100, 400000, {-17.12764067597941, -177.10430714081673}},
};

TEST(RhumbDirect, AgreesWithRhumbSolve) {
    for (const DirectCase& c : kDirect) {
        SCOPED_TRACE(c.what);
        DirectJob job;
        job.origin = c.p1;
        job.azDeg = c.azi12;
        job.distM = c.s12;
        const DirectResult r = SolveRhumbDirect(job);
        ASSERT_TRUE(r.position);
        EXPECT_NEAR(r.position->latDeg, c.p2.latDeg, kDegTol);
        EXPECT_NEAR(LonDiff(r.position->lonDeg, c.p2.lonDeg), 0, kDegTol);
        job.path = LinePath::Rhumb;
        ASSERT_TRUE(SolveDirect(job).position);
        EXPECT_NEAR(SolveDirect(job).position->latDeg, c.p2.latDeg, kDegTol);
    }
}

struct BetweenCase {
    const char* what;
    GeoPoint p1, p2;
    double s;     // metres from p1
    GeoPoint at;  // RhumbSolve -L lat1 lon1 azi12 -p 9, azi12 from RhumbSolve -i
    BetweenRemark remark;
};

const BetweenCase kBetween[] = {
    {"across the antimeridian",
     {50, 175},
     {40, -170},
     800000,
     {45.06269436400991, -177.26324745632860},
     BetweenRemark::None},
    {"beyond the end along the equator",
     {0, 170},
     {0, -170},
     3000000,
     {0.0, -163.05054147641437},
     BetweenRemark::BeyondDestination},
    {"behind the start on a meridian",
     {10, 20},
     {70, 20},
     -100000,
     {9.09588055028120, 20.0},
     BetweenRemark::BeforeOrigin},
    {"within a short leg",
     {60, 25},
     {60.0001, 25.0001},
     6,
     {60.00004815228080, 25.00004815224296},
     BetweenRemark::None},
    {"just short of the far end",
     {-30, -179},
     {-35, 178},
     621965.0733825,
     {-35.0, 178.0},
     BetweenRemark::None},
};

TEST(RhumbBetween, AgreesWithRhumbSolve) {
    for (const BetweenCase& c : kBetween) {
        SCOPED_TRACE(c.what);
        BetweenJob job{c.p1, c.p2, c.s};
        job.path = LinePath::Rhumb;
        const BetweenResult r = SolveBetween(job);
        ASSERT_TRUE(r.position && r.lineM && r.fwdAzDeg);
        EXPECT_NEAR(r.position->latDeg, c.at.latDeg, kDegTol);
        EXPECT_NEAR(LonDiff(r.position->lonDeg, c.at.lonDeg), 0, kDegTol);
        EXPECT_EQ(r.remark, c.remark);
    }
    // The line's course and length come with the point.
    const BetweenResult r = SolveRhumbBetween({{50, 175}, {40, -170}, 0});
    ASSERT_TRUE(r.fwdAzDeg && r.lineM && r.position);
    EXPECT_NEAR(*r.fwdAzDeg, 133.32762064372133, kDegTol);
    EXPECT_NEAR(*r.lineM, 1619597.840708377, kMetreTol);
    EXPECT_EQ(r.position->latDeg, 50);
}

// A rhumb line has no course at a pole: an end there, a start there, or a leg that reaches or
// passes one is a stated failure, never a number (RhumbSolve gives a course of -0.139 degree from
// 50 10 to 90 0, and NaN past the pole).
TEST(RhumbLine, ThroughAPoleIsAStatedFailure) {
    const struct {
        const char* what;
        GeoPoint p1, p2;
    } inverse[] = {
        {"to the North Pole", {50, 10}, {90, 0}},
        {"from the South Pole", {-90, 0}, {-50, 10}},
        {"pole to pole", {90, 0}, {-90, 0}},
    };
    for (const auto& c : inverse) {
        SCOPED_TRACE(c.what);
        const InverseResult r = SolveRhumbInverse({c.p1, c.p2, {}});
        EXPECT_EQ(r.fwdAzDeg.failure, Failure::RhumbThroughPole);
        EXPECT_EQ(r.backAzDeg.failure, Failure::RhumbThroughPole);
        EXPECT_EQ(r.distM.failure, Failure::RhumbThroughPole);
        const BetweenResult b = SolveRhumbBetween({c.p1, c.p2, 1000});
        EXPECT_EQ(b.fwdAzDeg.failure, Failure::RhumbThroughPole);
        EXPECT_EQ(b.lineM.failure, Failure::RhumbThroughPole);
        EXPECT_EQ(b.position.failure, Failure::RhumbThroughPole);
    }
    const struct {
        const char* what;
        GeoPoint p1;
        double azi12, s12;
    } direct[] = {
        {"due north past the pole", {89.5, 30}, 0, 100000},
        {"a slanting course past the pole", {89.5, 30}, 45, 100000},
        {"due south from the North Pole", {90, 0}, 180, 5000},
        {"backwards past the South Pole", {-89, 0}, 0, -200000},
    };
    for (const auto& c : direct) {
        SCOPED_TRACE(c.what);
        DirectJob job;
        job.origin = c.p1;
        job.azDeg = c.azi12;
        job.distM = c.s12;
        const DirectResult r = SolveRhumbDirect(job);
        EXPECT_EQ(r.position.failure, Failure::RhumbThroughPole);
        EXPECT_FALSE(r.position);
    }
    // Past the pole from a point between two ordinary ends: the point fails, the line stands.
    const BetweenResult far = SolveRhumbBetween({{80, 0}, {89, 0}, 2000000});
    EXPECT_TRUE(far.lineM);
    EXPECT_EQ(far.position.failure, Failure::RhumbThroughPole);
    EXPECT_STREQ(FailureText(Failure::RhumbThroughPole),
                 "a rhumb line through a pole has no course to steer");
}

TEST(RhumbLine, IdenticalEndsAndInvalidInputAsTheGeodesic) {
    const InverseResult same = SolveRhumbInverse({{60, 25}, {60, 25}, {}});
    EXPECT_EQ(same.fwdAzDeg.failure, Failure::IdenticalPositions);
    ASSERT_TRUE(same.distM);
    EXPECT_EQ(*same.distM, 0);
    EXPECT_EQ(SolveRhumbBetween({{60, 25}, {60, 25}, 5}).position.failure, Failure::IdenticalPositions);
    EXPECT_EQ(SolveRhumbInverse({{91, 0}, {0, 0}, {}}).distM.failure, Failure::InvalidInput);
    DirectJob nan;
    nan.distM = NAN;
    EXPECT_EQ(SolveRhumbDirect(nan).position.failure, Failure::InvalidInput);
}

// Magnetic bearings subtract the variation at each end, as on the geodesic: the back bearing
// takes the Destination's, which differs from the Origin's on a long course.
TEST(RhumbLine, MagneticBearingsTakeTheVariationAtEachEnd) {
    const InverseResult r = SolveRhumbInverse({{50, 175}, {40, -170}, {DeclinationModel::Wmm, 12, 2025, 0}});
    ASSERT_TRUE(r.fwdMagDeg && r.backMagDeg && r.originVariation && r.destinationVariation);
    EXPECT_NEAR(*r.fwdMagDeg, 133.32762064372133 - *r.originVariation, kDegTol);
    EXPECT_NEAR(*r.backMagDeg, 313.32762064372133 - *r.destinationVariation, kDegTol);
    EXPECT_GT(std::fabs(*r.originVariation - *r.destinationVariation), 1.0);
}

}  // namespace
}  // namespace zentrovia
