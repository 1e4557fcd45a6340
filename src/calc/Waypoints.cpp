// Waypoints on GeographicLib's exact lines: GeodesicLine for the geodesic, RhumbLine for the rhumb
// line, each made once per job and walked to every distance.
#include "calc/Waypoints.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <limits>
#include <optional>

#include "geodesy/uCalcs.h"

namespace zentrovia {

namespace {

// A last leg shorter than this is merged into the one before: the records give distances to the
// millimetre, so a shorter leg would print the Destination twice (a distance to go of 0.000). A
// line of exactly ten spacings also gives ten legs, never an eleventh of a few nanometres.
constexpr double kLegToleranceM = 1e-3;

const GeographicLib::Geodesic& Wgs84() {
    static const GeographicLib::Geodesic geodesic(kWgs84SemiMajorM, kWgs84Flattening);
    return geodesic;
}

// Exact (elliptic integrals), as RhumbSolve computes by default.
const GeographicLib::Rhumb& Wgs84Rhumb() {
    static const GeographicLib::Rhumb rhumb(kWgs84SemiMajorM, kWgs84Flattening, true);
    return rhumb;
}

bool Valid(const GeoPoint& p) {
    return std::isfinite(p.latDeg) && std::isfinite(p.lonDeg) && std::fabs(p.latDeg) <= 90;
}

// 0 <= az < 360.
double Azimuth(double deg) {
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

// The number of legs; a spacing too small to count saturates instead of overflowing.
std::size_t LegCount(const WaypointsJob& job, double lineM) {
    if (job.spacing == Spacing::Count) return job.count - 1;
    const double legs = std::floor(lineM / job.everyM);
    // Counted exactly up to where doubles still count whole legs; beyond, "far too many".
    if (legs >= 1e15) return std::numeric_limits<std::size_t>::max() - 1;
    const auto full = static_cast<std::size_t>(legs);
    const bool shortLeg = lineM - legs * job.everyM > kLegToleranceM;
    return std::max<std::size_t>(1, full + (shortLeg ? 1 : 0));
}

// The distance of point i (1 <= i < legs) from the Origin.
double DistanceOf(const WaypointsJob& job, double lineM, std::size_t i, std::size_t legs) {
    const auto di = static_cast<double>(i);
    return job.spacing == Spacing::Count ? lineM * di / static_cast<double>(legs) : di * job.everyM;
}

Waypoint Point(double lat, double lon, double fromOriginM, double lineM, double azDeg) {
    return {{lat, lon}, fromOriginM, lineM - fromOriginM, Azimuth(azDeg)};
}

WaypointsResult Failed(Failure why) {
    return {Outcome<double>::Failed(why), 0, Outcome<std::vector<Waypoint>>::Failed(why)};
}

}  // namespace

WaypointsResult SolveWaypoints(const WaypointsJob& job) {
    const bool spacingValid = job.spacing == Spacing::Count ? job.count >= 2 && job.count <= kMaxWaypoints
                                                            : std::isfinite(job.everyM) && job.everyM > 0;
    if (!Valid(job.origin) || !Valid(job.destination) || !spacingValid) return Failed(Failure::InvalidInput);
    if (SamePlace(job.origin, job.destination)) return Failed(Failure::IdenticalPositions);
    const bool rhumb = job.path == LinePath::Rhumb;
    // At a pole every meridian meets: a rhumb line there has no one course.
    if (rhumb && (std::fabs(job.origin.latDeg) == 90 || std::fabs(job.destination.latDeg) == 90))
        return Failed(Failure::RhumbThroughPole);

    const double lat1 = job.origin.latDeg, lon1 = job.origin.lonDeg;
    const double lat2 = job.destination.latDeg, lon2 = job.destination.lonDeg;
    double lineM = 0, azi1 = 0;
    if (rhumb) {
        Wgs84Rhumb().Inverse(lat1, lon1, lat2, lon2, lineM, azi1);
    } else {
        double azi2 = 0;
        Wgs84().Inverse(lat1, lon1, lat2, lon2, lineM, azi1, azi2);
    }
    if (!std::isfinite(lineM) || !std::isfinite(azi1)) return Failed(Failure::DirectFailed);

    WaypointsResult r;
    r.lineM = Outcome<double>::Of(lineM);
    const std::size_t legs = LegCount(job, lineM);
    r.pointCount = legs + 1;
    if (r.pointCount > kMaxWaypoints) {
        r.points = Outcome<std::vector<Waypoint>>::Failed(Failure::TooManyPoints);
        return r;
    }

    std::vector<Waypoint> points;
    points.reserve(r.pointCount);
    // The ends are the positions given, not the line's recomputation of them.
    if (rhumb) {
        const GeographicLib::RhumbLine line = Wgs84Rhumb().Line(lat1, lon1, azi1);
        points.push_back(Point(lat1, lon1, 0, lineM, azi1));
        for (std::size_t i = 1; i < legs; ++i) {
            const double s = DistanceOf(job, lineM, i, legs);
            double lat = 0, lon = 0;
            line.Position(s, lat, lon);
            if (!std::isfinite(lat) || !std::isfinite(lon)) return Failed(Failure::DirectFailed);
            points.push_back(Point(lat, lon, s, lineM, azi1));
        }
        points.push_back(Point(lat2, lon2, lineM, lineM, azi1));
    } else {
        const GeographicLib::GeodesicLine line = Wgs84().InverseLine(lat1, lon1, lat2, lon2);
        points.push_back(Point(lat1, lon1, 0, lineM, line.Azimuth()));
        double lat = 0, lon = 0, azi = 0;
        for (std::size_t i = 1; i < legs; ++i) {
            const double s = DistanceOf(job, lineM, i, legs);
            line.Position(s, lat, lon, azi);
            if (!std::isfinite(lat) || !std::isfinite(lon)) return Failed(Failure::DirectFailed);
            points.push_back(Point(lat, lon, s, lineM, azi));
        }
        line.Position(lineM, lat, lon, azi);
        points.push_back(Point(lat2, lon2, lineM, lineM, azi));
    }
    r.points = Outcome<std::vector<Waypoint>>::Of(std::move(points));
    return r;
}

namespace {

// The longitude of the job's line at s from the Origin, unrolled: it changes continuously (and
// monotonically, as along every geodesic and rhumb line) instead of wrapping at ±180.
class UnrolledLine {
public:
    explicit UnrolledLine(const WaypointsJob& job) : rhumb_(job.path == LinePath::Rhumb) {
        const GeoPoint &a = job.origin, &b = job.destination;
        if (rhumb_) {
            double s12 = 0, azi12 = 0;
            Wgs84Rhumb().Inverse(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg, s12, azi12);
            rhumbLine_.emplace(Wgs84Rhumb().Line(a.latDeg, a.lonDeg, azi12));
        } else {
            geodesicLine_.emplace(Wgs84().InverseLine(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg));
        }
    }
    GeoPoint At(double s) const {
        double lat = 0, lon = 0, unused = 0;
        if (rhumb_) {
            rhumbLine_->GenPosition(s,
                                    GeographicLib::RhumbLine::LATITUDE | GeographicLib::RhumbLine::LONGITUDE |
                                        GeographicLib::RhumbLine::LONG_UNROLL,
                                    lat, lon, unused);
        } else {
            geodesicLine_->GenPosition(false, s,
                                       GeographicLib::GeodesicLine::LATITUDE |
                                           GeographicLib::GeodesicLine::LONGITUDE |
                                           GeographicLib::GeodesicLine::LONG_UNROLL,
                                       lat, lon, unused, unused, unused, unused, unused, unused);
        }
        return {lat, lon};
    }

private:
    bool rhumb_;
    std::optional<GeographicLib::GeodesicLine> geodesicLine_;
    std::optional<GeographicLib::RhumbLine> rhumbLine_;
};

// The latitude where the line crosses the meridian `meridian` (unrolled) between s0 and s1, by
// bisection: the longitude is monotonic, and halving to the doubles' resolution settles it.
double CrossingLatitude(const UnrolledLine& line, double s0, double s1, double meridian) {
    const double lon0 = line.At(s0).lonDeg;
    for (int i = 0; i < 200 && s0 < s1; ++i) {
        const double mid = s0 + (s1 - s0) / 2;
        if (mid <= s0 || mid >= s1) break;
        if ((line.At(mid).lonDeg - meridian) * (lon0 - meridian) > 0) {
            s0 = mid;
        } else {
            s1 = mid;
        }
    }
    return line.At(s0 + (s1 - s0) / 2).latDeg;
}

}  // namespace

std::vector<std::vector<GeoPoint>> AntimeridianParts(const WaypointsJob& job,
                                                     const std::vector<Waypoint>& points) {
    std::vector<std::vector<GeoPoint>> parts(1);
    std::optional<UnrolledLine> line;  // made at the first crossing only
    for (std::size_t i = 0; i < points.size(); ++i) {
        GeoPoint p = points[i].position;
        if (i == 0) {
            parts.back().push_back(p);
            continue;
        }
        const GeoPoint q = parts.back().back();  // the previous point as written
        // A point on the antimeridian is written on the side the line comes from, so that it ends
        // that part itself instead of sitting beside a cut vertex of its own.
        if (std::fabs(p.lonDeg) == 180 && q.lonDeg != 0) p.lonDeg = q.lonDeg < 0 ? -180 : 180;
        const double step = p.lonDeg - q.lonDeg;
        if (std::fabs(step) > 180) {
            // Eastwards the longitude wraps from +180 to -180; westwards the other way.
            const double side = step < 0 ? 180 : -180;
            if (std::fabs(q.lonDeg) == 180) {
                // The previous point is the cut: the next part starts at its other writing. A part
                // of that point alone would be no line: it is written on the other side instead.
                if (parts.back().size() == 1) {
                    parts.back().front().lonDeg = -side;
                } else {
                    parts.push_back({{q.latDeg, -side}});
                }
            } else {
                if (!line) line.emplace(job);
                const double s0 = points[i - 1].fromOriginM, s1 = points[i].fromOriginM;
                const double unrolled = line->At(s0).lonDeg;
                // The unrolled meridian of the crossing: the odd multiple of 180 beyond the start.
                const double meridian = unrolled + (side - q.lonDeg);
                const double lat = CrossingLatitude(*line, s0, s1, meridian);
                parts.back().push_back({lat, side});
                parts.push_back({{lat, -side}});
            }
        }
        parts.back().push_back(p);
    }
    return parts;
}

}  // namespace zentrovia
