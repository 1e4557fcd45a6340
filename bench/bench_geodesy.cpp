// Inverse and direct solutions per call, this project beside GeographicLib, on the same inputs.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geodesy/uCalcs.h"

namespace {

using zentrovia::TWPRec;

// One job for both solutions: the inverse reads the two points, while the direct starts at the
// first point and uses az and distM. Sets that only the direct benchmarks read, such as
// LongDirect, leave lat2 and lon2 at zero from the value initialisation.
struct Pair {
    double lat1, lon1, lat2, lon2, az, distM;
};

// Realistic work for a navigation calculator: mostly short and medium legs, some ocean crossings,
// all latitudes. Fixed seed, so every run sees the same inputs.
const std::vector<Pair>& Inputs() {
    // Built once, on the first call, and then kept, so generating the inputs never falls inside a
    // timed loop.
    static const std::vector<Pair> inputs = [] {
        std::mt19937_64 rng(20261213);
        std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), az(0, 360);
        std::uniform_real_distribution<double> leg(-20, 20), dist(100, 8e6);
        std::vector<Pair> v;
        // 1024 is a power of two because every loop picks its input with i & 1023; changing the
        // count means changing those masks as well.
        for (int i = 0; i < 1024; ++i) {
            Pair p{};
            p.lat1 = lat(rng);
            p.lon1 = lon(rng);
            // Every fourth job (i = 0, 4, 8, ...) pairs two independent random points, so a
            // quarter of the 1024 are long crossings.
            if (i % 4 == 0) {  // a long crossing
                p.lat2 = lat(rng);
                p.lon2 = lon(rng);
            } else {
                // The nearby point is clamped to ±85 degrees to stay off the poles, and its
                // longitude is wrapped. For example, 175 + 12 = 187 becomes remainder(187, 360) =
                // -173.
                p.lat2 = std::clamp(p.lat1 + leg(rng), -85.0, 85.0);
                p.lon2 = std::remainder(p.lon1 + leg(rng), 360.0);
            }
            p.az = az(rng);
            // The distance is drawn from 100 m to 8,000 km independently of the two points, so it
            // only shapes the direct jobs.
            p.distM = dist(rng);
            v.push_back(p);
        }
        return v;
    }();
    return inputs;
}

// The reference solver sits on the project's own WGS84 constants, so both sides work on the same
// ellipsoid; it is built once and shared by every benchmark.
const GeographicLib::Geodesic& Anchor() {
    static const GeographicLib::Geodesic g(zentrovia::kWgs84SemiMajorM, zentrovia::kWgs84Flattening);
    return g;
}

// Lines from a millimetre to ten kilometres (log-uniform), where Vincenty's azimuth loses digits
// and the inverse hands over to the exact solution; the second point is placed by the anchor.
const std::vector<Pair>& ShortLines() {
    static const std::vector<Pair> inputs = [] {
        std::mt19937_64 rng(1213);
        std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), az(0, 360), logLen(-3, 4);
        std::vector<Pair> v;
        for (int i = 0; i < 1024; ++i) {
            Pair p{};
            p.lat1 = lat(rng);
            p.lon1 = lon(rng);
            p.az = az(rng);
            // The exponent is uniform in [-3, 4), so each decade gets the same share of lines. An
            // exponent of -3 gives 0.001 m and one near 4 gives about 10,000 m.
            p.distM = std::pow(10, logLen(rng));
            // Placing the second point with the reference direct solution gives each inverse job a
            // known length of distM.
            Anchor().Direct(p.lat1, p.lon1, p.az, p.distM, p.lat2, p.lon2);
            v.push_back(p);
        }
        return v;
    }();
    return inputs;
}

// Direct lines longer than half the equator, up to the 999,999,999 NM the entry accepts
// (log-uniform), where the direct solution hands over to the exact solution.
const std::vector<Pair>& LongDirect() {
    static const std::vector<Pair> inputs = [] {
        std::mt19937_64 rng(20261214);
        std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), az(0, 360),
            logLen(std::log10(2.1e7), std::log10(1.852e12));
        std::vector<Pair> v;
        for (int i = 0; i < 1024; ++i) {
            Pair p{};
            p.lat1 = lat(rng);
            p.lon1 = lon(rng);
            p.az = az(rng);
            p.distM = std::pow(10, logLen(rng));
            v.push_back(p);
        }
        return v;
    }();
    return inputs;
}

using InputSet = const std::vector<Pair>& (*)();

// Both records are built inside the loop, so the cost of SetDeg counts in the time. DoNotOptimize
// keeps the three results from being dropped as unused.
void BM_Zentrovia_Inverse(benchmark::State& state, InputSet inputs) {
    const auto& in = inputs();
    size_t i = 0;
    for (auto _ : state) {
        // The counter keeps growing, but the mask keeps the index in range. For example, i = 1025
        // picks entry 1.
        const Pair& p = in[i++ & 1023];
        TWPRec a, b;
        a.SetDeg(p.lat1, p.lon1);
        b.SetDeg(p.lat2, p.lon2);
        double fwd, back, dist;
        a.Inverse(b, fwd, back, dist);
        benchmark::DoNotOptimize(fwd);
        benchmark::DoNotOptimize(back);
        benchmark::DoNotOptimize(dist);
    }
}

