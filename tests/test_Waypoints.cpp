// Waypoints along the geodesic and the rhumb line against GeographicLib's own tools: every point
// within 0.1 mm of GeodSolve -I (the inverse line) or RhumbSolve -L at the same distance.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <vector>

#include "calc/Waypoints.h"
#include "calc/WaypointsReport.h"

namespace zentrovia {
namespace {

// One reference point on the line. s is its distance from the Origin in metres and az is the
// azimuth there in degrees; the test checks fromOriginM against s and toGoM against lineM − s.
struct Expected {
    double s, lat, lon, az;  // from GeodSolve -p 9 / RhumbSolve -p 9
};

// A job and what GeographicLib gives for it. between holds only the interior points; the ends are
// rebuilt from job.origin and job.destination with s = 0 and s = lineM.
struct Case {
    const char* what;
    WaypointsJob job;
    double lineM;                   // GeodSolve -i / RhumbSolve -i
    std::vector<Expected> between;  // the points between the ends, in order
    double az1, az2;                // the azimuth at the Origin and at the Destination
};

// Positions are compared by their WGS84 geodesic distance in metres, so one tolerance holds at
// every latitude and across ±180° longitude, where differences in degrees would mislead.
double MetresApart(double lat1, double lon1, double lat2, double lon2) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12);
    return s12;
}

// Brace order follows WaypointsJob: ends, path, spacing, count, metres, with the unused one left
// 0. n counts both ends, so the 5-point case lists three points between.
WaypointsJob Count(GeoPoint a, GeoPoint b, std::size_t n, LinePath path = LinePath::Geodesic) {
    return {a, b, path, Spacing::Count, n, 0};
}
// A fixed leg length in metres. The leg into the Destination takes what is left and may be
// shorter.
WaypointsJob Every(GeoPoint a, GeoPoint b, double m, LinePath path = LinePath::Geodesic) {
    return {a, b, path, Spacing::Every, 0, m};
}

// Two ends shared by the geodesic, rhumb-line and failure cases.
const GeoPoint kHelsinki{60.3378, 24.9537}, kSydney{-33.8568, 151.2153};

TEST(Waypoints, PointsLieOnGeographicLibsLines) {
    const Case cases[] = {
        {"geodesic, 5 points",
         Count(kHelsinki, kSydney, 5),
         15183409.926959796,
         {{3795852.481739949, 51.44253620553166, 86.01107429328927, 129.26417104967365},
          {7591704.963479898, 25.17151473677922, 114.65147397134105, 147.72477587860681},
          {11387557.445219846, -4.58466147956209, 132.12323530764206, 150.98009493490852}},
         77.07547141400934,
         144.42926552119127},
        {"geodesic across the antimeridian, every 1000 NM, the last leg shorter",
         Every({35.55, 139.78}, {37.62, -122.38}, 1852000),
         8304380.466930589,
         {{1852000, 43.83973965955450, 158.60208363026510, 66.61473171972254},
          {3704000, 48.22211787150421, -178.21225549469816, 83.42444569482932},
          {5556000, 47.42616841307188, -153.39895099062886, 101.94408862476644},
          {7408000, 41.71384598780868, -131.39347655681314, 117.50326612539529}},
         54.49701474984556,
         123.26752767230819},
        {"geodesic passing near the north pole",
         Count({89, 10}, {89.5, -150}, 4),
         165280.155128815,
         {{55093.38504293834, 89.48677252272238, 3.62245466351492, 346.9860150954531},
          {110186.77008587668, 89.88422892040529, -70.00029089204862, 273.36376701492605}},
         353.3630629377088,
         193.36455538175045},
        {"rhumb line, every 2000 NM",
         Every(kHelsinki, kSydney, 3704000, LinePath::Rhumb),
         15762824.726049773,
         {{3704000, 38.28023870527331, 64.03509907532471, 131.47439311181327},
          {7408000, 16.14329057111645, 92.31974591665332, 131.47439311181327},
          {11112000, -6.03739105002185, 117.50594501084797, 131.47439311181327},
          {14816000, -28.20093415464675, 143.77979540215426, 131.47439311181327}},
         131.47439311181327,
         131.47439311181327},
        {"rhumb line across the antimeridian",
         Count({20, 170}, {-10, -160}, 3, LinePath::Rhumb),
         4671614.401578315,
         {{2335807.2007891575, 5.00334825751045, -174.82623726252785, 135.25886553878627}},
         135.25886553878627,
         135.25886553878627},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WaypointsResult r = SolveWaypoints(c.job);
        ASSERT_TRUE(r.points) << FailureText(r.points.failure);
        // lineM is read through operator*, so a success must fill it; 1e-4 m is the 0.1 mm the
        // reference data is held to.
        EXPECT_NEAR(*r.lineM, c.lineM, 1e-4);
        const std::vector<Waypoint>& p = *r.points;
        // Worked: the every-1000 NM geodesic has 8304380.47 / 1852000 ≈ 4.48, so four full legs
        // and a shorter fifth give four interior points and six points in all.
        ASSERT_EQ(p.size(), c.between.size() + 2);
        EXPECT_EQ(r.pointCount, p.size());
        // For the 5-point case, all becomes s = 0, 3795852.48, 7591704.96, 11387557.45 and
        // 15183409.93, which are equal steps of lineM / 4.
        std::vector<Expected> all = {{0, c.job.origin.latDeg, c.job.origin.lonDeg, c.az1}};
        all.insert(all.end(), c.between.begin(), c.between.end());
        all.push_back({c.lineM, c.job.destination.latDeg, c.job.destination.lonDeg, c.az2});
        for (std::size_t i = 0; i < p.size(); ++i) {
            SCOPED_TRACE(WaypointName(i));
            EXPECT_LT(MetresApart(p[i].position.latDeg, p[i].position.lonDeg, all[i].lat, all[i].lon), 1e-4);
            EXPECT_NEAR(p[i].fromOriginM, all[i].s, 1e-4);
            EXPECT_NEAR(p[i].toGoM, c.lineM - all[i].s, 1e-4);
            // Azimuths are held to 1e-9 degrees. On a rhumb line every point carries the same one,
            // ends included.
            EXPECT_NEAR(p[i].azDeg, all[i].az, 1e-9);
        }
    }
}

