// The field elements, their yearly change and the compass zones. Both models are summed here in
// Schmidt semi-normalised form, one order at a time, the field and its rate from one Legendre
// recursion; each model keeps the geocentric conversion of its own reference synthesis, so the
// declination here is the declination synthesis's.
#include "magnetic/MagneticField.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "geodesy/FpGuard.h"
#include "geodesy/uCalcs.h"
#include "magnetic/GeomagCoefficients.h"
#include "magnetic/uIGRF.h"

namespace zentrovia {

namespace {

constexpr int kMaxN = 13;  // IGRF's degree; WMM's is 12

// One set of coefficients by order then degree ([m][n]), Schmidt semi-normalised (nT, or nT per
// year for a rate set).
struct Coefficients {
    double g[kMaxN + 1][kMaxN + 1] = {};
    double h[kMaxN + 1][kMaxN + 1] = {};
};

// A WMM model: its main field at the epoch and its secular variation. The built-in tables hold
// 32-bit floats, and every published WMM value has exactly one decimal, so rounding to a tenth
// gives back the nearest double to the published figure (a float is off by up to 1e-3 nT, which
// the test values printed to 1e-6 nT would show).
struct WmmModel {
    double epoch = 0;
    Coefficients main, rate;
};

double Published(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

WmmModel LoadModel(const float (*table)[6], int year) {
    WmmModel model;
    model.epoch = year;
    for (int e = 0; e < kWmmTableEntries; ++e) {
        const auto n = static_cast<int>(std::lround(table[e][0]));
        const auto m = static_cast<int>(std::lround(table[e][1]));
        if (n < 1 || n > 12 || m < 0 || m > n) continue;
        model.main.g[m][n] = Published(table[e][2]);
        model.main.h[m][n] = Published(table[e][3]);
        model.rate.g[m][n] = Published(table[e][4]);
        model.rate.h[m][n] = Published(table[e][5]);
    }
    return model;
}

const WmmModel* ModelOf(int modelYear) {
    static const WmmModel m2010 = LoadModel(WMM_Table2010, 2010);
    static const WmmModel m2015 = LoadModel(WMM_Table2015, 2015);
    static const WmmModel m2020 = LoadModel(WMM_Table2020, 2020);
    static const WmmModel m2025 = LoadModel(WMM_Table2025, 2025);
    switch (modelYear) {
        case 2010:
            return &m2010;
        case 2015:
            return &m2015;
        case 2020:
            return &m2020;
        case 2025:
            return &m2025;
        default:
            return nullptr;
    }
}

int WmmModelYear(double decYear) {
    if (decYear >= 2010.0 && decYear < 2015.0) return 2010;
    if (decYear >= 2015.0 && decYear < 2020.0) return 2015;
    if (decYear >= 2020.0 && decYear < 2025.0) return 2020;
    if (decYear >= 2025.0 && decYear <= 2030.0) return 2025;
    return 0;
}

// An IGRF column (g(1,0), g(1,1), h(1,1), g(2,0), ...) in the [m][n] layout, made once per column.
Coefficients ColumnCoefficients(const float* column) {
    Coefficients c;
    int j = 0;
    for (int n = 1; n <= kMaxN; ++n)
        for (int m = 0; m <= n; ++m) {
            c.g[m][n] = column[j++];
            if (m > 0) c.h[m][n] = column[j++];
        }
    return c;
}

const Coefficients& IgrfColumn(const float* column) {
    static const float* const kColumns[] = {DGRF2000, DGRF2005,    DGRF2010,    IGRF12_2015,
                                            DGRF2015, IGRF12_SV,   IGRF13_2020, IGRF13_SV,
                                            DGRF2020, IGRF14_2025, IGRF14_SV};
    static const std::array<Coefficients, std::size(kColumns)> kLaidOut = [] {
        std::array<Coefficients, std::size(kColumns)> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = ColumnCoefficients(kColumns[i]);
        return a;
    }();
    size_t i = 0;
    while (i + 1 < std::size(kColumns) && kColumns[i] != column) ++i;
    return kLaidOut[i];
}

// Recurrences of the Schmidt semi-normalised functions of cos(colatitude):
//   P(m,m) = diag[m] sin P(m-1,m-1)
//   P(n,m) = a[m][n] cos P(n-1,m) - b[m][n] P(n-2,m)
// and the same differentiated by the colatitude.
struct Recurrence {
    double diag[kMaxN + 1] = {};
    double a[kMaxN + 1][kMaxN + 1] = {}, b[kMaxN + 1][kMaxN + 1] = {};
};

const Recurrence& Schmidt() {
    static const Recurrence r = [] {
        Recurrence t;
        t.diag[1] = 1.0;  // P(1,1) = sin: the factor sqrt(2) of m > 0 cancels sqrt(1/2)
        for (int m = 2; m <= kMaxN; ++m) t.diag[m] = std::sqrt((2.0 * m - 1.0) / (2.0 * m));
        for (int m = 0; m <= kMaxN; ++m)
            for (int n = m + 1; n <= kMaxN; ++n) {
                const double root = std::sqrt(static_cast<double>(n * n - m * m));
                t.a[m][n] = (2.0 * n - 1.0) / root;
                t.b[m][n] = std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m)) / root;
            }
        return t;
    }();
    return r;
}

// Where the field is summed: the geocentric colatitude's cosine and sine, the reference radius
// over the radius, the longitude, and the rotation from the geocentric to the geodetic frame.
struct Geometry {
    double ct = 0, st = 0, aor = 0, lonRad = 0, cd = 1, sd = 0;
};

// Weights that make the coefficients at a date (`value`) and their yearly change (`rate`) out of
// two coefficient sets A and B: value = va A + vb B, rate = ra A + rb B.
struct Weights {
    double va, vb, ra, rb;
};

// North X, east Y, down Z and their rates in the geodetic frame for the coefficients
// wa A + wb B of degree N. The field is linear in the coefficients, so each order's sums are
// taken once for A and once for B and weighted at the end: the date and the rate cost no work
// per term. One order at a time, so sin(m lon) and cos(m lon) are applied once per order.
template <int N>
void SumField(const Coefficients& A, const Coefficients& B, const Weights& w, const Geometry& geo,
              double* xyz, double* rates) {
    const Recurrence& R = Schmidt();
    const double ct = geo.ct, st = geo.st;
    double rn[N + 1];  // (a/r)^(n+2)
    rn[0] = geo.aor * geo.aor;
    for (int n = 1; n <= N; ++n) rn[n] = rn[n - 1] * geo.aor;

    const double sl = std::sin(geo.lonRad), cl = std::cos(geo.lonRad);
    double sm = 0.0, cm = 1.0;     // sin, cos of m * longitude
    double pmm = 1.0, dpmm = 0.0;  // P(m,m) and its derivative
    // Radial, colatitude (south) and longitude (east) sums of A and of B.
    double ra = 0, ta = 0, pa = 0, rb = 0, tb = 0, pb = 0;
    for (int m = 0; m <= N; ++m) {
        if (m > 0) {
            const double p = R.diag[m] * st * pmm;
            dpmm = R.diag[m] * (st * dpmm + ct * pmm);
            pmm = p;
            const double s = sm * cl + cm * sl;
            cm = cm * cl - sm * sl;
            sm = s;
        }
        // Over the degree: (n+1) rn P, rn dP and rn P against g and h of each set.
        double rga = 0, rha = 0, tga = 0, tha = 0, pga = 0, pha = 0;
        double rgb = 0, rhb = 0, tgb = 0, thb = 0, pgb = 0, phb = 0;
        double p1 = pmm, d1 = dpmm, p2 = 0, d2 = 0;
        const double *ga = A.g[m], *ha = A.h[m], *gb = B.g[m], *hb = B.h[m];
        const double *a = R.a[m], *b = R.b[m];
        for (int n = m; n <= N; ++n) {
            double p = p1, dp = d1;
            if (n > m) {
                p = a[n] * ct * p1 - b[n] * p2;
                dp = a[n] * (ct * d1 - st * p1) - b[n] * d2;
                p2 = p1;
                d2 = d1;
                p1 = p;
                d1 = dp;
            }
            if (n == 0) continue;
            const double u = rn[n] * p, v = rn[n] * dp, fu = (n + 1) * u;
            pga += u * ga[n];
            pha += u * ha[n];
            rga += fu * ga[n];
            rha += fu * ha[n];
            tga += v * ga[n];
            tha += v * ha[n];
            pgb += u * gb[n];
            phb += u * hb[n];
            rgb += fu * gb[n];
            rhb += fu * hb[n];
            tgb += v * gb[n];
            thb += v * hb[n];
        }
        ra += cm * rga + sm * rha;
        ta -= cm * tga + sm * tha;
        pa += m * (sm * pga - cm * pha);
        rb += cm * rgb + sm * rhb;
        tb -= cm * tgb + sm * thb;
        pb += m * (sm * pgb - cm * phb);
    }
    // Spherical north -t, east p / sin, down -r; rotated by the angle between the two verticals.
    auto geodetic = [&](double r, double t, double p, double* out) {
        out[0] = -t * geo.cd - r * geo.sd;
        out[1] = p / st;
        out[2] = t * geo.sd - r * geo.cd;
    };
    geodetic(w.va * ra + w.vb * rb, w.va * ta + w.vb * tb, w.va * pa + w.vb * pb, xyz);
    geodetic(w.ra * ra + w.rb * rb, w.ra * ta + w.rb * tb, w.ra * pa + w.rb * pb, rates);
}

// The derived elements and their rates from X, Y, Z and dX, dY, dZ.
MagneticField Elements(const double* xyz, const double* rates) {
    MagneticField f;
    FieldElements& v = f.value;
    const double X = xyz[0], Y = xyz[1], Z = xyz[2], dX = rates[0], dY = rates[1], dZ = rates[2];
    v.X = X;
    v.Y = Y;
    v.Z = Z;
    v.H = std::sqrt(X * X + Y * Y);
    v.F = std::sqrt(v.H * v.H + Z * Z);
    v.D = Rad2Deg(ArcTan2(Y, X));
    v.I = Rad2Deg(ArcTan2(Z, v.H));
    FieldChange& c = f.change;
    constexpr double kArcminPerRad = 60.0 * 180.0 / M_PI;
    c.X = dX;
    c.Y = dY;
    c.Z = dZ;
    c.H = (X * dX + Y * dY) / v.H;
    c.F = (X * dX + Y * dY + Z * dZ) / v.F;
    c.D = (X * dY - Y * dX) / (v.H * v.H) * kArcminPerRad;
    c.I = (v.H * dZ - Z * c.H) / (v.F * v.F) * kArcminPerRad;
    return f;
}

}  // namespace

