// The calculation API and the report renderer: results as values or stated failures, and the
// report lines written out literally.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/Calculation.h"
#include "calc/Report.h"
#include "geodesy/NumFormat.h"

namespace zentrovia {
namespace {

// The two first-start positions of the window (60:20:16.1396 N 24:57:13.4278 E and
// 60:51:47.8344 N 25:07:37.5467 E).
const GeoPoint kOrigin{60.337816555555555, 24.953729944444444};
// The destination paired with kOrigin. The geodesic between them is 59314.56 m to the centimetre,
// and the between cases below sit on either side of that length to change the remark from None to
// BeyondDestination.
const GeoPoint kDest{60.86328733333333, 25.127096305555558};

// Builds a WMM choice at a decimal year, with the other fields fixed. Wmm(2005) is the choice
// these tests use for a date no WMM covers, so each variation it asks for fails with NoVariation.
DeclinationChoice Wmm(double year) { return {DeclinationModel::Wmm, 12, year, 0}; }
// Narrows the generation into the choice's uint8_t field. Generations 12, 13 and 14 appear below:
// IGRF-12 has no variation for 2021, but IGRF-13 has one.
DeclinationChoice Igrf(int generation, double year) {
    return {DeclinationModel::Igrf, static_cast<std::uint8_t>(generation), year, 0};
}

// Each test starts with a full stop as the decimal mark and a comma for thousands. That way the
// reports below print 65,432.10000 and 8.3° whatever separators an earlier test left behind.
class Calculation : public ::testing::Test {
protected:
    void SetUp() override { SetNumberSeparators({".", ","}); }
};

TEST_F(Calculation, InverseGivesAzimuthsAndDistance) {
    // Expected: GeographicLib's GeodSolve -i on the same positions.
    const InverseResult r = SolveInverse({kOrigin, kDest, {}});
    // Every result field is an Outcome that tests true only when it holds a value. Asserting all
    // three first keeps the dereferences below from touching a failed one.
    ASSERT_TRUE(r.fwdAzDeg && r.backAzDeg && r.distM);
    EXPECT_NEAR(*r.fwdAzDeg, 9.138887839818, 1e-9);
    EXPECT_NEAR(*r.backAzDeg, 189.289929445400, 1e-9);
    EXPECT_NEAR(*r.distM, 59314.5618789528, 1e-6);
    // No declination choice was given, so the variations and magnetic bearings are NotRequested,
    // which is a state apart from any failure.
    EXPECT_EQ(r.originVariation.failure, Failure::NotRequested);
    EXPECT_EQ(r.fwdMagDeg.failure, Failure::NotRequested);
}

TEST_F(Calculation, InverseFailuresAreStated) {
    // Both ends are the same point, so no direction exists and both azimuths state
    // IdenticalPositions. The distance is still a value, exactly 0.
    const InverseResult same = SolveInverse({kOrigin, kOrigin, {}});
    EXPECT_FALSE(same.fwdAzDeg);
    EXPECT_EQ(same.fwdAzDeg.failure, Failure::IdenticalPositions);
    EXPECT_EQ(same.backAzDeg.failure, Failure::IdenticalPositions);
    ASSERT_TRUE(same.distM);
    EXPECT_EQ(*same.distM, 0);

    // A latitude of 91 fails as InvalidInput, as does a NaN latitude. The bad input marks the
    // distance and the forward azimuth alike.
    const InverseResult bad = SolveInverse({{91, 0}, kDest, {}});
    EXPECT_EQ(bad.distM.failure, Failure::InvalidInput);
    EXPECT_EQ(SolveInverse({{NAN, 0}, kDest, {}}).fwdAzDeg.failure, Failure::InvalidInput);
}

// One place written two ways is one place: on the antimeridian as 180 or -180, at a pole at any
// longitude. A line between them has length 0 and no direction, on either path; places a hair
// apart stay two.
TEST_F(Calculation, OnePlaceWrittenTwoWaysIsIdentical) {
    // Each case carries its own description for SCOPED_TRACE, so a failure names the pair. same
    // says whether SamePlace must take the two as one place.
    const struct {
        const char* what;
        GeoPoint a, b;
        bool same;
    } cases[] = {
        {"the antimeridian east and west", {0, 180}, {0, -180}, true},
        {"the North Pole at two longitudes", {90, 25}, {90, -100}, true},
        {"the South Pole east and west", {-90, 180}, {-90, -180}, true},
        {"beside the antimeridian", {0, 180}, {0, -179.99999999999997}, false},
        {"the antimeridian at two latitudes", {10, 180}, {11, -180}, false},
        {"a hair from the pole", {89.99999999999999, 25}, {89.99999999999999, -100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SamePlace(c.a, c.b), c.same);
        // For two distinct places, even a hair apart, the only demand is that a forward azimuth
        // exists. The path checks below run for identical places only.
        if (!c.same) {
            EXPECT_TRUE(SolveInverse({c.a, c.b, {}}).fwdAzDeg);
            continue;
        }
        // Both line kinds must agree: each gives IdenticalPositions for both azimuths and a
        // distance of exactly 0.
        for (const LinePath path : {LinePath::Geodesic, LinePath::Rhumb}) {
            const InverseResult r = SolveInverse({c.a, c.b, {}, path});
            EXPECT_EQ(r.fwdAzDeg.failure, Failure::IdenticalPositions);
            EXPECT_EQ(r.backAzDeg.failure, Failure::IdenticalPositions);
            ASSERT_TRUE(r.distM);
            EXPECT_EQ(*r.distM, 0);
            // SolveBetween at 10 m along fails its azimuth and position the same way and sets no
            // remark, since a position that does not exist lies neither before the Origin nor
            // beyond the Destination.
            const BetweenResult b = SolveBetween({c.a, c.b, 10, path});
            EXPECT_EQ(b.fwdAzDeg.failure, Failure::IdenticalPositions);
            EXPECT_EQ(b.position.failure, Failure::IdenticalPositions);
            EXPECT_EQ(b.remark, BetweenRemark::None);
        }
    }
}

TEST_F(Calculation, NoVariationMeansNoMagneticBearingNeverTheTrueOne) {
    struct Case {
        const char* what;
        GeoPoint origin;
        DeclinationChoice choice;
        bool originOk, destOk;
    };
    // originOk and destOk are separate because a model can fail at one end only. WMM refuses the
    // North Pole origin yet gives a value at the destination {1, 1}.
    const Case cases[] = {
        {"WMM in 2005: no WMM covers it", {60, 24}, Wmm(2005), false, false},
        {"WMM at the North Pole", {90, 0}, Wmm(2025), false, true},
        {"IGRF-12 after its last date", {60, 24}, Igrf(12, 2021), false, false},
        {"IGRF-13 covers 2021", {60, 24}, Igrf(13, 2021), true, true},
        {"IGRF at the pole has a value", {90, 0}, Igrf(14, 2025), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination is {1, 1} in every case. The true azimuth must exist even where no
        // variation does.
        const InverseResult r = SolveInverse({c.origin, {1, 1}, c.choice});
        ASSERT_TRUE(r.fwdAzDeg);
        EXPECT_EQ(bool(r.originVariation), c.originOk);
        EXPECT_EQ(bool(r.destinationVariation), c.destOk);
        // A magnetic bearing exists exactly when the variation at its own starting point does:
        // forward from the origin, back from the destination.
        EXPECT_EQ(bool(r.fwdMagDeg), c.originOk);
        EXPECT_EQ(bool(r.backMagDeg), c.destOk);
        if (c.originOk) {
            // The bearing is the true azimuth less the variation at its starting point.
            EXPECT_NEAR(*r.fwdMagDeg, *r.fwdAzDeg - *r.originVariation, 1e-12);
        } else {
            // Without an origin variation, the forward bearing states NoVariation instead of
            // holding the true azimuth unchanged.
            EXPECT_EQ(r.fwdMagDeg.failure, Failure::NoVariation);
        }
    }
}

TEST_F(Calculation, DirectTrueMagneticAndBackwards) {
    // Expected: GeodSolve with "60 24 45 10000" gives 60.063406357 24.126964726.
    const DirectResult r = SolveDirect({{60, 24}, 45, false, 10000, {}});
    ASSERT_TRUE(r.position);
    EXPECT_NEAR(r.position->latDeg, 60.063406357, 1e-9);
    EXPECT_NEAR(r.position->lonDeg, 24.126964726, 1e-9);

    // A negative distance walks the reverse azimuth.
    const DirectResult back = SolveDirect({{60, 24}, 225, false, -10000, {}});
    // 225 is 45 + 180. Walking -10000 m along it reaches the same point as 10000 m along 45, so
    // the latitude GeodSolve gave is expected again.
    ASSERT_TRUE(back.position);
    EXPECT_NEAR(back.position->latDeg, 60.063406357, 1e-9);

    // A magnetic bearing is turned by the Origin's variation.
    const DirectResult mag = SolveDirect({{60, 24}, 45, true, 10000, Igrf(14, 2025)});
    ASSERT_TRUE(mag.originVariation && mag.trueAzDeg && mag.position);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place. The true azimuth is the magnetic
    // 45 plus the origin's variation, so an easterly 10° would make it 55.
    EXPECT_DOUBLE_EQ(*mag.trueAzDeg, 45 + *mag.originVariation);
}

TEST_F(Calculation, MagneticDirectWithoutVariationHasNoPosition) {
    // Before: the magnetic 45 was taken as true 45 and a position printed.
    const DirectResult r = SolveDirect({{60, 24}, 45, true, 10000, Wmm(2005)});
    // The failure runs down the chain: no variation, so no true azimuth, so no position, and each
    // states NoVariation.
    EXPECT_EQ(r.originVariation.failure, Failure::NoVariation);
    EXPECT_EQ(r.trueAzDeg.failure, Failure::NoVariation);
    EXPECT_EQ(r.position.failure, Failure::NoVariation);
    // Distance 0 needs no azimuth: the Origin itself.
    const DirectResult here = SolveDirect({{60, 24}, 45, true, 0, Wmm(2005)});
    // The variation still fails here, but a zero distance needs no direction. The position is
    // therefore the Origin, with a latitude of exactly 60.
    ASSERT_TRUE(here.position);
    EXPECT_EQ(here.position->latDeg, 60);
}

TEST_F(Calculation, BetweenRemarksAndIdenticalEnds) {
    struct Case {
        double distM;
        BetweenRemark remark;
    };
    // 59314.56 m is just short of the line's length and 59314.57 m just past it, so only the last
    // case is beyond. -1000 m lies before the Origin, and 0 sits on it with no remark.
    const Case cases[] = {{-1000, BetweenRemark::BeforeOrigin},
                          {0, BetweenRemark::None},
                          {30000, BetweenRemark::None},
                          {59314.56, BetweenRemark::None},
                          {59314.57, BetweenRemark::BeyondDestination}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distM);
        const BetweenResult r = SolveBetween({kOrigin, kDest, c.distM});
        // Every case has a position, even one off the line: the remark says where the position
        // lies and does not refuse it.
        ASSERT_TRUE(r.position);
        EXPECT_EQ(r.remark, c.remark);
    }
    // With identical ends, 1000 m has no direction to go and fails. 0 m needs no direction and
    // gives a position.
    const BetweenResult same = SolveBetween({kOrigin, kOrigin, 1000});
    EXPECT_EQ(same.position.failure, Failure::IdenticalPositions);
    EXPECT_EQ(same.remark, BetweenRemark::None);
    EXPECT_TRUE(SolveBetween({kOrigin, kOrigin, 0}).position);
}

TEST_F(Calculation, DeclinationOfOnePosition) {
    // One position under four choices. The empty choice gives NotRequested, a date WMM does not
    // cover gives NoVariation, and latitude 95 gives InvalidInput.
    EXPECT_EQ(SolveDeclination({60, 24}, {}).failure, Failure::NotRequested);
    EXPECT_EQ(SolveDeclination({60, 24}, Wmm(2005)).failure, Failure::NoVariation);
    EXPECT_EQ(SolveDeclination({95, 24}, Wmm(2025)).failure, Failure::InvalidInput);
    // The same wording appears after "ORIGIN: " in the command line's messages when a variation
    // fails.
    EXPECT_STREQ(FailureText(Failure::NoVariation), "no variation for this position and date");
}

TEST_F(Calculation, DistanceUnits) {
    // The factors are compared with EXPECT_EQ on doubles, so DistanceToM must return exactly these
    // constants: 1852, 1000, 1, 0.3048 and 1609.344 m.
    EXPECT_EQ(DistanceToM(1, LengthUnit::NauticalMile), 1852);
    EXPECT_EQ(DistanceToM(1, LengthUnit::Kilometre), 1000);
    EXPECT_EQ(DistanceToM(1, LengthUnit::Metre), 1);
    EXPECT_EQ(DistanceToM(1, LengthUnit::Foot), 0.3048);
    EXPECT_EQ(DistanceToM(1, LengthUnit::StatuteMile), 1609.344);
    // The stored codes: 0 NM, 1 km, 2 m, 3 ft, 4 mi; an unknown code is NM.
    const int codes[] = {0, 1, 2, 3, 4, 9, -1};
    // 9 and -1 are codes past each end of the table, and both fall back to nautical miles, as code
    // 0 gives.
    const LengthUnit units[] = {LengthUnit::NauticalMile, LengthUnit::Kilometre,   LengthUnit::Metre,
                                LengthUnit::Foot,         LengthUnit::StatuteMile, LengthUnit::NauticalMile,
                                LengthUnit::NauticalMile};
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(LengthUnitOfCode(codes[i]), units[i]) << codes[i];
    // Only codes 1 to 3 are checked here: 1 is Dm, 2 is Degrees and 3 is Dms.
    EXPECT_EQ(CoordFormatOfCode(1), CoordFormat::Dm);
    EXPECT_EQ(CoordFormatOfCode(2), CoordFormat::Degrees);
    EXPECT_EQ(CoordFormatOfCode(3), CoordFormat::Dms);
}

// ---- The report renderer ----

using Report = Calculation;

TEST_F(Report, InverseWithOneVariationMissing) {
    // The result is filled in by hand, not solved, so only the renderer is under test. The
    // origin's variation fails while the destination's holds 8.25.
    InverseResult r;
    r.originVariation = Outcome<double>::Failed(Failure::NoVariation);
    r.destinationVariation = Outcome<double>::Of(8.25);
    r.fwdAzDeg = Outcome<double>::Of(30.1234567);
    r.backAzDeg = Outcome<double>::Of(210.9876543);
    r.distM = Outcome<double>::Of(65432.1);
    r.fwdMagDeg = Outcome<double>::Failed(Failure::NoVariation);
    r.backMagDeg = Outcome<double>::Of(202.7376543);
    // The report prints the variation 8.25 with one decimal, as 8.3° E. style.declination also
    // supplies the header line "Declination: 2025.0 IGRF-14".
    const ReportStyle style{CoordFormat::Dms, 1, true, Igrf(14, 2025)};
    // Each failed field prints its label with nothing after it. The distance, 65432.1 m, shows in
    // NM at three decimals: 65432.1 / 1852 = 35.331. The Other units lines repeat it at five
    // decimals, for example 65432.1 / 0.3048 = 214,672.24409 ft.
    EXPECT_EQ(JoinReport(InverseReport({{60.5, 24.25}, {61, 25}, style.declination}, r,
                                       LengthUnit::NauticalMile, style),
                         "\n"),
              "BEARING AND DISTANCE BETWEEN\n"
              "Declination: 2025.0 IGRF-14\n"
              "Origin\n"
              "Latitude:    N 60:30:00.0000\n"
              "Longitude:   E 024:15:00.0000\n"
              "Destination\n"
              "Latitude:    N 61:00:00.0000\n"
              "Longitude:   E 025:00:00.0000\n"
              "Mag Decl:    8.3\u00B0 E\n"
              "Mag Decl:    \n"
              "Azimuth (GEO)\n"
              "Forward:     030.123\n"
              "Back:        210.988\n"
              "Bearing (MAG)\n"
              "Forward:     \n"
              "Back:        202.738\n"
              "Distance:    35.331 NM\n"
              "Other units\n"
              "NM:          35.33051\n"
              "Metres:      65,432.10000\n"
              "ft:          214,672.24409\n"
              "mi:          40.65762\n"
              "-----------------------------\n");
}

TEST_F(Report, MetresAndFeetDropToTwoDecimalsAbove100Km) {
    InverseResult r;
    // The azimuths are set only so the report has them; the distance alone varies between the
    // cases.
    r.fwdAzDeg = r.backAzDeg = Outcome<double>::Of(0);
    const ReportStyle style{CoordFormat::Degrees, 1, true, {}};
    struct Case {
        double distM;
        const char *metres, *feet;
    };
    // At exactly 100000 m both lines keep five decimals. Only a larger distance, even by 4 mm,
    // drops them to two.
    const Case cases[] = {{100000, "Metres:      100,000.00000", "ft:          328,083.98950"},
                          {100000.004, "Metres:      100,000.00", "ft:          328,084.00"}};
    for (const Case& c : cases) {
        r.distM = Outcome<double>::Of(c.distM);
        // Without declination lines the report's indices are fixed. The title, Origin and its two
        // lines, Destination and its two, the azimuth heading, Forward, Back, Distance, Other
        // units and NM take 0 to 12, so 13 is Metres and 14 is ft.
        const auto lines = InverseReport({{1, 1}, {2, 2}, {}}, r, LengthUnit::Metre, style);
        EXPECT_EQ(lines[13], c.metres);
        EXPECT_EQ(lines[14], c.feet);
    }
}

TEST_F(Report, FailedDirectHasNoPosition) {
    // A magnetic direct job whose variation failed: the origin variation, the azimuth and the
    // position all carry NoVariation.
    DirectResult r;
    r.originVariation = Outcome<double>::Failed(Failure::NoVariation);
    r.trueAzDeg = Outcome<double>::Failed(Failure::NoVariation);
    r.position = Outcome<GeoPoint>::Failed(Failure::NoVariation);
    const ReportStyle style{CoordFormat::Degrees, 1, true, Wmm(2005)};
    // The third argument holds the entry texts as typed (azimuth, distance and unit), and the
    // report copies them verbatim. The Mag bearing and Distance lines show them, while the Azimuth
    // line and both calculated coordinates stay blank.
    EXPECT_EQ(JoinReport(DirectReport({{60, 24}, 45, true, 10000, style.declination}, r,
                                      {"45.000", "10.00000", "km"}, style),
                         "\n"),
              "DIRECT FROM ORIGIN\n"
              "Declination: 2005.0 WMM????\n"
              "Origin\n"
              "Latitude:    N 60.00000000\n"
              "Longitude:   E 024.00000000\n"
              "Parameters\n"
              "Mag bearing: 45.000\n"
              "Azimuth:     \n"
              "Distance:    10.00000 km\n"
              "Calculated position\n"
              "Latitude:    \n"
              "Longitude:   \n"
              "-----------------------------\n");
}

}  // namespace
}  // namespace zentrovia
