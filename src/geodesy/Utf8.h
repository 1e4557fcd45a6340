// Stepping through UTF-8 text one character at a time, for the places that must tell a malformed
// byte sequence from a character (typed digits, settings file texts).
#pragma once

#include <cstddef>
#include <string_view>

namespace zentrovia {

// Decodes the character at s[i] and steps past it; false (i unchanged) for a malformed sequence.
inline bool NextUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07, extra = 3;
    } else {
        return false;
    }
    if (i + extra >= s.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return true;
}

}  // namespace zentrovia