CompassZone CompassZoneOf(double horizontalNT) {
    if (horizontalNT < kBlackoutBelowNT) return CompassZone::Blackout;
    if (horizontalNT < kCautionBelowNT) return CompassZone::Caution;
    return CompassZone::None;
}

const char* CompassZoneName(CompassZone zone) {
    switch (zone) {
        case CompassZone::Blackout:
            return "blackout";
        case CompassZone::Caution:
            return "caution";
        default:
            return "";
    }
}

bool WMM_Field(int modelYear, double altKm, double latDeg, double lonDeg, double decYear,
               MagneticField& field) {
    const WmmModel* model = ModelOf(modelYear);
    if (model == nullptr) return false;
    FpGuard guard;
    // Geodetic to geocentric on the WGS-84 ellipsoid (km), as the WMM's reference code does it.
    constexpr double a2 = 6378.137 * 6378.137, b2 = 6356.7523142 * 6356.7523142;
    constexpr double c2 = a2 - b2, a4 = a2 * a2, b4 = b2 * b2, c4 = a4 - b4;
    const double rlat = Deg2Rad(latDeg);
    const double srlat = std::sin(rlat), crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat, crlat2 = crlat * crlat;
    const double q = std::sqrt(a2 - c2 * srlat2);
    const double q1 = altKm * q;
    const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    Geometry geo;
    geo.ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    geo.st = std::sqrt(1.0 - geo.ct * geo.ct);
    const double r = std::sqrt(altKm * altKm + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q));
    const double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    geo.cd = (altKm + d) / r;
    geo.sd = c2 * crlat * srlat / (r * d);
    geo.aor = 6371.2 / r;
    geo.lonRad = Deg2Rad(lonDeg);
    if (geo.st == 0.0) return false;  // on the axis east has no direction

    double xyz[3], rates[3];
    SumField<12>(model->main, model->rate, {1.0, decYear - model->epoch, 0.0, 1.0}, geo, xyz, rates);
    field = Elements(xyz, rates);
    return !guard.Faulted() && std::isfinite(field.value.F) && std::isfinite(field.change.F);
}

