// Trimming and case-insensitive comparison of text whose syntax is ASCII (field separators,
// scheme names, keywords, registry names). Only the ASCII letters A-Z fold; every other byte,
// the bytes of a UTF-8 character included, compares exactly, so no locale enters.
#pragma once

#include <string>
#include <string_view>

namespace zentrovia {

// The blanks a typed field, an argument or a line of a file may be padded with.
inline constexpr std::string_view kSpaceTab = " \t";
// All of C's isspace in the "C" locale: space, tab, LF, VT, FF, CR.
inline constexpr std::string_view kAsciiWhitespace = " \t\n\v\f\r";

// `s` without the leading / trailing / both runs of the characters in `blanks`.
std::string_view TrimLeft(std::string_view s, std::string_view blanks = kSpaceTab);
std::string_view TrimRight(std::string_view s, std::string_view blanks = kSpaceTab);
std::string_view Trim(std::string_view s, std::string_view blanks = kSpaceTab);

char LowerAscii(char c);
std::string LowerAscii(std::string_view s);

// True when `s` begins with `lowerPrefix`, the letters of `s` folded; `lowerPrefix` is given in
// lower case.
bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix);

}  // namespace zentrovia
