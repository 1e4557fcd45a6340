// Command-line throughput: inverse and direct lines in GeodSolve's own input form through
// `zentrovia --defaults --csv`, beside the same lines through GeographicLib's GeodSolve, each as a
// whole process reading a file. The time is the child's CPU time (user + system), start-up
// included, so other load on the machine does not count; the peak memory is the child's maximum
// resident set, which must not grow with the number of lines. The lines are made once from a
// fixed seed: 1,000,000 of each kind, and the first 200,000 of them as a smaller batch.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLines = 1000000;
constexpr int kSmallBatch = 200000;

// GeodSolve's forms: inverse "lat1 lon1 lat2 lon2", direct "lat1 lon1 azi1 s12" (metres); the same
// jobs as a GIS table with three columns of its own to carry through ("id,name,leg,lat1,..."), and
// in longitude, latitude order for --lon-first.
struct Inputs {
    std::string inverse, direct, inverseSmall, directSmall;
    std::string inverseCarried, directCarried, inverseLonFirst, directLonFirst;
    Inputs() {
        const auto dir = std::filesystem::temp_directory_path();
        const std::string stem = (dir / ("zentrovia-bench-" + std::to_string(::getpid()))).string();
        inverse = stem + ".inverse";
        direct = stem + ".direct";
        inverseSmall = stem + ".inverse-small";
        directSmall = stem + ".direct-small";
        inverseCarried = stem + ".inverse-carried";
        directCarried = stem + ".direct-carried";
        inverseLonFirst = stem + ".inverse-lon-first";
        directLonFirst = stem + ".direct-lon-first";
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180), az(0, 360), s12(0, 20000000);
        std::FILE* files[4] = {std::fopen(inverse.c_str(), "w"), std::fopen(direct.c_str(), "w"),
                               std::fopen(inverseSmall.c_str(), "w"), std::fopen(directSmall.c_str(), "w")};
        std::FILE* more[4] = {std::fopen(inverseCarried.c_str(), "w"), std::fopen(directCarried.c_str(), "w"),
                              std::fopen(inverseLonFirst.c_str(), "w"),
                              std::fopen(directLonFirst.c_str(), "w")};
        std::fputs("id,name,leg,lat1,lon1,lat2,lon2\n", more[0]);
        std::fputs("id,name,leg,lat1,lon1,azi1,s12\n", more[1]);
        for (int i = 0; i < kLines; ++i) {
            char a[128], b[128];
            const double lat1 = lat(rng), lon1 = lon(rng), lat2 = lat(rng), lon2 = lon(rng);
            const double azi1 = az(rng), dist = s12(rng);
            std::snprintf(a, sizeof a, "%.6f %.6f %.6f %.6f\n", lat1, lon1, lat2, lon2);
            std::snprintf(b, sizeof b, "%.6f %.6f %.3f %.1f\n", lat1, lon1, azi1, dist);
            std::fputs(a, files[0]);
            std::fputs(b, files[1]);
            std::fprintf(more[0], "P%07d,Point %d,L%d,%.6f,%.6f,%.6f,%.6f\n", i, i, i % 100, lat1, lon1, lat2,
                         lon2);
            std::fprintf(more[1], "P%07d,Point %d,L%d,%.6f,%.6f,%.3f,%.1f\n", i, i, i % 100, lat1, lon1, azi1,
                         dist);
            std::fprintf(more[2], "%.6f %.6f %.6f %.6f\n", lon1, lat1, lon2, lat2);
            std::fprintf(more[3], "%.6f %.6f %.3f %.1f\n", lon1, lat1, azi1, dist);
            if (i < kSmallBatch) {
                std::fputs(a, files[2]);
                std::fputs(b, files[3]);
            }
        }
        for (std::FILE* f : files) std::fclose(f);
        for (std::FILE* f : more) std::fclose(f);
    }
    ~Inputs() {
        for (const std::string& f : {inverse, direct, inverseSmall, directSmall, inverseCarried,
                                     directCarried, inverseLonFirst, directLonFirst})
            std::filesystem::remove(f);
    }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

