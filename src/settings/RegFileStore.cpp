// The settings file in registry-export syntax, written safely.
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
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "geodesy/NumFormat.h"
#include "text/Utf8.h"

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

// UTF-16 in either byte order.
std::string Utf8ToUtf16(const std::string& s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() * 2);
    for (const char16_t u : Utf8ToUtf16Units(s)) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

std::vector<std::uint8_t> Utf8ToUtf16Le(const std::string& s) {
    const std::string bytes = Utf8ToUtf16(s, false);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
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

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD and `badAt` the offset in the output where the
// first one went (npos when there is none).
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, size_t& badAt) {
    badAt = std::string::npos;
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xE000) {
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (u < 0xDC00 && low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                if (badAt == std::string::npos) badAt = out.size();
                u = 0xFFFD;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// ---- Parsing helpers ----

std::string_view TrimLeft(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text starting at s[i] == '"', with \\ and \" escapes; i ends after the closing quote.
// With no `out` the text is only checked.
template <typename Out>
bool ParseQuoted(std::string_view s, size_t& i, Out* out) {
    if (out != nullptr) {
        out->clear();
        out->reserve(s.size() - i);
    }
    ++i;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) {
            if (out != nullptr) out->push_back(static_cast<typename Out::value_type>(s[i]));
            ++i;
        } else if (out != nullptr) {
            out->push_back(static_cast<typename Out::value_type>(c));
        }
    }
    return false;
}

// Comma-separated hex bytes, blanks allowed around each; a trailing comma or none at all is fine.
bool ParseHexBytes(std::string_view list, std::vector<std::uint8_t>* bytes) {
    if (bytes != nullptr) bytes->reserve(list.size() / 3 + 1);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        const bool last = comma == std::string_view::npos;
        if (last) comma = list.size();
        std::string_view token = list.substr(pos, comma - pos);
        const size_t first = token.find_first_not_of(" \t\r");
        token = first == std::string_view::npos
                    ? std::string_view()
                    : token.substr(first, token.find_last_not_of(" \t\r") + 1 - first);
        if (token.empty() && last) break;  // "hex:" with no bytes, or a trailing comma
        if (token.empty() || token.size() > 2) return false;
        int v = 0;
        for (char c : token) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        if (bytes != nullptr) bytes->push_back(static_cast<std::uint8_t>(v));
        pos = comma + 1;
    }
    return true;
}

