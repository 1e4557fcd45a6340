// The settings file on disk: where it lives, and the store that reads it once and replaces it whole.
#include "settings/RegFileStore.h"

#include <dirent.h>
#include <fcntl.h>
#ifndef _WIN32
#include <pwd.h>
#endif
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "geodesy/NumFormat.h"

namespace zentrovia {

namespace {

const char* const kRoot = "HKEY_CURRENT_USER\\Software\\";

std::string Reason(int error) { return std::strerror(error); }

std::string TimeStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

// ---- Paths ----

std::string SettingsPathFrom(const char* xdgConfigHome, const char* home, const std::string& accountHome,
                             const std::function<bool(const std::string&)>& isFolder) {
    std::string base;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else if (home != nullptr && home[0] == '/' && isFolder(home)) {
        base = std::string(home) + "/.config";
    } else if (!accountHome.empty() && accountHome[0] == '/' && isFolder(accountHome)) {
        // Started without HOME (from a service, or `env -i`): the account's own home, never a
        // folder made up from an empty one ("/.config").
        base = accountHome + "/.config";
    } else {
        return std::string();
    }
    return base + "/Vandrel/Zentrovia/2.0/settings.reg";
}

std::string DefaultSettingsPath() {
    std::string accountHome;
    const char* home = std::getenv("HOME");
#ifndef _WIN32
    std::error_code ec;
    if (home == nullptr || home[0] != '/' || !std::filesystem::is_directory(home, ec)) {
        const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        while (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == ERANGE &&
               buf.size() < (1u << 20))
            buf.resize(buf.size() * 2);
        if (found != nullptr && found->pw_dir != nullptr) accountHome = found->pw_dir;
    }
#endif
    return SettingsPathFrom(std::getenv("XDG_CONFIG_HOME"), home, accountHome, [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    });
}

// ---- Links ----

std::string ResolveLinks(const std::string& path) {
    std::filesystem::path current(path);
    // As many hops as the system itself follows before it gives up with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) return current.string();  // not a link (or nothing there): the path itself
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw std::system_error(ELOOP, std::generic_category(), path);
}

// ---- RegFileSettingsStore ----

namespace {

// A save that failed, with the system's reason.
class WriteFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// Ignores SIGXFSZ while it lives: past a file size limit a write then fails with EFBIG, which is
// reported, instead of the signal ending the program with the settings half written.
class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &old_);
    }
    ~IgnoreFileSizeSignal() { ::sigaction(SIGXFSZ, &old_, nullptr); }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

private:
    struct sigaction old_ {};
};

}  // namespace

RegFileSettingsStore::RegFileSettingsStore(std::string path, Access access)
    : path_(std::move(path)), access_(access) {}

// Nothing at the path is touched for the rest of the run; the user is told once, at loading.
void RegFileSettingsStore::LeaveAlone(const std::string& what) {
    leftAlone_ = true;
    if (OnNotice)
        OnNotice("The settings file " + path_ + " " + what +
                 ". Zentrovia starts with its default settings and will not change the file.");
}

void RegFileSettingsStore::SetAside(const std::string& target, const std::string& reason) {
    const std::string aside = target + ".bad-" + (Now ? Now() : TimeStamp());
    if (access_ == Access::ReadOnly) {
        leftAlone_ = true;  // read only: nothing is moved, and nothing is said but the reason
        if (OnNotice) OnNotice("The settings file " + path_ + " could not be read (" + reason + ").");
        return;
    }
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        LeaveAlone("could not be read (" + reason + ") and could not be set aside (" + Reason(errno) + ")");
        return;
    }
    if (OnNotice)
        OnNotice("The settings file " + path_ + " could not be read (" + reason + "). It was kept as " +
                 aside + "; Zentrovia starts with its default settings.");
}

