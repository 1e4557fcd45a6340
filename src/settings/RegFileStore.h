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

#include <functional>
#include <optional>
#include <string>

#include "settings/RegFileDocument.h"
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
