// Reading the settings file as the window and the command line do at start (open, read the
// values, close), for files of 1, 4 and 16 MiB: one hex value continued over many short lines,
// and a file of comment lines of the same size. The time per byte stays flat as the file grows
// (the complexity fit below says O(N)); the files are made once per size in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "settings/RegFileStore.h"
#include "settings/SettingsStore.h"

namespace {

using namespace zentrovia;

const char* const kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Left\"=dword:00000064\r\n";

enum class Shape { ContinuedHex, Comments };

// A file of exactly `bytes` bytes of the given shape, made once.
std::string MakeFile(Shape shape, size_t bytes) {
    static std::map<std::pair<Shape, size_t>, std::string> made;
    const auto key = std::make_pair(shape, bytes);
    if (const auto it = made.find(key); it != made.end()) return it->second;
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("zentrovia-bench-settings-" + std::to_string(::getpid()) + "-" +
          (shape == Shape::ContinuedHex ? "hex-" : "comments-") + std::to_string(bytes) + ".reg"))
            .string();
    std::string text = kHead;
    if (shape == Shape::ContinuedHex) {
        text += "\"Blob\"=hex:00,\\\r\n";
        const std::string line = "0,\\\r\n";  // as in the report that found the quadratic reading
        while (text.size() + line.size() + 4 <= bytes) text += line;
        text += "00\r\n";
    } else {
        const std::string line = "; a line written by hand, to explain the value below it\r\n";
        while (text.size() + line.size() <= bytes) text += line;
    }
    text.resize(bytes, '\n');  // blank lines fill up to the size
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    made.emplace(key, path);
    return path;
}

void ReadSettings(benchmark::State& state, Shape shape) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * 1024 * 1024;
    const std::string path = MakeFile(shape, bytes);
    for (auto _ : state) {
        RegFileSettingsStore store(path, RegFileSettingsStore::Access::ReadOnly);
        TRegSettings reg(store);
        benchmark::DoNotOptimize(reg.ReadInteger("Vandrel\\Zentrovia\\2.0\\Window", "Left", 0));
        benchmark::DoNotOptimize(store.GetValue("Vandrel\\Zentrovia\\2.0\\Window", "Blob"));
        benchmark::DoNotOptimize(reg.ReadFloat("Vandrel\\Zentrovia\\2.0\\Origin", "Latitude", 0));
        reg.Close();
        if (store.LeftAlone()) state.SkipWithError("the file was not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.SetComplexityN(static_cast<int64_t>(bytes));
}

void BM_SettingsRead_ContinuedHex(benchmark::State& state) { ReadSettings(state, Shape::ContinuedHex); }
void BM_SettingsRead_Comments(benchmark::State& state) { ReadSettings(state, Shape::Comments); }

}  // namespace

BENCHMARK(BM_SettingsRead_ContinuedHex)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SettingsRead_Comments)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity();
