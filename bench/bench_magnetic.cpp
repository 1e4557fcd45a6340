// Field syntheses per call: IGRF per generation and WMM_MagVar (model load included), beside
// GeographicLib evaluating the same WMM2025 coefficients held in memory, at the same points; and
// the whole field (X, Y, Z, with and without their yearly change) of WMM2025 and IGRF-14 beside
// GeographicLib's SphericalHarmonic1 on the same coefficients (one evaluation for the field, a
// second on the rate coefficients for its change, as its MagneticModel does).
#include <benchmark/benchmark.h>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/SphericalHarmonic.hpp>
#include <GeographicLib/SphericalHarmonic1.hpp>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geodesy/uCalcs.h"
#include "magnetic/GeomagCoefficients.h"
#include "magnetic/MagneticField.h"
#include "magnetic/uIGRF.h"
#include "magnetic/uWMM.h"

namespace {

using namespace zentrovia;

struct Point {
    double latDeg, lonDeg, altKm, year;
};

const std::vector<Point>& Points() {
    static const std::vector<Point> points = [] {
        std::mt19937_64 rng(4711);
        std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), alt(0, 12),
            year(2025.0, 2029.99);
        std::vector<Point> v;
        v.reserve(256);
        for (int i = 0; i < 256; ++i) v.push_back({lat(rng), lon(rng), alt(rng), year(rng)});
        return v;
    }();
    return points;
}

// WMM2025 in GeographicLib's layout: Schmidt semi-normalised, column-major by order m, the sine
// coefficients without their m = 0 column; the same 32-bit values as the built-in table.
class GeographicLibWmm2025 {
public:
    GeographicLibWmm2025() {
        constexpr int N = 12;
        // GeographicLib keeps pointers into these vectors: they must live as long as the model.
        auto& C = C_;
        auto& S = S_;
        auto& C1 = C1_;
        auto& S1 = S1_;
        C.assign((N + 1) * (N + 2) / 2, 0.0);
        S.assign(N * (N + 1) / 2, 0.0);
        C1.assign(C.size(), 0.0);
        S1.assign(S.size(), 0.0);
        for (const auto& e : WMM_Table2025) {
            const int n = static_cast<int>(e[0]), m = static_cast<int>(e[1]);
            const int k = m * N - m * (m - 1) / 2 + n;
            C[k] = e[2];
            C1[k] = e[4];
            if (m > 0) {
                S[k - (N + 1)] = e[3];
                S1[k - (N + 1)] = e[5];
            }
        }
        harmonic_ = GeographicLib::SphericalHarmonic1(C, S, N, C1, S1, N, kRefRadiusM,
                                                      GeographicLib::SphericalHarmonic1::SCHMIDT);
    }

    // Declination in degrees at a geodetic point (height above the ellipsoid in km).
    double Declination(const Point& p) const {
        double X, Y, Z;
        std::vector<double>& M = rotation_;
        earth_.Forward(p.latDeg, p.lonDeg, p.altKm * 1000.0, X, Y, Z, M);
        double gx, gy, gz;
        harmonic_(p.year - 2025.0, X, Y, Z, gx, gy, gz);
        // B = -a grad V, then from geocentric axes to east and north: local = M^T * geocentric.
        const double bx = -kRefRadiusM * gx, by = -kRefRadiusM * gy, bz = -kRefRadiusM * gz;
        const double east = M[0] * bx + M[3] * by + M[6] * bz;
        const double north = M[1] * bx + M[4] * by + M[7] * bz;
        return std::atan2(east, north) * 180.0 / M_PI;
    }

private:
    static constexpr double kRefRadiusM = 6371200.0;
    std::vector<double> C_, S_, C1_, S1_;
    GeographicLib::Geocentric earth_{kWgs84SemiMajorM, kWgs84Flattening};
    GeographicLib::SphericalHarmonic1 harmonic_;
    mutable std::vector<double> rotation_ = std::vector<double>(9);  // reused, no allocation per call
};

}  // namespace

namespace {

void BM_IGRF_Synthesis(benchmark::State& state) {
    const auto generation = static_cast<std::uint8_t>(state.range(0));
    const double lastYear = generation == 12 ? 2019.99 : generation == 13 ? 2024.99 : 2029.99;
    const auto& pts = Points();
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = pts[i++ & 255];
        double X, Y, Z, F;
        const double year = 2000.0 + std::fmod(p.year - 2000.0, lastYear - 2000.0);
        const bool ok = IGRF_SynthesisOf(generation, year, p.altKm, 90 - p.latDeg, p.lonDeg, X, Y, Z, F);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(X);
        benchmark::DoNotOptimize(Y);
    }
}

