// The items of version information, and the program's own from its build.
#include "version/VersInfo.h"

#include <cstdio>

#include "text/AsciiText.h"
#include "version/BuildVersion.h"

namespace zentrovia {

// This order is the numbering VersionItemByNumber uses: item n is at index n - 1.
const std::array<const char*, 8> kVersionItemNames = {
    "CompanyName",    "FileDescription",  "FileVersion", "InternalName",
    "LegalCopyRight", "OriginalFileName", "ProductName", "ProductVersion",
};

namespace {
constexpr std::uint16_t kUsEnglish = 0x0409;
constexpr std::uint16_t kCodePage1252 = 0x04E4;
const char* const kOwnPath = "/proc/self/exe";

std::string ItemPath(std::uint16_t language, std::uint16_t codePage, const std::string& item) {
    char hex[9];
    // Writes eight lower-case hex digits, the language and then the code page, each padded to
    // four. The buffer holds them plus the NUL, so (0x0409, 0x04E4) gives "040904e4".
    std::snprintf(hex, sizeof hex, "%4.4x%4.4x", language, codePage);
    return std::string("\\StringFileInfo\\") + hex + "\\" + item;
}
}  // namespace

// ---- BuiltInVersionSource ----

TVersionBlock BuiltInVersionSource::OwnBlock() {
    TVersionBlock block;
    // A single translation is recorded, and VersionItem reads only the first one.
    block.translations.emplace_back(kUsEnglish, kCodePage1252);
    const char* const values[8] = {
        ZENTROVIA_COMPANY_NAME,  ZENTROVIA_FILE_DESCRIPTION, ZENTROVIA_FILE_VERSION,
        ZENTROVIA_INTERNAL_NAME, ZENTROVIA_LEGAL_COPYRIGHT,  ZENTROVIA_ORIGINAL_FILE_NAME,
        ZENTROVIA_PRODUCT_NAME,  ZENTROVIA_PRODUCT_VERSION,
    };
    // The standard name of the legal notice is "LegalCopyright"; lookups ignore case.
    const char* const storedNames[8] = {"CompanyName",  "FileDescription", "FileVersion",
                                        "InternalName", "LegalCopyright",  "OriginalFilename",
                                        "ProductName",  "ProductVersion"};
    // `values` and `storedNames` share one order, so each build constant is stored under its own
    // item's path.
    for (int i = 0; i < 8; ++i)
        block.strings[ItemPath(kUsEnglish, kCodePage1252, storedNames[i])] = values[i];
    return block;
}

std::string BuiltInVersionSource::OwnExecutablePath() { return kOwnPath; }

int BuiltInVersionSource::GetSize(const std::string& path) {
    // Only the running program carries version data here.
    return path == kOwnPath ? 1 : 0;
}

bool BuiltInVersionSource::GetData(const std::string& path, TVersionBlock& block) {
    // Any other path fails and leaves `block` untouched; the own path replaces `block` whole with
    // a fresh copy.
    if (path != kOwnPath) return false;
    block = OwnBlock();
    return true;
}

std::string VersionItem(const TVersionBlock& block, const std::string& itemName) {
    // Without a translation there is no language and code page to build the path from.
    if (block.translations.empty()) return std::string();
    const auto& [language, codePage] = block.translations.front();
    // Both sides are folded with LowerAscii, so "LegalCopyRight" finds the stored
    // "LegalCopyright". The map orders its keys by exact case, which is why the lookup scans every
    // entry instead of calling find.
    const std::string wanted = LowerAscii(ItemPath(language, codePage, itemName));
    for (const auto& [path, text] : block.strings)
        if (LowerAscii(path) == wanted) return text.substr(0, text.find('\0'));
    return std::string();
}

std::string VersionItemByNumber(const TVersionBlock& block, int number) {
    // This range check keeps number - 1 within the eight names.
    if (number < 1 || number > 8) return std::string();
    return VersionItem(block, kVersionItemNames[static_cast<size_t>(number - 1)]);
}

}  // namespace zentrovia
