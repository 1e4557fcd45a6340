// The field elements, their yearly change and the compass zones. WMM is summed here directly
// in Schmidt semi-normalised form, one order m at a time, so that sin(m lon) and cos(m lon) are
// applied once per order and the field and its rate share one Legendre recursion; IGRF comes from
// its reference synthesis, run once more on the slope of its coefficients.
#include "magnetic/MagneticField.h"

#include <cmath>

#include "geodesy/FpGuard.h"
#include "geodesy/uCalcs.h"
#include "magnetic/GeomagCoefficients.h"
#include "magnetic/uIGRF.h"

namespace zentrovia {

namespace {

constexpr int kN = 12;  // WMM degree and order

// One model's coefficients as published, by order then degree ([m][n]): the built-in tables
// hold 32-bit floats, and every published WMM value has exactly one decimal, so rounding to a
// tenth gives back the nearest double to the published figure (a float is off by up to 1e-3 nT,
// which the test values printed to 1e-6 nT would show).
struct WmmModel {
    double epoch = 0;
    double g[kN + 1][kN + 1] = {}, h[kN + 1][kN + 1] = {};
    double gd[kN + 1][kN + 1] = {}, hd[kN + 1][kN + 1] = {};
};

double Published(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

WmmModel LoadModel(const float (*table)[6], int year) {
    WmmModel model;
    model.epoch = year;
    for (int e = 0; e < kWmmTableEntries; ++e) {
        const auto n = static_cast<int>(std::lround(table[e][0]));
        const auto m = static_cast<int>(std::lround(table[e][1]));
        if (n < 1 || n > kN || m < 0 || m > n) continue;
        model.g[m][n] = Published(table[e][2]);
        model.h[m][n] = Published(table[e][3]);
        model.gd[m][n] = Published(table[e][4]);
        model.hd[m][n] = Published(table[e][5]);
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

// Recurrences of the Schmidt semi-normalised functions of cos(colatitude):
//   P(m,m) = diag[m] sin P(m-1,m-1)
//   P(n,m) = a[m][n] cos P(n-1,m) - b[m][n] P(n-2,m)
// and the same differentiated by the colatitude.
struct Recurrence {
    double diag[kN + 1] = {};
    double a[kN + 1][kN + 1] = {}, b[kN + 1][kN + 1] = {};
};

const Recurrence& Schmidt() {
    static const Recurrence r = [] {
        Recurrence t;
        t.diag[1] = 1.0;  // P(1,1) = sin: the factor sqrt(2) of m > 0 cancels sqrt(1/2)
        for (int m = 2; m <= kN; ++m) t.diag[m] = std::sqrt((2.0 * m - 1.0) / (2.0 * m));
        for (int m = 0; m <= kN; ++m)
            for (int n = m + 1; n <= kN; ++n) {
                const double root = std::sqrt(static_cast<double>(n * n - m * m));
                t.a[m][n] = (2.0 * n - 1.0) / root;
                t.b[m][n] = std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m)) / root;
            }
        return t;
    }();
    return r;
}

int WmmModelYear(double decYear) {
    if (decYear >= 2010.0 && decYear < 2015.0) return 2010;
    if (decYear >= 2015.0 && decYear < 2020.0) return 2015;
    if (decYear >= 2020.0 && decYear < 2025.0) return 2020;
    if (decYear >= 2025.0 && decYear <= 2030.0) return 2025;
    return 0;
}

// The field in the spherical frame: radial out, colatitude south, longitude east.
struct Spherical {
    double r = 0, t = 0, p = 0;
};

// The derived elements and their rates from X, Y, Z and dX, dY, dZ.
MagneticField Elements(double X, double Y, double Z, double dX, double dY, double dZ) {
    MagneticField f;
    FieldElements& v = f.value;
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

bool WMM_Field(int modelYear, double altKm, double latDeg, double lonDeg, double decYear, bool rates,
               MagneticField& field) {
    const WmmModel* model = ModelOf(modelYear);
    if (model == nullptr) return false;
    FpGuard guard;
    const Recurrence& R = Schmidt();
    const double dt = decYear - model->epoch;

    // Geodetic to geocentric on the WGS-84 ellipsoid (km), as the WMM's reference code does it.
    constexpr double a2 = 6378.137 * 6378.137, b2 = 6356.7523142 * 6356.7523142;
    constexpr double c2 = a2 - b2, a4 = a2 * a2, b4 = b2 * b2, c4 = a4 - b4;
    const double rlat = Deg2Rad(latDeg), rlon = Deg2Rad(lonDeg);
    const double srlat = std::sin(rlat), crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat, crlat2 = crlat * crlat;
    const double q = std::sqrt(a2 - c2 * srlat2);
    const double q1 = altKm * q;
    const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);  // cos(geocentric colatitude)
    const double st = std::sqrt(1.0 - ct * ct);
    const double r = std::sqrt(altKm * altKm + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q));
    const double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    const double ca = (altKm + d) / r;
    const double sa = c2 * crlat * srlat / (r * d);
    if (st == 0.0) return false;  // on the axis east has no direction

    // (a/r)^(n+2) by degree.
    double rn[kN + 1];
    const double aor = 6371.2 / r;
    rn[0] = aor * aor;
    for (int n = 1; n <= kN; ++n) rn[n] = rn[n - 1] * aor;

    const double sl = std::sin(rlon), cl = std::cos(rlon);
    double sm = 0.0, cm = 1.0;     // sin, cos of m * longitude
    double pmm = 1.0, dpmm = 0.0;  // P(m,m) and its derivative
    Spherical b, db;               // the field and its rate
    for (int m = 0; m <= kN; ++m) {
        if (m > 0) {
            const double p = R.diag[m] * st * pmm;
            dpmm = R.diag[m] * (st * dpmm + ct * pmm);
            pmm = p;
            const double s = sm * cl + cm * sl;
            cm = cm * cl - sm * sl;
            sm = s;
        }
        // Sums over the degree: radial (n+1) rn P, colatitude rn dP, longitude rn P; for g and h.
        double rg = 0, rh = 0, tg = 0, th = 0, pg = 0, ph = 0;
        double drg = 0, drh = 0, dtg = 0, dth = 0, dpg = 0, dph = 0;
        double p1 = pmm, d1 = dpmm, p2 = 0, d2 = 0;
        const double* g = model->g[m];
        const double* h = model->h[m];
        const double* gd = model->gd[m];
        const double* hd = model->hd[m];
        for (int n = m; n <= kN; ++n) {
            double p = p1, dp = d1;
            if (n > m) {
                p = R.a[m][n] * ct * p1 - R.b[m][n] * p2;
                dp = R.a[m][n] * (ct * d1 - st * p1) - R.b[m][n] * d2;
                p2 = p1;
                d2 = d1;
                p1 = p;
                d1 = dp;
            }
            if (n == 0) continue;
            const double u = rn[n] * p, w = rn[n] * dp, fn = n + 1;
            const double gt = g[n] + dt * gd[n], ht = h[n] + dt * hd[n];
            pg += u * gt;
            ph += u * ht;
            rg += fn * u * gt;
            rh += fn * u * ht;
            tg += w * gt;
            th += w * ht;
            if (rates) {
                dpg += u * gd[n];
                dph += u * hd[n];
                drg += fn * u * gd[n];
                drh += fn * u * hd[n];
                dtg += w * gd[n];
                dth += w * hd[n];
            }
        }
        b.r += cm * rg + sm * rh;
        b.t -= cm * tg + sm * th;
        b.p += m * (sm * pg - cm * ph);
        db.r += cm * drg + sm * drh;
        db.t -= cm * dtg + sm * dth;
        db.p += m * (sm * dpg - cm * dph);
    }
    b.p /= st;
    db.p /= st;

    // Back to the geodetic frame: X north, Y east, Z down.
    field = Elements(-b.t * ca - b.r * sa, b.p, b.t * sa - b.r * ca, -db.t * ca - db.r * sa, db.p,
                     db.t * sa - db.r * ca);
    if (!rates) field.change = FieldChange{};
    return !guard.Faulted() && std::isfinite(field.value.F) && std::isfinite(field.change.F);
}

std::optional<MagneticField> MagneticFieldAt(double latDeg, double lonDeg, const DeclinationChoice& choice) {
    if (!std::isfinite(latDeg) || !std::isfinite(lonDeg) || !(std::fabs(latDeg) <= 90)) return std::nullopt;
    if (90.0 - std::fabs(latDeg) <= 0.001) return std::nullopt;  // no north or east at a pole
    if (!DeclinationCoversDate(choice)) return std::nullopt;
    MagneticField field;
    if (choice.model == DeclinationModel::Wmm) {
        if (!WMM_Field(WmmModelYear(choice.decYear), choice.altKm, latDeg, lonDeg, choice.decYear, true,
                       field))
            return std::nullopt;
        return field;
    }
    FpGuard guard;
    double X = 0, Y = 0, Z = 0, F = 0, dX = 0, dY = 0, dZ = 0;
    if (!IGRF_FieldOf(choice.igrfGeneration, choice.decYear, choice.altKm, 90 - latDeg, lonDeg, X, Y, Z, F,
                      dX, dY, dZ))
        return std::nullopt;
    field = Elements(X, Y, Z, dX, dY, dZ);
    if (guard.Faulted() || !std::isfinite(field.change.F)) return std::nullopt;
    return field;
}

}  // namespace zentrovia
