// The settings file in registry-export syntax, written safely.
#include "settings/RegFileStore.h"

#include <dirent.h>
#include <fcntl.h>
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
#include <sstream>
#include <system_error>

#include "geodesy/NumFormat.h"
#include "geodesy/Utf8.h"

namespace zentrovia {

namespace {

const char* const kHeader5 = "Windows Registry Editor Version 5.00";
const char* const kHeader4 = "REGEDIT4";
const char* const kRoot = "HKEY_CURRENT_USER\\Software\\";
const char* const kCrLf = "\r\n";

// ---- Text encodings ----

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16LeToUtf8(const std::uint8_t* p, size_t bytes) {
    std::string out;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        char32_t u = static_cast<char32_t>(p[i] | (p[i + 1] << 8));
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes) {
            const char32_t low = static_cast<char32_t>(p[i + 2] | (p[i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

// Decodes UTF-8; false for malformed text.
bool DecodeUtf8(const std::string& s, std::u32string& out) {
    out.clear();
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        if (!NextUtf8(s, i, cp)) return false;
        out += cp;
    }
    return true;
}

std::vector<std::uint8_t> Utf8ToUtf16Le(const std::string& s) {
    std::u32string cps;
    if (!DecodeUtf8(s, cps)) cps.assign(s.begin(), s.end());
    std::vector<std::uint8_t> out;
    for (char32_t cp : cps) {
        auto put = [&out](char32_t u) {
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Windows-1252, the text of REGEDIT4 files.
std::string Cp1252ToUtf8(const std::string& s) {
    static const char32_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : static_cast<char32_t>(c));
    }
    return out;
}

// ---- Parsing helpers ----

std::string TrimRight(const std::string& s) {
    const size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string TrimLeft(const std::string& s) {
    const size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text starting at s[i] == '"', with \\ and \" escapes; i ends after the closing quote.
bool ParseQuoted(const std::string& s, size_t& i, std::string& out) {
    out.clear();
    ++i;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) {
            out += s[i++];
        } else {
            out += c;
        }
    }
    return false;
}

bool ParseHexBytes(const std::string& list, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::string token;
    std::istringstream in(list);
    while (std::getline(in, token, ',')) {
        token = TrimRight(TrimLeft(token));
        if (token.empty() && in.eof()) break;  // "hex:" with no bytes, or a trailing comma
        if (token.empty() || token.size() > 2) return false;
        int v = 0;
        for (char c : token) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

// The data part of a value line ("..." / dword:... / hex:... / hex(N):... / -).
// False for a deletion ("-"), which is kept as a plain line; throws for bad syntax.
bool ParseData(const std::string& data, bool ansi, TRegValue& value) {
    const std::string d = TrimRight(data);
    if (d == "-") return false;
    if (!d.empty() && d[0] == '"') {
        size_t i = 0;
        std::string text;
        if (!ParseQuoted(d, i, text) || !TrimLeft(d.substr(i)).empty())
            throw RegFileParseError("unterminated text value");
        // A text ends at its first NUL, as in the registry and as it is written back; kept whole,
        // a hand-typed NUL made the value change at the next save.
        text.resize(std::min(text.find('\0'), text.size()));
        value = TRegValue::Text(ansi ? Cp1252ToUtf8(text) : text);
        return true;
    }
    const std::string lower = FoldName(d);
    if (lower.rfind("dword:", 0) == 0) {
        const std::string digits = d.substr(6);
        if (digits.empty() || digits.size() > 8) throw RegFileParseError("bad dword value");
        std::uint32_t v = 0;
        for (char c : digits) {
            const int h = HexDigit(c);
            if (h < 0) throw RegFileParseError("bad dword value");
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        value = TRegValue::Dword(static_cast<std::int32_t>(v));
        return true;
    }
    std::uint32_t type = kRegBinary;
    std::string list;
    if (lower.rfind("hex:", 0) == 0) {
        list = d.substr(4);
    } else if (lower.rfind("hex(", 0) == 0) {
        const size_t close = d.find("):");
        if (close == std::string::npos || close == 4) throw RegFileParseError("bad hex type");
        type = 0;
        for (size_t k = 4; k < close; ++k) {
            const int h = HexDigit(d[k]);
            if (h < 0) throw RegFileParseError("bad hex type");
            type = type * 16 + static_cast<std::uint32_t>(h);
        }
        list = d.substr(close + 2);
    } else {
        throw RegFileParseError("unknown value syntax");
    }
    std::vector<std::uint8_t> bytes;
    if (!ParseHexBytes(list, bytes)) throw RegFileParseError("bad hex bytes");
    if (type == kRegSz || type == kRegExpandSz) {
        // Text kinds in hex form: UTF-16LE (ANSI in REGEDIT4), up to the terminator.
        std::string text = ansi ? Cp1252ToUtf8(std::string(bytes.begin(), bytes.end()))
                                : Utf16LeToUtf8(bytes.data(), bytes.size());
        const size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        value = TRegValue{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    } else {
        value = TRegValue{type, bytes};
    }
    return true;
}

// A name or text in quotes, with \\ and \" escaped.
std::string QuoteName(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string HexList(const std::vector<std::uint8_t>& bytes, size_t firstLineUsed) {
    // Wrapped like the registry editor's exports: at most about 80 characters a line.
    std::string out;
    size_t column = firstLineUsed;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out += buf;
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            if (column > 75) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// The data part of a value line; `used` is the width of what precedes it on the line, since
// hex forms wrap.
std::string FormatData(const TRegValue& v, size_t used) {
    if (v.type == kRegSz) return QuoteName(v.AsText());
    if (v.type == kRegDword && v.data.size() == 4) {
        char buf[16];
        const std::uint32_t u =
            static_cast<std::uint32_t>(v.data[0]) | static_cast<std::uint32_t>(v.data[1]) << 8 |
            static_cast<std::uint32_t>(v.data[2]) << 16 | static_cast<std::uint32_t>(v.data[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", u);
        return buf;
    }
    std::string prefix;
    std::vector<std::uint8_t> bytes = v.data;
    if (v.type == kRegBinary) {
        prefix = "hex:";
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", v.type);
        prefix = type;
        if (v.type == kRegExpandSz) {
            bytes = Utf8ToUtf16Le(v.AsText());
            bytes.push_back(0);
            bytes.push_back(0);
        }
    }
    return prefix + HexList(bytes, used + prefix.size());
}

std::string FormatLine(const RegFileLine& line) {
    const std::string name = (line.name.empty() ? std::string("@") : QuoteName(line.name)) + "=";
    return name + FormatData(line.value, name.size());
}

bool EndsWithBlankLine(const std::string& out) {
    return out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0;
}

// A line quoted in a message: control characters and bytes that are not UTF-8 shown as '?', at most
// 40 characters, "..." where it was cut.
std::string QuoteForMessage(const std::string& line) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < line.size(); ++chars) {
        if (chars == 40) return "\"" + out + "...\"";
        const size_t start = i;
        char32_t cp = 0;
        if (!NextUtf8(line, i, cp) || cp < 0x20 || cp == 0x7F) {
            out += '?';
            i = start + 1;
        } else {
            out.append(line, start, i - start);
        }
    }
    return "\"" + out + "\"";
}

[[noreturn]] void Fail(const std::vector<std::string>& lines, size_t index, const std::string& what) {
    throw RegFileParseError("line " + std::to_string(index + 1) + ": " + what + ": " +
                            QuoteForMessage(lines[index]));
}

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

std::string DefaultSettingsPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/Vandrel/Zentrovia/2.0/settings.reg";
}

// ---- Parse and write ----

std::string FormatRegValue(const TRegValue& value) { return FormatData(value, 0); }

RegFileDocument ParseRegFile(const std::string& bytes) {
    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text = Utf16LeToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2, bytes.size() - 2);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = bytes.substr(3);
    } else {
        text = bytes;
    }

    std::vector<std::string> lines;
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }

    RegFileDocument doc;
    size_t i = 0;
    while (i < lines.size() && TrimLeft(lines[i]).empty()) doc.preamble.push_back(lines[i++]);
    if (i >= lines.size()) throw RegFileParseError("the file is empty");
    const std::string header = TrimRight(lines[i]);
    const bool ansi = header == kHeader4;
    if (header != kHeader5 && !ansi) Fail(lines, i, "not a registry file");
    if (!ansi) {
        std::u32string check;
        for (size_t k = i; k < lines.size(); ++k)
            if (!DecodeUtf8(lines[k], check)) Fail(lines, k, "not UTF-8 text");
    }
    doc.preamble.push_back(lines[i++]);

    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string trimmed = TrimRight(TrimLeft(line));
        if (trimmed.empty() || trimmed[0] == ';') {
            RegFileLine raw;
            raw.raw = line;
            if (doc.keys.empty()) {
                doc.preamble.push_back(line);
            } else {
                doc.keys.back().lines.push_back(raw);
            }
            continue;
        }
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']') Fail(lines, i, "bad key line");
            RegFileKey key;
            key.path = trimmed.substr(1, trimmed.size() - 2);
            if (ansi) key.path = Cp1252ToUtf8(key.path);
            key.raw = line;
            doc.keys.push_back(key);
            continue;
        }
        if (trimmed[0] != '"' && trimmed[0] != '@') Fail(lines, i, "unexpected line");
        if (doc.keys.empty()) Fail(lines, i, "value outside a key");
        const size_t first = i;

        // A hex value may go on over several lines, each but the last ending in a backslash.
        std::string full = trimmed;
        std::string raw = line;
        while (!full.empty() && full.back() == '\\' && FoldName(full).find("=hex") != std::string::npos &&
               i + 1 < lines.size()) {
            full.pop_back();
            full += TrimRight(TrimLeft(lines[++i]));
            raw += kCrLf + lines[i];
        }

        RegFileLine entry;
        entry.raw = raw;
        size_t pos = 0;
        if (full[0] == '@') {
            pos = 1;
        } else if (!ParseQuoted(full, pos, entry.name)) {
            Fail(lines, first, "bad value name");
        }
        if (ansi) entry.name = Cp1252ToUtf8(entry.name);
        const size_t eq = full.find_first_not_of(" \t", pos);
        if (eq == std::string::npos || full[eq] != '=') Fail(lines, first, "missing '='");
        try {
            entry.isValue = ParseData(TrimLeft(full.substr(eq + 1)), ansi, entry.value);
        } catch (const RegFileParseError& e) {
            Fail(lines, first, e.what());
        }
        doc.keys.back().lines.push_back(entry);
    }
    return doc;
}

std::string SerializeRegFile(const RegFileDocument& doc) {
    // A REGEDIT4 file is Windows-1252 text, and what is written anew is UTF-8: the whole file is
    // written in UTF-8 under the version 5 header, so that kept and new lines agree on one
    // encoding (mixed, every non-ASCII name written anew read back garbled at the next start).
    // Its values are all written anew, since texts in hex form are ANSI there and UTF-16 here;
    // comments and other lines are kept.
    const bool ansi = std::any_of(doc.preamble.begin(), doc.preamble.end(),
                                  [](const std::string& line) { return TrimRight(line) == kHeader4; });
    const auto kept = [ansi](const std::string& raw) { return ansi ? Cp1252ToUtf8(raw) : raw; };
    std::string out;
    for (const std::string& line : doc.preamble)
        out += (ansi && TrimRight(line) == kHeader4 ? std::string(kHeader5) : kept(line)) + kCrLf;
    if (doc.preamble.empty()) out += std::string(kHeader5) + kCrLf + kCrLf;
    for (const RegFileKey& key : doc.keys) {
        if (key.raw.empty() && !EndsWithBlankLine(out)) out += kCrLf;  // a new key after a blank line
        out += (key.raw.empty() ? "[" + key.path + "]" : kept(key.raw)) + kCrLf;
        for (const RegFileLine& line : key.lines)
            out += (line.isValue && (ansi || line.dirty || line.raw.empty()) ? FormatLine(line)
                                                                             : kept(line.raw)) +
                   kCrLf;
    }
    if (!EndsWithBlankLine(out)) out += kCrLf;  // exports end with a blank line
    return out;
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
        const std::string full = folder + "/" + name;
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

    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unusable("could not be read (" + Reason(errno) + ")");
    std::string bytes;
    int readError = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) readError = EINVAL;  // replaced in between
    char buf[65536];
    while (readError == 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (readError != 0) return unusable("could not be read (" + Reason(readError) + ")");

    try {
        doc_ = ParseRegFile(bytes);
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

RegFileKey* RegFileSettingsStore::FindKey(const std::string& key) {
    const std::string wanted = FoldName(kRoot + key);
    for (RegFileKey& k : doc_.keys)
        if (FoldName(k.path) == wanted) return &k;
    return nullptr;
}

bool RegFileSettingsStore::KeyExists(const std::string& key) { return FindKey(key) != nullptr; }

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
    if (FindKey(key) == nullptr) {
        RegFileKey k;
        k.path = kRoot + key;
        doc_.keys.push_back(k);
        dirty_ = true;
    }
    return true;
}

std::optional<TRegValue> RegFileSettingsStore::GetValue(const std::string& key, const std::string& name) {
    const RegFileKey* k = FindKey(key);
    if (k == nullptr) return std::nullopt;
    const std::string wanted = FoldName(name);
    for (const RegFileLine& line : k->lines)
        if (line.isValue && FoldName(line.name) == wanted) return line.value;
    return std::nullopt;
}

bool RegFileSettingsStore::SetValue(const std::string& key, const std::string& name, const TRegValue& value) {
    if (!open_) return false;
    RegFileKey* k = FindKey(key);
    if (k == nullptr) return false;
    if (firstWritten_.empty()) firstWritten_ = name;
    dirty_ = true;
    const std::string wanted = FoldName(name);
    size_t lastValue = 0;
    bool anyValue = false;
    for (size_t i = 0; i < k->lines.size(); ++i) {
        RegFileLine& line = k->lines[i];
        if (!line.isValue) continue;
        anyValue = true;
        lastValue = i;
        if (FoldName(line.name) == wanted) {
            if (!(line.value == value)) {
                line.value = value;
                line.dirty = true;
            }
            return true;
        }
    }
    RegFileLine line;
    line.isValue = true;
    line.name = name;
    line.value = value;
    line.dirty = true;
    k->lines.insert(k->lines.begin() + static_cast<std::ptrdiff_t>(anyValue ? lastValue + 1 : 0), line);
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
