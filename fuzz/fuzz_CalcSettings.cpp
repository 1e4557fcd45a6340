// The whole calculator over a settings file of any bytes: it starts (loading the file), recomputes,
// builds its report and links and ends (saving). Everything it then shows is real; the file it
// saved reads back, and a second start from it shows the same positions and options.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CalcChecks.h"
#include "geodesy/NumFormat.h"
#include "settings/RegFileStore.h"
#include "version/VersInfo.h"
#include "window/DesktopServices.h"
#include "window/Tstinv.h"

using namespace zentrovia;

namespace {

// One folder per process, on a memory file system where there is one, as the saves are many;
// removed when the run ends (libFuzzer ends by exit(), which runs this destructor).
class Scratch {
public:
    Scratch() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path_ = base / ("zentrovia-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& Folder() {
    static const Scratch scratch;
    return scratch.Path();
}

struct Shown {
    std::string origin, dest, format, unit;
    int coordFormat = 0;
    bool operator==(const Shown&) const = default;
};

Shown Run(const std::string& path, bool drive) {
    ResetProgramWide();
    RecordingDesktop desktop;
    RegFileSettingsStore store(path);
    BuiltInVersionSource versions;
    Shown shown;
    {
        TfoCalc f(desktop, store, versions);
        f.Create();
        CheckCalculator(f);
        if (drive) {
            f.btCopyRes.Click();
            f.btCopyPsn.Click();
            for (TControlModel* a : {&f.acGMShowOrig, &f.acBingShowDest, &f.acOSMShowCalc}) a->Execute();
            CheckCalculator(f);
            CheckText(desktop.clipboard);
        }
        shown = {f.wpOrigin->LatText(3) + " " + f.wpOrigin->LonText(3),
                 f.wpDest->LatText(3) + " " + f.wpDest->LonText(3), f.btFormat.Caption(), f.btSI.Caption(),
                 f.coordFormat};
        f.Destroy();
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetNumberSeparators({".", ","});
    const std::string path = (Folder() / "settings.reg").string();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const Shown first = Run(path, true);
    std::ifstream saved(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << saved.rdbuf();
    try {
        (void)ParseRegFile(bytes.str());
    } catch (const RegFileParseError& e) {
        std::fprintf(stderr, "the saved file does not read back: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    // Started again from what it saved, it shows what it showed.
    const Shown second = Run(path, false);
    FUZZ_CHECK(second == first);
    return 0;
}
