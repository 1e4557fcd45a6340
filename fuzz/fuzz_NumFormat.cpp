// The number formatter and the text forms with any pattern, any double and any separators:
// nothing may crash, hang or grow without bound, and what the texts promise must hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "geodesy/DMSConv.h"
#include "geodesy/NumFormat.h"
#include "geodesy/uCalcs.h"

using namespace zentrovia;

namespace {

const NumberSeparators kSeparatorChoices[] = {
    {".", ","}, {",", "."}, {",", "\u202F"}, {"\u066B", "\u066C"}, {",", ""},
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A picture of '0's with `decimals` decimals, formatted with full stops, reads back within half a
// unit of its last place.
void CheckRounding(double value, int decimals) {
    std::string picture = "0";
    if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '0');
    const std::string text = FormatFloat(picture, value, {".", ""});
    if (!std::isfinite(value)) return;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    FUZZ_CHECK(error == std::errc() && end == text.data() + text.size());
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    FUZZ_CHECK(std::fabs(parsed - value) <= halfUnit * (1 + 1e-9) + std::fabs(value) * 1e-15);
    if (text[0] == '-') FUZZ_CHECK(text.find_first_of("123456789") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const NumberSeparators& separators =
        kSeparatorChoices[in.ConsumeIntegralInRange<size_t>(0, std::size(kSeparatorChoices) - 1)];
    SetNumberSeparators(separators);
    const double value = in.ConsumeFloatingPoint<double>();
    const double other = in.ConsumeFloatingPoint<double>();
    const int number = in.ConsumeIntegral<int>();
    const long long big = in.ConsumeIntegral<long long>();

    CheckRounding(value, in.ConsumeIntegralInRange<int>(0, 20));

    const std::string picture = in.ConsumeRandomLengthString(64);
    const std::string fromPicture = FormatFloat(picture, value);
    FUZZ_CHECK(fromPicture.size() <= static_cast<size_t>(kMaxFieldWidth + kMaxDecimals) * 5 + 400);

    const std::string word = in.ConsumeRandomLengthString(64);
    const std::string pattern = in.ConsumeRandomLengthString(64);
    const std::string printed = FormatText(pattern, {value, number, word, big, other, word});
    // Each conversion gives at most the widest field, and a pattern has fewer conversions than bytes.
    FUZZ_CHECK(printed.size() <=
               pattern.size() * (static_cast<size_t>(kMaxFieldWidth + kMaxDecimals) * 5 + 400));

    int d = 0, m = 0;
    double s = 0;
    DegToDMS(value, d, m, s);
    FUZZ_CHECK(m >= 0 && m < 60);
    if (std::isfinite(value) && std::fabs(value) < 1e9) FUZZ_CHECK(!(s >= 60.0));
    (void)DMSToDeg(number, static_cast<int>(big), other);

    const double az = NormAz(value, other);
    if (std::isfinite(value + other)) FUZZ_CHECK(az >= 0 && az <= 360);

    TWPRec p;
    p.SetDeg(value, other);
    p.MagVar = value;
    for (std::uint8_t code = 0; code <= 4; ++code) {
        const std::string lat = p.LatText(code), lon = p.LonText(code);
        if (code <= 1) {
            // No field ever shows 60 seconds or minutes.
            FUZZ_CHECK(!Contains(lat, ":60") && !Contains(lon, ":60"));
        }
        if (code == 3) {
            // Links: a full stop and nothing of the locale's.
            for (const std::string* t : {&lat, &lon}) {
                FUZZ_CHECK(!Contains(*t, ",") && !Contains(*t, "\u066B") && !Contains(*t, "\u202F"));
            }
        }
        if (code == 4) FUZZ_CHECK(lat.empty() && lon.empty());
    }
    const std::string variation = p.MagVarText(number);
    FUZZ_CHECK(variation.size() <= static_cast<size_t>(kMaxDecimals) + 400);

    const std::string text = in.ConsumeRandomLengthString(512);
    const std::string find = in.ConsumeRandomLengthString(16);
    const std::string replacement = in.ConsumeRandomLengthString(16);
    const std::string replaced = ReplaceAllNoCase(text, find, replacement);
    if (!find.empty() && replacement.size() < find.size()) {
        // Repeated to the end: no occurrence is left, in any case of the letters.
        std::string lower = replaced, lowerFind = find;
        for (std::string* t : {&lower, &lowerFind})
            for (char& c : *t)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        FUZZ_CHECK(!Contains(lower, lowerFind));
    }
    (void)TranslateChars(text, find, replacement);
    return 0;
}
