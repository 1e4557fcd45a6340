// The text module: the blanks each reader strips, ASCII-only case folding, and the UTF-16 and
// Windows-1252 conversions of the settings file.
#include <gtest/gtest.h>

#include <string>

#include "text/AsciiText.h"
#include "text/Encodings.h"

namespace zentrovia {
namespace {

TEST(Text, TrimStripsOnlyTheGivenBlanks) {
    struct Case {
        const char* text;
        std::string_view blanks;
        const char* trimmed;
    } const cases[] = {
        {" \t12.5\t ", kSpaceTab, "12.5"},
        // A field or argument keeps a CR or a no-break space: they are not padding there.
        {"12.5\r", kSpaceTab, "12.5\r"},
        {"\xC2\xA0"
         "12.5",
         kSpaceTab,
         "\xC2\xA0"
         "12.5"},
        {"\v\f 60N 24E\r\n", kAsciiWhitespace, "60N 24E"},
        {"a b", kSpaceTab, "a b"},
        {" \t ", kSpaceTab, ""},
        {"", kAsciiWhitespace, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(TrimLeft("  x  "), "x  ");
    EXPECT_EQ(TrimRight("  x \t"), "  x");
}

TEST(Text, CaseFoldsAsciiLettersOnly) {
    EXPECT_EQ(LowerAscii("HTTPS://Example.COM/Ä"), "https://example.com/Ä");
    struct Case {
        const char* text;
        const char* prefix;
        bool starts;
    } const cases[] = {
        {"GEO:60,24", "geo:", true}, {"Geo:", "geo:", true}, {"geo", "geo:", false},
        {"dWoRd:1", "dword:", true}, {"Äb", "äb", false},  // only ASCII letters fold
    };
    for (const Case& c : cases) EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.starts) << c.text;
}

TEST(Text, Utf16BothByteOrdersAndLoneSurrogates) {
    // "A", U+00E9, U+1F30D (a surrogate pair).
    const std::string utf8 = "A\xC3\xA9\xF0\x9F\x8C\x8D";
    const std::string le("A\0\xE9\0\x3C\xD8\x0D\xDF", 8), be("\0A\0\xE9\xD8\x3C\xDF\x0D", 8);
    EXPECT_EQ(Utf8ToUtf16Bytes(utf8, false), le);
    EXPECT_EQ(Utf8ToUtf16Bytes(utf8, true), be);
    size_t badAt = 0;
    EXPECT_EQ(Utf16BytesToUtf8(le, false, badAt), utf8);
    EXPECT_EQ(badAt, std::string::npos);
    EXPECT_EQ(Utf16BytesToUtf8(be, true, badAt), utf8);
    // A high surrogate followed by a letter: U+FFFD, and where it went in the output.
    EXPECT_EQ(Utf16BytesToUtf8(std::string("x\0\x3C\xD8y\0", 6), false, badAt), "x\xEF\xBF\xBDy");
    EXPECT_EQ(badAt, 1u);
    // A byte that is not UTF-8 is one U+FFFD, never a lone surrogate.
    EXPECT_EQ(Utf8ToUtf16Bytes("\xED\xA0\x80", false), std::string("\xFD\xFF\xFD\xFF\xFD\xFF", 6));
}

TEST(Text, Windows1252) {
    EXPECT_EQ(Cp1252ToUtf8("\x80 \x81 \x9F \xE9"), "\xE2\x82\xAC \xC2\x81 \xC5\xB8 \xC3\xA9");
}

}  // namespace
}  // namespace zentrovia