// The data part of a value line ("..." / dword:... / hex:... / hex(N):... / -).
// False for a deletion ("-"), which is kept as a plain line; throws for bad syntax.
// With no `value` the data is only checked, which costs no memory however long it is.
bool ParseData(std::string_view d, bool ansi, TRegValue* value) {
    if (d == "-") return false;
    if (!d.empty() && d[0] == '"') {
        size_t i = 0;
        // Straight into the value: a long text is held once, not once more on its way there.
        std::vector<std::uint8_t>* out = value != nullptr ? &value->data : nullptr;
        if (!ParseQuoted(d, i, out) || !TrimLeft(d.substr(i)).empty())
            throw RegFileParseError("unterminated text value");
        if (value == nullptr) return true;
        value->type = kRegSz;
        // A text ends at its first NUL, as in the registry and as it is written back; kept whole,
        // a hand-typed NUL made the value change at the next save.
        const auto nul = std::find(out->begin(), out->end(), std::uint8_t{0});
        out->erase(nul, out->end());
        if (ansi) {
            const std::string utf8 = Cp1252ToUtf8(std::string(out->begin(), out->end()));
            out->assign(utf8.begin(), utf8.end());
        }
        return true;
    }
    if (StartsWithNoCase(d, "dword:")) {
        const std::string_view digits = d.substr(6);
        if (digits.empty() || digits.size() > 8) throw RegFileParseError("bad dword value");
        std::uint32_t v = 0;
        for (char c : digits) {
            const int h = HexDigit(c);
            if (h < 0) throw RegFileParseError("bad dword value");
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        if (value != nullptr) *value = TRegValue::Dword(static_cast<std::int32_t>(v));
        return true;
    }
    std::uint32_t type = kRegBinary;
    std::string_view list;
    if (StartsWithNoCase(d, "hex:")) {
        list = d.substr(4);
    } else if (StartsWithNoCase(d, "hex(")) {
        const size_t close = d.find("):");
        if (close == std::string_view::npos || close == 4) throw RegFileParseError("bad hex type");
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
    if (!ParseHexBytes(list, value != nullptr ? &bytes : nullptr)) throw RegFileParseError("bad hex bytes");
    if (value == nullptr) return true;
    if (type == kRegSz || type == kRegExpandSz) {
        // Text kinds in hex form: UTF-16LE (ANSI in REGEDIT4), up to the terminator.
        size_t lone = 0;
        std::string text =
            ansi ? Cp1252ToUtf8(std::string(bytes.begin(), bytes.end()))
                 : Utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               false, lone);
        const size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        *value = TRegValue{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    } else {
        *value = TRegValue{type, std::move(bytes)};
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

std::string HexList(const std::vector<std::uint8_t>& bytes, size_t firstLineUsed,
                    const std::string& lineEnd) {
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
                out += "\\" + lineEnd + "  ";
                column = 2;
            }
        }
    }
    return out;
}

// The data part of a value line; `used` is the width of what precedes it on the line, since
// hex forms wrap.
std::string FormatData(const TRegValue& v, size_t used, const std::string& lineEnd) {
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
    return prefix + HexList(bytes, used + prefix.size(), lineEnd);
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

// ---- Reading ----

namespace {

std::string_view TrimView(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(start, end + 1 - start);
}

std::string_view TrimRightView(std::string_view s) {
    const size_t end = s.find_last_not_of(" \t\r");
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// The lines of an entry's text, without their line ends.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        f(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// The name of a value line starting at s[0] ('@' or '"'); pos ends after it. False when the
// quotes do not close.
bool ParseValueName(std::string_view s, size_t& pos, std::string& name) {
    name.clear();
    if (s[0] == '@') {
        pos = 1;
        return true;
    }
    pos = 1;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == '"') return true;
        if (c == '\\' && pos < s.size()) {
            name += s[pos++];
        } else {
            name += c;
        }
    }
    return false;
}

// Whether a value line (trimmed) is a hex form: only those go on over continuation lines.
bool IsHexValueLine(std::string_view trimmed) {
    size_t pos = 0;
    std::string name;
    if (!ParseValueName(trimmed, pos, name)) return false;
    const size_t eq = trimmed.find_first_not_of(" \t", pos);
    if (eq == std::string_view::npos || trimmed[eq] != '=') return false;
    const size_t data = trimmed.find_first_not_of(" \t", eq + 1);
    return data != std::string_view::npos && StartsWithNoCase(trimmed.substr(data), "hex");
}

// One value line with its continuation lines joined (each trimmed, the backslashes taken off).
std::string JoinValueLines(std::string_view text) {
    std::string full;
    ForEachLine(text, [&full](std::string_view line) {
        if (!full.empty() && full.back() == '\\') full.pop_back();
        full += TrimView(line);
    });
    return full;
}

// Name and value of a value entry (a line and its continuation lines); throws RegFileParseError
// (without a line number). A single line is parsed in place, not copied.
void ParseValueEntry(std::string_view entry, bool ansi, std::string& name, TRegValue* value,
                     bool& isDeletion) {
    const std::string_view trimmed = TrimView(entry);
    std::string joined;
    std::string_view full = trimmed;
    if (trimmed.find('\n') != std::string_view::npos) {
        joined = JoinValueLines(entry);
        full = joined;
    }
    size_t pos = 0;
    if (!ParseValueName(full, pos, name)) throw RegFileParseError("bad value name");
    if (ansi) name = Cp1252ToUtf8(name);
    const size_t eq = full.find_first_not_of(" \t", pos);
    if (eq == std::string_view::npos || full[eq] != '=') throw RegFileParseError("missing '='");
    isDeletion = !ParseData(TrimView(full.substr(eq + 1)), ansi, value);
}

// The line (counted from 1) that holds text[offset], and the line itself.
std::pair<size_t, std::string_view> LineAt(std::string_view text, size_t offset) {
    const size_t number = static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
    const size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const size_t begin = start == std::string_view::npos || offset == 0 ? 0 : start + 1;
    const size_t end = std::min(text.find('\n', offset), text.size());
    return {number, text.substr(begin, end - begin)};
}

[[noreturn]] void FailAt(size_t lineNumber, std::string_view line, const std::string& what) {
    throw RegFileParseError("line " + std::to_string(lineNumber) + ": " + what + ": " +
                            QuoteForMessage(std::string(TrimRightView(line))));
}

bool IsAncestorOrSelf(const std::string& folded, const std::string& deleted) {
    return folded.size() >= deleted.size() && folded.compare(0, deleted.size(), deleted) == 0 &&
           (folded.size() == deleted.size() || folded[deleted.size()] == '\\');
}

}  // namespace

std::string FormatRegValue(const TRegValue& value) { return FormatData(value, 0, kCrLf); }

void RegFileDocument::Add(size_t begin, Kind kind) {
    // Runs of comment and blank lines are one entry.
    if (kind == Other && !entries_.empty() && KindOf(entries_.size() - 1) == Other) return;
    entries_.push_back(static_cast<std::uint32_t>(begin << kKindBits | kind));
}

RegFileDocument ParseRegFile(std::string bytes) {
    if (bytes.size() > kMaxSettingsFileBytes)
        throw RegFileParseError("the file is larger than 16 MiB (" + std::to_string(bytes.size()) +
                                " bytes)");
    RegFileDocument doc;
    std::string& text = doc.text_;
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A registry export starts with an ASCII letter: its first code unit tells the byte order of a
    // UTF-16 file that has no byte-order mark.
    bool utf16 = true, bigEndian = false;
    size_t skip = 0;
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        doc.encoding = RegFileEncoding::Utf16LeBom, skip = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        doc.encoding = RegFileEncoding::Utf16BeBom, skip = 2, bigEndian = true;
    } else if (bytes.size() >= 2 && byte(0) != 0 && byte(1) == 0) {
        doc.encoding = RegFileEncoding::Utf16Le;
    } else if (bytes.size() >= 2 && byte(0) == 0 && byte(1) != 0) {
        doc.encoding = RegFileEncoding::Utf16Be, bigEndian = true;
    } else {
        utf16 = false;
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            doc.encoding = RegFileEncoding::Utf8Bom;
            bytes.erase(0, 3);
        }
        text = std::move(bytes);
    }
    size_t badUtf16 = std::string::npos;
    if (utf16) {
        if ((bytes.size() - skip) % 2 != 0)
            throw RegFileParseError("UTF-16 text with an odd number of bytes (" +
                                    std::to_string(bytes.size()) + ")");
        text = Utf16ToUtf8(std::string_view(bytes).substr(skip), bigEndian, badUtf16);
        std::string().swap(bytes);
    }

    const size_t firstEnd = text.find('\n');
    if (firstEnd != std::string::npos && (firstEnd == 0 || text[firstEnd - 1] != '\r')) doc.lineEnd = "\n";

    size_t pos = 0, lineNumber = 0;
    bool header = false, ansi = false, inKey = false;
    while (pos < text.size()) {
        const size_t begin = pos;
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNumber;
        const std::string_view line(text.data() + begin, end - begin);
        const std::string_view trimmed = TrimView(line);
        if (!header) {
            if (trimmed.empty()) {
                doc.Add(begin, RegFileDocument::Other);
                continue;
            }
            const std::string_view h = TrimRightView(line);
            ansi = h == kHeader4;
            if (h != kHeader5 && !ansi) {
                if (utf16 && badUtf16 != std::string::npos) break;  // reported below, as the cause
                FailAt(lineNumber, line, "not a registry file");
            }
            header = true;
            if (ansi) {
                doc.encoding = RegFileEncoding::Ansi;
            } else if (utf16 && badUtf16 != std::string::npos) {
                const auto [n, bad] = LineAt(text, badUtf16);
                FailAt(n, bad, "not UTF-16 text (a lone surrogate)");
            } else if (!utf16) {
                // The whole rest must be UTF-8; the first bad line is named.
                for (size_t i = pos; i < text.size();) {
                    char32_t cp = 0;
                    if (NextUtf8(text, i, cp)) continue;
                    const auto [n, bad] = LineAt(text, i);
                    FailAt(n, bad, "not UTF-8 text");
                }
            }
            doc.Add(begin, RegFileDocument::Header);
            continue;
        }
        if (trimmed.empty() || trimmed[0] == ';') {
            doc.Add(begin, RegFileDocument::Other);
            continue;
        }
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']') FailAt(lineNumber, line, "bad key line");
            const bool deletion = trimmed.size() > 2 && trimmed[1] == '-';
            doc.Add(begin, deletion ? RegFileDocument::KeyDeletion : RegFileDocument::Key);
            inKey = true;
            continue;
        }
        if (trimmed[0] != '"' && trimmed[0] != '@') FailAt(lineNumber, line, "unexpected line");
        if (!inKey) FailAt(lineNumber, line, "value outside a key");
        const size_t firstLine = lineNumber;
        // A hex value may go on over several lines, each but the last ending in a backslash. Each
        // line is looked at once: reading stays linear in the file however long the value.
        if (IsHexValueLine(trimmed)) {
            std::string_view last = trimmed;
            while (!last.empty() && last.back() == '\\' && pos < text.size()) {
                nl = text.find('\n', pos);
                end = nl == std::string::npos ? text.size() : nl;
                last = TrimView(std::string_view(text.data() + pos, end - pos));
                pos = nl == std::string::npos ? text.size() : nl + 1;
                ++lineNumber;
            }
        }
        std::string name;
        bool isDeletion = false;
        try {
            // Checked only: the value itself is made when it is asked for.
            ParseValueEntry(std::string_view(text.data() + begin, pos - begin), ansi, name, nullptr,
                            isDeletion);
        } catch (const RegFileParseError& e) {
            FailAt(firstLine, line, e.what());
        }
        doc.Add(begin, isDeletion ? RegFileDocument::ValueDeletion : RegFileDocument::ValueLine);
    }
    if (!header) {
        if (utf16 && badUtf16 != std::string::npos) {
            const auto [n, bad] = LineAt(text, badUtf16);
            FailAt(n, bad, "not UTF-16 text (a lone surrogate)");
        }
        throw RegFileParseError("the file is empty");
    }
    return doc;
}

