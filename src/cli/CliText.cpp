// Numbers and message texts of the command line.
#include "cli/CliText.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "geodesy/NumFormat.h"
#include "text/AsciiText.h"

namespace zentrovia::cli {

namespace {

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

void WriteMessage(std::ostream& err, std::string_view message) {
    std::string line;
    line.reserve(message.size() + 12);
    line.append("zentrovia: ").append(message).push_back('\n');
    err.write(line.data(), static_cast<std::streamsize>(line.size()));
    err.flush();
}

}  // namespace zentrovia::cli
