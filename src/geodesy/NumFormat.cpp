// Number formatting with exact half-away-from-zero rounding and process-wide separators.
#include "geodesy/NumFormat.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

namespace zentrovia {

namespace {

NumberSeparators& Separators() {
    static NumberSeparators separators = NumberSeparatorsFromEnvironment();
    return separators;
}

bool AllZeroDigits(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

// Inserts the thousands separator into a run of integer digits.
std::string GroupThousands(const std::string& intDigits, const std::string& separator) {
    if (separator.empty() || intDigits.size() <= 3) return intDigits;
    std::string out;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += intDigits[i];
    }
    return out;
}

struct Picture {
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Picture ParsePicture(std::string_view picture) {
    Picture p;
    bool afterPoint = false;
    for (char c : picture) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) p.grouping = true;
        } else if (c == '0') {
            if (afterPoint) {
                ++p.minDecimals;
                ++p.maxDecimals;
            } else {
                ++p.minIntDigits;
            }
        } else if (c == '#') {
            if (afterPoint) ++p.maxDecimals;
        }
    }
    p.minIntDigits = std::min(p.minIntDigits, kMaxFieldWidth);
    p.minDecimals = std::min(p.minDecimals, kMaxDecimals);
    p.maxDecimals = std::min(p.maxDecimals, kMaxDecimals);
    return p;
}

// Builds sign, padded and grouped integer digits and decimals from a rounded magnitude.
std::string Assemble(bool negative, const std::string& rounded, int minIntDigits, int keepDecimals,
                     bool grouping, const NumberSeparators& separators) {
    const size_t point = rounded.find('.');
    std::string intDigits = rounded.substr(0, point);
    std::string decimals = point == std::string::npos ? std::string() : rounded.substr(point + 1);
    decimals.resize(static_cast<size_t>(std::clamp(keepDecimals, 0, kMaxDecimals)), '0');

    // Leading zeros beyond the picture's minimum are not significant ("#,##0" shows 0, "#.##" shows .5).
    size_t firstSignificant = intDigits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) firstSignificant = intDigits.size();
    intDigits.erase(0, firstSignificant);
    minIntDigits = std::min(minIntDigits, kMaxFieldWidth);
    if (static_cast<int>(intDigits.size()) < minIntDigits)
        intDigits.insert(0, static_cast<size_t>(minIntDigits) - intDigits.size(), '0');

    std::string out;
    if (negative && !AllZeroDigits(rounded)) out += '-';
    out += grouping ? GroupThousands(intDigits, separators.thousands) : intDigits;
    if (!decimals.empty()) {
        out += separators.decimal;
        out += decimals;
    }
    return out;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

#ifdef _WIN32
namespace {
// One item of the user's Windows locale (Regional settings), as UTF-8; empty when unset.
std::string UserLocaleItem(LCTYPE item) {
    wchar_t wide[16] = {};
    const int chars = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, wide, 16);
    if (chars <= 1) return std::string();
    char utf8[64] = {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, chars - 1, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8, static_cast<size_t>(bytes > 0 ? bytes : 0));
}
}  // namespace

NumberSeparators NumberSeparatorsFromEnvironment() {
    NumberSeparators result;
    const std::string radix = UserLocaleItem(LOCALE_SDECIMAL);
    const std::string thousands = UserLocaleItem(LOCALE_STHOUSAND);
    if (!radix.empty()) result.decimal = radix;
    if (!thousands.empty()) {
        result.thousands = thousands;
    } else if (result.decimal != ".") {
        result.thousands.clear();  // a comma-decimal locale without grouping must not group with ","
    }
    return result;
}
#else
NumberSeparators NumberSeparatorsFromEnvironment() {
    NumberSeparators result;
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return result;
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    if (radix != nullptr && *radix != '\0') result.decimal = radix;
    if (thousands != nullptr && *thousands != '\0') {
        result.thousands = thousands;
    } else if (result.decimal != ".") {
        result.thousands.clear();  // a comma-decimal locale without grouping must not group with ","
    }
    freelocale(loc);
    return result;
}
#endif

const NumberSeparators& GetNumberSeparators() { return Separators(); }

void SetNumberSeparators(const NumberSeparators& separators) { Separators() = separators; }

namespace {

// Adds one unit in the last place of a digit string ("12.99" becomes "13.00", "9.9" "10.0").
void RoundUpLastDigit(std::string& kept) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
        if (kept[static_cast<size_t>(i)] == '.') continue;
        if (kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i)] = '0';
        } else {
            ++kept[static_cast<size_t>(i)];
            break;
        }
    }
    if (i < 0) kept.insert(0, 1, '1');
}

