// The position record TWPRec, the WGS-84 inverse and direct solutions, distance units, decimal
// years and the small text functions everything else uses.
//
// Units: angles in degrees unless a name says radians; distances in metres; altitudes in km.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zentrovia {

struct NumberSeparators;

// ---- Declination model selection (the window's choice, read by TWPRec::CalcMagVar) ----

// 0 none chosen yet, 10 no declination, 11 IGRF, 12 WMM; the models themselves take the choice as
// a value (magnetic/Declination.h).
extern std::int32_t deklModel;

// ---- Constants ----

inline constexpr double kWgs84SemiMajorM = 6378137.0;
// The double nearest to 1/298.257223563; 1.0 / 298.257223563 in doubles would be one ulp lower.
inline constexpr double kWgs84Flattening = 0.003352810664747481;
inline constexpr double kVincentyConvergenceRad = 5e-16;
inline constexpr int kInversePassLimit = 40;
inline constexpr int kDirectPassLimit = 100;
// The longest line the direct solution leaves to Vincenty's series, in metres: half the
// circumference of the equator. Their truncation error grows with the distance (about 4.5e-12 of
// it: under 0.1 mm up to here, 8 m at the 999,999,999 NM the entry accepts), and past an angular
// distance of about 4 rad the iteration's stop test lies below one rounding step of the angle, so
// it bounces until its pass limit. Longer lines take GeographicLib's series instead.
inline constexpr double kVincentyDirectMaxM = 20037508.342789244;
// The shortest line the inverse solution leaves to Vincenty, in metres. Its azimuth error grows
// as the line shrinks (about 5e-7 degree-metres over the length); below 1 km GeographicLib's
// inverse keeps every azimuth within 1e-9 degree.
inline constexpr double kVincentyInverseMinM = 1000;
// How near the line's angular length on the auxiliary sphere (sigma, as Vincenty's inverse ends)
// may come to pi, in radians, before the exact geodesic is solved instead. Nearly antipodal lines,
// pole to near the other pole included, are where Vincenty's azimuths go wrong: measured over
// fixed-seed sweeps, its azimuth error stays below 6e-8 degree (of the 1e-7 allowed) for
// pi - sigma above 0.003 rad, and reaches 2.4e-7 at 1e-4 rad and 6e-4 degree at 1e-11 rad; 0.02
// keeps more than a factor of three in hand.
inline constexpr double kVincentyInverseMinSigmaGapRad = 0.02;
inline constexpr double kNauticalMileM = 1852.0;
inline constexpr double kFootM = 0.3048;
inline constexpr double kStatuteMileM = 1609.344;

// ---- Angles ----

double Rad2Deg(double rad);
double Deg2Rad(double deg);
// A + B folded into 0..360; both ends can occur (a sum of exactly 360 stays 360).
double NormAz(double A, double B);
// The angle of the point (X, Y) in radians, -pi..pi. Note the argument order: Y first.
double ArcTan2(double Y, double X);

// ---- Distance units ----

double FtToM(double ft);
double MToFt(double m);
double MToKm(double m);
double MToMi(double m);
double MiToM(double mi);
double MToNM(double m);
double NMToM(double nm);

struct TDistanceUnit {
    const char* label;        // caption of the unit buttons
    const char* description;  // follows "Distance " in the entry field's hint
    int entryDecimals;        // decimals of the distance entry field
    const char* picture;      // of a calculated distance in this unit ("#,##0.000")
    double (*fromM)(double m);
    double (*toM)(double distance);
};
// Index = unit code: 0 NM, 1 km, 2 m, 3 ft, 4 mi.
extern const std::array<TDistanceUnit, 5> kDistanceUnits;
// The unit of a stored code; a code outside 0..4 is treated as 0 (NM).
const TDistanceUnit& DistanceUnit(int index);

// The distance units as the calculation and its front ends pass them; the codes (the enumerators'
// values) stay where they are stored: the settings file and the window's unit buttons.
enum class LengthUnit : std::uint8_t { NauticalMile, Kilometre, Metre, Foot, StatuteMile };
// The unit of a stored code; a code outside 0..4 is NM, as DistanceUnit treats it.
LengthUnit LengthUnitOfCode(int code);
inline int CodeOf(LengthUnit unit) { return static_cast<int>(unit); }
inline const TDistanceUnit& DistanceUnit(LengthUnit unit) {
    return kDistanceUnits[static_cast<size_t>(unit)];
}

// How positions are written; the codes 0, 1 and 2 are those of the settings file and TWPRec's texts.
enum class CoordFormat : std::uint8_t { Dms, Dm, Degrees };
// The format of a stored code; a code outside 0..2 is DMS.
CoordFormat CoordFormatOfCode(int code);
inline std::uint8_t CodeOf(CoordFormat format) { return static_cast<std::uint8_t>(format); }
// The unit code itself within 0..4, else 0 (NM), as DistanceUnit treats it.
inline int ValidUnitIndex(int index) {
    return index >= 0 && index < static_cast<int>(kDistanceUnits.size()) ? index : 0;
}