// ---- The document: lookups as an import applies the file ----

size_t RegFileDocument::SectionEnd(size_t keyEntry) const {
    size_t e = keyEntry + 1;
    while (e < entries_.size() && KindOf(e) != Key && KindOf(e) != KeyDeletion) ++e;
    return e;
}

std::string RegFileDocument::KeyPath(size_t entry) const {
    std::string_view inner = TrimView(Raw(entry));
    inner = inner.substr(1, inner.size() - 2);
    if (KindOf(entry) == KeyDeletion) inner.remove_prefix(1);
    const std::string path(inner);
    return FoldName(encoding == RegFileEncoding::Ansi ? Cp1252ToUtf8(path) : path);
}

std::string RegFileDocument::NameOf(size_t entry) const {
    const std::string_view line = TrimView(Raw(entry));
    size_t pos = 0;
    std::string name;
    ParseValueName(line, pos, name);  // checked when the file was read
    return encoding == RegFileEncoding::Ansi ? Cp1252ToUtf8(name) : name;
}

TRegValue RegFileDocument::ValueOf(size_t entry) const {
    std::string name;
    TRegValue value;
    bool isDeletion = false;
    ParseValueEntry(Raw(entry), encoding == RegFileEncoding::Ansi, name, &value, isDeletion);
    return value;
}

