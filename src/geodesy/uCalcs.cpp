// The position record, the WGS-84 inverse and direct solutions, units, dates and text functions.
#include "geodesy/uCalcs.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geodesy/DMSConv.h"
#include "geodesy/FpGuard.h"
#include "geodesy/NumFormat.h"
#include "text/AsciiText.h"

namespace zentrovia {

std::int32_t deklModel = 0;

namespace {
// Held at extended precision and applied by one multiplication, the product stored as a double.
constexpr long double kDegPerRad = 57.295779513082320876798154814105170L;
constexpr long double kRadPerDeg = 0.017453292519943295769236907684886127L;
constexpr std::uint16_t kDaysInYearTable[2] = {365, 366};
// Date value of 1970-01-01 (date values count days from 1899-12-30).
constexpr int kUnixEpochDateValue = 25569;

// Days from 1970-01-01 to a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Splits UTF-8 text into its characters (each a run of bytes).
std::vector<std::string_view> Utf8Chars(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t len = 1;
        while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

// ---- Angles ----

double Rad2Deg(double rad) { return static_cast<double>(static_cast<long double>(rad) * kDegPerRad); }

double Deg2Rad(double deg) { return static_cast<double>(static_cast<long double>(deg) * kRadPerDeg); }

double NormAz(double A, double B) {
    double c = A + B;
    if (!std::isfinite(c)) return c;  // folding by steps would never end
    // Far outside a few turns, bring the sum near the range first; within it, fold by steps so
    // that the ends behave exactly (360 stays 360, a tiny negative sum becomes 360).
    if (std::fabs(c) > 3600.0) {
        const bool positive = c > 0;
        c = std::fmod(c, 360.0);
        // Subtracting steps from a positive sum stops at 360, not at 0.
        if (c == 0) c = positive ? 360.0 : 0.0;
    }
    while (c < 0) c += 360.0;
    while (c > 360.0) c -= 360.0;
    return c;
}

double ArcTan2(double Y, double X) { return std::atan2(Y, X); }

// ---- Distance units ----

double FtToM(double ft) { return ft * kFootM; }
double MToFt(double m) { return m / kFootM; }
double MToKm(double m) { return m / 1000.0; }
double MToMi(double m) { return m / kStatuteMileM; }
double MiToM(double mi) { return mi * kStatuteMileM; }
double MToNM(double m) { return m / kNauticalMileM; }
double NMToM(double nm) { return nm * kNauticalMileM; }

namespace {
double KmToM(double km) { return km * 1000; }
double SameM(double m) { return m; }
}  // namespace

const std::array<TDistanceUnit, 5> kDistanceUnits = {{
    {"NM", "(Nautical Mile)", 5, "#,##0.000", MToNM, NMToM},
    {"km", "(kilometres)", 2, "#,##0.000", MToKm, KmToM},
    {"m", "(metre)", 3, "#,##0.00", SameM, SameM},
    {"ft", "(foot, International)", 2, "#,##0.00", MToFt, FtToM},
    {"mi", "(international mile)", 5, "#,##0.000", MToMi, MiToM},
}};

const TDistanceUnit& DistanceUnit(int index) {
    return kDistanceUnits[(index >= 0 && index < static_cast<int>(kDistanceUnits.size())) ? index : 0];
}

LengthUnit LengthUnitOfCode(int code) { return static_cast<LengthUnit>(ValidUnitIndex(code)); }

CoordFormat CoordFormatOfCode(int code) {
    return code >= 0 && code <= 2 ? static_cast<CoordFormat>(code) : CoordFormat::Dms;
}

// ---- Dates ----

bool TryEncodeDate(int year, int month, int day, TDateValue& date) {
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int monthDays = kMonthDays[month - 1] + ((month == 2 && IsLeapYear(year)) ? 1 : 0);
    if (day > monthDays) return false;
    date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kUnixEpochDateValue);
    return true;
}

TDateValue EncodeDate(int year, int month, int day) {
    TDateValue date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw DateError("Invalid date: year " + std::to_string(year) + ", month " + std::to_string(month) +
                        ", day " + std::to_string(day));
    return date;
}

void DecodeDate(TDateValue date, int& year, int& month, int& day) {
    // The date values of 1 January 1 and of the day after 31 December 9999; checked before the
    // cast, which is undefined for a value out of range.
    constexpr double kFirstDateValue = -693593.0, kEndDateValue = 2958466.0;
    if (!(date >= kFirstDateValue && date < kEndDateValue))
        throw DateError("Date value outside the years 1 to 9999");
    CivilFromDays(static_cast<long long>(std::trunc(date)) - kUnixEpochDateValue, year, month, day);
    if (year < 1 || year > 9999) throw DateError("Date value outside the years 1 to 9999");
}

double AbsDiff(TDateValue a, TDateValue b) { return std::fabs(a - b); }

double DaySpanAbs(TDateValue a, TDateValue b) { return AbsDiff(a, b); }

int WholeDaysBetween(TDateValue a, TDateValue b) {
    // Spans beyond the range of int (no calendar date is that far from another) saturate, so the
    // cast is always defined; a span that is not a number counts as 0.
    const double days = std::trunc(DaySpanAbs(a, b));
    if (!(days >= 0)) return 0;
    if (days >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(days);
}

std::uint16_t DaysInYear(std::uint16_t year) { return kDaysInYearTable[IsLeapYear(year) ? 1 : 0]; }

double DecimalYear(int day, int month, int year) {
    if (day == 1 && month == 1) return year;
    TDateValue date = 0;
    if (!TryEncodeDate(year, month, day, date) && !TryEncodeDate(year, month, 1, date))
        throw DateError("Invalid date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day) + ": no month " + std::to_string(month) + " in year " +
                        std::to_string(year) + " (months 1 to 12, years 1 to 9999)");
    const int days = WholeDaysBetween(date, EncodeDate(year, 1, 1));
    return year + static_cast<double>(days) / DaysInYear(static_cast<std::uint16_t>(year));
}

double DateToDecimalYear(TDateValue date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return DecimalYear(day, month, year);
}

// ---- Text functions ----

std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    const std::string lowerPattern = LowerAscii(pattern);
    std::string out;
    out.reserve(text.size());

    if (replacement.size() >= pattern.size()) {
        // Searching again from the start could go on for ever (the replacement may contain the
        // pattern, or re-form it with its neighbour: "aaba", "aba" -> "baab"). Replace the
        // occurrences of the original text once each, left to right.
        const std::string lowerText = LowerAscii(text);
        size_t from = 0;
        for (size_t at = lowerText.find(lowerPattern); at != std::string::npos;
             at = lowerText.find(lowerPattern, from)) {
            out.append(text.substr(from, at - from));
            out.append(replacement);
            from = at + pattern.size();
        }
        out.append(text.substr(from));
        return out;
    }

    // A shorter replacement: every search covers the whole result, so an occurrence formed where a
    // replacement meets its neighbours is replaced as well ("<<lat>lat>" with "" ends empty), and
    // each replacement shortens the text, so it ends. Done in one sweep: the result so far holds no
    // occurrence, so the first occurrence of the text as it stands is the first one to end while
    // characters are moved across; its replacement goes back in front of what is still to move.
    std::string pending;  // characters still to move, in reverse order
    size_t next = 0;      // position in text of the first character after pending
    while (!pending.empty() || next < text.size()) {
        char c = 0;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else {
            c = text[next++];
        }
        out.push_back(c);
        if (out.size() >= pattern.size() && LowerAscii(out.back()) == lowerPattern.back()) {
            const size_t start = out.size() - pattern.size();
            bool match = true;
            for (size_t i = 0; i < pattern.size() && match; ++i)
                match = LowerAscii(out[start + i]) == lowerPattern[i];
            if (match) {
                out.resize(start);
                pending.append(replacement.rbegin(), replacement.rend());
            }
        }
    }
    return out;
}

std::string TranslateChars(std::string_view text, std::string_view source, std::string_view target) {
    const auto sourceChars = Utf8Chars(source);
    const auto targetChars = Utf8Chars(target);
    if (sourceChars.size() != targetChars.size()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::string_view ch : Utf8Chars(text)) {
        size_t p = 0;
        while (p < sourceChars.size() && sourceChars[p] != ch) ++p;
        out += p < sourceChars.size() ? targetChars[p] : ch;
    }
    return out;
}

std::string CommaToDot(std::string_view text) { return TranslateChars(text, ",", "."); }

namespace {
// GeographicLib's exact solutions on the same ellipsoid, made once.
const GeographicLib::Geodesic& Wgs84Geodesic() {
    static const GeographicLib::Geodesic geodesic(kWgs84SemiMajorM, kWgs84Flattening);
    return geodesic;
}
}  // namespace

// ---- Inverse solution ----
//
// Vincenty (1975) in the National Geodetic Survey's coding (modified Rainsford with Helmert's
// elliptical terms). Every expression keeps the published order of operations: it decides the
// last bits of the results.

namespace {
// GeographicLib's inverse, on degrees as the caller holds them: on a line of millimetres even the
// nanometre of a round trip through radians would move the azimuth by 1e-5 degree.
void ExactInverse(double lat1, double lon1, double lat2, double lon2, double& fwdAzDeg, double& backAzDeg,
                  double& distM) {
    double s12 = 0, azi1 = 0, azi2 = 0;
    Wgs84Geodesic().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    fwdAzDeg = NormAz(azi1, 0);
    backAzDeg = NormAz(azi2, 180);
    distM = s12;
}

// Vincenty's passes; false where their results cannot be trusted and the exact geodesic must be
// solved instead.
bool VincentyInversePasses(double lat1Rad, double lon1Rad, double lat2Rad, double lon2Rad, double& fwdAzDeg,
                           double& backAzDeg, double& distM) {
    const double f = kWgs84Flattening;
    const double a = kWgs84SemiMajorM;
    const double phi1 = lat1Rad, L1 = lon1Rad, phi2 = lat2Rad, L2 = lon2Rad;

    if (phi1 == phi2 && L1 == L2) {
        fwdAzDeg = 0;
        backAzDeg = 180;
        distM = 0;
        return true;
    }

    const double r = 1 - f;
    const double t1 = r * std::sin(phi1) / std::cos(phi1);
    const double t2 = r * std::sin(phi2) / std::cos(phi2);
    const double c1 = 1 / std::sqrt(t1 * t1 + 1);
    const double s1 = c1 * t1;
    const double c2 = 1 / std::sqrt(t2 * t2 + 1);
    const double k = c1 * c2;
    const double b = k * t2;
    const double g = b * t1;

    double lambda = L2 - L1;
    double lambdaOld = 0;
    double sinLambda = 0, cosLambda = 0, p = 0, q = 0;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, w = 0, e = 0;
    int n = 0;
    do {
        sinLambda = std::sin(lambda);
        cosLambda = std::cos(lambda);
        p = c2 * sinLambda;
        q = b - s1 * c2 * cosLambda;
        sinSigma = std::sqrt(p * p + q * q);
        cosSigma = k * cosLambda + g;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = k * sinLambda / sinSigma;
        cos2Alpha = -sinAlpha * sinAlpha + 1;
        w = g + g;
        if (cos2Alpha > 0) w = -w / cos2Alpha + cosSigma;
        e = w * w * 2 - 1;
        const double C = ((-3 * cos2Alpha + 4) * f + 4) * cos2Alpha * f / 16;
        lambdaOld = lambda;
        lambda = ((e * cosSigma * C + w) * sinSigma * C + sigma) * sinAlpha;
        lambda = (1 - C) * lambda * f + L2 - L1;
        ++n;
    } while (std::fabs(lambdaOld - lambda) > kVincentyConvergenceRad && n < kInversePassLimit);

    // Azimuths from the values at the start of the last pass.
    const double forward = std::atan2(p, q);
    const double back = std::atan2(c1 * sinLambda, b * cosLambda - s1 * c2) + std::numbers::pi;
    backAzDeg = NormAz(Rad2Deg(back), 0);
    fwdAzDeg = NormAz(Rad2Deg(forward), 0);

    double x = std::sqrt((1 / r / r - 1) * cos2Alpha + 1) + 1;
    x = (x - 2) / x;
    const double A = (x * x / 4 + 1) / (1 - x);
    const double D = (0.375 * x * x - 1) * x;
    const double y = e * cosSigma;
    const double z = 1 - e - e;
    distM = ((((sinSigma * sinSigma * 4 - 3) * z * w * D / 6 - y) * D / 4 + w) * sinSigma * D + sigma) * A *
            a * r;

    // Nearly antipodal points: the iteration did not settle within its passes (or ran into 0/0),
    // and its numbers can be tens of kilometres and any angle off.
    const bool unsettled = std::fabs(lambdaOld - lambda) > kVincentyConvergenceRad;
    const bool broken = !std::isfinite(fwdAzDeg) || !std::isfinite(backAzDeg) || !std::isfinite(distM);
    // Short lines: the azimuth comes from q = b - s1·c2·cos(lambda), a difference of two nearly
    // equal numbers of about 1, so its error grows as the line shrinks: 5e-10 degree at 1 km,
    // 5e-4 degree (the shown third decimal) at 1 mm.
    const bool shortLine = distM < kVincentyInverseMinM;
    const bool nearlyAntipodal = std::numbers::pi - sigma < kVincentyInverseMinSigmaGapRad;
    const bool finiteInput =
        std::isfinite(phi1) && std::isfinite(L1) && std::isfinite(phi2) && std::isfinite(L2);
    return !((unsettled || broken || shortLine || nearlyAntipodal) && finiteInput);
}
}  // namespace

void VincentyInverse(double lat1Rad, double lon1Rad, double lat2Rad, double lon2Rad, double& fwdAzDeg,
                     double& backAzDeg, double& distM) {
    if (!VincentyInversePasses(lat1Rad, lon1Rad, lat2Rad, lon2Rad, fwdAzDeg, backAzDeg, distM))
        ExactInverse(Rad2Deg(lat1Rad), Rad2Deg(lon1Rad), Rad2Deg(lat2Rad), Rad2Deg(lon2Rad), fwdAzDeg,
                     backAzDeg, distM);
}

// ---- TWPRec ----

void TWPRec::Clear() {
    IsRad = false;
    Valid = false;
    Lat = 0;
    Lon = 0;
    MagVar = 0;
}

void TWPRec::SetDeg(double lat, double lon) {
    Clear();
    Lat = lat;
    Lon = lon;
    Valid = true;
}

void TWPRec::Assign(const TWPRec& source) {
    Clear();
    Lat = source.Lat;
    Lon = source.Lon;
    MagVar = source.MagVar;
    IsRad = source.IsRad;
    Valid = source.Valid;
}

double TWPRec::LatRad() const { return IsRad ? Lat : Deg2Rad(Lat); }
double TWPRec::LonRad() const { return IsRad ? Lon : Deg2Rad(Lon); }
double TWPRec::LatDeg() const { return IsRad ? Rad2Deg(Lat) : Lat; }
double TWPRec::LonDeg() const { return IsRad ? Rad2Deg(Lon) : Lon; }

void TWPRec::LatDMS(int& d, int& m, double& s) const { DegToDMS(std::fabs(LatDeg()), d, m, s); }
void TWPRec::LonDMS(int& d, int& m, double& s) const { DegToDMS(std::fabs(LonDeg()), d, m, s); }

namespace {
// Decimal minutes of a split magnitude; after a carry into the degrees the seconds lie a hair below
// 0, which must not show as a negative minute.
void SplitDM(double magnitudeDeg, int& d, double& minutes) {
    int m = 0;
    double s = 0;
    DegToDMS(magnitudeDeg, d, m, s);
    minutes = m + s / 60;
    if (minutes < 0) minutes = 0;
}
}  // namespace

void TWPRec::LatDM(int& d, double& m) const { SplitDM(std::fabs(LatDeg()), d, m); }
void TWPRec::LonDM(int& d, double& m) const { SplitDM(std::fabs(LonDeg()), d, m); }

namespace {
// A flip works on degrees: a record held in radians is converted first.
void ToDegrees(TWPRec& p) {
    if (!p.IsRad) return;
    p.Lat = Rad2Deg(p.Lat);
    p.Lon = Rad2Deg(p.Lon);
    p.IsRad = false;
}
}  // namespace

void TWPRec::FlipLat() {
    ToDegrees(*this);
    Lat = Lat * -1;
}

void TWPRec::FlipLon() {
    ToDegrees(*this);
    Lon = Lon * -1;
}

std::string TWPRec::LatHemi() const { return LatDeg() >= 0 ? "N" : "S"; }
std::string TWPRec::LonHemi() const { return LonDeg() >= 0 ? "E" : "W"; }

namespace {
// Map links take a full stop whatever the locale's decimal separator is: turning only commas into
// points would let U+066B (Arabic) into the address. No grouping is used.
const NumberSeparators kLinkSeparators{".", ""};
}  // namespace

std::string TWPRec::LatText(std::uint8_t code) const { return LatText(code, GetNumberSeparators()); }

std::string TWPRec::LatText(std::uint8_t code, const NumberSeparators& separators) const {
    std::string result;
    switch (code) {
        case 0: {
            int d = 0, m = 0;
            double s = 0;
            LatDMS(d, m, s);
            result = FormatText("%s %2.2d:%2.2d:%s", {LatHemi(), d, m, FormatFloat("00.0000", s, separators)},
                                separators);
            break;
        }
        case 1: {
            int d = 0;
            double m = 0;
            LatDM(d, m);
            result = FormatText("%s %2.2d:%s", {LatHemi(), d, FormatFloat("00.000000", m, separators)},
                                separators);
            break;
        }
        case 2:
            result =
                FormatText("%s %s", {LatHemi(), FormatFloat("00.00000000", std::fabs(LatDeg()), separators)},
                           separators);
            break;
        case 3:
            result = FormatFloat("00.00000000", LatDeg(), kLinkSeparators);
            break;
        default:
            break;
    }
    return result;
}

std::string TWPRec::LonText(std::uint8_t code) const { return LonText(code, GetNumberSeparators()); }

std::string TWPRec::LonText(std::uint8_t code, const NumberSeparators& separators) const {
    std::string result;
    switch (code) {
        case 0: {
            int d = 0, m = 0;
            double s = 0;
            LonDMS(d, m, s);
            result = FormatText("%s %3.3d:%2.2d:%s", {LonHemi(), d, m, FormatFloat("00.0000", s, separators)},
                                separators);
            break;
        }
        case 1: {
            int d = 0;
            double m = 0;
            LonDM(d, m);
            result = FormatText("%s %3.3d:%s", {LonHemi(), d, FormatFloat("00.000000", m, separators)},
                                separators);
            break;
        }
        case 2:
            result =
                FormatText("%s %s", {LonHemi(), FormatFloat("000.00000000", std::fabs(LonDeg()), separators)},
                           separators);
            break;
        case 3:
            // Two integer digits, as for latitudes.
            result = FormatFloat("00.00000000", LonDeg(), kLinkSeparators);
            break;
        default:
            break;
    }
    return result;
}

std::string TWPRec::MagVarText(int decimals) const { return MagVarText(decimals, GetNumberSeparators()); }

std::string TWPRec::MagVarText(int decimals, const NumberSeparators& separators) const {
    if (!Valid) return std::string();
    const char* letter = MagVar < 0 ? "W" : "E";
    return FormatText("%0.*f\u00B0 %s", {decimals, std::fabs(MagVar), letter}, separators);
}

bool TWPRec::SameAs(const TWPRec& other) const {
    return LatDeg() == other.LatDeg() && LonDeg() == other.LonDeg();
}

void TWPRec::Inverse(const TWPRec& other, double& fwdAz, double& backAz, double& distM) const {
    if (!VincentyInversePasses(LatRad(), LonRad(), other.LatRad(), other.LonRad(), fwdAz, backAz, distM))
        ExactInverse(LatDeg(), LonDeg(), other.LatDeg(), other.LonDeg(), fwdAz, backAz, distM);
}

namespace {

// The direct solution by GeographicLib's series (to the sixth order in the flattening): right to
// nanometres at any distance, where Vincenty's drift or do not settle.
bool ExactDirect(const TWPRec& start, TWPRec& dest, double azDeg, double distM) {
    const double lat1 = start.LatDeg(), lon1 = start.LonDeg();
    if (!std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(azDeg) || !std::isfinite(distM) ||
        std::fabs(lat1) > 90) {
        dest.Clear();
        return false;
    }
    double lat2 = 0, lon2 = 0;
    Wgs84Geodesic().Direct(lat1, lon1, azDeg, distM, lat2, lon2);
    if (!std::isfinite(lat2) || !std::isfinite(lon2)) {
        dest.Clear();
        return false;
    }
    dest.SetDeg(lat2, lon2);  // GeographicLib gives the longitude within -180..180
    return true;
}
}  // namespace

bool TWPRec::Direct(TWPRec& dest, double azDeg, double distM) const {
    if (!(std::fabs(distM) <= kVincentyDirectMaxM)) return ExactDirect(*this, dest, azDeg, distM);

    const double f = kWgs84Flattening;
    const double a = kWgs84SemiMajorM;
    const double phi1 = LatRad();
    const double L1 = LonRad();
    const double alpha1 = Deg2Rad(azDeg);
    const double s = distM;

    FpGuard guard;
    const double r = 1 - f;
    const double t = r * std::sin(phi1) / std::cos(phi1);
    const double sAlpha = std::sin(alpha1);
    const double cAlpha = std::cos(alpha1);
    double sigma1 = 0;
    if (cAlpha != 0) sigma1 = std::atan2(t, cAlpha) * 2;
    const double cu = 1 / std::sqrt(t * t + 1);
    const double su = t * cu;
    const double sinAlpha = cu * sAlpha;
    const double cos2Alpha = -sinAlpha * sinAlpha + 1;
    double x = std::sqrt((1 / r / r - 1) * cos2Alpha + 1) + 1;
    x = (x - 2) / x;
    const double A = (x * x / 4 + 1) / (1 - x);
    const double D = (0.375 * x * x - 1) * x;
    const double t0 = s / r / a / A;
    double sigma = t0;
    double sigmaOld = 0, sinSigma = 0, cosSigma = 0, w = 0, e = 0;
    int n = 0;
    do {
        sinSigma = std::sin(sigma);
        cosSigma = std::cos(sigma);
        w = std::cos(sigma1 + sigma);
        e = w * w * 2 - 1;
        sigmaOld = sigma;
        const double y = e * cosSigma;
        const double v = e + e - 1;
        sigma = (((sinSigma * sinSigma * 4 - 3) * v * w * D / 6 + y) * D / 4 - w) * sinSigma * D + t0;
        ++n;
    } while (std::fabs(sigma - sigmaOld) > kVincentyConvergenceRad && n < kDirectPassLimit);

    if (n == kDirectPassLimit && std::fabs(sigma - sigmaOld) > kVincentyConvergenceRad)
        return ExactDirect(*this, dest, azDeg, distM);

    const double h = cu * cosSigma * cAlpha - su * sinSigma;
    const double phi2 =
        std::atan2(su * cosSigma + cu * sinSigma * cAlpha, r * std::sqrt(sinAlpha * sinAlpha + h * h));
    const double lambda = std::atan2(sinSigma * sAlpha, cu * cosSigma - su * sinSigma * cAlpha);
    const double C = ((-3 * cos2Alpha + 4) * f + 4) * cos2Alpha * f / 16;
    const double d = ((e * cosSigma * C + w) * sinSigma * C + sigma) * sinAlpha;
    const double L2 = L1 + lambda - (1 - C) * d * f;

    if (guard.Faulted() || !std::isfinite(phi2) || !std::isfinite(L2)) {
        dest.Clear();
        return false;
    }
    dest.SetDeg(Rad2Deg(phi2), Rad2Deg(L2));
    if (dest.Lon > 180) dest.Lon = dest.Lon - 360;
    if (dest.Lon < -180) dest.Lon = dest.Lon + 360;
    return true;
}

bool TWPRec::AlongLine(const TWPRec& other, double distM, double& fwdAz, double& lineM, TWPRec& at) const {
    at.Clear();
    const double lat1 = LatDeg(), lon1 = LonDeg(), lat2 = other.LatDeg(), lon2 = other.LonDeg();
    if (!std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(lat2) || !std::isfinite(lon2) ||
        !std::isfinite(distM) || std::fabs(lat1) > 90 || std::fabs(lat2) > 90)
        return false;
    const GeographicLib::GeodesicLine line = Wgs84Geodesic().InverseLine(lat1, lon1, lat2, lon2);
    double lat = 0, lon = 0;
    line.Position(distM, lat, lon);
    if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
    fwdAz = NormAz(line.Azimuth(), 0);
    lineM = line.Distance();
    at.SetDeg(lat, lon);
    return true;
}

}  // namespace zentrovia
