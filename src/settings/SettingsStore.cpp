// Settings store: in-memory store and the typed reading and writing rules.
#include "settings/SettingsStore.h"

#include <charconv>
#include <cstring>

#include "geodesy/NumFormat.h"
#include "text/AsciiText.h"

namespace zentrovia {

namespace {

std::string Quoted(const char* pattern, const std::string& name) { return FormatText(pattern, {name}); }

// Integer text as the registry's readers accept it: optional blanks around, at most one sign, then
// decimal digits, or hexadecimal digits after "$" or "0x" (up to eight, taken as a 32-bit pattern
// when unsigned: "$FFFFFFFF" is -1). Anything else (a second sign, a sign after the prefix, a value
// out of range) does not parse.
bool ParseIntegerText(const std::string& text, std::int32_t& out) {
    // An empty text, or one of blanks only, does not parse.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const char* p = text.data() + first;
    // There is a non-blank at `first`, so find_last_not_of finds one too; `end` stops before the
    // trailing blanks.
    const char* const end = text.data() + text.find_last_not_of(" \t") + 1;
    bool negative = false;
    // Only one sign is taken: a second one reaches from_chars, which rejects it.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int base = 10;
    // The test p < end is needed because a sign alone, such as "-", leaves p at end.
    if (p < end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // from_chars on an unsigned type takes digits only: no sign, no blanks, no prefix.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(p, end, magnitude, base);
    // The test p == end rejects a bare sign or prefix ("$", "0x"). A ptr short of end rejects
    // trailing characters, as in "12a". More digits than 64 bits can hold give
    // result_out_of_range.
    if (p == end || result.ec != std::errc() || result.ptr != end) return false;
    std::int64_t v = 0;
    // Unsigned hexadecimal of up to eight digits is taken as a bit pattern: "$FFFFFFFF" gives -1
    // and "0x80000000" gives -2147483648.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFULL) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else if (negative && magnitude <= 0x80000000ULL) {
        v = -static_cast<std::int64_t>(magnitude);
    } else if (!negative && magnitude <= 0x7FFFFFFFULL) {
        v = static_cast<std::int64_t>(magnitude);
    } else {
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

// ---- TRegValue ----

TRegValue TRegValue::Text(const std::string& s) {
    // No terminator is stored. AsText cuts at the first NUL, so a value with or without one reads
    // the same.
    return {kRegSz, std::vector<std::uint8_t>(s.begin(), s.end())};
}

TRegValue TRegValue::Dword(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // The bytes are little-endian: 0x01020304 is stored as 04 03 02 01, and -1 as FF FF FF FF.
    return {kRegDword,
            {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)}};
}

TRegValue TRegValue::Binary(const std::vector<std::uint8_t>& bytes) { return {kRegBinary, bytes}; }

std::string TRegValue::AsText() const {
    std::string s(data.begin(), data.end());
    const size_t nul = s.find('\0');  // a stored terminator ends the text
    if (nul != std::string::npos) s.resize(nul);
    return s;
}

// ---- names ----

std::string FoldName(const std::string& name) { return LowerAscii(name); }

const TRegValue* TKeyValues::Find(const std::string& name) const {
    // A linear scan compares folded names, so the lookup ignores case and returns the first match.
    const std::string folded = FoldName(name);
    for (const auto& [n, v] : items_)
        if (FoldName(n) == folded) return &v;
    return nullptr;
}

void TKeyValues::Set(const std::string& name, const TRegValue& value) {
    const std::string folded = FoldName(name);
    // A name that exists is replaced in place, keeping its spelling and position. A new name is
    // appended, so names stay in the order they were first set.
    for (auto& [n, v] : items_) {
        if (FoldName(n) == folded) {
            v = value;
            return;
        }
    }
    items_.emplace_back(name, value);
}

// ---- MemorySettingsStore ----

TKeyValues* MemorySettingsStore::FindKey(const std::string& key) {
    // Keys are matched without regard to case, by the same folding as value names.
    const std::string folded = FoldName(key);
    for (auto& [k, values] : keys)
        if (FoldName(k) == folded) return &values;
    return nullptr;
}

bool MemorySettingsStore::KeyExists(const std::string& key) { return FindKey(key) != nullptr; }

bool MemorySettingsStore::CreateKey(const std::string& key) {
    // When failCreateOf is set, creating that key fails in any case of its name, even if it
    // exists; empty means no key fails. An existing key is not added twice.
    if (!failCreateOf.empty() && FoldName(key) == FoldName(failCreateOf)) return false;
    if (FindKey(key) == nullptr) keys.emplace_back(key, TKeyValues{});
    return true;
}

std::optional<TRegValue> MemorySettingsStore::GetValue(const std::string& key, const std::string& name) {
    const TKeyValues* values = FindKey(key);
    if (values == nullptr) return std::nullopt;
    const TRegValue* v = values->Find(name);
    if (v == nullptr) return std::nullopt;
    return *v;
}

bool MemorySettingsStore::SetValue(const std::string& key, const std::string& name, const TRegValue& value) {
    // failWriteOf matches the value name in any key. A key that does not exist also fails the
    // write, since SetValue never creates one.
    if (!failWriteOf.empty() && FoldName(name) == FoldName(failWriteOf)) return false;
    TKeyValues* values = FindKey(key);
    if (values == nullptr) return false;
    values->Set(name, value);
    return true;
}

// ---- TRegSettings ----

TRegSettings::~TRegSettings() {
    try {
        Close();
    } catch (const std::exception&) {
        // Already failing: the first error is the one the user sees.
    }
}

void TRegSettings::Close() {
    // closed_ is set before store_.Close runs, so a Close that throws is not tried again by the
    // destructor.
    if (closed_) return;
    closed_ = true;
    store_.Close();
}

void TRegSettings::KindError(const std::string& message, const std::string& key) {
    // A value name such as Latitude is in several keys (Origin, Destination): the full key says
    // which one to mend, as the registry editor and the settings file write it.
    const std::string located = message + "\nin the key HKEY_CURRENT_USER\\Software\\" + key;
    // With no handler the error throws. With one, the caller goes on and returns the default.
    if (!OnKindError) throw SettingsError(located);
    OnKindError(located);
}

std::int32_t TRegSettings::ReadInteger(const std::string& key, const std::string& name, std::int32_t def) {
    const auto v = store_.GetValue(key, name);
    if (!v) return def;
    // A text value is parsed by ParseIntegerText, so "$FF" reads as 255. A text that does not
    // parse falls back to the default silently, without KindError.
    if (v->type == kRegSz || v->type == kRegExpandSz) {
        std::int32_t parsed = 0;
        return ParseIntegerText(v->AsText(), parsed) ? parsed : def;
    }
    // A DWORD must be exactly 4 bytes. A longer one reports "Failed to get data"; a shorter one,
    // or any other type, reports "Invalid data type".
    if (v->type != kRegDword || v->data.size() != 4) {
        KindError(Quoted(v->type == kRegDword && v->data.size() > 4 ? "Failed to get data for '%s'"
                                                                    : "Invalid data type for '%s'",
                         name),
                  key);
        return def;
    }
    const std::uint32_t u =
        static_cast<std::uint32_t>(v->data[0]) | static_cast<std::uint32_t>(v->data[1]) << 8 |
        static_cast<std::uint32_t>(v->data[2]) << 16 | static_cast<std::uint32_t>(v->data[3]) << 24;
    return static_cast<std::int32_t>(u);
}

bool TRegSettings::ReadBool(const std::string& key, const std::string& name, bool def) {
    // Any non-zero integer reads as true, whether it is stored as a DWORD or as text.
    return ReadInteger(key, name, def ? 1 : 0) != 0;
}

double TRegSettings::ReadFloat(const std::string& key, const std::string& name, double def) {
    const auto v = store_.GetValue(key, name);
    if (!v) return def;
    // Only binary data of exactly 8 bytes is a float, as WriteFloat stores it.
    if (v->type != kRegBinary || v->data.size() != 8) {
        KindError(Quoted(v->type == kRegBinary && v->data.size() > 8 ? "Failed to get data for '%s'"
                                                                     : "Invalid data type for '%s'",
                         name),
                  key);
        return def;
    }
    std::uint64_t bits = 0;
    // The loop runs from byte 7 down, so byte 0 ends in the lowest bits: the little-endian order
    // WriteFloat writes.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | v->data[static_cast<size_t>(i)];
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string TRegSettings::ReadString(const std::string& key, const std::string& name,
                                     const std::string& def) {
    const auto v = store_.GetValue(key, name);
    if (!v) return def;
    if (v->type != kRegSz && v->type != kRegExpandSz) {
        KindError(Quoted("Invalid data type for '%s'", name), key);
        return def;
    }
    return v->AsText();  // an expandable text is taken literally
}

bool TRegSettings::HoldsInteger(const std::string& key, const std::string& name) {
    const auto v = store_.GetValue(key, name);
    if (!v) return false;
    std::int32_t parsed = 0;
    // This accepts exactly what ReadInteger takes without falling back to its default: text that
    // parses, or a DWORD of 4 bytes.
    if (v->type == kRegSz || v->type == kRegExpandSz) return ParseIntegerText(v->AsText(), parsed);
    return v->type == kRegDword && v->data.size() == 4;
}

bool TRegSettings::HoldsFloat(const std::string& key, const std::string& name) {
    const auto v = store_.GetValue(key, name);
    return v && v->type == kRegBinary && v->data.size() == 8;
}

void TRegSettings::Put(const std::string& key, const std::string& name, const TRegValue& value) {
    // A missing key is created first. Any reason the store gives is appended on its own line.
    if (!store_.KeyExists(key) && !store_.CreateKey(key)) {
        const std::string detail = store_.FailureDetail();
        throw SettingsError("Failed to create key " + key + (detail.empty() ? "" : "\n" + detail));
    }
    if (!store_.SetValue(key, name, value)) throw SettingsError(Quoted("Failed to set data for '%s'", name));
}

void TRegSettings::WriteInteger(const std::string& key, const std::string& name, std::int32_t v) {
    const auto existing = store_.KeyExists(key) ? store_.GetValue(key, name) : std::nullopt;
    // A value held as REG_SZ stays text, so a hand-written "5" is rewritten as "7". A
    // REG_EXPAND_SZ, a missing value or a missing key gets a DWORD.
    if (existing && existing->type == kRegSz) {
        Put(key, name, TRegValue::Text(std::to_string(v)));
    } else {
        Put(key, name, TRegValue::Dword(v));
    }
}

void TRegSettings::WriteBool(const std::string& key, const std::string& name, bool v) {
    // The text "1" or "0" is what ReadInteger parses back, so ReadBool reads it.
    Put(key, name, TRegValue::Text(v ? "1" : "0"));
}

void TRegSettings::WriteFloat(const std::string& key, const std::string& name, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::vector<std::uint8_t> bytes(8);
    // Byte i takes bits 8i to 8i+7. The order matches ReadFloat, so a value read back has the same
    // bits, a NaN's included.
    for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Put(key, name, TRegValue::Binary(bytes));
}

void TRegSettings::WriteString(const std::string& key, const std::string& name, const std::string& v) {
    Put(key, name, TRegValue::Text(v));
}

}  // namespace zentrovia