const std::vector<std::uint32_t>& RegFileDocument::LiveSections(const std::string& foldedPath) const {
    const auto cached = sections_.find(foldedPath);
    if (cached != sections_.end()) return cached->second;
    std::vector<std::uint32_t> live;
    for (size_t e = 0; e < entries_.size(); ++e) {
        const Kind kind = KindOf(e);
        if (kind == Key && KeyPath(e) == foldedPath) live.push_back(static_cast<std::uint32_t>(e));
        // A deletion of the key or of one above it drops everything the file said of it so far.
        if (kind == KeyDeletion && IsAncestorOrSelf(foldedPath, KeyPath(e))) live.clear();
    }
    return sections_.emplace(foldedPath, std::move(live)).first->second;
}

RegFileDocument::Written* RegFileDocument::FindWritten(const std::string& foldedPath) {
    for (Written& w : written_)
        if (FoldName(w.path) == foldedPath) return &w;
    return nullptr;
}

const RegFileDocument::Written* RegFileDocument::FindWritten(const std::string& foldedPath) const {
    for (const Written& w : written_)
        if (FoldName(w.path) == foldedPath) return &w;
    return nullptr;
}

bool RegFileDocument::KeyExists(const std::string& path) const {
    const std::string folded = FoldName(path);
    return FindWritten(folded) != nullptr || !LiveSections(folded).empty();
}