void BM_GeographicLib_Inverse(benchmark::State& state, InputSet inputs) {
    const auto& in = inputs();
    const auto& g = Anchor();
    // Accuracy beside the timing: the largest differences from the anchor over the inputs.
    double worstDistM = 0, worstAzDeg = 0;
    // The comparison pass runs outside the timed loop, so it adds to setup but not to the reported
    // time per call.
    for (const Pair& p : in) {
        TWPRec a, b;
        a.SetDeg(p.lat1, p.lon1);
        b.SetDeg(p.lat2, p.lon2);
        double fwd, back, dist, s12, azi1, azi2;
        a.Inverse(b, fwd, back, dist);
        g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
        worstDistM = std::max(worstDistM, std::fabs(dist - s12));
        // remainder folds each difference into [-180, 180], so 359.9 against 0.1 counts as 0.2.
        // The back azimuth is compared after a half turn. For example, back 10 and azi2 190 give
        // remainder(-360, 360) = 0.
        worstAzDeg = std::max({worstAzDeg, std::fabs(std::remainder(fwd - azi1, 360.0)),
                               std::fabs(std::remainder(back - azi2 - 180, 360.0))});
    }
    state.counters["max_dist_diff_mm"] = worstDistM * 1000;
    state.counters["max_az_diff_deg"] = worstAzDeg;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = in[i++ & 1023];
        double s12, azi1, azi2;
        g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
        benchmark::DoNotOptimize(s12);
        benchmark::DoNotOptimize(azi1);
        benchmark::DoNotOptimize(azi2);
    }
}

void BM_Zentrovia_Direct(benchmark::State& state, InputSet inputs) {
    const auto& in = inputs();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = in[i++ & 1023];
        TWPRec a, dest;
        a.SetDeg(p.lat1, p.lon1);
        const bool ok = a.Direct(dest, p.az, p.distM);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(dest.Lat);
        benchmark::DoNotOptimize(dest.Lon);
    }
}

void BM_GeographicLib_Direct(benchmark::State& state, InputSet inputs) {
    const auto& in = inputs();
    const auto& g = Anchor();
    double worstDeg = 0, worstM = 0;
    // Jobs whose direct solution reports failure are counted here and left out of both worst-case
    // figures.
    int failed = 0;
    for (const Pair& p : in) {
        TWPRec a, dest;
        a.SetDeg(p.lat1, p.lon1);
        double lat2, lon2, apartM, azi1, azi2;
        g.Direct(p.lat1, p.lon1, p.az, p.distM, lat2, lon2);
        if (!a.Direct(dest, p.az, p.distM)) {
            ++failed;
            continue;
        }
        // Latitude and longitude differences in degrees, with longitude wrapped so that a result
        // on the other side of ±180 is not counted as 360 off.
        worstDeg = std::max(
            {worstDeg, std::fabs(dest.Lat - lat2), std::fabs(std::remainder(dest.Lon - lon2, 360.0))});
        // The reference inverse between the two results turns their separation into metres, which
        // the degree figure cannot give, since a degree of longitude shrinks toward the poles.
        g.Inverse(lat2, lon2, dest.Lat, dest.Lon, apartM, azi1, azi2);
        worstM = std::max(worstM, apartM);
    }
    state.counters["max_pos_diff_deg"] = worstDeg;
    state.counters["max_pos_diff_mm"] = worstM * 1000;
    state.counters["failed"] = failed;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = in[i++ & 1023];
        double lat2, lon2;
        g.Direct(p.lat1, p.lon1, p.az, p.distM, lat2, lon2);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
    }
}

// What one recompute of the window costs: an inverse and a direct solution.
void BM_Zentrovia_InverseDirectPair(benchmark::State& state) {
    const auto& in = Inputs();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = in[i++ & 1023];
        // Three records per iteration: a and b for the inverse, and dest for the direct from a.
        TWPRec a, b, dest;
        a.SetDeg(p.lat1, p.lon1);
        b.SetDeg(p.lat2, p.lon2);
        double fwd, back, dist;
        a.Inverse(b, fwd, back, dist);
        const bool ok = a.Direct(dest, p.az, p.distM);
        benchmark::DoNotOptimize(dist);
        benchmark::DoNotOptimize(back);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(dest.Lat);
    }
}

void BM_GeographicLib_InverseDirectPair(benchmark::State& state) {
    const auto& in = Inputs();
    const auto& g = Anchor();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = in[i++ & 1023];
        double s12, azi1, azi2, lat2, lon2;
        // The reference does the same two solutions on the same job, so the two pair benchmarks
        // compare like for like.
        g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
        g.Direct(p.lat1, p.lon1, p.az, p.distM, lat2, lon2);
        benchmark::DoNotOptimize(s12);
        benchmark::DoNotOptimize(azi2);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
    }
}

}  // namespace

// The second argument names the variant in the output, and the third is the InputSet passed to the
// function. The GeographicLib rows also report accuracy counters for that set.
BENCHMARK_CAPTURE(BM_Zentrovia_Inverse, mixed, Inputs);
BENCHMARK_CAPTURE(BM_GeographicLib_Inverse, mixed, Inputs);
BENCHMARK_CAPTURE(BM_Zentrovia_Inverse, short_lines, ShortLines);
BENCHMARK_CAPTURE(BM_GeographicLib_Inverse, short_lines, ShortLines);
BENCHMARK_CAPTURE(BM_Zentrovia_Direct, mixed, Inputs);
BENCHMARK_CAPTURE(BM_GeographicLib_Direct, mixed, Inputs);
BENCHMARK_CAPTURE(BM_Zentrovia_Direct, long_lines, LongDirect);
BENCHMARK_CAPTURE(BM_GeographicLib_Direct, long_lines, LongDirect);
// Plain registration, since both pair benchmarks always use the mixed inputs.
BENCHMARK(BM_Zentrovia_InverseDirectPair);
BENCHMARK(BM_GeographicLib_InverseDirectPair);