// Temporary files of saves whose process no longer runs (killed in the middle of a save).
void RegFileSettingsStore::RemoveStaleTemporaries(const std::string& target) const {
    const std::filesystem::path t(target);
    const std::string folder = t.parent_path().empty() ? "." : t.parent_path().string();
    const std::string prefix = t.filename().string() + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid <= 0 || pid == ::getpid()) continue;
        // EPERM means the process runs under another user: it is alive.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::string full = folder;
        full.append("/").append(name);
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
    }
    ::closedir(dir);
}

void RegFileSettingsStore::Read(const std::string& target) {
    const bool loading = opens_ == 1;
    // Why the file cannot be used: at loading it is left alone for the run; when opened for saving
    // the save is refused with the reason.
    auto unusable = [&](const std::string& what) {
        if (loading) {
            LeaveAlone(what);
        } else {
            cannotSave_ = "The settings file " + path_ + " " + what + "; it was left as it is.";
        }
    };

    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        // Nothing there (a dangling link included): the defaults, and a save creates the file.
        if (errno != ENOENT && errno != ENOTDIR) unusable("could not be read (" + Reason(errno) + ")");
        return;
    }
    // A folder is never opened; a named pipe would block the start until someone writes to it.
    if (!S_ISREG(st.st_mode)) return unusable(std::string("is ") + KindOfFile(st.st_mode) + ", not a file");

    // Refused by its size before anything is read: what is larger was not written by this program
    // nor by hand, and reading it would cost memory in proportion.
    const auto tooLarge = [](std::uint64_t size) {
        return "is " + std::to_string(size) + " bytes, larger than a settings file can be (" +
               std::to_string(kMaxSettingsFileBytes / (std::uint64_t{1024} * 1024)) + " MiB)";
    };
    if (static_cast<std::uint64_t>(st.st_size) > kMaxSettingsFileBytes)
        return unusable(tooLarge(static_cast<std::uint64_t>(st.st_size)));

    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unusable("could not be read (" + Reason(errno) + ")");
    std::string bytes;
    int readError = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) readError = EINVAL;  // replaced in between
    if (readError == 0 && static_cast<std::uint64_t>(st.st_size) <= kMaxSettingsFileBytes)
        bytes.reserve(static_cast<size_t>(st.st_size));
    // Never more than the limit, even when the file grows meanwhile.
    char buf[65536];
    while (readError == 0 && bytes.size() <= kMaxSettingsFileBytes) {
        const ssize_t n =
            ::read(fd, buf, std::min<size_t>(sizeof buf, kMaxSettingsFileBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (readError != 0) return unusable("could not be read (" + Reason(readError) + ")");
    if (bytes.size() > kMaxSettingsFileBytes) {
        std::string().swap(bytes);
        return unusable(
            tooLarge(static_cast<std::uint64_t>(::stat(target.c_str(), &st) == 0 ? st.st_size : 0)));
    }

    try {
        doc_ = ParseRegFile(std::move(bytes));
    } catch (const RegFileParseError& e) {
        doc_ = RegFileDocument{};
        if (loading) {
            SetAside(target, e.what());
        } else {
            unusable("was changed while Zentrovia ran and can no longer be read (" + std::string(e.what()) +
                     ")");
        }
    }
}

void RegFileSettingsStore::Open() {
    ++opens_;
    open_ = true;
    dirty_ = false;
    firstWritten_.clear();
    failureDetail_.clear();
    cannotSave_.clear();
    doc_ = RegFileDocument{};
    if (leftAlone_) return;  // told at loading; the run goes on with the defaults
    if (path_.empty()) {
        // No home folder at all: one notice, then the defaults for the whole run.
        leftAlone_ = true;
        if (OnNotice)
            OnNotice(
                access_ == Access::ReadOnly
                    ? "No home folder was found for this account, so there is no settings file: the "
                      "default settings are used."
                    : "No home folder was found for this account, so there is no settings file: Zentrovia "
                      "runs with its default settings and nothing will be saved.");
        return;
    }
    std::string target;
    try {
        target = ResolveLinks(path_);
    } catch (const std::system_error& e) {
        if (opens_ == 1) {
            LeaveAlone("could not be read (" + Reason(e.code().value()) + ")");
        } else {
            cannotSave_ =
                "The settings file " + path_ + " could not be read (" + Reason(e.code().value()) + ").";
        }
        return;
    }
    // Once per run, at loading: a save of this process leaves no temporary file behind.
    if (access_ == Access::ReadWrite && opens_ == 1) RemoveStaleTemporaries(target);
    Read(target);
}

void RegFileSettingsStore::Close() {
    const bool write = open_ && dirty_ && !leftAlone_ && access_ == Access::ReadWrite;
    open_ = false;
    dirty_ = false;
    if (!write) return;
    const std::string failed = FormatText("Failed to set data for '%s'", {firstWritten_});
    if (!cannotSave_.empty()) throw SettingsError(failed + "\n" + cannotSave_);
    try {
        WriteAtomically(SerializeRegFile(doc_));
    } catch (const WriteFailure& e) {
        throw SettingsError(failed + "\nThe settings file " + path_ + " could not be saved: " + e.what() +
                            ".");
    } catch (const std::exception& e) {
        throw SettingsError(failed + "\nThe settings file " + path_ + " could not be saved (" + e.what() +
                            ").");
    }
}

bool RegFileSettingsStore::KeyExists(const std::string& key) { return doc_.KeyExists(kRoot + key); }

bool RegFileSettingsStore::CreateKey(const std::string& key) {
    if (!open_) return false;
    // Left alone (the user was told at loading) or read only: the key lives in memory only.
    if (!leftAlone_ && access_ == Access::ReadWrite) {
        // A key is part of the file: the folder that holds the file must exist to create one.
        std::string target;
        try {
            target = ResolveLinks(path_);
        } catch (const std::system_error& e) {
            failureDetail_ =
                "The settings file " + path_ + " could not be saved: " + Reason(e.code().value()) + ".";
            return false;
        }
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(target).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (!folder.empty() && (ec || !std::filesystem::is_directory(folder))) {
            failureDetail_ = "The folder " + folder.string() + " could not be created: " +
                             (ec ? ec.message() : std::string("a file of that name is in the way")) + ".";
            return false;
        }
    }
    if (!doc_.KeyExists(kRoot + key)) {
        doc_.CreateKey(kRoot + key);
        dirty_ = true;
    }
    return true;
}

std::optional<TRegValue> RegFileSettingsStore::GetValue(const std::string& key, const std::string& name) {
    return doc_.Value(kRoot + key, name);
}

bool RegFileSettingsStore::SetValue(const std::string& key, const std::string& name, const TRegValue& value) {
    if (!open_ || !doc_.KeyExists(kRoot + key)) return false;
    if (firstWritten_.empty()) firstWritten_ = name;
    dirty_ = true;
    doc_.Set(kRoot + key, name, value);
    return true;
}

// The new file is written beside the old one (beside a link's target, so that the rename stays
// within one file system and the link itself stays), flushed, and renamed over it: at every moment
// the path holds either the old file or the new one, whole.
void RegFileSettingsStore::WriteAtomically(const std::string& content) {
    std::string target;
    try {
        target = ResolveLinks(path_);
    } catch (const std::system_error& e) {
        throw WriteFailure(Reason(e.code().value()));
    }
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw WriteFailure(std::string("there is ") + KindOfFile(old.st_mode) + " at its place");

    const std::string temp = target + ".tmp-" + std::to_string(::getpid());
    IgnoreFileSizeSignal ignoreFileSize;
    // O_NOFOLLOW: a link planted at the temporary name must not redirect the write.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw WriteFailure(Reason(errno));
    if (exists) ::fchmod(fd, old.st_mode & 07777);  // keep the file's mode
    size_t done = 0;
    int error = 0;
    while (error == 0 && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
        } else if (n == 0) {
            error = EIO;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw WriteFailure(Reason(error));
    }
    try {
        if (BeforeRename) BeforeRename(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        throw WriteFailure(Reason(error));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace zentrovia