struct ChildUsage {
    double cpuSeconds = -1;  // negative when the program could not run or failed
    double peakKiB = 0;
};

// Runs a program with its standard input from a file and its output discarded.
ChildUsage RunChild(const std::vector<std::string>& args, const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss)};
}

void RunLines(benchmark::State& state, const std::vector<std::string>& args, const std::string& input,
              int lines) {
    if (args[0].empty() || !std::filesystem::exists(args[0])) {
        state.SkipWithError("program not found");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const ChildUsage usage = RunChild(args, input);
        if (usage.cpuSeconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(usage.cpuSeconds);
        peak = std::max(peak, usage.peakKiB);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["peak_KiB"] = peak;
}

std::vector<std::string> Zentrovia(const char* command, const char* option = nullptr) {
    std::vector<std::string> args = {ZENTROVIA_PROGRAM, "--defaults", "--csv", command};
    if (option != nullptr) args.insert(args.begin() + 1, option);
    return args;
}

void BM_Zentrovia_Inverse1M(benchmark::State& state) {
    RunLines(state, Zentrovia("inverse"), Files().inverse, kLines);
}
void BM_GeodSolve_Inverse1M(benchmark::State& state) {
    RunLines(state, {GEODSOLVE_PROGRAM, "-i"}, Files().inverse, kLines);
}
void BM_Zentrovia_Direct1M(benchmark::State& state) {
    RunLines(state, Zentrovia("direct"), Files().direct, kLines);
}
void BM_GeodSolve_Direct1M(benchmark::State& state) {
    RunLines(state, {GEODSOLVE_PROGRAM}, Files().direct, kLines);
}
void BM_Zentrovia_Inverse200k(benchmark::State& state) {
    RunLines(state, Zentrovia("inverse"), Files().inverseSmall, kSmallBatch);
}
void BM_GeodSolve_Inverse200k(benchmark::State& state) {
    RunLines(state, {GEODSOLVE_PROGRAM, "-i"}, Files().inverseSmall, kSmallBatch);
}
void BM_Zentrovia_Direct200k(benchmark::State& state) {
    RunLines(state, Zentrovia("direct"), Files().directSmall, kSmallBatch);
}
void BM_GeodSolve_Direct200k(benchmark::State& state) {
    RunLines(state, {GEODSOLVE_PROGRAM}, Files().directSmall, kSmallBatch);
}

// The same jobs with a table's own columns carried through, and with longitude first (the
// anchor is GeodSolve on the same jobs above).
void BM_Zentrovia_Inverse1MCarried3(benchmark::State& state) {
    RunLines(state, Zentrovia("inverse"), Files().inverseCarried, kLines);
}
void BM_Zentrovia_Direct1MCarried3(benchmark::State& state) {
    RunLines(state, Zentrovia("direct"), Files().directCarried, kLines);
}
void BM_Zentrovia_Inverse1MLonFirst(benchmark::State& state) {
    RunLines(state, Zentrovia("inverse", "--lon-first"), Files().inverseLonFirst, kLines);
}
void BM_Zentrovia_Direct1MLonFirst(benchmark::State& state) {
    RunLines(state, Zentrovia("direct", "--lon-first"), Files().directLonFirst, kLines);
}

}  // namespace

#define ZENTROVIA_CLI_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Inverse1M);
ZENTROVIA_CLI_BENCHMARK(BM_GeodSolve_Inverse1M);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Direct1M);
ZENTROVIA_CLI_BENCHMARK(BM_GeodSolve_Direct1M);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Inverse200k);
ZENTROVIA_CLI_BENCHMARK(BM_GeodSolve_Inverse200k);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Direct200k);
ZENTROVIA_CLI_BENCHMARK(BM_GeodSolve_Direct200k);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Inverse1MCarried3);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Direct1MCarried3);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Inverse1MLonFirst);
ZENTROVIA_CLI_BENCHMARK(BM_Zentrovia_Direct1MLonFirst);
