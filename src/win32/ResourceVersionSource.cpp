// Reads a module's version resource with GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueW. Paths travel as UTF-8 in the program and as UTF-16 to Windows.
#include "win32/ResourceVersionSource.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "win32/WinText.h"

namespace zentrovia {

std::string ResourceVersionSource::OwnExecutablePath() {
    // Long paths: grow the buffer until the whole path fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return Narrow(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

int ResourceVersionSource::GetSize(const std::string& path) {
    DWORD ignored = 0;
    return static_cast<int>(GetFileVersionInfoSizeW(Wide(path).c_str(), &ignored));
}

bool ResourceVersionSource::GetData(const std::string& path, TVersionBlock& block) {
    const std::wstring wpath = Wide(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wpath.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<std::uint8_t> data(size);
    if (!GetFileVersionInfoW(wpath.c_str(), 0, size, data.data())) return false;

    block = TVersionBlock();
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || table == nullptr)
        return true;  // no translation table: every item reads as empty
    const auto* entries = static_cast<const WORD*>(table);
    for (UINT i = 0; i + 1 < tableBytes / sizeof(WORD); i += 2)
        block.translations.emplace_back(entries[i], entries[i + 1]);
    if (block.translations.empty()) return true;

    const auto [language, codePage] = block.translations.front();
    for (const char* item : kVersionItemNames) {
        char path8[96];
        std::snprintf(path8, sizeof path8, "\\StringFileInfo\\%4.4x%4.4x\\%s", language, codePage, item);
        void* text = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(data.data(), Wide(path8).c_str(), &text, &chars) && text != nullptr)
            block.strings[path8] = Narrow(static_cast<const wchar_t*>(text));
    }
    return true;
}

}  // namespace zentrovia