// The digits of `magnitude` rounded to `decimals` places, from its shortest round-trip form r (the
// cheapest to produce). Any number with at most `decimals` + 1 decimals that read back as the
// same double would be a shorter form; so when r has more decimals than that, none lies between r
// and the exact value, and r decides the rounding and the kept digits as the exact value would.
// With exactly one more decimal, r is the closest such number, and only a final 5 (r on the
// half-way point itself) leaves the decision open. With fewer decimals, r is the result when the
// double's spacing is below half a unit of the last kept place. False where none of this holds.
bool RoundedFromShortest(double magnitude, int decimals, std::string& kept) {
    static constexpr double kPow10[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    if (!(magnitude < 1e15) || decimals >= static_cast<int>(std::size(kPow10))) return false;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    if (ec != std::errc()) return false;
    const std::string_view r(buffer, static_cast<size_t>(end - buffer));
    const size_t point = r.find('.');
    const std::string_view whole = r.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : r.substr(point + 1);
    const size_t keptDecimals = static_cast<size_t>(decimals);
    if (fraction.size() <= keptDecimals) {
        const double spacing = std::nextafter(magnitude, 2 * magnitude + 1) - magnitude;
        if (!(spacing * kPow10[decimals] < 0.5)) return false;
        kept.assign(whole);
        if (decimals > 0) {
            kept += '.';
            kept += fraction;
            kept.append(keptDecimals - fraction.size(), '0');
        }
        return true;
    }
    const std::string_view rest = fraction.substr(keptDecimals);
    if (rest == "5") return false;
    kept.assign(whole);
    if (decimals > 0) {
        kept += '.';
        kept += fraction.substr(0, keptDecimals);
    }
    if (rest[0] >= '5') RoundUpLastDigit(kept);
    return true;
}

// The digits of `magnitude` rounded to `decimals` places, taken from its expansion correctly rounded
// at kGuard more places (fast, no big-number arithmetic). That expansion decides as the exact one
// does unless it lies within one unit of its last place from the half-way point (digits 4999..9,
// 5000..0 or 5000..1 after the kept ones): only then can the two fall on either side of the half.
// False in that case, and for numbers too long for the buffer; the exact digits decide then.
bool RoundedFromGuardDigits(double magnitude, int decimals, std::string& kept) {
    constexpr int kGuard = 8;
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals + kGuard);
    if (ec != std::errc()) return false;
    const std::string_view digits(buffer, static_cast<size_t>(end - buffer));
    const size_t point = digits.find('.');
    const std::string_view guard = digits.substr(point + 1 + static_cast<size_t>(decimals));
    const bool belowHalf = guard.find_first_not_of('9', 1) == std::string_view::npos && guard[0] == '4';
    const bool atOrAboveHalf = guard[0] == '5' &&
                               guard.substr(1, kGuard - 2).find_first_not_of('0') == std::string_view::npos &&
                               (guard.back() == '0' || guard.back() == '1');
    if (belowHalf || atOrAboveHalf) return false;
    kept.assign(digits.substr(0, point + 1 + static_cast<size_t>(decimals)));
    if (decimals == 0) kept.pop_back();  // no '.'
    if (guard[0] >= '5') RoundUpLastDigit(kept);
    return true;
}

}  // namespace

std::string RoundedMagnitude(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // Not a number has no digits; the callers show their own text for it.
    const double magnitude = std::isfinite(value) ? std::fabs(value) : 0.0;
    std::string fast;
    if (RoundedFromShortest(magnitude, decimals, fast)) return fast;
    if (RoundedFromGuardDigits(magnitude, decimals, fast)) return fast;
    // Ask for enough digits that the expansion is exact: a double with binary exponent e has at
    // most 53 - e fractional bits and so as many fractional decimal digits (1074 at the very
    // least). std::to_chars writes those exact digits whatever the process's C locale is, so no
    // rounding happens here and the decision below sees the true binary value.
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int precision = std::clamp(53 - exponent, decimals + 1, kMaxDecimals + 1);
    // 309 integer digits at most, the point and the decimals: the buffer always holds the
    // expansion, and it has at least one decimal beyond the kept ones.
    std::array<char, 320 + kMaxDecimals + 1> buffer;
    const char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, precision)
                                .ptr;
    const std::string_view exact(buffer.data(), static_cast<size_t>(end - buffer.data()));

    const size_t point = exact.find('.');
    const char decider = exact[point + 1 + static_cast<size_t>(decimals)];
    std::string kept(exact.substr(0, point + 1 + static_cast<size_t>(decimals)));
    if (decimals == 0) kept.pop_back();  // no '.'

    if (decider >= '5') RoundUpLastDigit(kept);  // half away from zero: a 5 followed by anything
    return kept;
}

std::string FormatFloat(std::string_view picture, double value) {
    return FormatFloat(picture, value, GetNumberSeparators());
}