// ---- Dates ----

// A calendar date that cannot be formed (month outside 1..12, year outside 1..9999).
class DateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A date value counts days from 30 December 1899; the fraction is the time of day.
using TDateValue = double;

TDateValue EncodeDate(int year, int month, int day);  // throws DateError
bool TryEncodeDate(int year, int month, int day, TDateValue& date);
void DecodeDate(TDateValue date, int& year, int& month, int& day);  // throws DateError

double AbsDiff(TDateValue a, TDateValue b);
double DaySpanAbs(TDateValue a, TDateValue b);
int WholeDaysBetween(TDateValue a, TDateValue b);
std::uint16_t DaysInYear(std::uint16_t year);
// Year plus whole days elapsed since 1 January over the days of that year. An impossible day of
// a valid month falls back to day 1; a month or year that cannot be formed throws DateError.
double DecimalYear(int day, int month, int year);
double DateToDecimalYear(TDateValue date);

// ---- Text functions ----

// Every occurrence of pattern replaced, letters compared without regard to case (ASCII letters;
// other UTF-8 bytes compare exactly). Each search starts again at the beginning of the result.
std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement);
// Characters (UTF-8 code points) mapped by position from source to target; sets of different
// lengths leave the text unchanged.
std::string TranslateChars(std::string_view text, std::string_view source, std::string_view target);
std::string CommaToDot(std::string_view text);

// ---- Ellipsoid inverse solution on radians ----

// Vincenty's inverse solution. Latitudes and longitudes in radians; azimuths in degrees 0..360,
// distance in metres. Where the iteration does not settle within its 40 passes (nearly antipodal
// points), and on lines shorter than kVincentyInverseMinM, the exact geodesic is solved instead, so
// the result is always sound.
void VincentyInverse(double lat1Rad, double lon1Rad, double lat2Rad, double lon2Rad, double& fwdAzDeg,
                     double& backAzDeg, double& distM);

// ---- The position record ----

class TWPRec {
public:
    bool IsRad = false;
    bool Valid = false;
    double Lat = 0, Lon = 0, MagVar = 0;

    void Clear();
    void SetDeg(double lat, double lon);
    void Assign(const TWPRec& source);
    double LatRad() const;
    double LonRad() const;
    double LatDeg() const;
    double LonDeg() const;
    void LatDMS(int& d, int& m, double& s) const;
    void LonDMS(int& d, int& m, double& s) const;
    void LatDM(int& d, double& m) const;
    void LonDM(int& d, double& m) const;
    void FlipLat();
    void FlipLon();
    std::string LatHemi() const;
    std::string LonHemi() const;
    // Format code 0 "N 12:20:44.4440", 1 "N 12:20.740734", 2 "N 12.34567890", 3 "12.34567890"
    // (signed, always with a full stop, for map links); any other code gives an empty text.
    // Codes 0 to 2 take the decimal separator given, else the process-wide one.
    std::string LatText(std::uint8_t code) const;
    std::string LatText(std::uint8_t code, const NumberSeparators& separators) const;
    std::string LonText(std::uint8_t code) const;
    std::string LonText(std::uint8_t code, const NumberSeparators& separators) const;
    // "3.5° W"; empty for a record that is not valid.
    std::string MagVarText(int decimals) const;
    std::string MagVarText(int decimals, const NumberSeparators& separators) const;
    bool SameAs(const TWPRec& other) const;
    void Inverse(const TWPRec& other, double& fwdAz, double& backAz, double& distM) const;
    // Position reached along the geodesic from this one; azDeg in degrees, distM 0 or more.
    // False (and dest cleared) when the iteration does not settle or an arithmetic fault occurs.
    // Vincenty up to kVincentyDirectMaxM; longer lines, and any the iteration cannot settle, are
    // solved with GeographicLib's Geodesic::Direct (about 15 nm). False, with dest cleared (not
    // Valid), when no position could be computed.
    bool Direct(TWPRec& dest, double azDeg, double distM) const;
    // The exact geodesic from this position to `other` (GeographicLib, to nanometres): its azimuth
    // here (0..360), its length, and the position a signed distance along it (negative: back from
    // this end). A point along a line moves by the line's reduced length times an azimuth's error,
    // which for Vincenty's azimuths comes to millimetres on long lines. False, with `at` cleared,
    // when nothing could be computed.
    bool AlongLine(const TWPRec& other, double distM, double& fwdAz, double& lineM, TWPRec& at) const;
    // Declination at this position for the selected model; MagVar is 0 whenever this is false.
    // Defined in magnetic/Declination.cpp, beside the models.
    bool CalcMagVar(double decYear, double altKm);
};

}  // namespace zentrovia