void BM_Zentrovia_WMM_MagVar(benchmark::State& state) {
    const auto& pts = Points();
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = pts[i++ & 255];
        TWPRec pos;
        pos.SetDeg(p.latDeg, p.lonDeg);
        double declination = 0;
        const bool ok = WMM_MagVar(pos, declination, p.year, p.altKm);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(declination);
    }
}

void BM_GeographicLib_WMM2025_Declination(benchmark::State& state) {
    static const GeographicLibWmm2025 model;
    const auto& pts = Points();
    // Accuracy beside the timing: the largest declination difference over the points.
    double worst = 0;
    for (const Point& p : pts) {
        TWPRec pos;
        pos.SetDeg(p.latDeg, p.lonDeg);
        double ours = 0;
        if (WMM_MagVar(pos, ours, p.year, p.altKm))
            worst = std::max(worst, std::fabs(std::remainder(ours - model.Declination(p), 360.0)));
    }
    state.counters["max_diff_deg"] = worst;
    size_t i = 0;
    for (auto _ : state) {
        const double d = model.Declination(pts[i++ & 255]);
        benchmark::DoNotOptimize(d);
    }
}

}  // namespace

BENCHMARK(BM_IGRF_Synthesis)->Arg(12)->Arg(13)->Arg(14);
BENCHMARK(BM_Zentrovia_WMM_MagVar);
BENCHMARK(BM_GeographicLib_WMM2025_Declination);

namespace {

// A geomagnetic model in GeographicLib's layout: Schmidt semi-normalised, column-major by order m,
// the sine coefficients without their m = 0 column. `main` at the epoch and `rate` per year, each
// value by degree n and order m through `at`.
class GeographicLibField {
public:
    template <class At>
    GeographicLibField(int N, double epoch, At at) : epoch_(epoch) {
        C_.assign((N + 1) * (N + 2) / 2, 0.0);
        S_.assign(N * (N + 1) / 2, 0.0);
        C1_.assign(C_.size(), 0.0);
        S1_.assign(S_.size(), 0.0);
        for (int m = 0; m <= N; ++m)
            for (int n = std::max(m, 1); n <= N; ++n) {
                const int k = m * N - m * (m - 1) / 2 + n;
                double g = 0, h = 0, gd = 0, hd = 0;
                at(n, m, g, h, gd, hd);
                C_[k] = g;
                C1_[k] = gd;
                if (m > 0) {
                    S_[k - (N + 1)] = h;
                    S1_[k - (N + 1)] = hd;
                }
            }
        field_ = GeographicLib::SphericalHarmonic1(C_, S_, N, C1_, S1_, N, kRefRadiusM,
                                                   GeographicLib::SphericalHarmonic1::SCHMIDT);
        rate_ = GeographicLib::SphericalHarmonic(C1_, S1_, N, kRefRadiusM,
                                                 GeographicLib::SphericalHarmonic::SCHMIDT);
    }

    // North, east, down (nT) at a geodetic point (height above the ellipsoid in km), and with
    // `rates` their yearly change.
    void Field(const Point& p, bool rates, double& X, double& Y, double& Z, double& dX, double& dY,
               double& dZ) const {
        double x, y, z;
        std::vector<double>& M = rotation_;
        earth_.Forward(p.latDeg, p.lonDeg, p.altKm * 1000.0, x, y, z, M);
        double gx, gy, gz;
        field_(p.year - epoch_, x, y, z, gx, gy, gz);
        Local(M, gx, gy, gz, X, Y, Z);
        if (rates) {
            rate_(x, y, z, gx, gy, gz);
            Local(M, gx, gy, gz, dX, dY, dZ);
        }
    }

private:
    // B = -a grad V, from geocentric axes to north, east, down: local = M^T * geocentric.
    static void Local(const std::vector<double>& M, double gx, double gy, double gz, double& X, double& Y,
                      double& Z) {
        const double bx = -kRefRadiusM * gx, by = -kRefRadiusM * gy, bz = -kRefRadiusM * gz;
        Y = M[0] * bx + M[3] * by + M[6] * bz;
        X = M[1] * bx + M[4] * by + M[7] * bz;
        Z = -(M[2] * bx + M[5] * by + M[8] * bz);
    }

