// Kills the program's save from outside, as a crash, a power cut or an impatient `kill -9` would,
// and checks that the settings file is always either the old file or the new one, whole, and that
// the next start works and clears what the killed save left behind. Then the hostile places a
// settings file can be in: a file size limit, a named pipe, a folder, a link (dangling or not).
//
//   zentrovia_settings_harness [saves] [seed]      (defaults: 40 saves, seed 1)
//
// Each save runs in a child process: the real window logic over the real file store starts from the
// file, moves the window one pixel and exits, which saves. The parent kills it with SIGKILL after a
// random delay spread over the length of a save. A settings file of about 1 MiB (hand-written
// comments are kept byte for byte) makes the write long enough to be hit in the middle.
// Exit status 0 when every check held; the last line says how many passed and failed.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "settings/RegFileStore.h"
#include "window/Tstinv.h"

namespace fs = std::filesystem;
using namespace zentrovia;

namespace {

using Clock = std::chrono::steady_clock;

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
    (ok ? passed : failed)++;
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

int TemporaryFiles(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

// A start and an exit of the program over the file at `path`, in this process. Exit codes of the
// child: 0 done; 3 the start told the user something (it must not); 4 an expected message missing.
enum class Expect { Clean, Notice, SaveFailure };

[[noreturn]] void StartAndExit(const std::string& path, Expect expect) {
    RecordingDesktop desktop;
    RegFileSettingsStore store(path);
    std::vector<std::string> notices;
    store.OnNotice = [&notices](const std::string& m) { notices.push_back(m); };
    BuiltInVersionSource versions;
    TfoCalc form(desktop, store, versions);
    form.Create();
    const bool toldAtStart = !notices.empty() || !desktop.messages.empty();
    form.foCalc.SetLeft((form.foCalc.Left() + 1) % 1000);
    form.Destroy();
    for (const std::string& m : notices) std::fprintf(stderr, "  notice: %s\n", m.c_str());
    for (const std::string& m : desktop.messages) std::fprintf(stderr, "  message: %s\n", m.c_str());
    switch (expect) {
        case Expect::Clean:
            ::_exit(toldAtStart || !desktop.messages.empty() ? 3 : 0);
        case Expect::Notice:
            ::_exit(notices.size() == 1 && desktop.messages.empty() ? 0 : 4);
        case Expect::SaveFailure:
            ::_exit(desktop.messages.size() == 1 &&
                            desktop.messages[0].find("File too large") != std::string::npos
                        ? 0
                        : 4);
    }
    ::_exit(5);
}

struct ChildResult {
    bool exited = false;  // ended by itself (not killed)
    int code = -1;        // its exit code, or the signal that ended it
    bool blocked = false;
};

// Runs StartAndExit in a child; kills it after `killAfter` (never, when zero) or when it has not
// ended after 20 s (a start that blocks).
ChildResult RunChild(const std::string& path, Expect expect, std::chrono::microseconds killAfter,
                     const std::function<void()>& inChild = {}) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (inChild) inChild();
        StartAndExit(path, expect);
    }
    ChildResult result;
    const auto start = Clock::now();
    int status = 0;
    bool killed = false;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto elapsed = Clock::now() - start;
        if (!killed && killAfter.count() > 0 && elapsed >= killAfter) {
            ::kill(pid, SIGKILL);
            killed = true;
        } else if (!killed && elapsed >= std::chrono::seconds(20)) {
            ::kill(pid, SIGKILL);
            killed = true;
            result.blocked = true;
        }
        if (!killed && killAfter.count() > 0 && killAfter - elapsed < std::chrono::microseconds(200))
            continue;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}

// A hand-written file of about 1 MiB: comments and an unknown key, kept byte for byte by saves.
std::string LargeHandWrittenFile() {
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Left\"=dword:00000000\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Google]\r\n"
        "\"Link\"=\"https://maps.example/?q=<lat>,<long>\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other\\Notes]\r\n";
    for (int i = 0; i < 8000; ++i)
        text +=
            "; note " + std::to_string(i) + ": " + std::string(120, static_cast<char>('a' + i % 26)) + "\r\n";
    return text + "\r\n";
}

