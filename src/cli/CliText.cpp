// Numbers and message texts of the command line.
#include "cli/CliText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "geodesy/NumFormat.h"
#include "geodesy/Utf8.h"

namespace zentrovia::cli {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One number in the C form: a sign at most, then what from_chars reads as general notation, to
// the end of the text. from_chars also takes "inf" and "nan", which no user means as a distance.
bool ReadCNumber(std::string_view s, double& value) {
    if (s.empty()) return false;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (*begin == '+') ++begin;
    const char* digits = begin != end && *begin == '-' ? begin + 1 : begin;
    if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) return false;
    if (begin != s.data() && *begin == '-') return false;  // "+-5"
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void AppendHex(std::string& out, const char* prefix, std::uint32_t value, int digits) {
    static const char* const kHex = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

// Control characters, and the characters that are not seen but change what is seen or where it
// is read: zero-width spaces and joiners, direction marks and overrides, line and paragraph
// separators (JavaScript and some JSON readers end a line there), the byte-order mark, tags.
bool Dangerous(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || (cp >= 0x200b && cp <= 0x200f) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x061c || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0xfeff || (cp >= 0xe0000 && cp <= 0xe007f);
}

// Appends at most maxChars characters of text, escaped; true when all of it fitted.
bool AppendEscaped(std::string& out, std::string_view text, size_t maxChars) {
    size_t i = 0, n = 0;
    while (i < text.size()) {
        if (n == maxChars) return false;
        ++n;
        char32_t cp = 0;
        const size_t at = i;
        if (!NextUtf8(text, i, cp)) {
            AppendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x80 && Dangerous(cp)) {
            AppendHex(out, "\\x", cp, 2);
        } else if (Dangerous(cp) && cp > 0xffff) {
            AppendHex(out, "\\U", cp, 8);
        } else if (Dangerous(cp)) {
            AppendHex(out, "\\u", cp, 4);
        } else {
            out.append(text, at, i - at);
        }
    }
    return true;
}

}  // namespace

NumberProblem ReadNumber(std::string_view text, double& value) {
    const std::string_view s = Trim(text);
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) {
        if (!ReadCNumber(s, value)) return NumberProblem::NotANumber;
        // 1 to 3 digits, one full stop, exactly 3 digits: a thousand where the stop groups digits.
        const std::string_view digits = s.substr(s[0] == '-' || s[0] == '+' ? 1 : 0);
        const size_t stop = digits.find('.');
        const bool grouped = stop >= 1 && stop <= 3 && digits.size() == stop + 4 &&
                             digits.find_first_not_of("0123456789.") == std::string_view::npos &&
                             digits.find('.', stop + 1) == std::string_view::npos;
        if (grouped && GetNumberSeparators().thousands == ".") return NumberProblem::StopGrouping;
        return NumberProblem::None;
    }
    // One comma and no full stop: a decimal comma, where the user's locale writes one.
    const bool single =
        s.find(',', comma + 1) == std::string_view::npos && s.find('.') == std::string_view::npos;
    if (!single) return NumberProblem::NotANumber;
    std::string withStop(s);
    withStop[comma] = '.';
    double v = 0;
    if (!ReadCNumber(withStop, v)) return NumberProblem::NotANumber;
    if (GetNumberSeparators().decimal != ",") return NumberProblem::CommaDecimal;
    value = v;
    return NumberProblem::None;
}

std::string NumberProblemText(NumberProblem problem) {
    switch (problem) {
        case NumberProblem::CommaDecimal:
            return "a comma is no decimal mark here; write the number with a full stop and no "
                   "thousands separator (1000, 1.5)";
        case NumberProblem::StopGrouping:
            return "a full stop groups thousands here, so this may be a thousand or a fraction; write "
                   "the number without grouping, with a decimal comma for a fraction (1000, 1,5)";
        case NumberProblem::NotANumber:
            return "not a number";
        default:
            return std::string();
    }
}

bool ReadPlainNumber(std::string_view text, double& value) { return ReadCNumber(text, value); }

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    if (!AppendEscaped(out, text, 60)) out += "...";
    out += '"';
    return out;
}

std::string OneLine(std::string_view message) {
    std::string out;
    if (!AppendEscaped(out, message, 400)) out += "...";
    return out;
}

void WriteMessage(std::ostream& err, std::string_view message) {
    std::string line;
    line.reserve(message.size() + 12);
    line.append("zentrovia: ").append(message).push_back('\n');
    err.write(line.data(), static_cast<std::streamsize>(line.size()));
    err.flush();
}

}  // namespace zentrovia::cli