TEST(Waypoints, LegsOfAGivenLength) {
    // Along the equator the geodesic is a·λ: 0°–3° is exactly three times 0°–1° (GeodSolve -i:
    // 111319.4907932736 m), so a spacing of that length makes three legs, never a fourth of
    // nothing; a spacing beyond the line gives its two ends.
    struct Legs {
        // everyM is the spacing asked for; s lists the fromOriginM of every point, ends included.
        double everyM;
        std::vector<double> s;
    };
    // 150000 m leaves a last leg of 33958.47 m. 333958.47 m leaves 2.4 mm, which is still its own
    // point, while the 0.4 mm of the last case is merged, so the merge threshold lies between
    // those two.
    const Legs cases[] = {
        {111319.4907932736, {0, 111319.4907932736, 222638.9815865472, 333958.4723798208}},
        {150000, {0, 150000, 300000, 333958.4723798208}},
        {333958.47, {0, 333958.47, 333958.4723798208}},
        {400000, {0, 333958.4723798208}},
        // Half the line less 0.2 mm: a last leg of 0.4 mm would print the Destination twice, so
        // it is merged into the one before.
        {166979.2359899104, {0, 166979.2359899104, 333958.4723798208}},
    };
    for (const Legs& c : cases) {
        SCOPED_TRACE(c.everyM);
        const WaypointsResult r = SolveWaypoints(Every({0, 0}, {0, 3}, c.everyM));
        ASSERT_TRUE(r.points);
        ASSERT_EQ(r.points->size(), c.s.size());
        for (std::size_t i = 0; i < c.s.size(); ++i) {
            EXPECT_NEAR((*r.points)[i].fromOriginM, c.s[i], 1e-6);
            // On the equator, longitude grows linearly with distance, so each point's longitude is
            // s divided by the 111319.49 m in one degree.
            EXPECT_NEAR((*r.points)[i].position.lonDeg, c.s[i] / 111319.4907932736, 1e-12);
        }
    }
}

TEST(Waypoints, FailuresAreStated) {
    struct Bad {
        const char* what;
        WaypointsJob job;
        Failure failure;
        // hasLine says whether lineM is set despite the failure; pointCount is what the job would
        // have produced.
        bool hasLine;
        std::size_t pointCount;
    };
    // The identical-position cases show that longitude is wrapped before comparing, so 180 and
    // −180 are one place, and that a pole reached at two longitudes counts as one place too.
    const Bad cases[] = {
        {"identical positions", Count(kHelsinki, kHelsinki, 3), Failure::IdenticalPositions, false, 0},
        {"one place written 180 and -180", Count({0, 180}, {0, -180}, 3), Failure::IdenticalPositions, false,
         0},
        {"the pole at two longitudes", Count({90, 25}, {90, -100}, 3, LinePath::Rhumb),
         Failure::IdenticalPositions, false, 0},
        {"a rhumb line from a pole", Count({90, 0}, kHelsinki, 3, LinePath::Rhumb), Failure::RhumbThroughPole,
         false, 0},
        {"a rhumb line to a pole", Count(kHelsinki, {-90, 0}, 3, LinePath::Rhumb), Failure::RhumbThroughPole,
         false, 0},
        {"one point", Count(kHelsinki, kSydney, 1), Failure::InvalidInput, false, 0},
        {"too many points counted", Count(kHelsinki, kSydney, 100001), Failure::InvalidInput, false, 0},
        {"no spacing", Every(kHelsinki, kSydney, 0), Failure::InvalidInput, false, 0},
        {"a latitude beyond the pole", Count({91, 0}, kSydney, 3), Failure::InvalidInput, false, 0},
        // 15183409.927 m every 100 m: 151835 legs, the last of 9.927 m.
        {"too many points by distance", Every(kHelsinki, kSydney, 100), Failure::TooManyPoints, true, 151836},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const WaypointsResult r = SolveWaypoints(c.job);
        EXPECT_FALSE(r.points);
        EXPECT_EQ(r.points.failure, c.failure);
        // Only the TooManyPoints case has a line length, because there the line is solved before
        // the point count is refused.
        EXPECT_EQ(static_cast<bool>(r.lineM), c.hasLine);
        EXPECT_EQ(r.pointCount, c.pointCount);
    }
    // The most a job gives, and one more.
    EXPECT_TRUE(SolveWaypoints(Every(kHelsinki, kSydney, 15183409.926959796 / 99999)).points);
    // Worked: lineM / 99999 makes 99999 legs and 100000 points, which passes. lineM / 100000 makes
    // 100001 points and fails, matching the refusal of a counted 100001, so 100000 points is the
    // most a job gives.
    EXPECT_EQ(SolveWaypoints(Every(kHelsinki, kSydney, 15183409.926959796 / 100000)).points.failure,
              Failure::TooManyPoints);
}

