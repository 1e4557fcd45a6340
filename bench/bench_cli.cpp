// Command-line throughput: 100,000 inverse lines through `zentrovia --csv inverse`, beside the same
// positions through GeographicLib's GeodSolve -i, each as a whole process reading a file. The time
// is the child's CPU time (user + system), start-up included, so other load on the machine does
// not count; the lines are made once from a fixed seed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLines = 100000;

struct Inputs {
    std::string csv;        // "lat lon;lat lon", the command line's job lines
    std::string geodSolve;  // "lat1 lon1 lat2 lon2", GeodSolve's
    Inputs() {
        const auto dir = std::filesystem::temp_directory_path();
        csv = (dir / ("zentrovia-bench-" + std::to_string(::getpid()) + ".csv")).string();
        geodSolve = (dir / ("zentrovia-bench-" + std::to_string(::getpid()) + ".geod")).string();
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180);
        std::FILE* a = std::fopen(csv.c_str(), "w");
        std::FILE* b = std::fopen(geodSolve.c_str(), "w");
        for (int i = 0; i < kLines; ++i) {
            const double lat1 = lat(rng), lon1 = lon(rng), lat2 = lat(rng), lon2 = lon(rng);
            std::fprintf(a, "%.6f %.6f;%.6f %.6f\n", lat1, lon1, lat2, lon2);
            std::fprintf(b, "%.6f %.6f %.6f %.6f\n", lat1, lon1, lat2, lon2);
        }
        std::fclose(a);
        std::fclose(b);
    }
    ~Inputs() {
        std::filesystem::remove(csv);
        std::filesystem::remove(geodSolve);
    }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

// Runs a program with its standard input from a file and its output discarded; the child's CPU
// seconds, or a negative number when it could not run or failed.
double ChildCpuSeconds(const std::vector<std::string>& args, const std::string& input) {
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
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunLines(benchmark::State& state, const std::vector<std::string>& args, const std::string& input) {
    if (args[0].empty() || !std::filesystem::exists(args[0])) {
        state.SkipWithError("program not found");
        return;
    }
    for (auto _ : state) {
        const double seconds = ChildCpuSeconds(args, input);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Zentrovia_CsvInverse100k(benchmark::State& state) {
    RunLines(state, {ZENTROVIA_PROGRAM, "--defaults", "--csv", "inverse"}, Files().csv);
}

void BM_GeodSolve_Inverse100k(benchmark::State& state) {
    RunLines(state, {GEODSOLVE_PROGRAM, "-i"}, Files().geodSolve);
}

}  // namespace

BENCHMARK(BM_Zentrovia_CsvInverse100k)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeodSolve_Inverse100k)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