std::string FormatFloat(std::string_view picture, double value, const NumberSeparators& separators) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const Picture p = ParsePicture(picture);
    const std::string rounded = RoundedMagnitude(value, p.maxDecimals);
    // Optional ('#') decimals are dropped when they are trailing zeros.
    int keep = p.maxDecimals;
    const size_t point = rounded.find('.');
    while (keep > p.minDecimals && rounded[point + static_cast<size_t>(keep)] == '0') --keep;
    return Assemble(std::signbit(value), rounded, p.minIntDigits, keep, p.grouping, separators);
}

namespace {

// What stands between a '%' and its conversion letter: "-" left-justifies, then a width, then
// ".precision" or ".*" (the precision taken from the next argument).
struct FieldLayout {
    bool leftJustify = false;
    int width = 0;
    int precision = -1;  // none given
};

// The decimal digits at `i`, read up to `cap` at most: no pattern can ask for gigabytes.
int ReadCappedNumber(std::string_view pattern, size_t& i, int cap) {
    int value = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
        value = std::min(value * 10 + (pattern[i++] - '0'), cap);
    return value;
}

// A '*' consumes the next argument even when it is no integer; the precision then stays 0.
FieldLayout ReadFieldLayout(std::string_view pattern, size_t& i, const FormatArg*& next,
                            const FormatArg* end) {
    FieldLayout layout;
    if (i < pattern.size() && pattern[i] == '-') {
        layout.leftJustify = true;
        ++i;
    }
    layout.width = ReadCappedNumber(pattern, i, kMaxFieldWidth);
    if (i >= pattern.size() || pattern[i] != '.') return layout;
    ++i;
    layout.precision = 0;
    if (i < pattern.size() && pattern[i] == '*') {
        ++i;
        if (next != end) {
            if (const auto* p = std::get_if<long long>(&next->Value()))
                layout.precision = static_cast<int>(std::clamp<long long>(*p, -1, kMaxDecimals));
            ++next;
        }
    } else {
        layout.precision = ReadCappedNumber(pattern, i, kMaxDecimals);
    }
    return layout;
}

using FormatValue = std::variant<long long, double, std::string>;

// %s: the text, cut to the precision.
std::string TextField(const FormatValue& value, int precision) {
    std::string field;
    if (const auto* s = std::get_if<std::string>(&value)) field = *s;
    if (precision >= 0 && static_cast<int>(field.size()) > precision)
        field.resize(static_cast<size_t>(precision));
    return field;
}

// %d: the precision is the least number of digits, zero-filled after the sign.
std::string IntegerField(const FormatValue& value, int precision) {
    const auto* n = std::get_if<long long>(&value);
    if (n == nullptr) return std::string();
    // Negated as unsigned: the most negative long long has no positive counterpart.
    std::string digits =
        std::to_string(*n < 0 ? -static_cast<unsigned long long>(*n) : static_cast<unsigned long long>(*n));
    if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    if (*n < 0) digits.insert(0, 1, '-');
    return digits;
}

// %f: two decimals unless told otherwise, the given decimal separator and no grouping.
std::string FloatField(const FormatValue& value, int precision, const NumberSeparators& separators) {
    const auto* d = std::get_if<double>(&value);
    if (d == nullptr) return std::string();
    if (!std::isfinite(*d)) return NonFiniteText(*d);
    const int decimals = precision < 0 ? 2 : precision;
    return Assemble(std::signbit(*d), RoundedMagnitude(*d, decimals), 1, decimals, false, separators);
}

// An argument of the wrong kind, or an unknown conversion letter, gives an empty field.
std::string ConvertedField(char conversion, const FormatValue& value, int precision,
                           const NumberSeparators& separators) {
    switch (conversion) {
        case 's':
            return TextField(value, precision);
        case 'd':
            return IntegerField(value, precision);
        case 'f':
            return FloatField(value, precision, separators);
        default:
            return std::string();
    }
}

// Width counts characters, not bytes, so UTF-8 texts line up.
void PadToWidth(std::string& field, const FieldLayout& layout) {
    const auto shown = static_cast<size_t>(std::count_if(
        field.begin(), field.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
    if (static_cast<int>(shown) >= layout.width) return;
    const size_t pad = static_cast<size_t>(layout.width) - shown;
    if (layout.leftJustify)
        field.append(pad, ' ');
    else
        field.insert(0, pad, ' ');
}

}  // namespace

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
    return FormatText(pattern, args, GetNumberSeparators());
}

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args,
                       const NumberSeparators& separators) {
    const FormatArg* next = args.begin();
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const FieldLayout layout = ReadFieldLayout(pattern, i, next, args.end());
        if (i >= pattern.size()) break;  // a pattern cut off inside a conversion
        const char conversion = pattern[i++];
        std::string field;
        if (next != args.end())
            field = ConvertedField(conversion, (next++)->Value(), layout.precision, separators);
        PadToWidth(field, layout);
        out += field;
    }
    return out;
}

}  // namespace zentrovia