    static constexpr double kRefRadiusM = 6371200.0;
    double epoch_;
    std::vector<double> C_, S_, C1_, S1_;
    GeographicLib::Geocentric earth_{kWgs84SemiMajorM, kWgs84Flattening};
    GeographicLib::SphericalHarmonic1 field_;
    GeographicLib::SphericalHarmonic rate_;
    mutable std::vector<double> rotation_ = std::vector<double>(9);
};

// WMM2025 as published (each value of the built-in table back at its one decimal, as the field
// synthesis takes it).
const GeographicLibField& GeographicLibWmm2025Field() {
    static const GeographicLibField model(
        12, 2025.0, [](int n, int m, double& g, double& h, double& gd, double& hd) {
            for (const auto& e : WMM_Table2025)
                if (static_cast<int>(e[0]) == n && static_cast<int>(e[1]) == m) {
                    auto published = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
                    g = published(e[2]);
                    h = published(e[3]);
                    gd = published(e[4]);
                    hd = published(e[5]);
                }
        });
    return model;
}

// IGRF-14 from 2025.0 on: its 2025 main field and its secular variation, in the 32-bit values the
// built-in columns hold (g(1,0), g(1,1), h(1,1), g(2,0), ...).
const GeographicLibField& GeographicLibIgrf14Field() {
    static const GeographicLibField model(
        13, 2025.0, [](int n, int m, double& g, double& h, double& gd, double& hd) {
            const int j = n * n - 1 + (m == 0 ? 0 : 2 * m - 1);  // index of g(n,m)
            g = IGRF14_2025[j];
            gd = IGRF14_SV[j];
            h = m == 0 ? 0.0 : static_cast<double>(IGRF14_2025[j + 1]);
            hd = m == 0 ? 0.0 : static_cast<double>(IGRF14_SV[j + 1]);
        });
    return model;
}

// Ours gives the field and its yearly change from one pass; the anchor's rows are its field
// alone (one evaluation) and the field with its change (two, as its MagneticModel does).
template <class Synthesis>
void RunField(benchmark::State& state, const GeographicLibField& anchor, Synthesis synthesis) {
    const auto& pts = Points();
    double worst = 0;  // nT, the largest difference in X, Y, Z or their rates over the points
    for (const Point& p : pts) {
        MagneticField f;
        double X, Y, Z, dX, dY, dZ;
        synthesis(p, f);
        anchor.Field(p, true, X, Y, Z, dX, dY, dZ);
        for (double d :
             {f.value.X - X, f.value.Y - Y, f.value.Z - Z, f.change.X - dX, f.change.Y - dY, f.change.Z - dZ})
            worst = std::max(worst, std::fabs(d));
    }
    state.counters["max_diff_nT"] = worst;
    size_t i = 0;
    for (auto _ : state) {
        MagneticField f;
        const bool ok = synthesis(pts[i++ & 255], f);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(f);
    }
}

template <bool Rates>
void RunAnchor(benchmark::State& state, const GeographicLibField& model) {
    const auto& pts = Points();
    size_t i = 0;
    for (auto _ : state) {
        double X = 0, Y = 0, Z = 0, dX = 0, dY = 0, dZ = 0;
        model.Field(pts[i++ & 255], Rates, X, Y, Z, dX, dY, dZ);
        benchmark::DoNotOptimize(X);
        benchmark::DoNotOptimize(Y);
        benchmark::DoNotOptimize(Z);
        benchmark::DoNotOptimize(dZ);
    }
}

void BM_Zentrovia_WMM2025_FieldAndChange(benchmark::State& state) {
    RunField(state, GeographicLibWmm2025Field(), [](const Point& p, MagneticField& f) {
        return WMM_Field(2025, p.altKm, p.latDeg, p.lonDeg, p.year, f);
    });
}
void BM_GeographicLib_WMM2025_Field(benchmark::State& state) {
    RunAnchor<false>(state, GeographicLibWmm2025Field());
}
void BM_GeographicLib_WMM2025_FieldAndChange(benchmark::State& state) {
    RunAnchor<true>(state, GeographicLibWmm2025Field());
}
void BM_Zentrovia_IGRF14_FieldAndChange(benchmark::State& state) {
    RunField(state, GeographicLibIgrf14Field(), [](const Point& p, MagneticField& f) {
        return IGRF_Field(14, p.year, p.altKm, p.latDeg, p.lonDeg, f);
    });
}
void BM_GeographicLib_IGRF14_Field(benchmark::State& state) {
    RunAnchor<false>(state, GeographicLibIgrf14Field());
}
void BM_GeographicLib_IGRF14_FieldAndChange(benchmark::State& state) {
    RunAnchor<true>(state, GeographicLibIgrf14Field());
}

}  // namespace

BENCHMARK(BM_Zentrovia_WMM2025_FieldAndChange);
BENCHMARK(BM_GeographicLib_WMM2025_Field);
BENCHMARK(BM_GeographicLib_WMM2025_FieldAndChange);
BENCHMARK(BM_Zentrovia_IGRF14_FieldAndChange);
BENCHMARK(BM_GeographicLib_IGRF14_Field);
BENCHMARK(BM_GeographicLib_IGRF14_FieldAndChange);