bool IGRF_Field(std::uint8_t generation, double decYear, double altKm, double latDeg, double lonDeg,
                MagneticField& field) {
    // The generation's columns: epoch 2000.0 + 5c in column c, then the secular variation.
    const float* const* columns = nullptr;
    double lastEpoch = 0;
    int lastColumn = 0;
    static const float* const k12[] = {DGRF2000, DGRF2005, DGRF2010, IGRF12_2015, IGRF12_SV};
    static const float* const k13[] = {DGRF2000, DGRF2005, DGRF2010, DGRF2015, IGRF13_2020, IGRF13_SV};
    static const float* const k14[] = {DGRF2000, DGRF2005,    DGRF2010, DGRF2015,
                                       DGRF2020, IGRF14_2025, IGRF14_SV};
    switch (generation) {
        case 12:
            columns = k12, lastEpoch = 2015.0, lastColumn = 3;
            break;
        case 13:
            columns = k13, lastEpoch = 2020.0, lastColumn = 4;
            break;
        case 14:
            columns = k14, lastEpoch = 2025.0, lastColumn = 5;
            break;
        default:
            return false;
    }
    if (!(decYear >= 2000.0) || decYear > IGRF_LastDate(generation)) return false;
    FpGuard guard;
    // The weights of the reference synthesis: between epochs the fraction of the interval, after
    // the last epoch the years since it times the secular variation. The rate is the slope.
    int c0 = lastColumn;
    Weights w{1.0, decYear - lastEpoch, 0.0, 1.0};
    if (decYear < lastEpoch) {
        double t = 0.2 * (decYear - 1900.0);
        t = t - std::trunc(t);
        c0 = static_cast<int>(std::trunc(0.2 * (decYear - 1995.0))) - 1;
        w = {1.0 - t, t, -0.2, 0.2};
    }
    if (c0 < 0 || c0 > lastColumn) return false;

    // Geodetic to geocentric with the reference synthesis's ellipsoid.
    constexpr double kA2 = 40680631.6, kB2 = 40408296.0;
    const double colat = Deg2Rad(90.0 - latDeg);
    const double ct = std::cos(colat), st = std::sin(colat);
    const double one = kA2 * st * st, two = kB2 * ct * ct, three = one + two;
    const double rho = std::sqrt(three);
    const double r = std::sqrt(altKm * (altKm + 2.0 * rho) + (kA2 * one + kB2 * two) / three);
    Geometry geo;
    geo.cd = (altKm + rho) / r;
    geo.sd = (kA2 - kB2) / rho * ct * st / r;
    geo.ct = ct * geo.cd - st * geo.sd;
    geo.st = st * geo.cd + ct * geo.sd;
    geo.aor = 6371.2 / r;
    geo.lonRad = Deg2Rad(lonDeg);
    if (geo.st == 0.0) return false;

    double xyz[3], rates[3];
    SumField<13>(IgrfColumn(columns[c0]), IgrfColumn(columns[c0 + 1]), w, geo, xyz, rates);
    field = Elements(xyz, rates);
    return !guard.Faulted() && std::isfinite(field.value.F) && std::isfinite(field.change.F);
}

std::optional<MagneticField> MagneticFieldAt(double latDeg, double lonDeg, const DeclinationChoice& choice) {
    if (!std::isfinite(latDeg) || !std::isfinite(lonDeg) || !(std::fabs(latDeg) <= 90)) return std::nullopt;
    if (90.0 - std::fabs(latDeg) <= 0.001) return std::nullopt;  // no north or east at a pole
    if (!DeclinationCoversDate(choice)) return std::nullopt;
    MagneticField field;
    const bool ok =
        choice.model == DeclinationModel::Wmm
            ? WMM_Field(WmmModelYear(choice.decYear), choice.altKm, latDeg, lonDeg, choice.decYear, field)
            : IGRF_Field(choice.igrfGeneration, choice.decYear, choice.altKm, latDeg, lonDeg, field);
    if (!ok) return std::nullopt;
    return field;
}

}  // namespace zentrovia
