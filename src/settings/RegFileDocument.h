// A settings file in the text syntax of a Windows registry export, as a document: read from its
// bytes, looked up as a registry import applies it, changed by the program and written back with
// everything else byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"

namespace zentrovia {

// A file larger than this is no settings file this program wrote or a user edited by hand: it is
// refused by its size before it is read.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{16} * 1024 * 1024;

// How a file was stored, so that it is written back the same way.
enum class RegFileEncoding {
    Utf8,  // also a new file
    Utf8Bom,
    Utf16LeBom,  // what the Windows registry editor exports
    Utf16Le,
    Utf16BeBom,
    Utf16Be,
    Ansi,  // REGEDIT4: Windows-1252, written back as version 5.00 UTF-8
};

// What a registry import of a file leaves: keys by lower-case path, each with its values by
// lower-case name (a later line wins, deletion lines and deleted keys removed).
using RegImport = std::map<std::string, std::map<std::string, TRegValue>>;

// A settings file as read, with the values the program set since. The text is kept whole and
// indexed by one small entry per line (per run of comment and blank lines, per value with its
// continuation lines), so reading costs time and memory in proportion to the file, and everything
// the program does not change is written back byte for byte.
//
// Keys are full paths as written between the brackets (HKEY_CURRENT_USER\Software\...). Reading
// follows a registry import: a key or value given twice counts as given last, "name"=- deletes a
// value and [-path] a key with everything below it.
class RegFileDocument {
public:
    RegFileEncoding encoding = RegFileEncoding::Utf8;
    std::string lineEnd = "\r\n";  // of the file as read (new lines use it); CR LF for a new file

    bool KeyExists(const std::string& path) const;
    std::optional<TRegValue> Value(const std::string& path, const std::string& name) const;
    // The program's changes: kept apart from the text and merged in when the file is written.
    void CreateKey(const std::string& path);
    void Set(const std::string& path, const std::string& name, const TRegValue& value);

    RegImport Imported() const;

private:
    friend class RegFileReader;
    friend class RegFileWriter;

    enum Kind : std::uint32_t { Other, Header, Key, KeyDeletion, ValueLine, ValueDeletion };
    static constexpr unsigned kKindBits = 3;
    void Add(size_t begin, Kind kind);
    Kind KindOf(size_t entry) const { return static_cast<Kind>(entries_[entry] & ((1u << kKindBits) - 1)); }
    size_t Begin(size_t entry) const { return entries_[entry] >> kKindBits; }
    size_t End(size_t entry) const { return entry + 1 < entries_.size() ? Begin(entry + 1) : text_.size(); }
    std::string_view Raw(size_t entry) const {
        return std::string_view(text_).substr(Begin(entry), End(entry) - Begin(entry));
    }
    size_t SectionEnd(size_t keyEntry) const;
    std::string KeyPath(size_t entry) const;  // folded; of a key or key deletion line
    std::string NameOf(size_t entry) const;   // of a value or deletion line, as written
    TRegValue ValueOf(size_t entry) const;
    // The key lines of the sections of `path` that an import keeps (after its last deletion).
    const std::vector<std::uint32_t>& LiveSections(const std::string& foldedPath) const;

    struct Written {
        std::string path;
        std::vector<std::pair<std::string, TRegValue>> values;
    };
    Written* FindWritten(const std::string& foldedPath);
    const Written* FindWritten(const std::string& foldedPath) const;

    std::string text_;  // the file as UTF-8 (Windows-1252 for REGEDIT4), without byte-order mark
    // One per entry: where it begins in text_ (high bits) and its Kind (low bits); it ends where
    // the next one begins.
    std::vector<std::uint32_t> entries_;
    std::vector<Written> written_;
    mutable std::map<std::string, std::vector<std::uint32_t>> sections_;  // LiveSections, by folded path
};

// What is wrong and where: "line 7: unexpected line: \"Lfet\"=dword:1".
class RegFileParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a registry export: UTF-8 with or without a byte-order mark, UTF-16 (little- or big-endian,
// with or without one), or the older REGEDIT4 in Windows-1252. Throws RegFileParseError for
// anything that is not that syntax, naming the line (counted from 1) and quoting it, shortened.
RegFileDocument ParseRegFile(std::string bytes);
// The file with the program's changes, in the encoding and line ends it was read in. Lines the
// program does not change come out exactly as they were read. A key the program writes is written
// once, in the place of its first section that an import keeps, with the lines of its later sections;
// each of its values once, in the place of its last mention (a deletion line included).
std::string SerializeRegFile(const RegFileDocument& doc);
// The text form of one value, as the registry editor exports it (without the name).
std::string FormatRegValue(const TRegValue& value);

}  // namespace zentrovia