// The crossings where GeodSolve -I 35.55 139.78 37.62 -122.38 (3569899.4152638214 m) and
// RhumbSolve -L 20 170 135.25886553878627 (1525039.6002781028 m) reach longitude 180, found by
// bisecting on their own output.
TEST(Waypoints, MapsCutTheLineAtTheAntimeridian) {
    // partSizes is the vertex count of each map part, crossing vertices included. crossingLats is
    // the latitude where part 0 ends, checked only when listed.
    struct Cut {
        const char* what;
        WaypointsJob job;
        std::vector<std::size_t> partSizes;
        std::vector<double> crossingLats;
    };
    // Worked: the six eastward geodesic points cross between 158.6° and −178.2°. Part 0 is
    // 139.78°, 158.6° and 180°, and part 1 is −180° and the four points from −178.2° on, giving 3
    // and 5 vertices, two more than the six points.
    const Cut cases[] = {
        {"geodesic eastwards",
         Every({35.55, 139.78}, {37.62, -122.38}, 1852000),
         {3, 5},
         {48.07008431593456}},
        {"rhumb line eastwards",
         Count({20, 170}, {-10, -160}, 3, LinePath::Rhumb),
         {2, 3},
         {10.21051266721993}},
        {"geodesic westwards", Count({37.62, -122.38}, {35.55, 139.78}, 2), {2, 2}, {}},
        {"no crossing", Count(kHelsinki, kSydney, 5), {5}, {}},
        // A waypoint exactly on the antimeridian (half way along the equator from 179 to -179)
        // is itself the cut; so is an end there, which then needs no cut at all.
        {"through a waypoint on the antimeridian", Count({0, 179}, {0, -179}, 3), {2, 2}, {0}},
        {"from the antimeridian eastwards", Count({10, 180}, {10, -170}, 2), {2}, {}},
        {"to the antimeridian eastwards", Count({10, 170}, {10, -180}, 2), {2}, {}},
    };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.what);
        const WaypointsResult r = SolveWaypoints(c.job);
        ASSERT_TRUE(r.points);
        const auto parts = AntimeridianParts(c.job, *r.points);
        ASSERT_EQ(parts.size(), c.partSizes.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].size(), c.partSizes[i]);
            // A waypoint already lying on ±180° must not be repeated by an added crossing vertex.
            for (std::size_t v = 1; v < parts[i].size(); ++v)
                EXPECT_FALSE(parts[i][v].latDeg == parts[i][v - 1].latDeg &&
                             parts[i][v].lonDeg == parts[i][v - 1].lonDeg)
                    << "part " << i << " repeats vertex " << v;
        }
        if (parts.size() < 2) continue;
        const GeoPoint end = parts[0].back(), start = parts[1].front();
        // The cut joins exactly: part 0 ends at ±180°, part 1 starts at the opposite sign, and
        // both share one latitude, compared with ==.
        EXPECT_EQ(std::fabs(end.lonDeg), 180);
        EXPECT_EQ(start.lonDeg, -end.lonDeg);
        EXPECT_EQ(start.latDeg, end.latDeg);
        for (const double lat : c.crossingLats) EXPECT_NEAR(end.latDeg, lat, 1e-9);
    }
}

// Index 0 names WP001. Numbering starts at one, is padded to three digits and widens past 999.
TEST(Waypoints, NamesCountFromOne) {
    EXPECT_EQ(WaypointName(0), "WP001");
    EXPECT_EQ(WaypointName(998), "WP999");
    EXPECT_EQ(WaypointName(999), "WP1000");
    EXPECT_EQ(WaypointName(99999), "WP100000");
}

}  // namespace
}  // namespace zentrovia
