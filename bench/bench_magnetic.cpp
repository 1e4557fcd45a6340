// Field syntheses per call: IGRF per generation and WMM_MagVar (model load included), beside
// GeographicLib evaluating the same WMM2025 coefficients held in memory, at the same points.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/SphericalHarmonic1.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "geodesy/uCalcs.h"
#include "magnetic/GeomagCoefficients.h"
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
