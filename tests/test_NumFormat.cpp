// Number formatting: exact half-away-from-zero rounding, pictures, printf patterns, separators.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "ScopedLocale.h"
#include "geodesy/NumFormat.h"

namespace zentrovia {
namespace {

// Restores the default separators after a test that changes them.
class NumFormatTest : public ::testing::Test {
protected:
    void SetUp() override { SetNumberSeparators({".", ","}); }
    void TearDown() override { SetNumberSeparators({".", ","}); }
};

TEST_F(NumFormatTest, PictureRoundsHalfAwayFromZeroOnTheExactBinaryValue) {
    struct Case {
        const char* picture;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"0.00", 0.125, "0.13"},  // exactly representable tie: away from zero, not to even
        {"0.00", -0.125, "-0.13"},
        {"0.00", 2.675, "2.67"},  // stored just below 2.675
        {"0.00", 1.005, "1.00"},  // stored just below 1.005
        {"0.0", 0.25, "0.3"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"000.000", -0.0004, "000.000"},  // rounds to zero: no minus sign
        {"000.000", -0.0, "000.000"},
        {"000.000", 359.9996, "360.000"},
        {"000.000", 5.0005, "005.000"},    // stored just below the tie
        {"00.0000", 59.99995, "59.9999"},  // stored just below the tie
        {"00.0000", 59.99996, "60.0000"},
        {"00.0000", 5.5, "05.5000"},
        {"00.00000000", 12.3456789, "12.34567890"},
        {"#,##0.000", 0.0, "0.000"},
        {"#,##0.000", 999.9996, "1,000.000"},
        {"#,##0.000", 10034042.7029, "10,034,042.703"},
        {"#,##0.00", -1234567.891, "-1,234,567.89"},
        {"#,##0.00", 123.0, "123.00"},
        {"#.##", 0.5, ".5"},
        {"0.##", 2.0, "2"},
        {"0.0#", 2.104, "2.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
    }
}

// The quick paths of the rounding (from the shortest form, from a few guard digits) against the
// full binary expansion, on random values and on the doubles nearest to and either side of
// decimal half-way points, where a quick path must give way to the exact digits.
TEST_F(NumFormatTest, RoundingAgreesWithTheFullExpansion) {
    auto reference = [](double v, int decimals) {
        std::vector<char> buffer(2000);
        const auto r =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 1100);
        std::string exact(buffer.data(), r.ptr);
        const size_t point = exact.find('.');
        std::string kept = exact.substr(0, point + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0));
        if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5') {
            int i = static_cast<int>(kept.size()) - 1;
            for (; i >= 0; --i) {
                char& c = kept[static_cast<size_t>(i)];
                if (c == '.') continue;
                if (c != '9') {
                    ++c;
                    break;
                }
                c = '0';
            }
            if (i < 0) kept.insert(0, 1, '1');
        }
        return kept;
    };
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> places(0, 12), scale(-6, 16);
    for (int n = 0; n < 200000; ++n) {
        const int decimals = places(rng);
        double v = unit(rng) * std::pow(10.0, scale(rng));
        if (n % 2) {
            // A decimal half-way point at `decimals`, then the doubles at and around it.
            char text[64];
            const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
            std::string tie(text, r.ptr);
            tie += decimals > 0 ? "5" : ".5";
            std::from_chars(tie.data(), tie.data() + tie.size(), v);
            const int step = n % 6 - 2;  // -2 .. 3 steps of one double
            for (int k = 0; k < std::abs(step); ++k) v = std::nextafter(v, step < 0 ? 0.0 : 1e300);
        }
        ASSERT_EQ(RoundedMagnitude(v, decimals), reference(v, decimals)) << v << " at " << decimals;
    }
}

TEST_F(NumFormatTest, LocaleSeparatorsIncludingMultiByteOnes) {
    SetNumberSeparators({",", "."});
    EXPECT_EQ(FormatFloat("#,##0.000", 1234567.5), "1.234.567,500");
    EXPECT_EQ(FormatFloat("00.0000", 5.25), "05,2500");
    EXPECT_EQ(FormatText("%0.*f\u00B0 %s", {2, 3.456, "W"}), "3,46\u00B0 W");

    SetNumberSeparators({",", "\u202F"});  // narrow no-break space
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.0), "1\u202F234\u202F567,00");
    EXPECT_EQ(FormatFloat("#,##0.00", 123.0), "123,00");
}

