// The settings store on Windows: the registry under HKEY_CURRENT_USER\Software. Built only there.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <map>
#include <string>

#include "settings/SettingsStore.h"

namespace zentrovia {

class RegistrySettingsStore : public ISettingsStore {
public:
    enum class Access {
        ReadWrite,  // the window: the base key opened with full access, created when missing
        ReadOnly,   // the command line: reads only, never creates a key or sets a value
    };
    explicit RegistrySettingsStore(Access access = Access::ReadWrite) : access_(access) {}
    ~RegistrySettingsStore() override { Close(); }
    void Open() override;
    void Close() override;
    bool KeyExists(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    std::optional<TRegValue> GetValue(const std::string& key, const std::string& name) override;
    bool SetValue(const std::string& key, const std::string& name, const TRegValue& value) override;

private:
    HKEY Subkey(const std::string& key, bool create);
    Access access_;
    HKEY base_ = nullptr;
    std::map<std::string, HKEY> open_;  // section keys opened in this session, by folded name
};

}  // namespace zentrovia

#endif
