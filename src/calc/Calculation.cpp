// The calculation on TWPRec's solutions and the declination models, with every failure named.
#include "calc/Calculation.h"

#include <GeographicLib/Rhumb.hpp>
#include <cmath>

#include "geodesy/uCalcs.h"

namespace zentrovia {

namespace {

bool ValidPoint(const GeoPoint& p) {
    return std::isfinite(p.latDeg) && std::isfinite(p.lonDeg) && std::fabs(p.latDeg) <= 90;
}

TWPRec Record(const GeoPoint& p) {
    TWPRec r;
    r.SetDeg(p.latDeg, p.lonDeg);
    return r;
}

GeoPoint Point(const TWPRec& r) { return {r.LatDeg(), r.LonDeg()}; }

// The variation with its compass zone, read from the horizontal intensity of the same synthesis.
// A refused variation carries no zone: the zone qualifies a variation that is shown.
Outcome<double> VariationAt(const TWPRec& position, const DeclinationChoice& choice,
                            CompassCaution& caution) {
    caution = CompassCaution{};
    if (choice.model == DeclinationModel::None) return Outcome<double>::Failed(Failure::NotRequested);
    const DeclinationReading d = ReadDeclination(position, choice);
    if (d.declination && d.horizontalNT) caution = {CompassZoneOf(*d.horizontalNT), *d.horizontalNT};
    return d.declination ? Outcome<double>::Of(*d.declination)
                         : Outcome<double>::Failed(Failure::NoVariation);
}

// A magnetic bearing exists only where the variation at its starting point does.
Outcome<double> MagneticBearing(const Outcome<double>& trueAz, const Outcome<double>& variation) {
    if (!trueAz) return trueAz;
    if (!variation) return Outcome<double>::Failed(variation.failure);
    return Outcome<double>::Of(NormAz(-*variation, *trueAz));
}

// The position reached along azDeg (true) for a signed distance; a negative distance goes along
// the reverse azimuth.
Outcome<GeoPoint> Reached(const TWPRec& origin, double azDeg, double distM) {
    if (distM == 0) return Outcome<GeoPoint>::Of(Point(origin));
    const double a = distM < 0 ? NormAz(azDeg, 180) : azDeg;
    TWPRec reached;
    if (!origin.Direct(reached, a, std::fabs(distM)) || !reached.Valid)
        return Outcome<GeoPoint>::Failed(Failure::DirectFailed);
    return Outcome<GeoPoint>::Of(Point(reached));
}

// GeographicLib's rhumb lines in terms of elliptic integrals (its exact form, RhumbSolve's
// default), made once.
const GeographicLib::Rhumb& Wgs84Rhumb() {
    static const GeographicLib::Rhumb rhumb(kWgs84SemiMajorM, kWgs84Flattening, true);
    return rhumb;
}

bool AtPole(const GeoPoint& p) { return std::fabs(p.latDeg) == 90; }

// A course as the reports and records take it: 0 <= az < 360 (GeographicLib gives -180..180).
double Course360(double azDeg) {
    double a = std::fmod(azDeg, 360.0);
    if (a < 0) a += 360.0;
    if (a >= 360.0) a -= 360.0;  // a tiny negative course rounds up to 360
    return a + 0.0;              // no -0
}

// The azimuths and the distance between two different positions, along the job's path.
void LineBetween(LinePath path, const GeoPoint& p1, const GeoPoint& p2, Outcome<double>& fwd,
                 Outcome<double>& back, Outcome<double>& dist) {
    if (path == LinePath::Geodesic) {
        double f = 0, b = 0, d = 0;
        Record(p1).Inverse(Record(p2), f, b, d);
        fwd = Outcome<double>::Of(f);
        back = Outcome<double>::Of(b);
        dist = Outcome<double>::Of(d);
        return;
    }
    if (AtPole(p1) || AtPole(p2)) {
        fwd = back = dist = Outcome<double>::Failed(Failure::RhumbThroughPole);
        return;
    }
    double s12 = 0, azi12 = 0;
    Wgs84Rhumb().Inverse(p1.latDeg, p1.lonDeg, p2.latDeg, p2.lonDeg, s12, azi12);
    fwd = Outcome<double>::Of(Course360(azi12));
    back = Outcome<double>::Of(Course360(azi12 + 180));
    dist = Outcome<double>::Of(s12);
}

InverseResult InverseAlong(const InverseJob& job, LinePath path) {
    InverseResult r;
    if (!ValidPoint(job.origin) || !ValidPoint(job.destination)) {
        const auto bad = Outcome<double>::Failed(Failure::InvalidInput);
        return {bad, bad, bad, bad, bad, bad, bad, {}, {}};
    }
    const TWPRec origin = Record(job.origin), destination = Record(job.destination);
    r.originVariation = VariationAt(origin, job.declination, r.originCaution);
    r.destinationVariation = VariationAt(destination, job.declination, r.destinationCaution);
    if (SamePlace(job.origin, job.destination)) {
        r.fwdAzDeg = r.backAzDeg = Outcome<double>::Failed(Failure::IdenticalPositions);
        r.distM = Outcome<double>::Of(0.0);
    } else {
        LineBetween(path, job.origin, job.destination, r.fwdAzDeg, r.backAzDeg, r.distM);
    }
    r.fwdMagDeg = MagneticBearing(r.fwdAzDeg, r.originVariation);
    r.backMagDeg = MagneticBearing(r.backAzDeg, r.destinationVariation);
    return r;
}

DirectResult DirectAlong(const DirectJob& job, LinePath path) {
    DirectResult r;
    if (!ValidPoint(job.origin) || !std::isfinite(job.azDeg) || !std::isfinite(job.distM)) {
        r.originVariation = r.trueAzDeg = Outcome<double>::Failed(Failure::InvalidInput);
        r.position = Outcome<GeoPoint>::Failed(Failure::InvalidInput);
        return r;
    }
    const TWPRec origin = Record(job.origin);
    r.originVariation = VariationAt(origin, job.declination, r.originCaution);
    if (!job.azMagnetic) {
        r.trueAzDeg = Outcome<double>::Of(job.azDeg);
    } else if (r.originVariation) {
        r.trueAzDeg = Outcome<double>::Of(NormAz(job.azDeg, *r.originVariation));
    } else {
        // A magnetic bearing with no variation to turn it by has no true azimuth: taking it as
        // true would put the position somewhere else without a word.
        r.trueAzDeg = Outcome<double>::Failed(r.originVariation.failure);
    }
    if (job.distM == 0) {
        r.position = Outcome<GeoPoint>::Of(Point(origin));  // no azimuth needed
    } else if (!r.trueAzDeg) {
        r.position = Outcome<GeoPoint>::Failed(r.trueAzDeg.failure);
    } else if (path == LinePath::Rhumb) {
        r.position = RhumbPosition(job.origin, *r.trueAzDeg, job.distM);
    } else {
        r.position = Reached(origin, *r.trueAzDeg, job.distM);
    }
    return r;
}

}  // namespace

bool SamePlace(const GeoPoint& a, const GeoPoint& b) {
    if (Record(a).SameAs(Record(b))) return true;
    if (a.latDeg != b.latDeg) return false;
    if (AtPole(a)) return true;
    // fmod and the one step by 360 are exact, so no two different meridians fold together.
    const auto meridian = [](double lonDeg) {
        double m = std::fmod(lonDeg, 360.0);
        if (m <= -180) m += 360;
        if (m > 180) m -= 360;
        return m;
    };
    return meridian(a.lonDeg) == meridian(b.lonDeg);
}

const char* LinePathName(LinePath path) { return path == LinePath::Rhumb ? "rhumb" : "geodesic"; }

double DistanceToM(double value, LengthUnit unit) { return DistanceUnit(unit).toM(value); }

const char* FailureText(Failure failure) {
    switch (failure) {
        case Failure::None:
            return "";
        case Failure::NotRequested:
            return "no declination model chosen";
        case Failure::IdenticalPositions:
            return "the positions are identical";
        case Failure::NoVariation:
            return "no variation for this position and date";
        case Failure::DirectFailed:
            return "the direct solution failed";
        case Failure::InvalidInput:
            return "a latitude outside -90..90 or a value that is not a number";
        case Failure::RhumbThroughPole:
            return "a rhumb line through a pole has no course to steer";
        case Failure::TooManyPoints:
            return "more than 100,000 waypoints";
        case Failure::NoField:
            return "no magnetic field for this position and date";
    }
    return "";
}

const char* BetweenRemarkText(BetweenRemark remark) {
    switch (remark) {
        case BetweenRemark::BeforeOrigin:
            return "Calc PSN is before Origin";
        case BetweenRemark::BeyondDestination:
            return "Calc PSN is beyond Destination";
        default:
            return "";
    }
}

InverseResult SolveInverse(const InverseJob& job) { return InverseAlong(job, job.path); }

InverseResult SolveRhumbInverse(const InverseJob& job) { return InverseAlong(job, LinePath::Rhumb); }

DirectResult SolveDirect(const DirectJob& job) { return DirectAlong(job, job.path); }

DirectResult SolveRhumbDirect(const DirectJob& job) { return DirectAlong(job, LinePath::Rhumb); }

namespace {

// What a point between two positions shares on either line: a job that cannot be walked is refused
// before any line is computed. True when `r` is already the whole answer.
bool BetweenRefused(const BetweenJob& job, BetweenResult& r) {
    if (!ValidPoint(job.origin) || !ValidPoint(job.destination) || !std::isfinite(job.distM)) {
        r.fwdAzDeg = r.lineM = Outcome<double>::Failed(Failure::InvalidInput);
        r.position = Outcome<GeoPoint>::Failed(Failure::InvalidInput);
        return true;
    }
    const TWPRec origin = Record(job.origin);
    if (SamePlace(job.origin, job.destination)) {
        // A line of length 0 has no direction to walk along.
        r.fwdAzDeg = Outcome<double>::Failed(Failure::IdenticalPositions);
        r.lineM = Outcome<double>::Of(0.0);
        r.position = job.distM == 0 ? Outcome<GeoPoint>::Of(Point(origin))
                                    : Outcome<GeoPoint>::Failed(Failure::IdenticalPositions);
        return true;
    }
    return false;
}

// Where the point lies against the line's ends.
void MarkBeyondEnds(const BetweenJob& job, BetweenResult& r) {
    if (!r.position || job.distM == 0) return;
    if (job.distM < 0) {
        r.remark = BetweenRemark::BeforeOrigin;
    } else if (r.lineM && job.distM > *r.lineM) {
        r.remark = BetweenRemark::BeyondDestination;
    }
}

}  // namespace

BetweenResult SolveBetween(const BetweenJob& job) {
    if (job.path == LinePath::Rhumb) return SolveRhumbBetween(job);
    BetweenResult r;
    if (BetweenRefused(job, r)) return r;
    const TWPRec origin = Record(job.origin), destination = Record(job.destination);
    // The exact line: a point along it moves by the line's reduced length times any error in the
    // azimuth, and Vincenty's azimuths, right to 1e-7 degree, would put it millimetres off.
    double fwd = 0, line = 0;
    TWPRec at;
    if (!origin.AlongLine(destination, job.distM, fwd, line, at)) {
        r.fwdAzDeg = r.lineM = Outcome<double>::Failed(Failure::DirectFailed);
        r.position = Outcome<GeoPoint>::Failed(Failure::DirectFailed);
        return r;
    }
    r.fwdAzDeg = Outcome<double>::Of(fwd);
    r.lineM = Outcome<double>::Of(line);
    r.position = job.distM == 0 ? Outcome<GeoPoint>::Of(Point(origin)) : Outcome<GeoPoint>::Of(Point(at));
    MarkBeyondEnds(job, r);
    return r;
}

BetweenResult SolveRhumbBetween(const BetweenJob& job) {
    BetweenResult r;
    if (BetweenRefused(job, r)) return r;
    const TWPRec origin = Record(job.origin);
    Outcome<double> back;
    LineBetween(LinePath::Rhumb, job.origin, job.destination, r.fwdAzDeg, back, r.lineM);
    if (!r.fwdAzDeg) {
        r.position = Outcome<GeoPoint>::Failed(r.fwdAzDeg.failure);
        return r;
    }
    r.position = job.distM == 0 ? Outcome<GeoPoint>::Of(Point(origin))
                                : RhumbPosition(job.origin, *r.fwdAzDeg, job.distM);
    MarkBeyondEnds(job, r);
    return r;
}

Outcome<GeoPoint> RhumbPosition(const GeoPoint& origin, double azi12Deg, double s12M) {
    if (!ValidPoint(origin) || !std::isfinite(azi12Deg) || !std::isfinite(s12M))
        return Outcome<GeoPoint>::Failed(Failure::InvalidInput);
    if (AtPole(origin)) return Outcome<GeoPoint>::Failed(Failure::RhumbThroughPole);
    double lat2 = 0, lon2 = 0;
    Wgs84Rhumb().Direct(origin.latDeg, origin.lonDeg, azi12Deg, s12M, lat2, lon2);
    // Past a pole GeographicLib gives no longitude; on the pole itself the longitude means nothing.
    if (!std::isfinite(lat2) || !std::isfinite(lon2) || std::fabs(lat2) >= 90)
        return Outcome<GeoPoint>::Failed(Failure::RhumbThroughPole);
    return Outcome<GeoPoint>::Of(GeoPoint{lat2, lon2});
}

Outcome<double> SolveDeclination(const GeoPoint& position, const DeclinationChoice& choice) {
    CompassCaution caution;
    return SolveDeclination(position, choice, caution);
}

Outcome<double> SolveDeclination(const GeoPoint& position, const DeclinationChoice& choice,
                                 CompassCaution& caution) {
    caution = CompassCaution{};
    if (!ValidPoint(position)) return Outcome<double>::Failed(Failure::InvalidInput);
    return VariationAt(Record(position), choice, caution);
}

Outcome<MagneticField> SolveField(const GeoPoint& position, const DeclinationChoice& choice) {
    if (choice.model == DeclinationModel::None) return Outcome<MagneticField>::Failed(Failure::NotRequested);
    if (!ValidPoint(position)) return Outcome<MagneticField>::Failed(Failure::InvalidInput);
    const std::optional<MagneticField> f = MagneticFieldAt(position.latDeg, position.lonDeg, choice);
    return f ? Outcome<MagneticField>::Of(*f) : Outcome<MagneticField>::Failed(Failure::NoField);
}

}  // namespace zentrovia
