// UTF-8 from and to UTF-16 and Windows-1252.
#include "text/Encodings.h"

#include "text/Utf8.h"

namespace zentrovia {

void AppendUtf8(std::string& out, char32_t cp) {
    // The range picks the shortest form: one byte below 0x80, two below 0x800, three below
    // 0x10000, otherwise four. U+00E9 gives C3 A9, since 0xC0 | (0xE9 >> 6) is 0xC3 and 0x80 |
    // (0xE9 & 0x3F) is 0xA9.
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

std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (const char16_t u : Utf8ToUtf16Units(utf8)) {
        // Splits each unit into its two bytes: U+20AC is written 20 AC big-endian and AC 20
        // little-endian.
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, size_t& badAt) {
    badAt = std::string::npos;
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    // i + 1 < size stops before an odd trailing byte, so that byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xE000) {
            // A surrogate pair needs a whole second unit; i + 3 < size checks that both of its
            // bytes are there. Otherwise 0 forces the replacement branch.
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (u < 0xDC00 && low >= 0xDC00 && low < 0xE000) {
                // Combines the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
                // i += 2 here and the loop's own step pass over both units.
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the first bad unit is recorded, as the output length before its U+FFFD is
                // appended.
                if (badAt == std::string::npos) badAt = out.size();
                u = 0xFFFD;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    static const char32_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : cp1252) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 0x80 to 0x9F are looked up in the table; every other byte becomes the code point
        // of the same value.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : static_cast<char32_t>(c));
    }
    return out;
}

}  // namespace zentrovia