std::optional<TRegValue> RegFileDocument::Value(const std::string& path, const std::string& name) const {
    const std::string folded = FoldName(path), wanted = FoldName(name);
    if (const Written* w = FindWritten(folded))
        for (const auto& [n, v] : w->values)
            if (FoldName(n) == wanted) return v;
    size_t last = entries_.size();  // the last mention wins, a deletion included
    for (const std::uint32_t s : LiveSections(folded))
        for (size_t e = s + 1, end = SectionEnd(s); e < end; ++e)
            if ((KindOf(e) == ValueLine || KindOf(e) == ValueDeletion) && FoldName(NameOf(e)) == wanted)
                last = e;
    if (last == entries_.size() || KindOf(last) == ValueDeletion) return std::nullopt;
    return ValueOf(last);
}

void RegFileDocument::CreateKey(const std::string& path) {
    if (FindWritten(FoldName(path)) == nullptr) written_.push_back({path, {}});
}

void RegFileDocument::Set(const std::string& path, const std::string& name, const TRegValue& value) {
    CreateKey(path);
    Written& w = *FindWritten(FoldName(path));
    const std::string wanted = FoldName(name);
    for (auto& [n, v] : w.values) {
        if (FoldName(n) == wanted) {
            v = value;
            return;
        }
    }
    w.values.emplace_back(name, value);
}

RegImport RegFileDocument::Imported() const {
    RegImport keys;
    std::map<std::string, TRegValue>* current = nullptr;
    for (size_t e = 0; e < entries_.size(); ++e) {
        switch (KindOf(e)) {
            case Key:
                current = &keys[KeyPath(e)];
                break;
            case KeyDeletion: {
                // The key and every key below it: in path order, "x\" up to (not including) "x]".
                const std::string deleted = KeyPath(e);
                keys.erase(deleted);
                keys.erase(keys.lower_bound(deleted + "\\"), keys.lower_bound(deleted + "]"));
                current = nullptr;  // what follows until the next key belongs to no key
                break;
            }
            case ValueLine:
                if (current != nullptr) (*current)[FoldName(NameOf(e))] = ValueOf(e);
                break;
            case ValueDeletion:
                if (current != nullptr) current->erase(FoldName(NameOf(e)));
                break;
            default:
                break;
        }
    }
    for (const Written& w : written_) {
        auto& values = keys[FoldName(w.path)];
        for (const auto& [n, v] : w.values) values[FoldName(n)] = v;
    }
    return keys;
}