void KillDuringSaves(const fs::path& root, int saves, unsigned seed) {
    const fs::path folder = root / "kill";
    const fs::path path = folder / "settings.reg";
    const fs::path scratch = root / "scratch";
    fs::create_directories(folder);
    fs::create_directories(scratch);
    WriteFile(path, LargeHandWrittenFile());

    std::mt19937 random(seed);
    int oldCount = 0, newCount = 0, partial = 0, finished = 0, badStarts = 0, maxTemps = 0, inWrite = 0;
    for (int i = 0; i < saves; ++i) {
        const std::string before = ReadFile(path);
        // What this save writes when it is not interrupted: the same start and exit over a copy.
        WriteFile(scratch / "settings.reg", before);
        const auto t0 = Clock::now();
        const ChildResult reference = RunChild((scratch / "settings.reg").string(), Expect::Clean, {});
        const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
        const std::string expected = ReadFile(scratch / "settings.reg");
        if (!reference.exited || reference.code != 0 || expected == before) {
            ++badStarts;
            continue;
        }
        // Kill anywhere from the start to a little past the usual end; three times in four in the
        // second half, where the file is written.
        const long t = saveTime.count();
        std::uniform_int_distribution<long> anywhere(1, t * 6 / 5 + 1), late(t / 2, t * 6 / 5 + 1);
        const long delay = random() % 4 == 0 ? anywhere(random) : late(random);
        const ChildResult run = RunChild(path.string(), Expect::Clean, std::chrono::microseconds(delay));
        if (run.exited) {
            ++finished;
            if (run.code != 0) ++badStarts;  // a start that found a damaged file or told of one
        }
        const std::string after = ReadFile(path);
        if (after == before) {
            ++oldCount;
        } else if (after == expected) {
            ++newCount;
        } else {
            ++partial;
        }
        const int temps = TemporaryFiles(folder);
        if (!run.exited && temps > 0) ++inWrite;  // killed with its temporary file on disk
        maxTemps = std::max(maxTemps, temps);
    }
    // One more start: it must work and clear the temporary files of killed saves.
    const ChildResult last = RunChild(path.string(), Expect::Clean, {});
    const int tempsLeft = TemporaryFiles(folder);
    std::printf(
        "kill -9 during saves (seed %u): %d saves, %d killed (%d while writing the file), %d finished first; "
        "old %d, new %d, partial %d; temporary files at most %d, after the next start %d\n",
        seed, saves, saves - finished, inWrite, finished, oldCount, newCount, partial, maxTemps, tempsLeft);
    Check(partial == 0, "every interrupted save left the old or the new file whole");
    Check(oldCount + newCount == saves, "every save was classified");
    Check(badStarts == 0 && last.exited && last.code == 0,
          "every start after a kill worked without a notice");
    Check(tempsLeft == 0, "a start removes the temporary files of killed saves");
}

void HostilePlaces(const fs::path& root) {
    // A file size limit below the file's size: the save fails with the reason, no SIGXFSZ.
    {
        const fs::path folder = root / "ulimit";
        fs::create_directories(folder);
        const fs::path path = folder / "settings.reg";
        const std::string big = LargeHandWrittenFile();
        WriteFile(path, big);
        const ChildResult r = RunChild(path.string(), Expect::SaveFailure, {}, [&big] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = big.size() / 2;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        Check(r.exited && r.code == 0,
              "ulimit -f: the save fails with \"File too large\", the program is not killed");
        Check(ReadFile(path) == big && TemporaryFiles(folder) == 0,
              "ulimit -f: the old file is whole and no temporary file is left");
    }
    // A named pipe and a folder at the path: refused with a notice, never blocking, left in place.
    for (const char* kind : {"named pipe", "folder"}) {
        const fs::path folder = root / kind;
        fs::create_directories(folder);
        const fs::path path = folder / "settings.reg";
        if (std::string(kind) == "folder") {
            fs::create_directories(path);
            WriteFile(path / "inside", "kept");
        } else {
            ::mkfifo(path.c_str(), 0600);
        }
        const auto type = fs::symlink_status(path).type();
        const ChildResult r = RunChild(path.string(), Expect::Notice, {});
        Check(!r.blocked && r.exited && r.code == 0, std::string(kind) + ": the start ends, with one notice");
        Check(fs::symlink_status(path).type() == type && TemporaryFiles(folder) == 0,
              std::string(kind) + ": left where it is");
    }
    // Links, to a file and dangling: the save writes the target; the link stays.
    for (bool dangling : {false, true}) {
        const fs::path folder = root / (dangling ? "dangling" : "link");
        const fs::path dotfiles = folder / "dotfiles";
        fs::create_directories(dotfiles);
        const fs::path path = folder / "settings.reg";
        if (!dangling) WriteFile(dotfiles / "zentrovia.reg", LargeHandWrittenFile());
        fs::create_symlink(dotfiles / "zentrovia.reg", path);
        const ChildResult r = RunChild(path.string(), Expect::Clean, {});
        const std::string saved = ReadFile(dotfiles / "zentrovia.reg");
        const std::string what = dangling ? "dangling link" : "link";
        Check(r.exited && r.code == 0, what + ": start and save without a message");
        Check(fs::is_symlink(path) && fs::read_symlink(path) == dotfiles / "zentrovia.reg",
              what + ": the link stays");
        // One pixel right of the stored 0, or of the default 100 when there was no file.
        const std::string left = dangling ? "\"Left\"=dword:00000065" : "\"Left\"=dword:00000001";
        Check(saved.find(left) != std::string::npos, what + ": the target holds the save");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int saves = argc > 1 ? std::atoi(argv[1]) : 40;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    char pattern[] = "/tmp/zentrovia-harness-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 2;
    const fs::path root = pattern;
    KillDuringSaves(root, saves, seed);
    HostilePlaces(root);
    fs::remove_all(root);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
