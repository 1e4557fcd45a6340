// The settings file reader with any bytes: what it reads, written and read again, gives the same
// keys and values; so does writing every value anew (the form the program writes); and a file
// once written reads and writes back to the same bytes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "settings/RegFileStore.h"

using namespace zentrovia;

namespace {

using Values = std::vector<std::pair<std::string, std::vector<std::pair<std::string, TRegValue>>>>;

Values ValuesOf(const RegFileDocument& doc) {
    Values out;
    for (const RegFileKey& key : doc.keys) {
        out.emplace_back(key.path, std::vector<std::pair<std::string, TRegValue>>{});
        for (const RegFileLine& line : key.lines)
            if (line.isValue) out.back().second.emplace_back(line.name, line.value);
    }
    return out;
}

RegFileDocument Reparse(const std::string& bytes) {
    try {
        return ParseRegFile(bytes);
    } catch (const RegFileParseError& e) {
        std::fprintf(stderr, "written file does not read back: %s\n%s\n", e.what(), bytes.c_str());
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
    const Values values = ValuesOf(doc);

    const std::string written = SerializeRegFile(doc);
    const RegFileDocument again = Reparse(written);
    FUZZ_CHECK(ValuesOf(again) == values);
    FUZZ_CHECK(SerializeRegFile(again) == written);

    // Every value written anew, as a save does for the values the program sets.
    for (RegFileKey& key : doc.keys)
        for (RegFileLine& line : key.lines)
            if (line.isValue) line.dirty = true;
    const RegFileDocument rewritten = Reparse(SerializeRegFile(doc));
    FUZZ_CHECK(ValuesOf(rewritten) == values);
    return 0;
}