// ---- Writing ----

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string SerializeRegFile(const RegFileDocument& doc) {
    using Doc = RegFileDocument;
    const bool ansi = doc.encoding == RegFileEncoding::Ansi;
    const std::string& nl = doc.lineEnd;
    const size_t n = doc.entries_.size();

    // Where each key the program wrote goes: its first section an import keeps takes the lines of
    // its later ones; of each value only its last mention stays, replaced by what the program set.
    struct Plan {
        const Doc::Written* written;
        const std::vector<std::uint32_t>* live;
        size_t lastMention = std::string::npos;                       // the value line new values follow
        std::vector<const std::pair<std::string, TRegValue>*> added;  // names the file does not hold
    };
    std::vector<Plan> plans;
    std::vector<const Doc::Written*> newKeys;
    std::map<size_t, size_t> planAt;              // first live section -> plan
    std::map<size_t, const TRegValue*> replaced;  // last mention -> the program's value
    std::vector<bool> dropped(n, false);          // earlier mentions, merged key lines
    for (const Doc::Written& w : doc.written_) {
        const auto& live = doc.LiveSections(FoldName(w.path));
        if (live.empty()) {
            newKeys.push_back(&w);
            continue;
        }
        Plan plan{&w, &live, std::string::npos, {}};
        std::unordered_set<std::string> seen;
        for (size_t k = live.size(); k-- > 0;) {
            for (size_t e = doc.SectionEnd(live[k]); e-- > live[k] + 1;) {
                const Doc::Kind kind = doc.KindOf(e);
                if (kind != Doc::ValueLine && kind != Doc::ValueDeletion) continue;
                const std::string name = FoldName(doc.NameOf(e));
                if (!seen.insert(name).second) {
                    dropped[e] = true;
                    continue;
                }
                if (plan.lastMention == std::string::npos) plan.lastMention = e;
                for (const auto& [wn, wv] : w.values)
                    if (FoldName(wn) == name) replaced[e] = &wv;
            }
            if (k > 0) dropped[live[k]] = true;
            // The blank lines that ended a section taken together with a later one would now
            // stand in the middle of the key.
            const size_t last = doc.SectionEnd(live[k]) - 1;
            if (k + 1 < live.size() && last > live[k] && doc.KindOf(last) == Doc::Other &&
                TrimView(doc.Raw(last)).empty())
                dropped[last] = true;
        }
        for (const auto& item : w.values)
            if (seen.count(FoldName(item.first)) == 0) plan.added.push_back(&item);
        planAt[live[0]] = plans.size();
        plans.push_back(std::move(plan));
    }

    std::string out;
    out.reserve(doc.text_.size() + doc.text_.size() / 8 + 1024);
    const auto endLine = [&out, &nl] {
        if (!out.empty() && out.back() != '\n') out += nl;
    };
    const auto emitValue = [&](const std::string& name, const TRegValue& value) {
        endLine();
        const std::string lead = (name.empty() ? std::string("@") : QuoteName(name)) + "=";
        out += lead + FormatData(value, lead.size(), nl) + nl;
    };
    const auto emitEntry = [&](size_t e) {
        if (dropped[e]) return;
        // The file's last line may have no line end; once lines of a later section are taken up
        // before what followed it, it gets one, so that nothing runs into it.
        endLine();
        const Doc::Kind kind = doc.KindOf(e);
        const auto set = replaced.find(e);
        if (set != replaced.end() && (ansi || kind != Doc::ValueLine || !(doc.ValueOf(e) == *set->second))) {
            emitValue(doc.NameOf(e), *set->second);
        } else if (ansi && kind == Doc::ValueLine) {
            // REGEDIT4 texts in hex form are ANSI and version 5.00 ones UTF-16: written anew.
            emitValue(doc.NameOf(e), doc.ValueOf(e));
        } else if (ansi && kind == Doc::Header) {
            out += std::string(kHeader5) + nl;
        } else if (ansi) {
            out += Cp1252ToUtf8(std::string(doc.Raw(e)));
        } else {
            out.append(doc.Raw(e));
        }
    };

    for (size_t e = 0; e < n;) {
        if (doc.KindOf(e) == Doc::Key && dropped[e]) {
            e = doc.SectionEnd(e);  // a later section of a key written once: taken in at its first
            continue;
        }
        const auto at = planAt.find(e);
        if (at == planAt.end()) {
            emitEntry(e++);
            continue;
        }
        const Plan& plan = plans[at->second];
        emitEntry(e);
        const auto emitAdded = [&] {
            for (const auto* item : plan.added) emitValue(item->first, item->second);
        };
        if (plan.lastMention == std::string::npos) emitAdded();
        for (const std::uint32_t s : *plan.live) {
            for (size_t c = s + 1, end = doc.SectionEnd(s); c < end; ++c) {
                emitEntry(c);
                if (c == plan.lastMention) emitAdded();
            }
        }
        e = doc.SectionEnd(e);
    }

    if (n == 0) out = std::string(kHeader5) + nl + nl;
    for (const Doc::Written* w : newKeys) {
        endLine();
        if (!EndsWith(out, nl + nl)) out += nl;  // a new key after a blank line
        out += "[" + w->path + "]" + nl;
        for (const auto& [name, value] : w->values) emitValue(name, value);
    }
    if (!newKeys.empty()) out += nl;  // exports end with a blank line

    switch (doc.encoding) {
        case RegFileEncoding::Utf8:
        case RegFileEncoding::Ansi:
            return out;
        case RegFileEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + out;
        case RegFileEncoding::Utf16LeBom:
            return "\xFF\xFE" + Utf8ToUtf16(out, false);
        case RegFileEncoding::Utf16Le:
            return Utf8ToUtf16(out, false);
        case RegFileEncoding::Utf16BeBom:
            return "\xFE\xFF" + Utf8ToUtf16(out, true);
        case RegFileEncoding::Utf16Be:
            return Utf8ToUtf16(out, true);
    }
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

    // Refused by its size before anything is read: what is larger was not written by this program
    // nor by hand, and reading it would cost memory in proportion.
    const auto tooLarge = [](std::uint64_t size) {
        return "is " + std::to_string(size) + " bytes, larger than a settings file can be (" +
               std::to_string(kMaxSettingsFileBytes / (1024 * 1024)) + " MiB)";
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
