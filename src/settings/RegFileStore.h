// The settings store on Linux: one per-user file in the text syntax of a Windows registry export
// ("Windows Registry Editor Version 5.00", [HKEY_CURRENT_USER\Software\...] keys, "Name"=dword:...,
// "Name"="text", "Name"=hex:... lines), so a user can read and edit it by hand and move it to or
// from a Windows machine with the registry editor.
//
// The file is never the only copy of anything: everything the program does not write (hand-set
// values, unknown keys, comments) is written back as it was; a save goes to a temporary file that
// is flushed and renamed over the old one (over a link's target, so the link stays); a file that
// cannot be parsed is set aside, not overwritten; a file that cannot be read, or anything at the
// path that is not a regular file, is left alone for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"

namespace zentrovia {

// $XDG_CONFIG_HOME/Vandrel/Zentrovia/2.0/settings.reg, with ~/.config when XDG_CONFIG_HOME is unset
// (or not an absolute path, as the XDG rules say). Without HOME the account's home folder from the
// password database stands for it; "" when there is neither (nothing can be saved).
std::string DefaultSettingsPath();
// The same rule over given parts: the environment's XDG_CONFIG_HOME and HOME (null when unset) and
// the account's home from the password database (empty when it has none).
// A home folder counts only where isFolder says it exists: the settings folder is made below it at
// the save, and a home that is not there (the "/nonexistent" of system accounts) is not ours to make.
std::string SettingsPathFrom(const char* xdgConfigHome, const char* home, const std::string& accountHome,
                             const std::function<bool(const std::string&)>& isFolder);

// A file larger than this is no settings file this program wrote or a user edited by hand: it is
// refused by its size before it is read.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 16u * 1024 * 1024;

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
    friend RegFileDocument ParseRegFile(std::string bytes);
    friend std::string SerializeRegFile(const RegFileDocument& doc);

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

class RegFileSettingsStore : public ISettingsStore {
public:
    enum class Access {
        ReadWrite,
        ReadOnly,  // loads only: never writes, moves or removes anything
    };
    explicit RegFileSettingsStore(std::string path, Access access = Access::ReadWrite);

    void Open() override;
    // Writes the file when values were set since Open; throws SettingsError when that fails, with
    // the path and the system's reason. Writes nothing when the file was left alone at loading.
    void Close() override;
    std::string FailureDetail() const override { return failureDetail_; }
    bool KeyExists(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    std::optional<TRegValue> GetValue(const std::string& key, const std::string& name) override;
    bool SetValue(const std::string& key, const std::string& name, const TRegValue& value) override;

    const std::string& Path() const { return path_; }

    // True once the file at the path was found unreadable (or not a file at all): it is not
    // written in this run.
    bool LeftAlone() const { return leftAlone_; }

    // Tells the user something once (a file set aside or left alone); the window wires it to a
    // message box.
    std::function<void(const std::string&)> OnNotice;
    // For tests: runs between writing the temporary file and renaming it over the old one.
    std::function<void(const std::string& tempPath)> BeforeRename;
    // For tests: the time stamp used in the name of a file set aside.
    std::function<std::string()> Now;

private:
    void Read(const std::string& target);
    void LeaveAlone(const std::string& what);
    void SetAside(const std::string& target, const std::string& reason);
    void RemoveStaleTemporaries(const std::string& target) const;
    void WriteAtomically(const std::string& content);

    std::string path_;
    Access access_;
    RegFileDocument doc_;
    int opens_ = 0;
    bool open_ = false;
    bool dirty_ = false;
    bool leftAlone_ = false;     // found unreadable at loading: never written in this run
    std::string cannotSave_;     // found unreadable when opened for saving: why the save is refused
    std::string failureDetail_;  // why the last key could not be created
    std::string firstWritten_;
};

// Follows a chain of symbolic links to the path they end at (which need not exist). Relative
// links count from the folder of the link. Throws std::system_error on a loop.
std::string ResolveLinks(const std::string& path);

}  // namespace zentrovia
