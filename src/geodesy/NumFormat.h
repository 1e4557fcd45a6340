// Number formatting for every text the user reads: picture patterns ("00.0000", "#,##0.000")
// and the few printf-style patterns the program uses ("%s %2.2d:%s", "%0.*f° %s", "%-13s").
//
// Rounding is half away from zero, decided on the exact binary value of the double: 0.125 is
// exactly representable and becomes "0.13", while 2.675 is stored
// as 2.67499999999999982236431605997495353221893310546875 and becomes "2.67". A number that rounds to zero at
// the shown decimals has no minus sign.
//
// The decimal and thousands separators are one process-wide setting, initialised from the
// environment's locale and replaceable (by tests). The window and the command line both start
// from NumberSeparatorsFromEnvironment, so their reports agree in every locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace zentrovia {

// Bounds of what a pattern can ask for: the exact expansion of any double has at most 1074
// decimals, and no text of the program is wider than a few dozen characters. Larger widths,
// precisions and pictures are cut to these, so no pattern can ask for gigabytes.
inline constexpr int kMaxDecimals = 1074;
inline constexpr int kMaxFieldWidth = 4096;

struct NumberSeparators {
    std::string decimal = ".";    // may be several UTF-8 bytes
    std::string thousands = ",";  // e.g. U+202F NARROW NO-BREAK SPACE in some locales
};

// The separators of the environment's LC_NUMERIC locale. The plain C locale has no thousands
// separator; it is then given the "," that a desktop user expects from "#,##0.000".
NumberSeparators NumberSeparatorsFromEnvironment();

const NumberSeparators& GetNumberSeparators();
void SetNumberSeparators(const NumberSeparators& separators);

// Picture pattern: '0' digit always shown, '#' digit shown when significant, ',' (anywhere in the
// integer part) groups thousands, '.' the decimal separator. Uses the process-wide separators.
std::string FormatFloat(std::string_view picture, double value);
std::string FormatFloat(std::string_view picture, double value, const NumberSeparators& separators);

// |value| rounded half away from zero to `decimals` places (0..kMaxDecimals), as plain digits with
// a '.' and no sign ("12.35"), whatever the process's C locale. The rounding primitive of both
// formatters; a value that is not finite gives the digits of 0.
std::string RoundedMagnitude(double value, int decimals);

// One argument of FormatText: an integer, a float or a text.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v)) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    const std::variant<long long, double, std::string>& Value() const { return value_; }

private:
    std::variant<long long, double, std::string> value_;
};

// printf-style pattern: %s, %d, %f with optional '-', width and precision ('*' takes the
// precision from the next argument), and %%. "%2.2d" zero-fills an integer to two digits;
// "%0.3f" prints three decimals with the decimal separator (the process-wide one unless given)
// and no grouping.
// A conversion whose argument is missing or of the wrong kind prints nothing.
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args);
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args,
                       const NumberSeparators& separators);

}  // namespace zentrovia
