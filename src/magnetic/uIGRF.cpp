// IGRF main-field synthesis. The steps follow the reference synthesis program of the IGRF
// (geodetic to geocentric rotation, Schmidt quasi-normalised Legendre recursion, accumulation in
// storage order); their order of operations decides the last bits and is kept as published.
#include "magnetic/uIGRF.h"

#include <cmath>

#include "geodesy/FpGuard.h"
#include "geodesy/uCalcs.h"
#include "magnetic/GeomagCoefficients.h"

namespace zentrovia {

std::uint8_t igrfGeneration = 12;

namespace {

constexpr double kRefRadiusKm = 6371.2;
constexpr double kA2 = 40680631.6;  // WGS-84 equatorial radius squared, km^2
constexpr double kB2 = 40408296.0;  // 6356.752 km squared (not 6356.7523142)
constexpr int kTerms = 105;         // (n, m) for n = 0..13
constexpr int kMaxWorkColumns = 7;

struct Generation {
    double lastEpoch;  // L
    int lastColumn;    // working column of L; the next one is the secular variation
    double lastDate;   // last accepted date
    int columnCount;
    const float* columns[kMaxWorkColumns];
};

// The working columns of each generation, epoch 2000.0 + 5c in column c, then the secular variation.
bool SelectGeneration(std::uint8_t generation, Generation& out) {
    switch (generation) {
        case 12:
            out = {2015.0, 3, 2020.0, 5, {DGRF2000, DGRF2005, DGRF2010, IGRF12_2015, IGRF12_SV}};
            return true;
        case 13:
            out = {2020.0, 4, 2025.0, 6, {DGRF2000, DGRF2005, DGRF2010, DGRF2015, IGRF13_2020, IGRF13_SV}};
            return true;
        case 14:
            out = {2025.0,
                   5,
                   2030.0,
                   7,
                   {DGRF2000, DGRF2005, DGRF2010, DGRF2015, DGRF2020, IGRF14_2025, IGRF14_SV}};
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IGRF_Synthesis(double decYear, double altKm, double colatDeg, double elongDeg, double& X, double& Y,
                    double& Z, double& F) {
    return IGRF_SynthesisOf(igrfGeneration, decYear, altKm, colatDeg, elongDeg, X, Y, Z, F);
}

double IGRF_LastDate(std::uint8_t generation) {
    Generation gen{};
    return SelectGeneration(generation, gen) ? gen.lastDate : 0.0;
}

bool IGRF_SynthesisOf(std::uint8_t generation, double decYear, double altKm, double colatDeg, double elongDeg,
                      double& X, double& Y, double& Z, double& F) {
    // Date window first, before any work: also refuses a year that is not a number.
    Generation gen{};
    if (!(decYear >= 2000.0) || !SelectGeneration(generation, gen) || decYear > gen.lastDate) return false;

    FpGuard guard;
    X = 0;
    Y = 0;
    Z = 0;
    // The working set lives only in this call (pointers to the constant columns of the generation).
    const float* const* W = gen.columns;
    double p[kTerms + 1] = {}, q[kTerms + 1] = {};
    double cl[14] = {}, sl[14] = {};

    // Time weights: interpolate between 5-year epochs, extrapolate after the last with the SV.
    int c0 = 0;
    double t = 0, tc = 0;
    if (decYear >= gen.lastEpoch) {
        c0 = gen.lastColumn;
        t = decYear - gen.lastEpoch;
        tc = 1.0;
    } else {
        t = 0.2 * (decYear - 1900.0);
        t = t - std::trunc(t);
        c0 = static_cast<int>(std::trunc(0.2 * (decYear - 1995.0))) - 1;
        tc = 1.0 - t;
    }
    const int c1 = c0 + 1;
    if (c0 < 0 || c1 >= gen.columnCount) return false;
    // Coefficient j (counted from 1) at the date, times the current radial factor.
    auto G = [&](int j, double rr) {
        return (tc * static_cast<double>(W[c0][j - 1]) + t * static_cast<double>(W[c1][j - 1])) * rr;
    };

    double ct = std::cos(Deg2Rad(colatDeg));
    double st = std::sin(Deg2Rad(colatDeg));
    cl[1] = std::cos(Deg2Rad(elongDeg));
    sl[1] = std::sin(Deg2Rad(elongDeg));

    // Geodetic to geocentric on the WGS-84 ellipsoid.
    const double one = kA2 * st * st;
    const double two = kB2 * ct * ct;
    const double three = one + two;
    const double rho = std::sqrt(three);
    const double r = std::sqrt(altKm * (altKm + 2.0 * rho) + (kA2 * one + kB2 * two) / three);
    const double cd = (altKm + rho) / r;
    const double sd = (kA2 - kB2) / rho * ct * st / r;
    const double ctOld = ct;
    ct = ct * cd - st * sd;
    st = st * cd + ctOld * sd;

    const double ratio = kRefRadiusKm / r;
    double rr = ratio * ratio;
    p[1] = 1.0;
    p[3] = st;
    q[1] = 0.0;
    q[3] = ct;
    int n = 0, m = 1, l = 1;
    double fn = 0, gn = 0;
    for (int k = 2; k <= kTerms; ++k) {
        if (m > n) {
            m = 0;
            n = n + 1;
            rr = rr * ratio;
            fn = n;
            gn = n - 1;
        }
        const double fm = m;
        if (m == n) {
            if (k != 3) {
                const double u = std::sqrt(1.0 - 0.5 / fm);
                const int j = k - n - 1;
                p[k] = u * st * p[j];
                q[k] = u * (st * q[j] + ct * p[j]);
                cl[m] = cl[m - 1] * cl[1] - sl[m - 1] * sl[1];
                sl[m] = sl[m - 1] * cl[1] + cl[m - 1] * sl[1];
            }
        } else {
            const double gmm = m * m;
            const double u = std::sqrt(fn * fn - gmm);
            const double v = std::sqrt(gn * gn - gmm) / u;
            const double w = (fn + gn) / u;
            const int i = k - n;
            const int j = i - n + 1;
            p[k] = w * ct * p[i] - v * p[j];
            q[k] = w * (ct * q[i] - st * p[i]) - v * q[j];
        }

        const double g = G(l, rr);
        if (m == 0) {
            X = X + g * q[k];
            Z = Z - (fn + 1.0) * g * p[k];
            l = l + 1;
        } else {
            const double h = G(l + 1, rr);
            const double s = g * cl[m] + h * sl[m];
            X = X + s * q[k];
            Z = Z - (fn + 1.0) * s * p[k];
            if (st != 0.0) {
                Y = Y + (g * sl[m] - h * cl[m]) * fm * p[k] / st;
            } else {
                Y = Y + (g * sl[m] - h * cl[m]) * q[k] * ct;  // at the geocentric pole
            }
            l = l + 2;
        }
        m = m + 1;
    }

    // Back to the geodetic frame.
    const double xOld = X;
    X = X * cd + Z * sd;
    Z = Z * cd - xOld * sd;
    F = std::sqrt(X * X + Y * Y + Z * Z);
    return !guard.Faulted() && std::isfinite(F);
}

}  // namespace zentrovia
