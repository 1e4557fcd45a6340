// The registry store: the same keys, value names and kinds as the settings file, in the registry
// itself. Texts travel as UTF-16 (REG_SZ, REG_EXPAND_SZ) and are held as UTF-8 by the program.
#ifdef _WIN32

#include "settings/RegistryStore.h"

#include <vector>

#include "win32/WinText.h"

namespace zentrovia {

// Open starts with Close, so a second Open releases every handle from the first. A failed open
// leaves base_ null, which Subkey takes as no store at all: every key then reads as missing and
// every write fails.
void RegistrySettingsStore::Open() {
    Close();
    // The base key, opened with full access and created when missing; read-only, only opened.
    const LONG rc = access_ == Access::ReadOnly
                        ? RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &base_)
                        : RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS,
                                          nullptr, &base_, nullptr);
    if (rc != ERROR_SUCCESS) base_ = nullptr;
}

// The section handles are closed before the base key they were opened below. With nothing held it
// does nothing, so the destructor can call it after an explicit Close.
void RegistrySettingsStore::Close() {
    for (auto& [name, key] : open_) RegCloseKey(key);
    open_.clear();
    if (base_ != nullptr) RegCloseKey(base_);
    base_ = nullptr;
}

// Handles are cached by folded name, so "Result" and "result" share one handle. A cached key is
// returned whatever `create` says, so a key found once by KeyExists serves later reads and writes.
HKEY RegistrySettingsStore::Subkey(const std::string& key, bool create) {
    const std::string folded = FoldName(key);
    const auto found = open_.find(folded);
    if (found != open_.end()) return found->second;
    if (base_ == nullptr) return nullptr;
    // Read-only refuses to create before the registry is touched, so the command line never makes
    // a key.
    if (create && access_ == Access::ReadOnly) return nullptr;
    HKEY h = nullptr;
    const std::wstring path = Wide(key);
    const REGSAM sam = access_ == Access::ReadOnly ? KEY_READ : KEY_ALL_ACCESS;
    const LONG rc = create ? RegCreateKeyExW(base_, path.c_str(), 0, nullptr, 0, sam, nullptr, &h, nullptr)
                           : RegOpenKeyExW(base_, path.c_str(), 0, sam, &h);
    // A failed open is not cached, so a later call tries again and can find a key created since.
    if (rc != ERROR_SUCCESS) return nullptr;
    open_[folded] = h;
    return h;
}

bool RegistrySettingsStore::KeyExists(const std::string& key) { return Subkey(key, false) != nullptr; }

bool RegistrySettingsStore::CreateKey(const std::string& key) { return Subkey(key, true) != nullptr; }

std::optional<TRegValue> RegistrySettingsStore::GetValue(const std::string& key, const std::string& name) {
    // Two queries: the first, with no buffer, asks only for the size, and the second fills a
    // buffer of that size.
    HKEY h = Subkey(key, false);
    if (h == nullptr) return std::nullopt;
    const std::wstring wname = Wide(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(h, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<std::uint8_t> data(size);
    // A zero size skips the second query and gives an empty value. A failure here throws rather
    // than reporting a missing value, since the first query found the value.
    if (size > 0 && RegQueryValueExW(h, wname.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        throw SettingsError("Failed to get data for '" + name + "'");
    // The second query reports the size it actually wrote, and the buffer is trimmed to it.
    data.resize(size);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // The stored size counts the terminator. For example, "ab" is held in 6 bytes, which are
        // read as 3 wide characters, "ab\0", and cut to "ab" at the first NUL.
        std::string text = Narrow(reinterpret_cast<const wchar_t*>(data.data()),
                                  static_cast<int>(data.size() / sizeof(wchar_t)));
        const size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        return TRegValue{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    }
    return TRegValue{type, data};
}

bool RegistrySettingsStore::SetValue(const std::string& key, const std::string& name,
                                     const TRegValue& value) {
    if (access_ == Access::ReadOnly) return false;
    // The key is only opened, never created here, so CreateKey must come first, as
    // TRegSettings::Put does.
    HKEY h = Subkey(key, false);
    if (h == nullptr) return false;
    const std::wstring wname = Wide(name);
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        const std::wstring text = Wide(value.AsText());
        // The text is written with its terminator, so "ab" takes (2 + 1) * 2 = 6 bytes.
        return RegSetValueExW(h, wname.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    return RegSetValueExW(h, wname.c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

}  // namespace zentrovia

#endif
