// Waypoints along a line: the Origin, evenly spaced points and the Destination, along the geodesic
// (the shortest line) or the rhumb line (a constant course, straight on a Mercator chart). Each
// point carries what a route needs: its distance from the Origin, the azimuth or course there and
// the distance still to go.
//
// Units: angles in degrees, distances in metres.
#pragma once

#include <cstddef>
#include <vector>

#include "calc/Calculation.h"

namespace zentrovia {

// The most points one job gives: a route of more would not fit a GPS and would take memory
// without bound from a mistyped spacing.
inline constexpr std::size_t kMaxWaypoints = 100000;

// How the points are spaced: a number of points in all (Origin and Destination included), evenly
// along the line; or one every so many metres from the Origin, the last leg shorter (a last leg
// under a millimetre is merged into the one before, which is then that much longer).
enum class Spacing { Count, Every };

struct WaypointsJob {
    GeoPoint origin, destination;
    LinePath path = LinePath::Geodesic;
    Spacing spacing = Spacing::Count;
    std::size_t count = 2;  // Spacing::Count: 2..kMaxWaypoints
    double everyM = 0;      // Spacing::Every: above 0
};

struct Waypoint {
    GeoPoint position;
    double fromOriginM = 0;
    double toGoM = 0;
    double azDeg = 0;  // 0 <= az < 360: the geodesic's azimuth at the point, or the rhumb line's course
};

struct WaypointsResult {
    Outcome<double> lineM;  // the line's length
    // The points the spacing asks for, also when there are too many of them to give; the largest
    // size_t where they are too many to count.
    std::size_t pointCount = 0;
    // Failed: InvalidInput, IdenticalPositions (a line of length 0 has no direction),
    // RhumbThroughPole, TooManyPoints (pointCount above kMaxWaypoints), DirectFailed.
    Outcome<std::vector<Waypoint>> points;
};

WaypointsResult SolveWaypoints(const WaypointsJob& job);

// The line through the points as a map draws it: cut where it crosses the antimeridian, so that
// no part runs the long way round the world between 179° and -179°. Each cut ends a part at one
// side and starts the next at the other, at the latitude where the job's own line (not the chord
// between two points) crosses; a point exactly on the antimeridian is itself the cut, written as
// 180 or -180 on the side of the part it ends or starts, so no vertex is repeated. One part for a
// line that does not cross.
std::vector<std::vector<GeoPoint>> AntimeridianParts(const WaypointsJob& job,
                                                     const std::vector<Waypoint>& points);

}  // namespace zentrovia
