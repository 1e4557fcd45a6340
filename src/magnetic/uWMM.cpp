// World Magnetic Model synthesis. The steps follow the published WMM reference code (Schmidt
// conversion at load time, Gauss-normalised Legendre recursion, the special case at the
// geographic poles); their order of operations is kept because it decides the last bits.
#include "magnetic/uWMM.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "geodesy/FpGuard.h"
#include "magnetic/GeomagCoefficients.h"

namespace zentrovia {

// WMM_Init clears the record with memset, which is only valid for a trivially copyable type;
// adding a member with a constructor or virtual function breaks this assertion first.
static_assert(std::is_trivially_copyable_v<WMM_Params>, "WMM_Params is zeroed bytewise");

namespace {

// Model year for a decimal year; 0 when no model covers it (a year that is not a number included).
int ModelYear(double decYear) {
    // Half-open five-year windows, with the last one closed at 2030.0. For example, 2019.999 gives
    // 2015, 2020.0 gives 2020 and 2030.0 gives 2025. A NaN fails every comparison and falls
    // through to 0.
    if (decYear >= 2010.0 && decYear < 2015.0) return 2010;
    if (decYear >= 2015.0 && decYear < 2020.0) return 2015;
    if (decYear >= 2020.0 && decYear < 2025.0) return 2020;
    if (decYear >= 2025.0 && decYear <= 2030.0) return 2025;
    return 0;
}

// Each row holds six floats, read by WMM_Init as n, m, g, h, g secular variation and h secular
// variation. nullptr makes WMM_Init return false.
const float (*ModelTable(int modelYear))[6] {
    switch (modelYear) {
        case 2010:
            return WMM_Table2010;
        case 2015:
            return WMM_Table2015;
        case 2020:
            return WMM_Table2020;
        case 2025:
            return WMM_Table2025;
        default:
            return nullptr;
    }
}

// Nearest integer, half away from zero (as lround, without a library call per value).
int RoundToInt(float v) {
    const double d = v;
    // Truncation after adding ±0.5 gives half away from zero. For example, 2.9999 becomes 3.4999
    // and then 3, and -0.5 becomes -1.0 and then -1. This guards against n and m stored in the
    // table as floats slightly off an integer.
    return static_cast<int>(d >= 0 ? d + 0.5 : d - 0.5);
}

// The Schmidt factors S(n,m) and the recursion coefficients K(n,m) are the same for every model.
// Their chain of square roots and divisions took two thirds of a declination call, so they are
// computed once, by the published recurrences, and copied into each freshly loaded record.
struct NormalisationTables {
    double schmidt[13][13] = {};
    double recurK[13][13] = {};
};

const NormalisationTables& Normalisation() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const NormalisationTables tables = [] {
        NormalisationTables t;
        t.schmidt[0][0] = 1.0;
        for (int n = 1; n <= 12; ++n) {
            // S(n,0) = S(n-1,0)·(2n-1)/n. For example, S(1,0) = 1 and S(2,0) = 1.5.
            t.schmidt[n][0] = t.schmidt[n - 1][0] * static_cast<double>(2 * n - 1) / static_cast<double>(n);
            int j = 2;
            for (int m = 0; m <= n; ++m) {
                t.recurK[n][m] = static_cast<double>((n - 1) * (n - 1) - m * m) /
                                 static_cast<double>((2 * n - 1) * (2 * n - 3));
                if (m > 0) {
                    // j is 2 only for the m = 1 step of each degree and 1 afterwards. For n = 2, m
                    // = 1 the factor is sqrt(2·2/3), so S(2,1) = 1.5·1.1547 ≈ 1.732.
                    const double flnmj = static_cast<double>((n - m + 1) * j) / static_cast<double>(n + m);
                    t.schmidt[n][m] = t.schmidt[n][m - 1] * std::sqrt(flnmj);
                    j = 1;
                }
            }
        }
        return t;
    }();
    return tables;
}

}  // namespace

