// The settings file as a document: parsing, lookups as an import, writing back.
#include "settings/RegFileDocument.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "text/AsciiText.h"
#include "text/Encodings.h"
#include "text/Utf8.h"

namespace zentrovia {

namespace {

const char* const kHeader5 = "Windows Registry Editor Version 5.00";
const char* const kHeader4 = "REGEDIT4";
const char* const kCrLf = "\r\n";

std::vector<std::uint8_t> Utf8ToUtf16Le(const std::string& s) {
    const std::string bytes = Utf8ToUtf16Bytes(s, false);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// ---- Parsing helpers ----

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
        token = Trim(token, " \t\r");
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

// "text" with \\ and \" escapes, and nothing after its closing quote.
void ParseTextData(std::string_view d, bool ansi, TRegValue* value) {
    size_t i = 0;
    // Straight into the value: a long text is held once, not once more on its way there.
    std::vector<std::uint8_t>* out = value != nullptr ? &value->data : nullptr;
    if (!ParseQuoted(d, i, out) || !TrimLeft(d.substr(i)).empty())
        throw RegFileParseError("unterminated text value");
    if (value == nullptr) return;
    value->type = kRegSz;
    // A text ends at its first NUL, as in the registry and as it is written back; kept whole,
    // a hand-typed NUL made the value change at the next save.
    const auto nul = std::find(out->begin(), out->end(), std::uint8_t{0});
    out->erase(nul, out->end());
    if (ansi) {
        const std::string utf8 = Cp1252ToUtf8(std::string(out->begin(), out->end()));
        out->assign(utf8.begin(), utf8.end());
    }
}

// The digits of dword:xxxxxxxx, one to eight.
void ParseDwordData(std::string_view digits, TRegValue* value) {
    if (digits.empty() || digits.size() > 8) throw RegFileParseError("bad dword value");
    std::uint32_t v = 0;
    for (char c : digits) {
        const int h = HexDigit(c);
        if (h < 0) throw RegFileParseError("bad dword value");
        v = v * 16 + static_cast<std::uint32_t>(h);
    }
    if (value != nullptr) *value = TRegValue::Dword(static_cast<std::int32_t>(v));
}

// hex:... or hex(N):..., the kind N in hex digits; `list` is set to the bytes after the colon.
std::uint32_t ParseHexKind(std::string_view d, std::string_view& list) {
    if (StartsWithNoCase(d, "hex:")) {
        list = d.substr(4);
        return kRegBinary;
    }
    if (!StartsWithNoCase(d, "hex(")) throw RegFileParseError("unknown value syntax");
    const size_t close = d.find("):");
    if (close == std::string_view::npos || close == 4) throw RegFileParseError("bad hex type");
    std::uint32_t type = 0;
    for (size_t k = 4; k < close; ++k) {
        const int h = HexDigit(d[k]);
        if (h < 0) throw RegFileParseError("bad hex type");
        type = type * 16 + static_cast<std::uint32_t>(h);
    }
    list = d.substr(close + 2);
    return type;
}

void ParseHexData(std::string_view d, bool ansi, TRegValue* value) {
    std::string_view list;
    const std::uint32_t type = ParseHexKind(d, list);
    std::vector<std::uint8_t> bytes;
    if (!ParseHexBytes(list, value != nullptr ? &bytes : nullptr)) throw RegFileParseError("bad hex bytes");
    if (value == nullptr) return;
    if (type == kRegSz || type == kRegExpandSz) {
        // Text kinds in hex form: UTF-16LE (ANSI in REGEDIT4), up to the terminator.
        size_t lone = 0;
        std::string text =
            ansi ? Cp1252ToUtf8(std::string(bytes.begin(), bytes.end()))
                 : Utf16BytesToUtf8(
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false,
                       lone);
        const size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        *value = TRegValue{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    } else {
        *value = TRegValue{type, std::move(bytes)};
    }
}

// The data part of a value line ("..." / dword:... / hex:... / hex(N):... / -).
// False for a deletion ("-"), which is kept as a plain line; throws for bad syntax.
// With no `value` the data is only checked, which costs no memory however long it is.
bool ParseData(std::string_view d, bool ansi, TRegValue* value) {
    if (d == "-") return false;
    if (!d.empty() && d[0] == '"') {
        ParseTextData(d, ansi, value);
    } else if (StartsWithNoCase(d, "dword:")) {
        ParseDwordData(d.substr(6), value);
    } else {
        ParseHexData(d, ansi, value);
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

}  // namespace

// ---- Reading ----

namespace {

// An entry's text without the blanks around it and the line ends within it.
std::string_view TrimView(std::string_view s) { return Trim(s, " \t\r\n"); }

// A line without its blanks and CR at the end.
std::string_view TrimRightView(std::string_view s) { return TrimRight(s, " \t\r"); }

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

// Reads a file into a document in three steps: the bytes decoded to UTF-8 (or kept as
// Windows-1252), the header line with the check of the text's encoding, then one entry per line,
// per run of comment and blank lines, per value with its continuation lines.
class RegFileReader {
public:
    explicit RegFileReader(RegFileDocument& doc) : doc_(doc), text_(doc.text_) {}

    void Decode(std::string bytes);
    void ReadEntries();
    // Throws for a file that ended before its header.
    void CheckHeaderFound() const;

private:
    using Doc = RegFileDocument;

    // The next line (without its LF) and where it begins; pos_ moves past it.
    std::string_view NextLine(size_t& begin);
    // False where the reading stops at once: a first line that is no header in a UTF-16 text
    // with a lone surrogate, which is the cause to report.
    bool ReadHeader(size_t begin, std::string_view line);
    void CheckEncoding() const;
    void ReadEntry(size_t begin, std::string_view line, std::string_view trimmed);
    void ReadValue(size_t begin, std::string_view line, std::string_view trimmed);
    [[noreturn]] void FailAtLoneSurrogate() const;

    RegFileDocument& doc_;
    std::string& text_;
    bool utf16_ = false;
    size_t badUtf16_ = std::string::npos;  // where the first lone surrogate went in text_
    size_t pos_ = 0, lineNumber_ = 0;
    bool header_ = false, ansi_ = false, inKey_ = false;
};

void RegFileReader::Decode(std::string bytes) {
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A registry export starts with an ASCII letter: its first code unit tells the byte order of a
    // UTF-16 file that has no byte-order mark.
    bool bigEndian = false;
    size_t skip = 0;
    utf16_ = true;
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        doc_.encoding = RegFileEncoding::Utf16LeBom, skip = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        doc_.encoding = RegFileEncoding::Utf16BeBom, skip = 2, bigEndian = true;
    } else if (bytes.size() >= 2 && byte(0) != 0 && byte(1) == 0) {
        doc_.encoding = RegFileEncoding::Utf16Le;
    } else if (bytes.size() >= 2 && byte(0) == 0 && byte(1) != 0) {
        doc_.encoding = RegFileEncoding::Utf16Be, bigEndian = true;
    } else {
        utf16_ = false;
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            doc_.encoding = RegFileEncoding::Utf8Bom;
            bytes.erase(0, 3);
        }
    }
    if (!utf16_) {
        text_ = std::move(bytes);
    } else {
        if ((bytes.size() - skip) % 2 != 0)
            throw RegFileParseError("UTF-16 text with an odd number of bytes (" +
                                    std::to_string(bytes.size()) + ")");
        text_ = Utf16BytesToUtf8(std::string_view(bytes).substr(skip), bigEndian, badUtf16_);
        std::string().swap(bytes);
    }
    const size_t firstEnd = text_.find('\n');
    if (firstEnd != std::string::npos && (firstEnd == 0 || text_[firstEnd - 1] != '\r')) doc_.lineEnd = "\n";
}

std::string_view RegFileReader::NextLine(size_t& begin) {
    begin = pos_;
    const size_t nl = text_.find('\n', pos_);
    const size_t end = nl == std::string::npos ? text_.size() : nl;
    pos_ = nl == std::string::npos ? text_.size() : nl + 1;
    ++lineNumber_;
    return std::string_view(text_.data() + begin, end - begin);
}

void RegFileReader::ReadEntries() {
    while (pos_ < text_.size()) {
        size_t begin = 0;
        const std::string_view line = NextLine(begin);
        if (!header_) {
            if (!ReadHeader(begin, line)) return;
            continue;
        }
        ReadEntry(begin, line, TrimView(line));
    }
}

void RegFileReader::FailAtLoneSurrogate() const {
    const auto [n, bad] = LineAt(text_, badUtf16_);
    FailAt(n, bad, "not UTF-16 text (a lone surrogate)");
}

bool RegFileReader::ReadHeader(size_t begin, std::string_view line) {
    if (TrimView(line).empty()) {
        doc_.Add(begin, Doc::Other);
        return true;
    }
    const std::string_view h = TrimRightView(line);
    ansi_ = h == kHeader4;
    if (h != kHeader5 && !ansi_) {
        if (utf16_ && badUtf16_ != std::string::npos) return false;  // reported as the cause
        FailAt(lineNumber_, line, "not a registry file");
    }
    header_ = true;
    if (ansi_) {
        doc_.encoding = RegFileEncoding::Ansi;
    } else {
        CheckEncoding();
    }
    doc_.Add(begin, Doc::Header);
    return true;
}

// Past the header of a version 5.00 file: UTF-16 without a lone surrogate, or UTF-8 in the whole
// rest, the first bad line named.
void RegFileReader::CheckEncoding() const {
    if (utf16_) {
        if (badUtf16_ != std::string::npos) FailAtLoneSurrogate();
        return;
    }
    for (size_t i = pos_; i < text_.size();) {
        char32_t cp = 0;
        if (NextUtf8(text_, i, cp)) continue;
        const auto [n, bad] = LineAt(text_, i);
        FailAt(n, bad, "not UTF-8 text");
    }
}

void RegFileReader::ReadEntry(size_t begin, std::string_view line, std::string_view trimmed) {
    if (trimmed.empty() || trimmed[0] == ';') {
        doc_.Add(begin, Doc::Other);
        return;
    }
    if (trimmed[0] == '[') {
        if (trimmed.back() != ']') FailAt(lineNumber_, line, "bad key line");
        const bool deletion = trimmed.size() > 2 && trimmed[1] == '-';
        doc_.Add(begin, deletion ? Doc::KeyDeletion : Doc::Key);
        inKey_ = true;
        return;
    }
    if (trimmed[0] != '"' && trimmed[0] != '@') FailAt(lineNumber_, line, "unexpected line");
    if (!inKey_) FailAt(lineNumber_, line, "value outside a key");
    ReadValue(begin, line, trimmed);
}

void RegFileReader::ReadValue(size_t begin, std::string_view line, std::string_view trimmed) {
    const size_t firstLine = lineNumber_;
    // A hex value may go on over several lines, each but the last ending in a backslash. Each
    // line is looked at once: reading stays linear in the file however long the value.
    if (IsHexValueLine(trimmed)) {
        std::string_view last = trimmed;
        size_t next = 0;
        while (!last.empty() && last.back() == '\\' && pos_ < text_.size()) last = TrimView(NextLine(next));
    }
    std::string name;
    bool isDeletion = false;
    try {
        // Checked only: the value itself is made when it is asked for.
        ParseValueEntry(std::string_view(text_.data() + begin, pos_ - begin), ansi_, name, nullptr,
                        isDeletion);
    } catch (const RegFileParseError& e) {
        FailAt(firstLine, line, e.what());
    }
    doc_.Add(begin, isDeletion ? Doc::ValueDeletion : Doc::ValueLine);
}

void RegFileReader::CheckHeaderFound() const {
    if (header_) return;
    if (utf16_ && badUtf16_ != std::string::npos) FailAtLoneSurrogate();
    throw RegFileParseError("the file is empty");
}

RegFileDocument ParseRegFile(std::string bytes) {
    if (bytes.size() > kMaxSettingsFileBytes)
        throw RegFileParseError("the file is larger than 16 MiB (" + std::to_string(bytes.size()) +
                                " bytes)");
    RegFileDocument doc;
    RegFileReader reader(doc);
    reader.Decode(std::move(bytes));
    reader.ReadEntries();
    reader.CheckHeaderFound();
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

// Writes a document back in two steps: first where each key the program wrote goes (its first
// section an import keeps takes the lines of its later ones; of each value only its last mention
// stays, replaced by what the program set), then the lines in the file's order with the keys the
// file did not hold at the end, in the file's encoding.
class RegFileWriter {
public:
    explicit RegFileWriter(const RegFileDocument& doc)
        : doc_(doc),
          ansi_(doc.encoding == RegFileEncoding::Ansi),
          nl_(doc.lineEnd),
          dropped_(doc.entries_.size()) {}

    void Plan();
    std::string Write();

private:
    using Doc = RegFileDocument;
    struct KeyPlan {
        const Doc::Written* written;
        const std::vector<std::uint32_t>* live;
        size_t lastMention = std::string::npos;                       // the value line new values follow
        std::vector<const std::pair<std::string, TRegValue>*> added;  // names the file does not hold
    };

    void PlanKey(const Doc::Written& w, const std::vector<std::uint32_t>& live);
    void PlanSection(KeyPlan& plan, std::unordered_set<std::string>& seen, size_t k);
    void EndLine();
    void EmitValue(const std::string& name, const TRegValue& value);
    void EmitEntry(size_t e);
    void EmitKey(const KeyPlan& plan, size_t first);
    void EmitNewKeys();
    std::string Encoded() const;

    const RegFileDocument& doc_;
    const bool ansi_;
    const std::string& nl_;
    std::vector<KeyPlan> plans_;
    std::vector<const Doc::Written*> newKeys_;
    std::map<size_t, size_t> planAt_;              // first live section -> plan
    std::map<size_t, const TRegValue*> replaced_;  // last mention -> the program's value
    std::vector<bool> dropped_;                    // earlier mentions, merged key lines
    std::string out_;
};

void RegFileWriter::Plan() {
    for (const Doc::Written& w : doc_.written_) {
        const auto& live = doc_.LiveSections(FoldName(w.path));
        if (live.empty()) {
            newKeys_.push_back(&w);
        } else {
            PlanKey(w, live);
        }
    }
}

void RegFileWriter::PlanKey(const Doc::Written& w, const std::vector<std::uint32_t>& live) {
    KeyPlan plan{&w, &live, std::string::npos, {}};
    std::unordered_set<std::string> seen;
    for (size_t k = live.size(); k-- > 0;) PlanSection(plan, seen, k);
    for (const auto& item : w.values)
        if (seen.count(FoldName(item.first)) == 0) plan.added.push_back(&item);
    planAt_[live[0]] = plans_.size();
    plans_.push_back(std::move(plan));
}

// The k-th live section of a key, read from its end: a name seen in a later line is dropped here.
void RegFileWriter::PlanSection(KeyPlan& plan, std::unordered_set<std::string>& seen, size_t k) {
    const std::vector<std::uint32_t>& live = *plan.live;
    for (size_t e = doc_.SectionEnd(live[k]); e-- > live[k] + 1;) {
        const Doc::Kind kind = doc_.KindOf(e);
        if (kind != Doc::ValueLine && kind != Doc::ValueDeletion) continue;
        const std::string name = FoldName(doc_.NameOf(e));
        if (!seen.insert(name).second) {
            dropped_[e] = true;
            continue;
        }
        if (plan.lastMention == std::string::npos) plan.lastMention = e;
        for (const auto& [wn, wv] : plan.written->values)
            if (FoldName(wn) == name) replaced_[e] = &wv;
    }
    if (k > 0) dropped_[live[k]] = true;
    // The blank lines that ended a section taken together with a later one would now stand in the
    // middle of the key.
    const size_t last = doc_.SectionEnd(live[k]) - 1;
    if (k + 1 < live.size() && last > live[k] && doc_.KindOf(last) == Doc::Other &&
        TrimView(doc_.Raw(last)).empty())
        dropped_[last] = true;
}

void RegFileWriter::EndLine() {
    if (!out_.empty() && out_.back() != '\n') out_ += nl_;
}

void RegFileWriter::EmitValue(const std::string& name, const TRegValue& value) {
    EndLine();
    const std::string lead = (name.empty() ? std::string("@") : QuoteName(name)) + "=";
    out_ += lead + FormatData(value, lead.size(), nl_) + nl_;
}

void RegFileWriter::EmitEntry(size_t e) {
    if (dropped_[e]) return;
    // The file's last line may have no line end; once lines of a later section are taken up
    // before what followed it, it gets one, so that nothing runs into it.
    EndLine();
    const Doc::Kind kind = doc_.KindOf(e);
    const auto set = replaced_.find(e);
    if (set != replaced_.end() && (ansi_ || kind != Doc::ValueLine || !(doc_.ValueOf(e) == *set->second))) {
        EmitValue(doc_.NameOf(e), *set->second);
    } else if (ansi_ && kind == Doc::ValueLine) {
        // REGEDIT4 texts in hex form are ANSI and version 5.00 ones UTF-16: written anew.
        EmitValue(doc_.NameOf(e), doc_.ValueOf(e));
    } else if (ansi_ && kind == Doc::Header) {
        out_ += std::string(kHeader5) + nl_;
    } else if (ansi_) {
        out_ += Cp1252ToUtf8(doc_.Raw(e));
    } else {
        out_.append(doc_.Raw(e));
    }
}

// A key the program wrote, at its first live section: the lines of all its live sections, the
// values the file did not hold after the last mention of one it did.
void RegFileWriter::EmitKey(const KeyPlan& plan, size_t first) {
    EmitEntry(first);
    const auto emitAdded = [&] {
        for (const auto* item : plan.added) EmitValue(item->first, item->second);
    };
    if (plan.lastMention == std::string::npos) emitAdded();
    for (const std::uint32_t s : *plan.live) {
        for (size_t c = s + 1, end = doc_.SectionEnd(s); c < end; ++c) {
            EmitEntry(c);
            if (c == plan.lastMention) emitAdded();
        }
    }
}

void RegFileWriter::EmitNewKeys() {
    for (const Doc::Written* w : newKeys_) {
        EndLine();
        if (!EndsWith(out_, nl_ + nl_)) out_ += nl_;  // a new key after a blank line
        out_ += "[" + w->path + "]" + nl_;
        for (const auto& [name, value] : w->values) EmitValue(name, value);
    }
    if (!newKeys_.empty()) out_ += nl_;  // exports end with a blank line
}

std::string RegFileWriter::Write() {
    const size_t n = doc_.entries_.size();
    out_.reserve(doc_.text_.size() + doc_.text_.size() / 8 + 1024);
    for (size_t e = 0; e < n;) {
        if (doc_.KindOf(e) == Doc::Key && dropped_[e]) {
            e = doc_.SectionEnd(e);  // a later section of a key written once: taken in at its first
            continue;
        }
        const auto at = planAt_.find(e);
        if (at == planAt_.end()) {
            EmitEntry(e++);
            continue;
        }
        EmitKey(plans_[at->second], e);
        e = doc_.SectionEnd(e);
    }
    if (n == 0) out_ = std::string(kHeader5) + nl_ + nl_;
    EmitNewKeys();
    return Encoded();
}

std::string RegFileWriter::Encoded() const {
    switch (doc_.encoding) {
        case RegFileEncoding::Utf8:
        case RegFileEncoding::Ansi:
            return out_;
        case RegFileEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + out_;
        case RegFileEncoding::Utf16LeBom:
            return "\xFF\xFE" + Utf8ToUtf16Bytes(out_, false);
        case RegFileEncoding::Utf16Le:
            return Utf8ToUtf16Bytes(out_, false);
        case RegFileEncoding::Utf16BeBom:
            return "\xFE\xFF" + Utf8ToUtf16Bytes(out_, true);
        case RegFileEncoding::Utf16Be:
            return Utf8ToUtf16Bytes(out_, true);
    }
    return out_;
}

std::string SerializeRegFile(const RegFileDocument& doc) {
    RegFileWriter writer(doc);
    writer.Plan();
    return writer.Write();
}

}  // namespace zentrovia
