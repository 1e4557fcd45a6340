// The calculation: a job in, a result out. Every quantity of a result is either a value or a
// stated failure; a failure never travels as a number (a cleared position, a variation of 0).
// No program-wide state is read or written here: the declination choice comes with the job.
//
// Units: angles in degrees (latitudes north positive, longitudes east positive, azimuths clockwise
// from true north), distances in metres, altitudes in km.
#pragma once

#include <optional>
#include <string>

#include "geodesy/uCalcs.h"
#include "magnetic/Declination.h"
#include "magnetic/MagneticField.h"

namespace zentrovia {

struct GeoPoint {
    double latDeg = 0;  // -90..90
    double lonDeg = 0;  // -180..180
};

// Why a quantity has no value.
enum class Failure {
    None,
    NotRequested,        // no declination model chosen
    IdenticalPositions,  // the azimuths of a line of length 0
    NoVariation,         // the model gives no variation for this position and date
    DirectFailed,        // the direct solution has no answer (an arithmetic fault)
    InvalidInput,        // a latitude outside -90..90, a value that is not finite
    RhumbThroughPole,    // a rhumb line that starts, ends or would go on through a pole
    TooManyPoints,       // waypoints beyond kMaxWaypoints
    NoField,             // the model gives no field for this position and date
};

// The message a user reads for a failure ("no variation for this position and date", ...).
const char* FailureText(Failure failure);

// A value or the reason it has none.
template <class T>
struct Outcome {
    std::optional<T> value;
    Failure failure = Failure::None;

    static Outcome Of(T v) { return Outcome{std::move(v), Failure::None}; }
    static Outcome Failed(Failure why) { return Outcome{std::nullopt, why}; }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

// The line a job measures along: the geodesic (the shortest way) or the rhumb line (a constant
// course, a straight line on a Mercator chart).
enum class LinePath { Geodesic, Rhumb };

// "geodesic" or "rhumb".
const char* LinePathName(LinePath path);

// One place, however it is written: the same latitude on the same meridian (longitude 180 and -180
// are one), or the same pole at any longitude. Exact, as TWPRec::SameAs: no tolerance. A line
// between two such positions has length 0 and no direction.
bool SamePlace(const GeoPoint& a, const GeoPoint& b);

// A distance entered in a unit, in metres.
double DistanceToM(double value, LengthUnit unit);

// ---- Inverse: azimuths and distance between two positions ----

struct InverseJob {
    GeoPoint origin, destination;
    DeclinationChoice declination;
    LinePath path = LinePath::Geodesic;
};

struct InverseResult {
    Outcome<double> originVariation, destinationVariation;  // NotRequested without a model
    // 0..360 as the solution gives them: a due-north azimuth may come out as 360.
    Outcome<double> fwdAzDeg, backAzDeg;
    Outcome<double> distM;  // 0 for identical positions
    // Magnetic bearings: each true azimuth minus the variation at its own starting point.
    Outcome<double> fwdMagDeg, backMagDeg;
    // The compass zone at each end, where a model was asked for.
    CompassCaution originCaution, destinationCaution;
};

// Along the job's path: SolveRhumbInverse for a rhumb line.
InverseResult SolveInverse(const InverseJob& job);

// ---- Direct: the position reached from the Origin along an azimuth ----

struct DirectJob {
    GeoPoint origin;
    double azDeg = 0;         // true, or magnetic when azMagnetic
    bool azMagnetic = false;  // the azimuth is a magnetic bearing at the Origin
    double distM = 0;         // negative goes backwards (along azDeg + 180)
    DeclinationChoice declination;
    LinePath path = LinePath::Geodesic;
};

struct DirectResult {
    Outcome<double> originVariation;
    Outcome<double>
        trueAzDeg;  // the true azimuth of the job, 0..360 (before any turn for a negative distance)
    Outcome<GeoPoint> position;
    CompassCaution originCaution;  // the zone at the Origin, where a model was asked for
};

// Along the job's path: SolveRhumbDirect for a rhumb line.
DirectResult SolveDirect(const DirectJob& job);

// ---- Between: a point along the geodesic from the Origin towards the Destination ----

enum class BetweenRemark { None, BeforeOrigin, BeyondDestination };

// "Calc PSN is before Origin", "Calc PSN is beyond Destination", or empty.
const char* BetweenRemarkText(BetweenRemark remark);

struct BetweenJob {
    GeoPoint origin, destination;
    double distM = 0;  // from the Origin; negative lies behind it
    LinePath path = LinePath::Geodesic;
};

struct BetweenResult {
    Outcome<double> fwdAzDeg;  // the line's azimuth at the Origin
    Outcome<double> lineM;     // the line's length
    Outcome<GeoPoint> position;
    BetweenRemark remark = BetweenRemark::None;
};

// Along the job's path: SolveRhumbBetween for a rhumb line.
BetweenResult SolveBetween(const BetweenJob& job);

// ---- Rhumb lines, on GeographicLib's exact Rhumb for WGS-84 ----
// The course of a rhumb line is the same all along it, so the back azimuth is the course plus 180.
// At a pole a rhumb line has no course (every course from elsewhere spirals into it), so a line
// with an end at a pole, or one that would go on through a pole, fails with RhumbThroughPole.
// The job's path is not read: these always measure along the rhumb line.

// Course 0..360 at both ends (fwdAzDeg; backAzDeg is fwdAzDeg + 180) and the rhumb distance.
InverseResult SolveRhumbInverse(const InverseJob& job);
// The position reached from the Origin on the course; a negative distance goes the other way.
DirectResult SolveRhumbDirect(const DirectJob& job);
// The point `distM` along the rhumb line from the Origin towards the Destination; lineM is the
// rhumb distance between them and fwdAzDeg its course.
BetweenResult SolveRhumbBetween(const BetweenJob& job);

// The position `s12M` metres from (lat1, lon1) along the rhumb line of course `azi12Deg` (degrees
// clockwise from true north; s12M may be negative). Longitudes come out within -180..180.
// RhumbThroughPole from a pole, or for a distance that reaches a pole or goes past it.
Outcome<GeoPoint> RhumbPosition(const GeoPoint& origin, double azi12Deg, double s12M);

// ---- Declination at one position ----

Outcome<double> SolveDeclination(const GeoPoint& position, const DeclinationChoice& choice);
// The same, with the compass zone there.
Outcome<double> SolveDeclination(const GeoPoint& position, const DeclinationChoice& choice,
                                 CompassCaution& caution);

// ---- The whole field at one position ----

// NotRequested without a model, InvalidInput for a position that is none, NoField where the model
// gives none (a date outside it, a geographic pole).
Outcome<MagneticField> SolveField(const GeoPoint& position, const DeclinationChoice& choice);

}  // namespace zentrovia