bool WMM_Init(WMM_Params& params, int modelYear) {
    // Zero the whole record in place (assigning a zeroed temporary would also copy 10 KB).
    std::memset(&params, 0, sizeof params);
    const float(*table)[6] = ModelTable(modelYear);
    if (table == nullptr) return false;
    WMM_Params& P = params;

    P.maxDegree = 12;
    P.sinML[0] = 0.0;
    P.cosML[0] = 1.0;
    P.legendre[0][0] = 1.0;
    P.polePP[0] = 1.0;
    P.legendreDeriv[0][0] = 0.0;

    P.semiMajor = 6378.137;
    P.semiMinor = 6356.7523142;
    P.refRadius = 6371.2;
    P.a2 = P.semiMajor * P.semiMajor;
    P.b2 = P.semiMinor * P.semiMinor;
    P.c2 = P.a2 - P.b2;
    P.a4 = P.a2 * P.a2;
    P.b4 = P.b2 * P.b2;
    P.c4 = P.a4 - P.b4;
    P.epoch = modelYear;

    for (int e = 0; e < kWmmTableEntries; ++e) {
        const int n = RoundToInt(table[e][0]);
        const int m = RoundToInt(table[e][1]);
        // Rows whose degree or order lies outside 0 ≤ m ≤ n ≤ 12 are skipped. A repeated (n, m)
        // overwrites the earlier row.
        if (n < 0 || n > 12 || m < 0 || m > n) continue;
        P.gauss[n][m] = table[e][2];
        P.gaussSV[n][m] = table[e][4];
        if (m != 0) {
            // h is stored at [m-1][n], which lies above the diagonal because m-1 < n. It therefore
            // never overlaps a g at [n][m].
            P.gauss[m - 1][n] = table[e][3];
            P.gaussSV[m - 1][n] = table[e][5];
        }
    }

    // Schmidt semi-normalised coefficients -> coefficients of the Gauss-normalised functions.
    const NormalisationTables& T = Normalisation();
    P.schmidt[0][0] = T.schmidt[0][0];
    // Degree 0 is left unscaled apart from S(0,0); the synthesis starts at n = 1 and never reads
    // g(0,0).
    for (int n = 1; n <= P.maxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            P.recurK[n][m] = T.recurK[n][m];
            P.schmidt[n][m] = T.schmidt[n][m];
            if (m > 0) {
                P.gauss[m - 1][n] = P.schmidt[n][m] * P.gauss[m - 1][n];
                P.gaussSV[m - 1][n] = P.schmidt[n][m] * P.gaussSV[m - 1][n];
            }
            P.gauss[n][m] = P.schmidt[n][m] * P.gauss[n][m];
            P.gaussSV[n][m] = P.schmidt[n][m] * P.gaussSV[n][m];
        }
        P.fn[n] = n + 1;
        // fm[0] keeps the 0 from the memset, so order-0 terms add nothing to the east sum.
        P.fm[n] = n;
    }
    return true;
}

