// Escaping of outside text for messages.
#include "text/Escape.h"

#include <cstdint>

#include "text/Utf8.h"

namespace zentrovia {

namespace {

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

void AppendJsonString(std::string_view text, std::string& out) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

}  // namespace zentrovia