TEST_F(NumFormatTest, PrintfPatterns) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {FormatText("%s %2.2d:%2.2d:%s", {"N", 5, 7, "01.5000"}), "N 05:07:01.5000"},
        {FormatText("%3.3d", {98}), "098"},
        {FormatText("%3.3d", {1234}), "1234"},
        {FormatText("%d", {-42}), "-42"},
        {FormatText("%0.1f", {-0.04}), "0.0"},
        {FormatText("%0.1f", {0.05}), "0.1"},      // 0.05 is stored just above the tie
        {FormatText("%0.1f", {0.45}), "0.5"},      // 0.45 is stored just above the tie
        {FormatText("%0.3f", {1.0005}), "1.000"},  // stored just below the tie
        {FormatText("%0.*f", {0, 2.5}), "3"},
        {FormatText("%-13s|", {"Origin"}), "Origin       |"},
        {FormatText("%-13s|", {"Länge"}), "Länge        |"},  // width counts characters
        {FormatText("%5s|%%", {"ab"}), "   ab|%"},
        {FormatText("%s and %s", {"one"}), "one and "},  // a missing argument prints nothing
        {FormatText("%-5d|%5.3d|", {-42, -7}), "-42  | -007|"},
        {FormatText("%d", {std::numeric_limits<long long>::min()}), "-9223372036854775808"},
        {FormatText("%.*f", {-5, 1.25}), "1.25"},   // a negative '*' precision is none
        {FormatText("%.*s|", {"abc", "de"}), "|"},  // '*' takes its argument even when it is no integer
        {FormatText("ab%-5", {1}), "ab"},           // a pattern cut off inside a conversion
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(NumFormatTest, NonFiniteValuesDoNotCrash) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FormatFloat("0.00", 1e300).size(), 304u);
    // Read past the end of the digits (abort under _GLIBCXX_ASSERTIONS) for these.
    EXPECT_EQ(RoundedMagnitude(std::numeric_limits<double>::quiet_NaN(), 2), "0.00");
    EXPECT_EQ(RoundedMagnitude(std::numeric_limits<double>::infinity(), 0), "0");
    EXPECT_EQ(FormatText("%0.2f", {std::numeric_limits<double>::infinity()}), "INF");
}

// The process's C locale is what QApplication sets from the environment; under a comma locale
// snprintf and strtod change their separator, which once made every text fail.
TEST_F(NumFormatTest, DigitsDoNotDependOnTheProcessLocale) {
    for (const char* name : kTestLocales) {
        ScopedLocale locale(name);
        EXPECT_EQ(RoundedMagnitude(2.675, 2), "2.67") << name;
        EXPECT_EQ(RoundedMagnitude(0.125, 2), "0.13") << name;
        EXPECT_EQ(RoundedMagnitude(1e21, 1), "1000000000000000000000.0") << name;
        EXPECT_EQ(FormatFloat("#,##0.000", 10034042.7029), "10,034,042.703") << name;
        EXPECT_EQ(FormatText("%0.*f\u00B0 %s", {2, 3.456, "W"}), "3.46\u00B0 W") << name;
    }
}

#ifndef _WIN32
// The window and the command line both take the separators from here, so their reports match
// byte for byte. Qt's locale data once gave the window U+066B and U+066C for ar_EG, whose Latin
// digits the C library writes with "." and ",", and U+00A0 where fi_FI has U+202F.
TEST_F(NumFormatTest, SeparatorsOfTheUsersLocale) {
    struct Case {
        const char* lang;
        const char* decimal;
        const char* thousands;
    };
    const Case cases[] = {
        {"C.UTF-8", ".", ","},  // no grouping of its own: the desktop's usual comma
        {"de_DE.UTF-8", ",", "."},      {"fr_FR.UTF-8", ",", "\u202F"},
        {"fi_FI.UTF-8", ",", "\u202F"}, {"ar_EG.UTF-8", ".", ","},
    };
    const char* const names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::string saved[3];
    bool had[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (had[i]) saved[i] = v;
    }
    for (const Case& c : cases) {
        // As a desktop session starts a program: LANG alone names the locale.
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        setenv("LANG", c.lang, 1);
        const NumberSeparators s = NumberSeparatorsFromEnvironment();
        EXPECT_EQ(s.decimal, c.decimal) << c.lang;
        EXPECT_EQ(s.thousands, c.thousands) << c.lang;
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}
#endif

TEST_F(NumFormatTest, WidthsAndPrecisionsAreBounded) {
    struct Case {
        std::string actual;
        size_t size;
        const char* note;
    };
    const Case cases[] = {
        {FormatText("%99999999999d", {5}), static_cast<size_t>(kMaxFieldWidth), "width overflowed an int"},
        {FormatText("%.99999999999d", {5}), static_cast<size_t>(kMaxDecimals), "precision overflowed an int"},
        {FormatText("%0.*f", {INT_MAX, 1.0}), 2 + static_cast<size_t>(kMaxDecimals), "asked for gigabytes"},
        {FormatText("%0.*f", {-5, 1.0}), 4, "a negative precision is the default"},
        {FormatFloat(std::string(5000, '0'), 1.0), static_cast<size_t>(kMaxFieldWidth), "picture digits"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual.size(), c.size) << c.note;
    // Beyond the exact expansion the decimals are zeros, never NUL bytes.
    const std::string many = FormatText("%0.*f", {400, 0.5});
    EXPECT_EQ(many, "0." + std::string("5") + std::string(399, '0'));
}

}  // namespace
}  // namespace zentrovia
