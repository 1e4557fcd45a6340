// Conversions between UTF-8, the program's text everywhere, and the encodings files arrive in:
// UTF-16 in either byte order and Windows-1252. Strict in what they read (see Utf8.h); what cannot
// be converted becomes U+FFFD, so the result is always valid in its own encoding.
#pragma once

#include <string>
#include <string_view>

namespace zentrovia {

// Appends the UTF-8 form of `cp` (a code point up to U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t cp);

// The UTF-16 bytes of UTF-8 text, each code unit in the given byte order; a byte that is not
// UTF-8 becomes U+FFFD.
std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian);

// UTF-8 of UTF-16 bytes in the given byte order (an odd last byte is ignored). A lone surrogate
// becomes U+FFFD and `badAt` the offset in the output where the first one went; npos when there
// is none.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, size_t& badAt);

// UTF-8 of Windows-1252 text, the "ANSI" of REGEDIT4 files. Its five unassigned bytes (81, 8D,
// 8F, 90, 9D) map to the C1 controls of the same value, as Windows itself converts them.
std::string Cp1252ToUtf8(std::string_view cp1252);

}  // namespace zentrovia