// Needs params from a successful WMM_Init. It overwrites the working arrays in params (sinML,
// legendre, gaussAtTime, polePP) and does not check the date, so dt may be negative or exceed five
// years.
bool WMM_Synthesis(double altKm, double latDeg, double lonDeg, double decYear, double& D, double& I,
                   double& F, WMM_Params& params) {
    FpGuard guard;
    WMM_Params& P = params;
    const double alt = altKm;
    const double dt = decYear - P.epoch;

    const double rlon = Deg2Rad(lonDeg);
    const double rlat = Deg2Rad(latDeg);
    const double srlon = std::sin(rlon);
    const double crlon = std::cos(rlon);
    const double srlat = std::sin(rlat);
    const double crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat;
    const double crlat2 = crlat * crlat;
    P.sinML[1] = srlon;
    P.cosML[1] = crlon;

    // Geodetic to geocentric.
    const double q = std::sqrt(P.a2 - P.c2 * srlat2);
    const double q1 = alt * q;
    const double q2 = ((q1 + P.a2) / (q1 + P.b2)) * ((q1 + P.a2) / (q1 + P.b2));
    // ct is the cosine of the geocentric colatitude. ca and sa below rotate the geocentric
    // components back to the geodetic frame.
    const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    const double st = std::sqrt(1.0 - (ct * ct));
    const double r2 = (alt * alt) + 2.0 * q1 + (P.a4 - P.c4 * srlat2) / (q * q);
    const double r = std::sqrt(r2);
    const double d = std::sqrt(P.a2 * crlat2 + P.b2 * srlat2);
    const double ca = (alt + d) / r;
    const double sa = P.c2 * crlat * srlat / (r * d);

    for (int m = 2; m <= P.maxDegree; ++m) {
        // Angle-addition recurrences fill in sin(m·lon) and cos(m·lon) from index 1, relying on
        // sinML[0] = 0 and cosML[0] = 1 set by WMM_Init.
        P.sinML[m] = P.sinML[1] * P.cosML[m - 1] + P.cosML[1] * P.sinML[m - 1];
        P.cosML[m] = P.cosML[1] * P.cosML[m - 1] - P.sinML[1] * P.sinML[m - 1];
    }

    const double aor = P.refRadius / r;
    double ar = aor * aor;
    double br = 0.0, bt = 0.0, bp = 0.0, bpp = 0.0;
    auto& Pn = P.legendre;
    auto& dP = P.legendreDeriv;
    auto& K = P.recurK;
    for (int n = 1; n <= P.maxDegree; ++n) {
        // ar is raised before each degree, so degree n uses (a/r)^(n+2).
        ar = ar * aor;
        for (int m = 0; m <= n; ++m) {
            if (n == m) {
                Pn[n][m] = st * Pn[n - 1][m - 1];
                dP[n][m] = st * dP[n - 1][m - 1] + ct * Pn[n - 1][m - 1];
            } else if (n == 1 && m == 0) {
                Pn[n][m] = ct * Pn[n - 1][m];
                dP[n][m] = ct * dP[n - 1][m] - st * Pn[n - 1][m];
            } else if (n > 1 && n != m) {
                // Here m = n-1, so the (n-2, m) term does not exist and is zeroed before use. For
                // example, at n = 2, m = 1 the entry [0][1] is cleared.
                if (m > n - 2) {
                    Pn[n - 2][m] = 0.0;
                    dP[n - 2][m] = 0.0;
                }
                Pn[n][m] = ct * Pn[n - 1][m] - K[n][m] * Pn[n - 2][m];
                dP[n][m] = ct * dP[n - 1][m] - st * Pn[n - 1][m] - K[n][m] * dP[n - 2][m];
            }

            // The coefficients move linearly with the date: g(t) = g + dt·SV.
            P.gaussAtTime[n][m] = P.gauss[n][m] + dt * P.gaussSV[n][m];
            if (m != 0) P.gaussAtTime[m - 1][n] = P.gauss[m - 1][n] + dt * P.gaussSV[m - 1][n];
            const double gt = P.gaussAtTime[n][m];

            const double par = ar * Pn[n][m];
            double temp1 = 0.0, temp2 = 0.0;
            // With m = 0, sinML[0] = 0 makes temp2 zero.
            if (m == 0) {
                temp1 = gt * P.cosML[m];
                temp2 = gt * P.sinML[m];
            } else {
                const double ht = P.gaussAtTime[m - 1][n];
                temp1 = gt * P.cosML[m] + ht * P.sinML[m];
                temp2 = gt * P.sinML[m] - ht * P.cosML[m];
            }
            bt = bt - ar * temp1 * dP[n][m];
            // bp still carries a factor of sin(colatitude), which is divided out after the loop.
            bp = bp + (P.fm[m] * temp2 * par);
            br = br + (P.fn[n] * temp1 * par);

            // At a geographic pole 1/sin(colatitude) is undefined; the east component comes from
            // the P(n,1) recursion instead.
            if (st == 0.0 && m == 1) {
                if (n == 1) {
                    P.polePP[n] = P.polePP[n - 1];
                } else {
                    P.polePP[n] = ct * P.polePP[n - 1] - K[n][m] * P.polePP[n - 2];
                }
                bpp = bpp + (P.fm[m] * temp2 * ar * P.polePP[n]);
            }
        }
    }
    if (st == 0.0) {
        bp = bpp;
    } else {
        bp = bp / st;
    }

    // Rotation back to geodetic north and down. by is the east component unchanged.
    const double bx = -bt * ca - br * sa;
    const double by = bp;
    const double bz = bt * sa - br * ca;

    const double bh = std::sqrt((bx * bx) + (by * by));
    F = std::sqrt((bh * bh) + (bz * bz));
    D = Rad2Deg(ArcTan2(by, bx));
    I = Rad2Deg(ArcTan2(bz, bh));
    return !guard.Faulted() && std::isfinite(D) && std::isfinite(I) && std::isfinite(F);
}

bool WMM_MagVar(const TWPRec& position, double& declination, double decYear, double altKm) {
    double horizontalNT = 0;
    return WMM_MagVar(position, declination, horizontalNT, decYear, altKm);
}

bool WMM_MagVar(const TWPRec& position, double& declination, double& horizontalNT, double decYear,
                double altKm) {
    // NaN marks that no synthesis ran; any later return leaves the computed value in place.
    horizontalNT = NAN;
    const int modelYear = ModelYear(decYear);
    if (modelYear == 0) return false;

    FpGuard guard;
    WMM_Params params;  // zeroed by WMM_Init
    if (!WMM_Init(params, modelYear)) return false;
    double D = 0, I = 0, F = 0;
    if (!WMM_Synthesis(altKm, position.LatDeg(), position.LonDeg(), decYear, D, I, F, params)) return false;
    declination = D;
    // For example, I = 60° and F = 50000 nT give H = 25000 nT.
    const double H = std::cos(Deg2Rad(I)) * F;
    horizontalNT = H;
    // The declination and H are stored before these refusals, so a caller sees them even when
    // false is returned. For example, latitude 89.9995 is refused by the pole test below.
    if (H < 1000.0) return false;                                    // near a magnetic pole
    if (90.0 - std::fabs(position.LatDeg()) <= 0.001) return false;  // at a geographic pole
    return !guard.Faulted();
}

std::string WMM_ModelName(double decYear) {
    const int modelYear = ModelYear(decYear);
    return modelYear == 0 ? std::string("WMM????") : "WMM" + std::to_string(modelYear);
}

}  // namespace zentrovia
