// The per-user settings store: a tree of keys (below the base key "Software") holding named values
// of the registry's kinds, and typed reading and writing with the registry's rules on top of it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentrovia {

// Registry value types.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct TRegValue {
    std::uint32_t type = kRegSz;
    std::vector<std::uint8_t> data;  // text kinds: UTF-8 bytes without a terminator

    static TRegValue Text(const std::string& s);
    static TRegValue Dword(std::int32_t v);
    static TRegValue Binary(const std::vector<std::uint8_t>& bytes);
    std::string AsText() const;
    bool operator==(const TRegValue& other) const = default;
};

// A failure the user is told about, with the message shown in the message box.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys are paths below "Software" with backslashes ("Vandrel\Zentrovia\2.0\Window"); key and value
// names compare without regard to case, as in the registry.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // Opens the store for one load or one save; Close ends it (also after a failure). A store that
    // writes on closing throws SettingsError when that fails.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool KeyExists(const std::string& key) = 0;
    virtual bool CreateKey(const std::string& key) = 0;  // false when it cannot be created
    virtual std::optional<TRegValue> GetValue(const std::string& key, const std::string& name) = 0;
    virtual bool SetValue(const std::string& key, const std::string& name, const TRegValue& value) = 0;
    // Why the last CreateKey failed, in words for the user ("" when the store cannot tell).
    virtual std::string FailureDetail() const { return {}; }
};

// Lower-case copy of ASCII letters, for comparing key and value names.
std::string FoldName(const std::string& name);

// A key's values in the order they were first written, looked up without regard to case.
class TKeyValues {
public:
    const TRegValue* Find(const std::string& name) const;
    void Set(const std::string& name, const TRegValue& value);
    const std::vector<std::pair<std::string, TRegValue>>& Items() const { return items_; }
    std::vector<std::pair<std::string, TRegValue>>& Items() { return items_; }

private:
    std::vector<std::pair<std::string, TRegValue>> items_;
};

// In memory, for tests and as the working copy of the file store.
class MemorySettingsStore : public ISettingsStore {
public:
    void Open() override { ++opens; }
    void Close() override { ++closes; }
    bool KeyExists(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    std::optional<TRegValue> GetValue(const std::string& key, const std::string& name) override;
    bool SetValue(const std::string& key, const std::string& name, const TRegValue& value) override;

    // Keys in the order they were created; names keep the case they were first written with.
    std::vector<std::pair<std::string, TKeyValues>> keys;
    int opens = 0, closes = 0;
    // For tests of the failure paths: a value name whose write fails, a key that cannot be created.
    std::string failWriteOf;
    std::string failCreateOf;

    TKeyValues* FindKey(const std::string& key);
};

// Typed access with the registry's rules (what each kind is written as and accepted as). A missing
// key or value reads as the default; a value of the wrong kind raises "Invalid data type for '%s'",
// one too large for its kind "Failed to get data for '%s'", each followed by a line naming the key
// ("in the key HKEY_CURRENT_USER\Software\Vandrel\Zentrovia\2.0\Origin"), unless OnKindError is
// set: then the message goes there and the value reads as its default.
class TRegSettings {
public:
    explicit TRegSettings(ISettingsStore& store) : store_(store) { store_.Open(); }
    // Closes the store if Close was not called; a failure to close is then not reported.
    ~TRegSettings();
    // Closes the store; a store that writes on closing reports a failure as SettingsError.
    void Close();
    TRegSettings(const TRegSettings&) = delete;
    TRegSettings& operator=(const TRegSettings&) = delete;

    std::int32_t ReadInteger(const std::string& key, const std::string& name, std::int32_t def);
    bool ReadBool(const std::string& key, const std::string& name, bool def);
    double ReadFloat(const std::string& key, const std::string& name, double def);
    std::string ReadString(const std::string& key, const std::string& name, const std::string& def);

    // An integer is written as a DWORD, or as decimal text where the value exists as text.
    void WriteInteger(const std::string& key, const std::string& name, std::int32_t v);
    void WriteBool(const std::string& key, const std::string& name, bool v);     // text "1" or "0"
    void WriteFloat(const std::string& key, const std::string& name, double v);  // 8 bytes, little-endian
    void WriteString(const std::string& key, const std::string& name, const std::string& v);

    // Whether the store holds a value that reads as such without falling back to the default:
    // an integer (a DWORD, or text that is a decimal number) or a float.
    bool HoldsInteger(const std::string& key, const std::string& name);
    bool HoldsFloat(const std::string& key, const std::string& name);

    std::function<void(const std::string& message)> OnKindError;

private:
    void KindError(const std::string& message, const std::string& key);
    void Put(const std::string& key, const std::string& name, const TRegValue& value);
    ISettingsStore& store_;
    bool closed_ = false;
};

}  // namespace zentrovia
