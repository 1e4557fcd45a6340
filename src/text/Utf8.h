// Stepping through UTF-8 text one character at a time, for the places that must tell a malformed
// byte sequence from a character (typed digits, settings file texts, the command line's input).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrovia {

// Decodes the character at s[i] and steps past it; false (i unchanged) for anything RFC 3629 does
// not allow: a stray or cut-off continuation byte, a longer form than the character needs
// (C0 AF for "/"), an encoded surrogate (ED A0 80) or a code point above U+10FFFF. Every reader
// takes characters through here, so what one of them lets pass is valid for all the others.
inline bool NextUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    // The lead byte tells how many continuation bytes follow: 110xxxxx one, 1110xxxx two,
    // 11110xxx three; and the smallest code point that needs that many.
    const std::size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (extra == 0 || i + extra >= s.size()) return false;
    cp = c & (0x7Fu >> (extra + 1));
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
    return true;
}

// True when the whole text is UTF-8 as NextUtf8 reads it.
inline bool IsValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();)
        if (!NextUtf8(s, i, cp)) return false;
    return true;
}

// UTF-16 code units of the text; each byte NextUtf8 refuses becomes U+FFFD, so the result is
// always valid UTF-16 (never a lone surrogate).
inline std::u16string Utf8ToUtf16Units(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        if (!NextUtf8(s, i, cp)) {
            cp = 0xFFFD;
            ++i;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

}  // namespace zentrovia
