// The whole geomagnetic field at a position: the seven elements and their yearly change, for a
// model choice carried as a value, and the compass caution zones that follow from the horizontal
// intensity.
#pragma once

#include <cstdint>
#include <optional>

#include "magnetic/Declination.h"

namespace zentrovia {

// The elements at one place and date. Angles in degrees (declination east positive, inclination
// down positive), intensities in nT (X north, Y east, Z down, H horizontal, F total).
struct FieldElements {
    double D = 0, I = 0, H = 0, X = 0, Y = 0, Z = 0, F = 0;
};

// Their yearly change: D and I in arc-minutes per year, the intensities in nT per year.
struct FieldChange {
    double D = 0, I = 0, H = 0, X = 0, Y = 0, Z = 0, F = 0;
};

struct MagneticField {
    FieldElements value;
    FieldChange change;
};

// Where a magnetic compass can be trusted, by the horizontal intensity that turns its needle.
enum class CompassZone { None, Caution, Blackout };

inline constexpr double kBlackoutBelowNT = 2000.0;  // the compass is unreliable below this
inline constexpr double kCautionBelowNT = 6000.0;   // it may be erratic below this

// Blackout below 2,000 nT, Caution from 2,000 to below 6,000 nT, None from 6,000 nT up (and for a
// value that is not a number).
CompassZone CompassZoneOf(double horizontalNT);

// "blackout", "caution" or "" as the records write the zone.
const char* CompassZoneName(CompassZone zone);

// A variation's zone, with the horizontal intensity it was read from (zone None where no field
// was had).
struct CompassCaution {
    CompassZone zone = CompassZone::None;
    double horizontalNT = 0;
};

// The field at a geodetic position (latitude -90..90, longitude any range, degrees) for the
// choice's model, date and altitude above the ellipsoid. WMM takes the model serving the date
// and its secular-variation coefficients; IGRF the slope of the five-year interval the date falls
// in (after the generation's last epoch its predicted secular variation). Nothing without a model,
// for a date the model does not cover, within 0.001 degree of a geographic pole (where north and
// east have no direction), or on an arithmetic fault.
std::optional<MagneticField> MagneticFieldAt(double latDeg, double lonDeg, const DeclinationChoice& choice);

// The WMM elements of modelYear (2010, 2015, 2020 or 2025) at decYear with their yearly change,
// without the refusals of MagneticFieldAt. False for another model year, exactly at a geographic
// pole or on an arithmetic fault.
bool WMM_Field(int modelYear, double altKm, double latDeg, double lonDeg, double decYear,
               MagneticField& field);

// The IGRF elements of generation 12, 13 or 14 with their yearly change, from 2000.0 to the
// generation's last date. False otherwise, exactly at a geographic pole or on an arithmetic fault.
bool IGRF_Field(std::uint8_t generation, double decYear, double altKm, double latDeg, double lonDeg,
                MagneticField& field);

}  // namespace zentrovia
