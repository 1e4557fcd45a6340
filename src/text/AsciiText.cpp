// Trimming and ASCII case folding.
#include "text/AsciiText.h"

namespace zentrovia {

std::string_view TrimLeft(std::string_view s, std::string_view blanks) {
    // An empty or all-blank `s` has no non-blank character; npos then yields an empty view instead
    // of a substring past the end.
    const size_t start = s.find_first_not_of(blanks);
    return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::string_view TrimRight(std::string_view s, std::string_view blanks) {
    const size_t end = s.find_last_not_of(blanks);
    // `end` is the index of the last kept character, so the length is end + 1: "ab  " keeps 2
    // characters.
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string_view Trim(std::string_view s, std::string_view blanks) {
    return TrimRight(TrimLeft(s, blanks), blanks);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    // A shorter `s` cannot hold the prefix, and this check keeps s[i] in range. Only `s` is
    // folded, so an upper-case letter in `lowerPrefix` never matches.
    if (s.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (LowerAscii(s[i]) != lowerPrefix[i]) return false;
    return true;
}

}  // namespace zentrovia
