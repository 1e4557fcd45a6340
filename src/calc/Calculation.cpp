// The calculation on TWPRec's solutions and the declination models, with every failure named.
#include "calc/Calculation.h"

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

Outcome<double> VariationAt(const TWPRec& position, const DeclinationChoice& choice) {
    if (choice.model == DeclinationModel::None) return Outcome<double>::Failed(Failure::NotRequested);
    const std::optional<double> d = DeclinationAt(position, choice);
    return d ? Outcome<double>::Of(*d) : Outcome<double>::Failed(Failure::NoVariation);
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

}  // namespace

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

InverseResult SolveInverse(const InverseJob& job) {
    InverseResult r;
    if (!ValidPoint(job.origin) || !ValidPoint(job.destination)) {
        const auto bad = Outcome<double>::Failed(Failure::InvalidInput);
        return {bad, bad, bad, bad, bad, bad, bad};
    }
    const TWPRec origin = Record(job.origin), destination = Record(job.destination);
    r.originVariation = VariationAt(origin, job.declination);
    r.destinationVariation = VariationAt(destination, job.declination);
    if (origin.SameAs(destination)) {
        r.fwdAzDeg = r.backAzDeg = Outcome<double>::Failed(Failure::IdenticalPositions);
        r.distM = Outcome<double>::Of(0.0);
    } else {
        double fwd = 0, back = 0, dist = 0;
        origin.Inverse(destination, fwd, back, dist);
        r.fwdAzDeg = Outcome<double>::Of(fwd);
        r.backAzDeg = Outcome<double>::Of(back);
        r.distM = Outcome<double>::Of(dist);
    }
    r.fwdMagDeg = MagneticBearing(r.fwdAzDeg, r.originVariation);
    r.backMagDeg = MagneticBearing(r.backAzDeg, r.destinationVariation);
    return r;
}

DirectResult SolveDirect(const DirectJob& job) {
    DirectResult r;
    if (!ValidPoint(job.origin) || !std::isfinite(job.azDeg) || !std::isfinite(job.distM)) {
        r.originVariation = r.trueAzDeg = Outcome<double>::Failed(Failure::InvalidInput);
        r.position = Outcome<GeoPoint>::Failed(Failure::InvalidInput);
        return r;
    }
    const TWPRec origin = Record(job.origin);
    r.originVariation = VariationAt(origin, job.declination);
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
    } else {
        r.position = Reached(origin, *r.trueAzDeg, job.distM);
    }
    return r;
}

BetweenResult SolveBetween(const BetweenJob& job) {
    BetweenResult r;
    if (!ValidPoint(job.origin) || !ValidPoint(job.destination) || !std::isfinite(job.distM)) {
        r.fwdAzDeg = r.lineM = Outcome<double>::Failed(Failure::InvalidInput);
        r.position = Outcome<GeoPoint>::Failed(Failure::InvalidInput);
        return r;
    }
    const TWPRec origin = Record(job.origin), destination = Record(job.destination);
    if (origin.SameAs(destination)) {
        // A line of length 0 has no direction to walk along.
        r.fwdAzDeg = Outcome<double>::Failed(Failure::IdenticalPositions);
        r.lineM = Outcome<double>::Of(0.0);
        r.position = job.distM == 0 ? Outcome<GeoPoint>::Of(Point(origin))
                                    : Outcome<GeoPoint>::Failed(Failure::IdenticalPositions);
        return r;
    }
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
    if (r.position && job.distM != 0) {
        if (job.distM < 0) {
            r.remark = BetweenRemark::BeforeOrigin;
        } else if (job.distM > line) {
            r.remark = BetweenRemark::BeyondDestination;
        }
    }
    return r;
}

Outcome<double> SolveDeclination(const GeoPoint& position, const DeclinationChoice& choice) {
    if (!ValidPoint(position)) return Outcome<double>::Failed(Failure::InvalidInput);
    return VariationAt(Record(position), choice);
}

}  // namespace zentrovia
