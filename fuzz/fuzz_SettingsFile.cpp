// The settings file reader with any bytes: what it reads, written back, reads the same; written
// again it gives the same bytes; and with every value set by the program (as a save does for its
// own keys: each key and value written once) it still reads the same.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "settings/RegFileStore.h"

using namespace zentrovia;

namespace {

RegFileDocument Reparse(const std::string& bytes) {
    try {
        return ParseRegFile(bytes);
    } catch (const RegFileParseError& e) {
        std::fprintf(stderr, "written file does not read back: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegFileDocument doc;
    try {
        doc = ParseRegFile(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const RegFileParseError&) {
        return 0;  // refused with a reason: the program sets such a file aside
    }
    const RegImport imported = doc.Imported();

    const std::string written = SerializeRegFile(doc);
    const RegFileDocument again = Reparse(written);
    FUZZ_CHECK(again.Imported() == imported);
    FUZZ_CHECK(SerializeRegFile(again) == written);

    // Every key and value set anew by the program. Keys are named by their folded paths here; a
    // registry import compares them without regard to case, and so does the reader.
    for (const auto& [path, values] : imported) {
        doc.CreateKey(path);
        for (const auto& [name, value] : values) doc.Set(path, name, value);
    }
    const std::string rewritten = SerializeRegFile(doc);
    const RegFileDocument merged = Reparse(rewritten);
    FUZZ_CHECK(merged.Imported() == imported);
    FUZZ_CHECK(SerializeRegFile(merged) == rewritten);
    return 0;
}
