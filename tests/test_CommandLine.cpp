// The command line: each invocation's standard output, standard error and exit status against
// literal expected texts. The expected numbers were checked against GeographicLib's GeodSolve
// (positions, azimuths, distances); variations are those of the field models, which their own
// tests check against the official test values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>

#include "CalcFixture.h"
#include "cli/Batch.h"
#include "cli/CliText.h"
#include "cli/CommandLine.h"
#include "settings/RegFileStore.h"
#include "version/BuildVersion.h"

namespace zentrovia {
namespace {

namespace fs = std::filesystem;

// Holds what one cli::Run call produced. status starts at -1, a value none of the tests expect.
struct Result {
    int status = -1;
    std::string out, err;
};

// Adds to CalcFixture a scratch folder per test, a read-only settings loader over a file in it,
// and a fixed today. Every Run in a test then sees the same settings file and the same current
// day. The base fixture supplies Start, store, desktop and StoreInt, which the tests below use.
class CommandLine : public CalcFixture {
public:
    void SetUp() override {
        CalcFixture::SetUp();
        // The folder name joins the process id and the test's name, so parallel test processes and
        // consecutive tests do not share a folder. remove_all runs first to clear anything an
        // earlier run left there.
        dir = fs::temp_directory_path() / ("zentrovia-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the path is fixed here. No file is written, so a test that writes none runs as at a
        // first start.
        settingsPath = (dir / "settings.reg").string();
#ifndef _WIN32
        // The settings file as the program's entry gives it: read only, its notices passed on. (On
        // Windows the settings are the registry's; test_RegistryStore reads them from there.)
        env.settings = [this](const std::function<void(const std::string&)>& notice) {
            // Each Run calls this loader afresh and gets a new read-only store over the same path.
            // A test can therefore rewrite the file between Runs, and the next Run reads the new
            // bytes.
            auto file =
                std::make_unique<RegFileSettingsStore>(settingsPath, RegFileSettingsStore::Access::ReadOnly);
            // The store's complaints about the file go to the notice callback cli::Run supplies,
            // which is how they reach standard error, as the broken-file checks below show.
            file->OnNotice = notice;
            return std::unique_ptr<ISettingsStore>(std::move(file));
        };
#endif
        // today is fixed, so --date today gives the same decimal year, and the same messages, on
        // every run.
        env.today = [] { return EncodeDate(2026, 12, 13); };
    }
    void TearDown() override {
        // The folder goes before the base fixture tears down, so nothing a test wrote there
        // outlives it.
        fs::remove_all(dir);
        CalcFixture::TearDown();
    }

    // Drives cli::Run entirely in memory. input becomes standard input, and standard output,
    // standard error and the exit status come back together, so each test compares bytes without a
    // process or a terminal.
    Result Run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        Result r;
        // env carries the settings loader, today and the line end. Tests that call cli::Run
        // directly with their own streams pass the same env, so they read the same settings.
        r.status = cli::Run(args, in, out, err, env);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    fs::path dir;
    std::string settingsPath;
    cli::Environment env;
};

// One invocation and the exact text it must write to standard output.
struct Golden {
    std::vector<std::string> args;
    const char* report;
};

const char* const kHelsinki = "60.3378 24.9537";
// Southern and far east, 15,183 km from Helsinki, which exercises the thousands grouping in every
// unit. In DMS, 0.8568 × 60 = 51.408 min and 0.408 × 60 = 24.48 s, giving S 33:51:24.4800.
const char* const kSydney = "-33.8568 151.2153";
// About 103 km south of Helsinki. The WMM case uses this pair, where both ends have a variation
// and both magnetic bearings print.
const char* const kTallinn = "59.4133 24.8328";

// GeodSolve -i: 60.3378 24.9537 -> -33.8568 151.2153: azi1 77.0754714, azi2 144.4292655 (back
// 324.429), s12 15183409.927 m.
const char* const kInverseDms = R"(BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Destination
Latitude:    S 33:51:24.4800
Longitude:   E 151:12:55.0800
Azimuth (GEO)
Forward:     077.075
Back:        324.429
Distance:    8,198.385 NM
Other units
NM:          8,198.38549
Metres:      15,183,409.93
ft:          49,814,337.03
mi:          9,434.53353
-----------------------------
)";

// Every command in each --format and --unit. In the Helsinki to Sydney inverse cases only the
// coordinate lines and the Distance line change, since Other units lists the same four values
// whatever the unit. The Distance line of direct and between shows the entry's decimals for the
// unit: 10.00000 NM, 250.50 km, -1500.000 m, 30000.00 ft, 5000.00000 mi.
TEST_F(CommandLine, GoldenReportsInEachFormatAndUnit) {
    // A Declination line and the Mag Decl and Bearing (MAG) blocks appear only in the cases that
    // name a --model. With --defaults alone there is no model.
    const Golden cases[] = {
        {{"--defaults", "inverse", kHelsinki, kSydney}, kInverseDms},
        {{"--defaults", "--format", "dm", "--unit", "km", "inverse", kHelsinki, kSydney},
         R"(BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60:20.268000
Longitude:   E 024:57.222000
Destination
Latitude:    S 33:51.408000
Longitude:   E 151:12.918000
Azimuth (GEO)
Forward:     077.075
Back:        324.429
Distance:    15,183.410 km
Other units
NM:          8,198.38549
Metres:      15,183,409.93
ft:          49,814,337.03
mi:          9,434.53353
-----------------------------
)"},
        {{"--defaults", "--format", "d", "--unit", "m", "inverse", kHelsinki, kSydney},
         R"(BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    S 33.85680000
Longitude:   E 151.21530000
Azimuth (GEO)
Forward:     077.075
Back:        324.429
Distance:    15,183,409.93 m
Other units
NM:          8,198.38549
Metres:      15,183,409.93
ft:          49,814,337.03
mi:          9,434.53353
-----------------------------
)"},
        {{"--defaults", "--unit", "ft", "inverse", kHelsinki, kSydney},
         R"(BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Destination
Latitude:    S 33:51:24.4800
Longitude:   E 151:12:55.0800
Azimuth (GEO)
Forward:     077.075
Back:        324.429
Distance:    49,814,337.03 ft
Other units
NM:          8,198.38549
Metres:      15,183,409.93
ft:          49,814,337.03
mi:          9,434.53353
-----------------------------
)"},
        {{"--defaults", "--format", "d", "--unit", "mi", "inverse", kHelsinki, kSydney},
         R"(BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    S 33.85680000
Longitude:   E 151.21530000
Azimuth (GEO)
Forward:     077.075
Back:        324.429
Distance:    9,434.534 mi
Other units
NM:          8,198.38549
Metres:      15,183,409.93
ft:          49,814,337.03
mi:          9,434.53353
-----------------------------
)"},
        // GeodSolve -i: azi1 -176.1862345 (183.814), azi2 -176.2908088 (back 3.709), 103220.997 m;
        // the bearings are the azimuths less WMM2025's variation at each starting point.
        {{"--defaults", "--format", "dm", "--unit", "km", "--model", "wmm", "--date", "2025.5", "inverse",
          kHelsinki, kTallinn},
         R"(BEARING AND DISTANCE BETWEEN
Declination: 2025.5 WMM2025
Origin
Latitude:    N 60:20.268000
Longitude:   E 024:57.222000
Destination
Latitude:    N 59:24.798000
Longitude:   E 024:49.968000
Mag Decl:    10.0° E
Mag Decl:    10.3° E
Azimuth (GEO)
Forward:     183.814
Back:        003.709
Bearing (MAG)
Forward:     173.474
Back:        353.742
Distance:    103.221 km
Other units
NM:          55.73488
Metres:      103,221.00
ft:          338,651.56
mi:          64.13855
-----------------------------
)"},
        // GeodSolve from 60.3378 24.9537 along 123.456: 18520 m to 60:14:45.12870N 025:13:57.64931E.
        {{"--defaults", "direct", kHelsinki, "123.456", "10"},
         R"(DIRECT FROM ORIGIN
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Parameters
Azimuth:     123.456
Distance:    10.00000 NM
Calculated position
Latitude:    N 60:14:45.1287
Longitude:   E 025:13:57.6493
-----------------------------
)"},
        // 250500 m to 59:02:47.71856N 028:35:47.00657E.
        {{"--defaults", "--format", "dm", "--unit", "km", "direct", kHelsinki, "123.456", "250.5"},
         R"(DIRECT FROM ORIGIN
Origin
Latitude:    N 60:20.268000
Longitude:   E 024:57.222000
Parameters
Azimuth:     123.456
Distance:    250.50 km
Calculated position
Latitude:    N 59:02.795309
Longitude:   E 028:35.783443
-----------------------------
)"},
        // Backwards: 1500 m along 303.456 to 60.345220067 24.931035786.
        {{"--defaults", "--format", "d", "--unit", "m", "direct", kHelsinki, "123.456", "-1500"},
         R"(DIRECT FROM ORIGIN
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Parameters
Azimuth:     123.456
Distance:    -1500.000 m
Calculated position
Latitude:    N 60.34522007
Longitude:   E 024.93103579
-----------------------------
)"},
        // 9144 m to 60:17:32.94136N 025:05:29.89883E.
        {{"--defaults", "--unit", "ft", "direct", kHelsinki, "123.456", "30000"},
         R"(DIRECT FROM ORIGIN
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Parameters
Azimuth:     123.456
Distance:    30000.00 ft
Calculated position
Latitude:    N 60:17:32.9414
Longitude:   E 025:05:29.8988
-----------------------------
)"},
        // 8046720 m to 0.058691684 77.553397319.
        {{"--defaults", "--format", "d", "--unit", "mi", "direct", kHelsinki, "123.456", "5000"},
         R"(DIRECT FROM ORIGIN
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Parameters
Azimuth:     123.456
Distance:    5000.00000 mi
Calculated position
Latitude:    N 00.05869168
Longitude:   E 077.55339732
-----------------------------
)"},
        {{"--defaults", "--format", "dm", "--unit", "km", "--model", "igrf14", "--date", "2025", "--magnetic",
          "direct", kHelsinki, "200", "100"},
         R"(DIRECT FROM ORIGIN
Declination: 2025.0 IGRF-14
Origin
Latitude:    N 60:20.268000
Longitude:   E 024:57.222000
Parameters
Mag bearing: 200.000
Azimuth:     210.257
Distance:    100.00 km
Calculated position
Latitude:    N 59:33.566851
Longitude:   E 024:03.751314
-----------------------------
)"},
        // Along -176.1862345 from Helsinki: 18520 m to 60:10:18.99575N 024:55:53.43215E.
        {{"--defaults", "between", kHelsinki, kTallinn, "10"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Destination
Latitude:    N 59:24:47.8800
Longitude:   E 024:49:58.0800
Parameters
Azimuth:     183.814
Distance:    10.00000 NM
Calculated position
Latitude:    N 60:10:18.9957
Longitude:   E 024:55:53.4321
-----------------------------
)"},
        // 50000 m to 59:53:24.01665N 024:53:39.47157E.
        {{"--defaults", "--format", "dm", "--unit", "km", "between", kHelsinki, kTallinn, "50"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60:20.268000
Longitude:   E 024:57.222000
Destination
Latitude:    N 59:24.798000
Longitude:   E 024:49.968000
Parameters
Azimuth:     183.814
Distance:    50.00 km
Calculated position
Latitude:    N 59:53.400277
Longitude:   E 024:53.657859
-----------------------------
)"},
        // 1500 m along 3.8137655 to 60:21:04.43871N 024:57:19.82589E.
        {{"--defaults", "--format", "d", "--unit", "m", "between", kHelsinki, kTallinn, "-1500"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    N 59.41330000
Longitude:   E 024.83280000
Parameters
Azimuth:     183.814
Distance:    -1500.000 m
Calculated position
Latitude:    N 60.35123298
Longitude:   E 024.95550719
- Calc PSN is before Origin
-----------------------------
)"},
        // 121920 m to 59:14:44.86743N 024:48:41.76628E.
        {{"--defaults", "--unit", "ft", "between", kHelsinki, kTallinn, "400000"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Destination
Latitude:    N 59:24:47.8800
Longitude:   E 024:49:58.0800
Parameters
Azimuth:     183.814
Distance:    400000.00 ft
Calculated position
Latitude:    N 59:14:44.8674
Longitude:   E 024:48:41.7663
- Calc PSN is beyond Destination
-----------------------------
)"},
        // 128747.52 m to 59.184634443 24.803913427.
        {{"--defaults", "--format", "d", "--unit", "mi", "between", kHelsinki, kTallinn, "80"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    N 59.41330000
Longitude:   E 024.83280000
Parameters
Azimuth:     183.814
Distance:    80.00000 mi
Calculated position
Latitude:    N 59.18463444
Longitude:   E 024.80391343
- Calc PSN is beyond Destination
-----------------------------
)"},
        // Regression: identical positions have no line and no azimuth; the report said 0.000.
        {{"--defaults", "--format", "d", "between", "60 24", "60 24", "0"},
         R"(POINT BETWEEN ORIGIN AND DESTINATION
Origin
Latitude:    N 60.00000000
Longitude:   E 024.00000000
Destination
Latitude:    N 60.00000000
Longitude:   E 024.00000000
Parameters
Azimuth:     
Distance:    0.00000 NM
Calculated position
Latitude:    N 60.00000000
Longitude:   E 024.00000000
-----------------------------
)"},
        // Regression: 2014.999 was shown as 2015.0, a date of WMM2015, not of the WMM2010 named.
        {{"--defaults", "--model", "wmm", "--date", "2014.999", "declination", "51.4778 -0.0014"},
         R"(DECLINATION
Declination: 2014.999 WMM2010
Position
Latitude:    N 51:28:40.0800
Longitude:   W 000:00:05.0400
Mag Decl:    0.9° W
-----------------------------
)"},
        {{"--defaults", "--model", "wmm", "--date", "2025", "declination", "51.4778 -0.0014"},
         R"(DECLINATION
Declination: 2025.0 WMM2025
Position
Latitude:    N 51:28:40.0800
Longitude:   W 000:00:05.0400
Mag Decl:    0.9° E
-----------------------------
)"},
        {{"--defaults", "--format", "dm", "--model", "wmm", "--date", "2025", "declination",
          "51.4778 -0.0014"},
         R"(DECLINATION
Declination: 2025.0 WMM2025
Position
Latitude:    N 51:28.668000
Longitude:   W 000:00.084000
Mag Decl:    0.9° E
-----------------------------
)"},
        {{"--defaults", "--format", "d", "--model", "igrf13", "--date", "2010.5", "declination", kSydney},
         R"(DECLINATION
Declination: 2010.5 IGRF-13
Position
Latitude:    S 33.85680000
Longitude:   E 151.21530000
Mag Decl:    12.5° E
-----------------------------
)"},
    };
    // The arguments are joined into the trace, so a failing case names its command line.
    for (const Golden& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Result r = Run(c.args);
        // A golden run must succeed silently: status 0 and nothing on standard error.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.report);
    }
}

// At a first start the window's Copy buttons and the command line give the same bytes (LF for
// CR LF): the same positions, options and renderer, reached through two front ends.
TEST_F(CommandLine, FirstStartReportsAreTheWindowsCopy) {
    // A window at its first start on the fixture's settings. Its Copy buttons put the report on
    // desktop.clipboard.
    TfoCalc& f = Start();
    f.btCopyRes.Click();
    std::string inverse = desktop.clipboard;
    f.btCopyPsn.Click();
    std::string direct = desktop.clipboard;
    // The window's copies must hold CR LF, as the assertion demands. Every CR is then dropped to
    // compare with the command line, which writes LF here.
    for (std::string* text : {&inverse, &direct}) {
        ASSERT_NE(text->find("\r\n"), std::string::npos);
        // The erase and remove idiom: remove shifts the kept bytes forward, and erase cuts the
        // tail it leaves.
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    // The first-start positions, written with blanks instead of colons, so the command line's
    // parser reads the same numbers the window holds.
    const char* origin = "N 60 20 16.1396 E 024 57 13.4278";
    const char* destination = "N 60 51 47.8344 E 025 07 37.5467";
    EXPECT_EQ(Run({"--defaults", "inverse", origin, destination}).out, inverse);
    // The window's first direct job has azimuth 0 and distance 0, so the command line is given
    // exactly those values to produce the same report.
    EXPECT_EQ(Run({"--defaults", "direct", origin, "0", "0"}).out, direct);
}

// Regression: "zentrovia -style fusion" was refused as an unknown option; the toolkit's own
// options open the window, anything else stays the command line's.
TEST(WindowOptions, TheToolkitsOwnOptionsOpenTheWindow) {
    // window: the arguments are toolkit options only, and the window opens. platform: whether
    // those options choose a platform.
    const struct {
        std::vector<std::string> args;
        bool window;
        bool platform;
    } cases[] = {
        {{"-style", "fusion"}, true, false},
        {{"-style=fusion", "-reverse"}, true, false},
        {{"--platform", "offscreen"}, true, true},
        {{"-platform"}, false, false},  // its value missing
        {{"-reverse=1"}, false, false},
        {{"-reverse", "inverse"}, false, false},
        {{"--format", "dms"}, false, false},
        {{"inverse", "-style", "fusion"}, false, false},
        {{"-"}, false, false},
    };
    for (const auto& c : cases) {
        std::string where;
        for (const std::string& a : c.args) where += a + " ";
        // platform starts at the opposite of the expected value. The check below then proves
        // OnlyWindowOptions wrote it, rather than leaving it as it was.
        bool platform = !c.platform;
        // The single-dash and double-dash forms both count, with the value either as the next
        // argument or after "=". An option missing its value, a value on a flag (-reverse=1), or
        // any command word among them leaves the arguments to the command line.
        EXPECT_EQ(cli::OnlyWindowOptions(c.args, platform), c.window) << where;
        // platform is compared only when the window opens. For the command line its value is not
        // used.
        if (c.window) {
            EXPECT_EQ(platform, c.platform) << where;
        }
    }
}

TEST_F(CommandLine, UsageErrorsAreOneLineAndStatus2) {
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--colour", "inverse", "1 2", "3 4"},
         "zentrovia: unknown option \"--colour\" (zentrovia --help lists them)\n"},
        // A line break inside an argument stays an escape in the one-line message.
        {{"--csv", "--unit65 24;6\n\t\x01", "inverse"},
         "zentrovia: unknown option \"--unit65 24;6\\n\\t\\x01\" (zentrovia --help lists them)\n"},
        // A mistyped option names the nearest one: a typo, a swap, a name cut short.
        {{"--unti", "km", "inverse", "1 2", "3 4"},
         "zentrovia: unknown option \"--unti\"; did you mean --unit?\n"},
        {{"--magentic", "direct"}, "zentrovia: unknown option \"--magentic\"; did you mean --magnetic?\n"},
        {{"--vers"}, "zentrovia: unknown option \"--vers\"; did you mean --version?\n"},
        {{"--csb=1", "inverse"}, "zentrovia: unknown option \"--csb\"; did you mean --csv?\n"},
        // A word of its own is no typo: --lat-first means something --lon-first does not.
        {{"--lat-first", "inverse"},
         "zentrovia: unknown option \"--lat-first\" (zentrovia --help lists them)\n"},
        {{"--lon-frist", "inverse"},
         "zentrovia: unknown option \"--lon-frist\"; did you mean --lon-first?\n"},
        {{"--lonfirst", "inverse"}, "zentrovia: unknown option \"--lonfirst\"; did you mean --lon-first?\n"},
        // A short option in the other letter case, but no other letter.
        {{"-v"}, "zentrovia: unknown option \"-v\"; did you mean -V (--version)?\n"},
        {{"-H"}, "zentrovia: unknown option \"-H\"; did you mean -h (--help)?\n"},
        {{"-x"}, "zentrovia: unknown option \"-x\" (zentrovia --help lists them)\n"},
        {{"forward", "1 2", "3 4"},
         "zentrovia: unknown command \"forward\": inverse, direct, between, declination, waypoints or "
         "field\n"},
        {{"--defaults"},
         "zentrovia: no command: inverse, direct, between, declination, waypoints or field (zentrovia "
         "--help)\n"},
        {{"inverse", "1 2"}, "zentrovia: inverse takes 2 arguments (ORIGIN DESTINATION), not 1\n"},
        {{"--format", "dd", "inverse", "1 2", "3 4"}, "zentrovia: --format \"dd\": not one of dms, dm, d\n"},
        {{"--unit=yd", "inverse", "1 2", "3 4"}, "zentrovia: --unit \"yd\": not one of nm, km, m, ft, mi\n"},
        {{"--model", "igrf11", "inverse", "1 2", "3 4"},
         "zentrovia: --model \"igrf11\": not one of none, igrf12, igrf13, igrf14, wmm\n"},
        {{"inverse", "1 2", "3 4", "--unit"}, "zentrovia: --unit needs a value\n"},
        {{"--model", "wmm", "--date", "1999", "inverse", "1 2", "3 4"},
         "zentrovia: --date \"1999\": not today, a year from 2000 to 2030 or a date such as 2025-06-01\n"},
        {{"--model", "wmm", "--date", "2025-02-29", "inverse", "1 2", "3 4"},
         "zentrovia: --date \"2025-02-29\": not today, a year from 2000 to 2030 or a date such as "
         "2025-06-01\n"},
        {{"--model", "wmm", "--date", "2025-6-1", "inverse", "1 2", "3 4"},
         "zentrovia: --date \"2025-6-1\": not today, a year from 2000 to 2030 or a date such as "
         "2025-06-01\n"},
        {{"--model", "wmm", "--date", "2031-01-01", "inverse", "1 2", "3 4"},
         "zentrovia: --date \"2031-01-01\": not today, a year from 2000 to 2030 or a date such as "
         "2025-06-01\n"},
        {{"--model", "wmm", "--date", "2009-12-31", "inverse", "1 2", "3 4"},
         "zentrovia: --date 2009-12-31: WMM covers 2010.0 to 2030.0\n"},
        {{"--model", "igrf12", "--date", "2021", "inverse", "1 2", "3 4"},
         "zentrovia: --date 2021: IGRF-12 covers 2000.0 to 2020.0 (--model igrf14 goes to 2030.0)\n"},
        // Regression: a date was quoted rounded, into the years it was refused from.
        {{"--model", "wmm", "--date", "2009.96", "inverse", "1 2", "3 4"},
         "zentrovia: --date 2009.96: WMM covers 2010.0 to 2030.0\n"},
        {{"--model", "igrf12", "--date", "2020.0004", "inverse", "1 2", "3 4"},
         "zentrovia: --date 2020.0004: IGRF-12 covers 2000.0 to 2020.0 (--model igrf14 goes to 2030.0)\n"},
        {{"--model", "igrf12", "--date", "today", "inverse", "1 2", "3 4"},
         "zentrovia: --date today (2026.9): IGRF-12 covers 2000.0 to 2020.0 (--model igrf14 goes to "
         "2030.0)\n"},
        {{"--defaults", "--date", "today", "inverse", "1 2", "3 4"},
         "zentrovia: --date needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {{"--defaults", "--magnetic", "direct", "1 2", "3", "4"},
         "zentrovia: --magnetic needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {{"--model", "wmm", "--magnetic", "inverse", "1 2", "3 4"},
         "zentrovia: --magnetic applies to the azimuth of direct (inverse lists magnetic bearings whenever a "
         "model is in use)\n"},
        {{"--defaults", "declination", "1 2"},
         "zentrovia: declination needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {{"direct", "1 2", "360", "4"},
         "zentrovia: AZIMUTH \"360\": must be from -180 to below 360 degrees\n"},
        {{"direct", "1 2", "-180.5", "4"},
         "zentrovia: AZIMUTH \"-180.5\": must be from -180 to below 360 degrees\n"},
        {{"between", "1 2", "3 4", "ten"}, "zentrovia: DISTANCE \"ten\": not a number\n"},
        {{"direct", "1 2", "3", "1e9"},
         "zentrovia: DISTANCE \"1e9\": must be from -999999999 to 999999999\n"},
        {{"--defaults=yes", "inverse", "1 2", "3 4"}, "zentrovia: --defaults takes no value\n"},
        {{"--csv", "inverse", "1 2", "3 4"},
         "zentrovia: inverse with --csv reads its jobs from standard input, one per line\n"},
        {{"--csv", "--json", "inverse"}, "zentrovia: --csv and --json: choose one\n"},
        {{"inverse", "60 N 25 E", "nowhere"},
         "zentrovia: DESTINATION \"nowhere\": no position found in the text\n"},
        {{"inverse", "95 10", "0 0"}, "zentrovia: ORIGIN \"95 10\": latitude beyond 90°\n"},
    };
    // The expected message doubles as the trace, since it names the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const Result r = Run(c.args);
        // Status 2 marks an argument that could not be read or used. Failures of the calculation
        // itself give 1, and no usage error writes anything to standard output.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The messages show how suggestions are chosen. The rules covered are a name cut short
        // (--vers), two letters swapped (--unti), a dropped hyphen (--lonfirst), and a short
        // option in the other case only (-v to -V). The value after "=" is left out of the quoted
        // name (--csb=1). Names with no near neighbour, such as --lat-first and -x, get the
        // pointer to --help instead. A control byte in an argument is quoted as an escape, keeping
        // the message on one line.
        EXPECT_EQ(r.err, c.err);
    }
}

// The users' reports of what went wrong, one row each; every row failed before the calculation API.
TEST_F(CommandLine, ReportedFaultsStayFixed) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        // A null out marks a case whose standard output is not compared, only its status and
        // message.
        const char* out;  // nullptr: not compared
        const char* err;
    } cases[] = {
        {"a variation that cannot be computed is said and never taken as 0 (WMM refuses the pole)",
         {"--defaults", "--model", "wmm", "--date", "2025", "inverse", "90 0", "1 1"},
         1,
         R"(BEARING AND DISTANCE BETWEEN
Declination: 2025.0 WMM2025
Origin
Latitude:    N 90:00:00.0000
Longitude:   E 000:00:00.0000
Destination
Latitude:    N 01:00:00.0000
Longitude:   E 001:00:00.0000
Mag Decl:    3.4° W
Mag Decl:    
Azimuth (GEO)
Forward:     179.000
Back:        360.000
Bearing (MAG)
Forward:     
Back:        003.391
Distance:    5,340.924 NM
Other units
NM:          5,340.92405
Metres:      9,891,391.34
ft:          32,452,071.33
mi:          6,146.22563
-----------------------------
)",
         "zentrovia: ORIGIN: no variation for this position and date\n"},
        {"a magnetic bearing without a variation gives no position",
         {"--defaults", "--model", "wmm", "--date", "2025", "--magnetic", "--format", "d", "direct", "90 0",
          "45", "10"},
         1,
         R"(DIRECT FROM ORIGIN
Declination: 2025.0 WMM2025
Origin
Latitude:    N 90.00000000
Longitude:   E 000.00000000
Parameters
Mag bearing: 45.000
Azimuth:     
Distance:    10.00000 NM
Calculated position
Latitude:    
Longitude:   
-----------------------------
)",
         "zentrovia: ORIGIN: no variation for this position and date\n"},
        {"a date no WMM covers is refused before anything is computed",
         {"--defaults", "--model", "wmm", "--date", "2005", "inverse", "60 24", "59 24"},
         2,
         "",
         "zentrovia: --date 2005: WMM covers 2010.0 to 2030.0\n"},
        {"a declination that fails says so",
         {"--defaults", "--model", "wmm", "--date", "2025", "declination", "90 0"},
         1,
         nullptr,
         "zentrovia: no variation for this position and date\n"},
        {"a comma is no decimal mark in the C locale",
         {"--defaults", "--unit", "m", "direct", "60 24", "45", "1,000"},
         2,
         "",
         "zentrovia: DISTANCE \"1,000\": a comma is no decimal mark here; write the number with a full stop "
         "and no thousands separator (1000, 1.5)\n"},
        {"a word is no MGRS square",
         {"--defaults", "inverse", "bad", "0 0"},
         2,
         "",
         "zentrovia: ORIGIN \"bad\": no position found in the text\n"},
    };
    // Each case states its own cause for the trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Run(c.args);
        // Status 1 still writes the report, with the failed fields blank and a message naming the
        // end that failed. Every status 2 case here expects empty output: the argument was refused
        // before anything was computed.
        EXPECT_EQ(r.status, c.status);
        if (c.out != nullptr) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_EQ(r.err, c.err);
    }
    // An exponent is a number as awk writes it: 1e3 m is 1000 m.
    EXPECT_EQ(Run({"--defaults", "--unit", "m", "direct", "60 24", "45", "1e3"}).out,
              Run({"--defaults", "--unit", "m", "direct", "60 24", "45", "1000"}).out);
    // 1e3 and 1000 give the same report, and the distance prints as 1000.000 m, not as typed. The
    // number is read, then written with the metre field's three decimals.
    EXPECT_NE(Run({"--defaults", "--unit", "m", "direct", "60 24", "45", "1e3"})
                  .out.find("Distance:    1000.000 m\n"),
              std::string::npos);
}

// Solutions the geodesy must give to the shown decimals: a direct line of 36,128 km (GeodSolve:
// 62.594205, -170.576741) and a line 1.4 mm long (GeodSolve azi1 -36.0125257, shown 323.987).
TEST_F(CommandLine, HardGeodesicsGiveGeodSolvesAnswer) {
    // 36128639.007 m in decimal degrees and metres, so the calculated coordinates print with eight
    // decimals and are matched on their first five.
    const Result far = Run({"--defaults", "--format", "d", "--unit", "m", "direct",
                            "52.01452291 124.59793725", "226.861", "36128639.007"});
    // The error text is streamed on failure, so a refused job shows why.
    EXPECT_EQ(far.status, 0) << far.err;
    // The search starts at "Calculated position", so the latitude matched is the result's, not the
    // Origin's.
    EXPECT_NE(far.out.find("Calculated position\nLatitude:    N 62.59420"), std::string::npos) << far.out;
    EXPECT_NE(far.out.find("Longitude:   W 170.57674"), std::string::npos) << far.out;
    // The two ends differ by about 1e-8 degree in each coordinate, about a millimetre apart. The
    // forward azimuth must still come out right to the third decimal.
    const Result shortLine =
        Run({"--defaults", "inverse", "-43.58810161 -94.5044504", "-43.5881016 -94.50445041"});
    EXPECT_NE(shortLine.out.find("Forward:     323.987\n"), std::string::npos) << shortLine.out;
}

// More decimals than the window's fields show are computed with, and shown, as given: rounding them
// to the field's decimals moved this position by 44 m without a word. Expected: GeodSolve with
// "0 0 45.0004 10000004" gives 45.095782900 89.868458783.
TEST_F(CommandLine, ParametersAreTheNumbersGiven) {
    // 10000.004 km is 10,000,004 m, the distance of the GeodSolve figure above. The report shows
    // both numbers exactly as they were given.
    EXPECT_EQ(
        Run({"--defaults", "--unit", "km", "--format", "d", "direct", "0 0", "45.0004", "10000.004"}).out,
        "DIRECT FROM ORIGIN\n"
        "Origin\n"
        "Latitude:    N 00.00000000\n"
        "Longitude:   E 000.00000000\n"
        "Parameters\n"
        "Azimuth:     45.0004\n"
        "Distance:    10000.004 km\n"
        "Calculated position\n"
        "Latitude:    N 45.09578290\n"
        "Longitude:   E 089.86845878\n"
        "-----------------------------\n");
    // Numbers with no more decimals than the fields show look as the window shows them.
    EXPECT_EQ(Run({"--defaults", "--unit", "km", "between", "60 24", "59 24", "10.5"})
                      .out.find("Distance:    10.50 km\n") != std::string::npos,
              true);
}

// In a locale whose numbers take a decimal comma, "1,5" is one and a half.
TEST_F(CommandLine, DecimalCommaWhereTheLocaleWritesOne) {
    // A decimal comma and a full stop for thousands, so "1,5" is read as one and a half.
    SetNumberSeparators({",", "."});
    const Result r = Run({"--defaults", "--unit", "km", "direct", "60 24", "45", "1,5"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The report also writes the locale's form: 1.5 km at the km entry's two decimals becomes
    // "1,50 km".
    EXPECT_NE(r.out.find("Distance:    1,50 km\n"), std::string::npos) << r.out;
}

TEST_F(CommandLine, HelpAndVersion) {
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line is the program's name and the build's file version. -V must give exactly
    // the same bytes.
    EXPECT_EQ(version.out, "Zentrovia " + std::string(ZENTROVIA_FILE_VERSION) + "\n");
    EXPECT_EQ(Run({"-V"}).out, version.out);
    // A calendar date is the decimal year of the day's start: 1 January is the year itself.
    const struct {
        // A date as given to --date, and the start of the row it must give.
        const char* date;
        const char* row;
    } dates[] = {
        {"2025-01-01", "1,51.477800000,-0.001400000,WMM2025,2025.000,0.949941436,,\r\n"},
        {"2025-07-02", "1,51.477800000,-0.001400000,WMM2025,2025.499,"},
        {"2028-12-31", "1,51.477800000,-0.001400000,WMM2025,2028.997,"},
    };
    // Each date goes through a one-line CSV declination job, so its decimal year appears in the
    // declination_date column with three decimals. For the second row, 182 days into a 365-day
    // year give 182 / 365 = 0.4986, printed .499. For the third, 365 days into a leap year give
    // 365 / 366 = 0.9973, printed .997.
    for (const auto& d : dates) {
        const Result r = Run({"--defaults", "--csv", "--model", "wmm", "--date", d.date, "declination"},
                             "51.4778 -0.0014\n");
        // Only the text after the header's CR LF is compared, and only as long as the expected
        // row. That lets the later rows stop before the declination value.
        EXPECT_EQ(r.out.substr(r.out.find("\r\n") + 2, std::strlen(d.row)), d.row) << d.date;
    }
    const Result help = Run({"inverse", "--help"});  // help wins over a half-typed command
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("Usage: zentrovia ", 0), 0u);
    // Each command and batch option must be named somewhere in the help.
    for (const char* word : {"inverse", "direct", "between", "declination", "--csv", "--json", "--defaults"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// The whole help as users (and the manual page) know it, byte for byte: the option lines, their
// wrapped help and the usage lines are put together from the option and command lists.
const char* const kHelp = R"(Usage: zentrovia                     open the window
       zentrovia [OPTIONS] inverse ORIGIN DESTINATION
       zentrovia [OPTIONS] direct ORIGIN AZIMUTH DISTANCE
       zentrovia [OPTIONS] between ORIGIN DESTINATION DISTANCE
       zentrovia [OPTIONS] declination POSITION
       zentrovia [OPTIONS] waypoints ORIGIN DESTINATION --count N|--every DISTANCE
       zentrovia [OPTIONS] field POSITION
       zentrovia [OPTIONS] --csv|--json COMMAND < jobs

Writes the report of the window's Copy button for the positions and options given,
without opening a window. A position is one argument, written any common way, e.g.
"60.3378 24.9537" or "N 60:20:16.1396 E 024:57:13.4278". AZIMUTH is in degrees
from true north (-180 to below 360); DISTANCE is in the unit of --unit (negative goes
back). Numbers take a full stop and may have an exponent (1e3).

waypoints lists the Origin, the points between and the Destination along the line,
each with its distance from the Origin, its azimuth and the distance to go (at most
100000 points); --csv, --json, --geojson or --gpx write them as data instead.

Options (by default the options stored by the window apply; they are never written):
  --format dms|dm|d      degrees-minutes-seconds, degrees-decimal minutes or degrees
  --unit nm|km|m|ft|mi   distance unit
  --model none|igrf12|igrf13|igrf14|wmm
                         declination model
  --date YEAR|YYYY-MM-DD|today
                         date of the declination, within the model's years
  --magnetic             AZIMUTH of direct is a magnetic bearing
  --rhumb                along the rhumb line (one course all the way), not the
                         geodesic (inverse, direct, between and waypoints)
  --count N              waypoints: N points in all, evenly spaced, ends included
  --every DISTANCE       waypoints: one every DISTANCE in the unit of --unit from the
                         Origin; the last leg is shorter
  --defaults             ignore the stored settings
  --lon-first            plain numbers and one-field positions are longitude, latitude
  --csv                  read one job per line from standard input, write one CSV
                         record per job line (decimal degrees, metres) after a header
  --json                 the same as one JSON object per job line
  --geojson              waypoints as a GeoJSON FeatureCollection: the line and a point
                         for each waypoint
  --gpx                  waypoints as a GPX 1.1 route
  --input FILE           read the jobs from FILE instead of standard input
  --output FILE          write the records (or waypoints as data) to FILE, which
                         appears only once complete
  --decimals N           decimals of degrees in records (default 9); metres have
                         6 fewer (default 3), km 3 more than metres, NM and mi 4
                         more; a distance a line gave is written as given
  -h, --help             this text
  -V, --version          the program's name and version

A job line holds GeodSolve's numbers (inverse: lat1 lon1 lat2 lon2; direct: lat1 lon1
azi1 s12 in metres; between: lat1 lon1 lat2 lon2 s in metres; declination and field:
lat lon),
or the command's arguments as fields separated by ';', a tab or commas, quoted as in
CSV where needed. Blank lines, lines starting with '#' and a header line give no record.
Between ';' a distance is in the unit of --unit: "60 24 45 1000" is 1000 m, but
"60;24;45;1000" is 1000 NM; the record's unit column names the unit the line used.
A header naming the job's columns (lat1 lon1 lat2 lon2 azi1 s12, the records' own
names, origin, destination or position; lat and lon for declination and field)
carries every other column into the records after line; a trailing "# text"
goes to a comment column. A GIS export's X and Y columns, or its WKT column of
POINT (lon lat), are the origin, longitude first whatever --lon-first says; a
height (POINT Z) is not used. _WKTorigin and _WKTdestination hold two points.

Exit status: 0 done; 1 a variation or a solution could not be computed, a job line
failed, or standard input or output failed; 2 an argument could not be read or used.
)";

TEST_F(CommandLine, HelpIsTheSameTextWordForWord) {
    // The whole help is compared, so any change to an option's text, its wrapping or the usage
    // lines must be made in kHelp as well.
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, kHelp);
    EXPECT_EQ(help.err, "");
}

// The file is written in the registry export layout the store reads. Each Run builds its own
// read-only store over it.
TEST_F(CommandLine, StoredSettingsApplyAndAreNeverWritten) {
    // Decimal degrees, kilometres, IGRF-13 with the 2025 option, as the window saved them.
    const std::string stored =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Format\"=dword:00000002\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n\"Format\"=dword:00000001\r\n"
        "\"DeklModel\"=dword:0000000b\r\n\"MagVarDate\"=dword:00000004\r\n\"IGRFGeneration\"=dword:"
        "0000000d\r\n\"MagVarDes\"=dword:00000002\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Direct]\r\n\"Format\"=dword:00000002\r\n";
    { std::ofstream(settingsPath, std::ios::binary) << stored; }
    // Taken before any Run, so that a write, even of the same bytes, would show as a new time.
    const auto before = fs::last_write_time(settingsPath);
    // Without --defaults the stored options apply. The report shows decimal degrees, km, the
    // IGRF-13 header and variations with two decimals.
    const Result r = Run({"inverse", kHelsinki, kTallinn});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, R"(BEARING AND DISTANCE BETWEEN
Declination: 2025.0 IGRF-13
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    N 59.41330000
Longitude:   E 024.83280000
Mag Decl:    10.05° E
Mag Decl:    10.41° E
Azimuth (GEO)
Forward:     183.814
Back:        003.709
Bearing (MAG)
Forward:     173.402
Back:        353.661
Distance:    103.221 km
Other units
NM:          55.73488
Metres:      103,221.00
ft:          338,651.56
mi:          64.13855
-----------------------------
)");
    // direct and between take the unit of their own group (metres here).
    EXPECT_NE(Run({"direct", kHelsinki, "10", "5"}).out.find("Distance:    5.000 m\n"), std::string::npos);

    // --defaults ignores the file: no Declination line, and the coordinates in DMS.
    const Result defaults = Run({"--defaults", "inverse", "10 20", "11 21"});
    EXPECT_EQ(defaults.out.find("Declination"), std::string::npos) << defaults.out;
    EXPECT_NE(defaults.out.find("Latitude:    N 10:00:00.0000\n"), std::string::npos) << defaults.out;

    // Unchanged to the byte, and nothing else in its folder (no temporary, nothing set aside).
    std::ifstream file(settingsPath, std::ios::binary);
    // The file is read back whole and compared with what was written.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), stored);
    EXPECT_EQ(fs::last_write_time(settingsPath), before);
    // Exactly one entry in the folder, the settings file itself, so no temporary or backup copy
    // was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A file that is not settings at all is left alone, said once on standard error, and the
    // defaults apply; a missing file is simply a first start.
    std::ofstream(settingsPath, std::ios::binary | std::ios::trunc) << "not a registry export\n";
    // Not a registry export at all: status stays 0 and one message goes to standard error.
    const Result broken = Run({"inverse", "10 20", "11 21"});
    EXPECT_EQ(broken.status, 0);
    // rfind with position 0 checks that the message starts with the prefix. The rest of the
    // message is not fixed here.
    EXPECT_EQ(broken.err.rfind("zentrovia: stored settings not used: ", 0), 0u) << broken.err;
    // The output must equal the --defaults run, byte for byte.
    EXPECT_EQ(broken.out, defaults.out);
    // The unreadable file is neither moved nor copied: still one entry in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // One value of the wrong kind costs that value only, as in the window.
    std::ofstream(settingsPath, std::ios::binary | std::ios::trunc)
        << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Format\"=hex:02\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n\"Format\"=dword:00000001\r\n";
    // Window/Format is written as hex instead of dword. That value alone is dropped and named, so
    // coordinates fall back to DMS, while Result/Format still applies and the distance is in km.
    const Result mistyped = Run({"inverse", "10 20", "11 21"});
    EXPECT_EQ(mistyped.status, 0);
    EXPECT_NE(mistyped.err.find("Format"), std::string::npos) << mistyped.err;
    EXPECT_NE(mistyped.out.find("Latitude:    N 10:00:00.0000\n"), std::string::npos) << mistyped.out;
    EXPECT_NE(mistyped.out.find(" km\n"), std::string::npos) << mistyped.out;
    // With the file removed, a Run gives the --defaults report and creates no file.
    fs::remove(settingsPath);
    EXPECT_EQ(Run({"inverse", "10 20", "11 21"}).out, defaults.out);
    EXPECT_FALSE(fs::exists(settingsPath));
}

// Out-of-range stored options are read as the window takes them at its start: a format or unit
// that does not exist is the first one, a generation that does not exist leaves IGRF-12, the
// decimals and the special date are pulled into their ranges.
TEST_F(CommandLine, StoredOptionsOutOfRangeAreBroughtIntoRange) {
    StoreInt(kSectionWindow, "Format", 7);           // no such format: DMS
    StoreInt(kSectionResult, "Format", 3);           // ft
    StoreInt(kSectionDirect, "Format", 9);           // no such unit: NM
    StoreInt(kSectionResult, "DeklModel", 12);       // WMM
    StoreInt(kSectionResult, "MagVarDate", 10);      // the special date
    StoreInt(kSectionResult, "IGRFGeneration", 15);  // no such generation: 12 stays
    StoreInt(kSectionResult, "MagVarDes", 5);        // at most 3 decimals
    // A special date past the models' last year.
    StoreFloat(kSectionResult, "SpecialDate", 2031.5);
    // An altitude with nothing to correct: it must come back exactly as stored.
    StoreFloat(kSectionResult, "MagVarAlt_km_msl", 2.5);
    std::vector<std::string> notices;
    // Reads the fixture's store directly, not through Run. The lambda collects notices, and none
    // are expected, since every value has the right type and only a range is wrong.
    const cli::StoredOptions o =
        cli::ReadStoredOptions(store, [&notices](const std::string& m) { notices.push_back(m); });
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(o.coordFormat, 0);
    EXPECT_EQ(o.resultUnit, 3);
    EXPECT_EQ(o.directUnit, 0);
    EXPECT_EQ(o.modelCode, 12);
    EXPECT_EQ(o.dateOption, 10);
    EXPECT_EQ(o.generation, 12);
    EXPECT_EQ(o.magVarDecimals, 3);
    // 2031.5 is pulled down to the top of the range, 2030.0.
    EXPECT_EQ(o.specialDate, 2030.0);
    // The altitude passes through unchanged.
    EXPECT_EQ(o.altKm, 2.5);
}

// ---- Batches ----

const char* const kInverseHeader =
    "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
    "back_azimuth,distance,unit,distance_m,path,error\r\n";
// GeodSolve -i: 60 24 -> 59 24: 180, 180, 111403.734322 m; 60.1 24.2 -> 59.1 24.3: 177.054956763,
// azi2 177.141211424, 111548.452457 m; 60.3378 24.9537 -> 59.4133 24.8328 as above.
const char* const kRow6024 =
    "60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,"
    "111.403734,km,111403.734,geodesic,\r\n";
// The record for "60.1 24.2" to "59.1 24.3" after the line number, as each case prepends its own.
// Its back azimuth 357.141211424 is GeodSolve's azi2 177.141211424 plus 180.
const char* const kRowQuoted =
    "60.100000000,24.200000000,59.100000000,24.300000000,177.054956763,357.141211424,"
    "111.548452,km,111548.452,geodesic,\r\n";

TEST_F(CommandLine, CsvInputs) {
    // what names the case for the trace, and status and err are what the whole input must give.
    const struct {
        const char* what;
        std::string input;
        std::string rows;  // after the header
        int status;
        std::string err;
    } cases[] = {
        {"GeodSolve's form, blanks and commas", "60 24 59 24\n60, 24, 59, 24\n60\t24 ,59 24\n",
         std::string("1,") + kRow6024 + "2," + kRow6024 + "3," + kRow6024, 0, ""},
        {"a spreadsheet's export of GeodSolve's numbers: semicolons, tabs", "60;24;59;24\n60\t24\t59\t24\n",
         std::string("1,") + kRow6024 + "2," + kRow6024, 0, ""},
        {"positions as fields: semicolon, tab, quoted with commas",
         "60 24;59 24\n60 24\t59 24\n\"60.1, 24.2\";\"59.1, 24.3\"\n\"60.1, 24.2\",\"59.1, 24.3\"\n",
         std::string("1,") + kRow6024 + "2," + kRow6024 + "3," + kRowQuoted + "4," + kRowQuoted, 0, ""},
        {"a doubled quote and a seconds mark", "N 60 0 0\" E 24;\"59 0 0\"\" N 24 0 0 E\"\n",
         std::string("1,") + kRow6024, 0, ""},
        {"a header, comments and blank lines give no record; numbers count physical lines",
         "origin;destination\n# Helsinki\n\n   \n60 24;59 24\n", std::string("5,") + kRow6024, 0, ""},
        {"a header only where it is the first line", "60 24 59 24\norigin;destination\n",
         std::string("1,") + kRow6024 +
             "2,,,,,,,,,,geodesic,\"ORIGIN \"\"origin\"\": no position found in the text\"\r\n",
         1, "zentrovia: line 2: ORIGIN \"origin\": no position found in the text\n"},
        {"CR LF, CR and LF line ends, no end at the last line",
         "60 24 59 24\r\n60 24 59 24\r60 24 59 24\n60 24 59 24",
         std::string("1,") + kRow6024 + "2," + kRow6024 + "3," + kRow6024 + "4," + kRow6024, 0, ""},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "60 24 59 24\n",
         std::string("1,") + kRow6024, 0, ""},
        {"a bad line in the middle keeps its row",
         "60 24 59 24\nsomewhere;0 0\n60 24;59 24;1\n\"60 24;59 24\n60 24 59 24\n",
         std::string("1,") + kRow6024 +
             "2,,,,,,,,,,geodesic,\"ORIGIN \"\"somewhere\"\": no position found in the text\"\r\n"
             "3,,,,,,,,,,geodesic,\"inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 5\"\r\n"
             "4,,,,,,,,,,geodesic,\"a quoted field is not closed: \"\"60 24;59 24\"\"\"\r\n" +
             "5," + kRow6024,
         1,
         "zentrovia: line 2: ORIGIN \"somewhere\": no position found in the text\n"
         "zentrovia: line 3: inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 5\n"
         "zentrovia: line 4: a quoted field is not closed: \"60 24;59 24\"\n"},
        {"a line over 64 KiB is refused without echoing it",
         "60 24 59 24\n" + std::string(70000, ';') + "\n60 24 59 24\n",
         std::string("1,") + kRow6024 +
             "2,,,,,,,,,,geodesic,the line is longer than 65536 bytes; it was not read\r\n" + "3," + kRow6024,
         1, "zentrovia: line 2: the line is longer than 65536 bytes; it was not read\n"},
        {"a long bad field is quoted to 60 characters", std::string(5000, 'x') + ";0 0\n",
         "1,,,,,,,,,,geodesic,\"ORIGIN \"\"" + std::string(60, 'x') +
             "...\"\": the text is too long to be a position\"\r\n",
         1,
         "zentrovia: line 1: ORIGIN \"" + std::string(60, 'x') +
             "...\": the text is too long to be a position\n"},
        {"a latitude beyond the pole in GeodSolve's form", "91 24 59 24\n",
         "1,,,,,,,,,,geodesic,lat1 91: a latitude must be from -90 to 90\r\n", 1,
         "zentrovia: line 1: lat1 91: a latitude must be from -90 to 90\n"},
        // Regression: such bytes went raw into the records, which strict readers refused.
        {"a line that is not UTF-8 is read as Windows-1252, said once", "X\xED\xA0\x80Y;1 1\n",
         "1,,,,,,,,,,geodesic,\"ORIGIN \"\"X\xC3\xAD\xC2\xA0\xE2\x82\xACY\"\": no position found in the "
         "text\"\r\n",
         1,
         "zentrovia: line 1: not UTF-8; this line and any later one that is not UTF-8 are read as "
         "Windows-1252 (save the file as UTF-8 if its letters come out wrong)\n"
         "zentrovia: line 1: ORIGIN \"X\xC3\xAD\xC2\xA0\xE2\x82\xACY\": no position found in the text\n"},
        {"identical positions: no azimuths, a distance of 0", "60 24 60 24\n",
         "1,60.000000000,24.000000000,60.000000000,24.000000000,,,0.000000,km,0.000,geodesic,\r\n", 0, ""},
        {"one place written 180 and -180", "0 180 0 -180\n",
         "1,0.000000000,180.000000000,0.000000000,-180.000000000,,,0.000000,km,0.000,geodesic,\r\n", 0, ""},
        {"the pole at two longitudes", "90 25 90 -100\n",
         "1,90.000000000,25.000000000,90.000000000,-100.000000000,,,0.000000,km,0.000,geodesic,\r\n", 0, ""},
    };
    // Every case runs inverse in km with --defaults, so only the input differs, and every output
    // starts with kInverseHeader.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Run({"--defaults", "--csv", "--unit", "km", "inverse"}, c.input);
        // A failed line still gets its record: the line number, empty result columns, the path and
        // the message in error. The lines after it are solved as usual.
        EXPECT_EQ(r.out, kInverseHeader + c.rows);
        // Status 1 whenever any line failed, 0 only when all were solved or gave no record.
        EXPECT_EQ(r.status, c.status);
        // Each failed line also writes one message to standard error, prefixed with its physical
        // line number.
        EXPECT_EQ(r.err, c.err);
    }
}

// Where the locale groups thousands with a full stop (de_DE), "1.000" could be a thousand or one.
// Regressions: a comma-separated table's "184.209" was refused, and GeodSolve's blank-separated
// "60 24 45 1.000" was read as 1 m without a word while the ';' line refused the same number.
TEST_F(CommandLine, OneRuleForAFullStopThatMayGroupThousands) {
    // Decimal comma, full-stop grouping: "1.000" with three digits after the stop could be either
    // meaning here.
    SetNumberSeparators({",", "."});
    const char* const kRefused =
        "\"DISTANCE \"\"1.000\"\": a full stop groups thousands here, so this may be a thousand or a "
        "fraction; write the number without grouping, with a decimal comma for a fraction (1000, 1,5)\"";
    // The blank form, the ";" form, and a line whose coordinates use decimal commas all refuse
    // 1.000. The fourth line is solved: its coordinates are read as decimals and 1,852 km as 1852
    // m.
    const Result r = Run({"--defaults", "--csv", "--unit", "km", "direct"},
                         "60 24 45 1.000\n60;24;45;1.000\n60,5 24,5 45 1.000\n60.184;24.209;45.000;1,852\n");
    EXPECT_EQ(
        r.out,
        "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
        "error\r\n"
        "1,,,,,,,,,geodesic," +
            std::string(kRefused) + "\r\n2,,,,,,,,,geodesic," + kRefused + "\r\n3,,,,,,,,,geodesic," +
            kRefused +
            "\r\n"
            // GeodSolve: 60.184 24.209 45 1852: 60.195751754 24.232608458.
            "4,60.184000000,24.209000000,45.000000000,1.852000,km,1852.000,60.195751754,24.232608458,"
            "geodesic,\r\n");
    // Three refused lines make the status 1, even though the fourth was solved.
    EXPECT_EQ(r.status, 1);
    // Commas between the fields leave the full stop no other meaning than the decimal mark.
    // GeodSolve: 60 24 45 184209: 61.147571444 26.418958282.
    const Result table = Run({"--defaults", "--csv", "--unit", "km", "direct"},
                             "lat1,lon1,azi1,distance\n60,24,45.000,184.209\n");
    // Between comma-separated fields, 184.209 is 184.209 km, which is 184209 m, not a grouped
    // 184209 km.
    EXPECT_EQ(
        table.out,
        "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
        "error\r\n"
        "2,60.000000000,24.000000000,45.000000000,184.209000,km,184209.000,61.147571444,26.418958282,"
        "geodesic,\r\n");
    // No line failed, so status 0; any message is streamed for the failure report.
    EXPECT_EQ(table.status, 0) << table.err;
    // Whatever the locale: a ';' line whose numbers take decimal commas (a German spreadsheet's
    // export) may group its distance's thousands with a full stop. Regression: under C "1.000" was
    // read as 1 m beside "50,9".
    SetNumberSeparators({".", ","});
    // Under the full-stop decimal again. The header's s12 is GeodSolve's distance, and the line's
    // decimal commas make its "1.000" ambiguous, so the line is refused. The Name column still
    // carries Koeln into the record.
    const Result german =
        Run({"--defaults", "--csv", "direct"}, "Name;lat1;lon1;azi1;s12\nKoeln;50,9;6,9;90,5;1.000\n");
    EXPECT_EQ(
        german.out,
        "line,Name,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
        "error\r\n"
        "2,Koeln,,,,,,,,,geodesic,\"s12 \"\"1.000\"\": a full stop groups thousands here, so this may be a "
        "thousand or a fraction; write the number without grouping, with a decimal comma for a fraction "
        "(1000, 1,5)\"\r\n");
    // One refused line gives status 1.
    EXPECT_EQ(german.status, 1);
}

// Bytes no text table holds: a NUL anywhere ends the run as not text (the first 4 KiB are looked
// at before any record, a later one where it comes); any other control character fails its line
// and never reaches a record. Regression: a NUL after the first 4 KiB went raw into a CSV column.
TEST_F(CommandLine, ControlBytesNeverReachARecord) {
    // A header naming the job's columns, so the id column is carried into each record.
    std::string input = "id,lat1,lon1,lat2,lon2\n";
    std::string rows =
        "line,id,origin_latitude,origin_longitude,destination_latitude,destination_longitude,"
        "forward_azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n";
    for (int i = 2; i <= 400; ++i) {
        input += "a,60,24,59,24\n";
        rows += std::to_string(i) + ",a," + kRow6024;
    }
    input += "b\x01,60,24,59,24\nc,60,24,59,24\n";
    input += std::string("d\0,60,24,59,24\ne,60,24,59,24\n", 29);
    // Even the id is empty in this record: the line was refused before its fields were split.
    rows += "401,,,,,,,,,,,geodesic,the line holds the control character U+0001; it was not read\r\n";
    rows += std::string("402,c,") + kRow6024;
    const Result r = Run({"--defaults", "--csv", "--unit", "km", "inverse"}, input);
    EXPECT_EQ(r.out, rows);
    // The failed line and the NUL both end in status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "zentrovia: line 401: the line holds the control character U+0001; it was not read\n"
        "zentrovia: standard input is not text: line 403 holds a NUL byte; nothing after it was read\n");
}

// Layouts of spreadsheet exports and GeodSolve's habits, each read to the record it means.
TEST_F(CommandLine, SpreadsheetAndGeodSolveLayouts) {
    // The record header of direct.
    const char* const kDirectHeader =
        "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
        "error\r\n";
    // GeodSolve: 60 24 315 1000 reaches 60.006346147 23.987325408; 60 24 -45 1852 reaches
    // 60.011752099 23.976522825.
    const char* const kRow315 =
        "60.000000000,24.000000000,315.000000000,1000.000,m,1000.000,60.006346147,"
        "23.987325408,geodesic,\r\n";
    // Each case gives the command, its input lines and the records expected after the header.
    const struct {
        const char* command;
        const char* input;
        std::string rows;  // after the header
    } cases[] = {
        // Trailing separators, one or several (the empty columns of a wider sheet), add no field.
        {"inverse",
         "60;24;59;24;\n60 24;59 24;\n60 24 59 24;\n60\t24\t59\t24\t\n60;24;59;24;;\n60 24;59 24; ;\n",
         std::string("1,") + kRow6024 + "2," + kRow6024 + "3," + kRow6024 + "4," + kRow6024 + "5," +
             kRow6024 + "6," + kRow6024},
        // Azimuths as GeodSolve writes them (-180 to 180) in every form.
        {"direct", "60 24 -45 1000\n60 24;-45;1\n60 24;-180;0\n",
         std::string("1,") + kRow315 +
             "2,60.000000000,24.000000000,315.000000000,1.0000000,NM,1852.000,60.011752099,23.976522825,"
             "geodesic,"
             "\r\n"
             "3,60.000000000,24.000000000,180.000000000,0.0000000,NM,0.000,60.000000000,24.000000000,"
             "geodesic,"
             "\r\n"},
        // The same numbers: GeodSolve's metres between blanks, the run's unit between semicolons.
        {"direct", "60 24 45 10000\n60;24;45;10000\n",
         "1,60.000000000,24.000000000,45.000000000,10000.000,m,10000.000,60.063406357,24.126964726,geodesic,"
         "\r\n"
         "2,60.000000000,24.000000000,45.000000000,10000.0000000,NM,18520000.000,-49.601468688,-170."
         "713468869,"
         "geodesic,"
         "\r\n"},
        {"direct", "60 24;-180.001;1\n",
         "1,,,,,,,,,geodesic,\"AZIMUTH \"\"-180.001\"\": must be from -180 to below 360 degrees\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Inverse runs in km and direct in NM. The ";" rows therefore take the run's unit (1 NM is
        // 1852 m), while the blank rows keep GeodSolve's metres.
        const bool inverse = std::string(c.command) == "inverse";
        const Result r = Run({"--defaults", "--csv", "--unit", inverse ? "km" : "nm", c.command}, c.input);
        // Azimuths are written from 0 to below 360: GeodSolve's -45 comes out as 315 and -180 as
        // 180. The last case refuses -180.001 with status 1 and an empty record.
        EXPECT_EQ(r.out, (inverse ? kInverseHeader : kDirectHeader) + c.rows);
    }
}

// A table's own columns come through: found by the header's names, copied after `line`.
TEST_F(CommandLine, ColumnsCarriedThrough) {
    // GeodSolve -i: 60.3378 24.9537 59.4133 24.8328 azi1 -176.186234504 azi2 -176.290808844
    // s12 103220.997 m; 60 20 16.1N 24 57 13.4E to 59.4 24.8: azi1 -175.221640985 azi2
    // -175.354596600 s12 104835.176 m; 60.5N 24.5E to 59N 24E: azi1 -170.235263132 azi2
    // -170.667218630 s12 169458.421 m.
    const char* const kHelTll =
        "60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,"
        "103.220997,km,103220.997,geodesic,\r\n";
    // what names the case, and the remaining fields are the extra arguments and everything the run
    // must give.
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* input;
        const char* out;
        int status;
        const char* err;
    } cases[] = {
        {"GeodSolve's names; an ID and a name, one quoted",
         {"--csv", "inverse"},
         "ID,Name,lat1,lon1,lat2,lon2\n7,\"Helsinki, "
         "EFHK\",60.3378,24.9537,59.4133,24.8328\n8,Gate #4,60,24,59,24\n",
         "line,ID,Name,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,7,\"Helsinki, "
         "EFHK\",60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,"
         "103.220997,km,103220.997,geodesic,\r\n"
         "3,8,Gate "
         "#4,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,"
         "km,"
         "111403.734,geodesic,\r\n",
         0,
         ""},
        {"the records' own names in any case, columns in between, a trailing empty column, decimal commas",
         {"--json", "inverse"},
         "leg;Origin_Latitude;ORIGIN_LONGITUDE;note;destination_latitude;destination_longitude;\n"
         "A 1;60,3378;24,9537;\"x;y\";59,4133;24,8328;\n",
         "{\"line\":2,\"leg\":\"A 1\",\"note\":\"x;y\",\"origin_latitude\":60.337800000,\"origin_longitude\":"
         "24.953700000,\"destination_latitude\":59.413300000,\"destination_longitude\":24.832800000,"
         "\"forward_azimuth\":183.813765496,\"back_azimuth\":3.709191156,\"distance\":103.220997,\"unit\":"
         "\"km\","
         "\"distance_m\":103220.997,\"path\":\"geodesic\",\"error\":null}\n",
         0,
         ""},
        {"positions in one field each, in any notation; lines short of fields or with too many",
         {"--csv", "inverse"},
         "id\torigin\tdestination\n1\tN 60 20 16.08 E 24 57 13.32\t59.4133 24.8328\n2\t60 24\n3\t60 24\t59 "
         "24\tx\n",
         "line,id,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,1,60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,103.220997,km,"
         "103220.997,geodesic,\r\n"
         "3,2,,,,,,,,,,geodesic,\"destination \"\"\"\": no position found in the text\"\r\n"
         "4,3,,,,,,,,,,geodesic,\"the line has 4 fields, the header names 3 (a comma in a text field needs "
         "quotes)\"\r\n",
         1,
         "zentrovia: line 3: destination \"\": no position found in the text\n"
         "zentrovia: line 4: the line has 4 fields, the header names 3 (a comma in a text field needs "
         "quotes)\n"},
        {"direct: s12 in metres as GeodSolve has it, azimuths from -180",
         {"--csv", "direct"},
         "azi1,s12,lat1,lon1,name\n-45,1852,60,24,Pier\n",
         "line,name,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,"
         "path,"
         "error\r\n"
         "2,Pier,60.000000000,24.000000000,315.000000000,1852.000,m,1852.000,60.011752099,23.976522825,"
         "geodesic,\r\n",
         0,
         ""},
        {"direct: distance in the run's unit",
         {"--csv", "--unit", "nm", "direct"},
         "origin;azimuth;distance\n60 24;315;1\n",
         "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
         "error\r\n"
         "2,60.000000000,24.000000000,315.000000000,1.0000000,NM,1852.000,60.011752099,23.976522825,geodesic,"
         "\r\n",
         0,
         ""},
        {"names the records have already are made unique",
         {"--json", "inverse"},
         "error,lat1,lon1,lat2,lon2,error,line\n,60,24,59,24,late,x # c\n",
         "{\"line\":2,\"error_input\":\"\",\"error_input_input\":\"late\",\"line_input\":\"x # c\","
         "\"origin_latitude\":60.000000000,\"origin_longitude\":24.000000000,\"destination_latitude\":59."
         "000000000,"
         "\"destination_longitude\":24.000000000,\"forward_azimuth\":180.000000000,\"back_azimuth\":0."
         "000000000,"
         "\"distance\":111.403734,\"unit\":\"km\",\"distance_m\":111403.734,\"path\":\"geodesic\",\"error\":"
         "null}\n",
         0,
         ""},
        {"a header naming only part of the job",
         {"--csv", "inverse"},
         "id,lat1,lon1,lat2\n1,60,24,59\n",
         "",
         1,
         "zentrovia: line 1: the header names some of the job's columns but not the destination (lat2 and "
         "lon2, or destination)\n"},
        // Regression: a header of GeodSolve's names over lines in its blank form found no destination.
        {"lines without the header's separator are read as without a header",
         {"--csv", "inverse"},
         "lat1;lon1;lat2;lon2\n60 24 59 24\n60;24;59;24\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403."
         "734,geodesic,"
         "\r\n"
         "3,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403."
         "734,geodesic,"
         "\r\n",
         0,
         ""},
        {"a header naming no job field keeps its old meaning",
         {"--csv", "inverse"},
         "from;to\n60 24;59 24\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403."
         "734,geodesic,"
         "\r\n",
         0,
         ""},
        {"trailing comments, also after named columns",
         {"--csv", "inverse"},
         "id lat1 lon1 lat2 lon2\n"
         "# not a job\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n",
         0,
         ""},
        {"a comment column from the first job line on",
         {"--csv", "inverse"},
         "60.3378 24.9537 59.4133 24.8328 # leg A, \"north\"\n60 24;59 24\n60 24 59 24 #\n",
         "line,comment,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n"
         "1,\"leg A, \"\"north\"\"\",60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,"
         "3.709191156,103.220997,km,103220.997,geodesic,\r\n"
         "2,,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403."
         "734,geodesic,"
         "\r\n"
         "3,,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403."
         "734,geodesic,"
         "\r\n",
         0,
         ""},
        // Regression: such lines were left unsolved.
        {"a comment where the first job line had none: the job solved, the comment's loss said once",
         {"--csv", "inverse"},
         "id,lat1,lon1,lat2,lon2\n1,60,24,59,24\n2,60,24,59,24 # late\n3,60,24,59,24 # later\n",
         "line,id,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,1,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403.734,geodesic,\r\n"
         "3,2,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403.734,geodesic,\r\n"
         "4,3,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403.734,geodesic,\r\n",
         0,
         "zentrovia: line 3: the comment is not in the records: the first job line has none, so they have no "
         "comment column (comments of later lines are left out too; end the first job line with \"#\" to "
         "keep them)\n"},
        // Regression: a direct record read back took its distance (10 NM) in the run's unit (km).
        // GeodSolve: 60 24 45 18520: 60.117331598 24.235523293.
        {"a record read back keeps its metres",
         {"--csv", "direct"},
         "origin_latitude,origin_longitude,azimuth,distance,unit,distance_m\n60,24,45,10.000000,NM,18520."
         "000\n",
         "line,unit_input,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,"
         "longitude,"
         "path,error\r\n"
         "2,NM,60.000000000,24.000000000,45.000000000,18520.000,m,18520.000,60.117331598,24.235523293,"
         "geodesic,\r\n",
         0,
         ""},
        // Regressions: an ID "#101" made its row vanish as a comment; "Gate #4" as the last column
        // was split into a comment; a quoted field's line break split the row in two.
        {"rows as GIS tools write them: '#' in data, quoted line breaks and quotes, a stray comma",
         {"--csv", "inverse"},
         "id,lat1,lon1,lat2,lon2,gate\n"
         "#101,60,24,59,24,Gate #4\n"
         "102,60,24,59,24,\"Pier \"\"A\"\"\r\nnorth end\"\n"
         "103,60,24,59,24,Gate 4, south\n"
         "104,60,24,59,24 # comment,x\n",
         "line,id,gate,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,#101,Gate #4,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111."
         "403734,km,111403.734,geodesic,\r\n"
         "3,102,\"Pier \"\"A\"\"\r\nnorth end\",60.000000000,24.000000000,59.000000000,24.000000000,180."
         "000000000,0.000000000,111.403734,km,111403.734,geodesic,\r\n"
         "5,103,Gate 4,,,,,,,,,,geodesic,\"the line has 7 fields, the header names 6 (a comma in a text "
         "field needs quotes)\"\r\n"
         "6,104,x,,,,,,,,,,geodesic,\"lat2, lon2 \"\"59 24 # comment\"\": unexpected character "
         "\"\"#\"\"\"\r\n",
         1,
         "zentrovia: line 5: the line has 7 fields, the header names 6 (a comma in a text field needs "
         "quotes)\n"
         "zentrovia: line 6: lat2, lon2 \"59 24 # comment\": unexpected character \"#\"\n"},
        {"a quote left open to the end: its line fails, the lines after it are rows of their own",
         {"--csv", "inverse"},
         "id,lat1,lon1,lat2,lon2\n\"1,60,24,59,24\n2,60,24,59,24\n",
         "line,id,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_"
         "azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,,,,,,,,,,,geodesic,\"a quoted field is not closed: \"\"1,60,24,59,24\"\"\"\r\n"
         "3,2,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,"
         "111403.734,geodesic,\r\n",
         1,
         "zentrovia: line 2: a quoted field is not closed: \"1,60,24,59,24\"\n"},
        // Regression: "60,5 1" and "24,9" were joined into 60.0, 5.0236; "1.234,5" into 1.234, 5.415.
        {"each coordinate column read on its own; header words may begin with digits",
         {"--csv", "inverse"},
         "pax 2024;2024_pax;lat1;lon1;lat2;lon2\n"
         "1;2;60,5 1;24,9;59;24\n"
         "3;4;1.234,5;24,9;59;24\n"
         "5;6;N 60 30;E 24 54;59;24\n",
         "line,pax 2024,2024_pax,origin_latitude,origin_longitude,destination_latitude,destination_longitude,"
         "forward_azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n"
         "2,1,2,,,,,,,,,,geodesic,\"lat1 \"\"60,5 1\"\": a number after one with a fraction (write one "
         "coordinate per column)\"\r\n"
         "3,3,4,,,,,,,,,,geodesic,\"lat1 \"\"1.234,5\"\": a coordinate with more than one decimal mark "
         "(write one number per column)\"\r\n"
         // GeodSolve -i: 60.5 24.9 59 24: azi1 -162.765139527 azi2 -163.542662231 s12 174599.946 m.
         "4,5,6,60.500000000,24.900000000,59.000000000,24.000000000,197.234860473,16.457337769,174.599946,km,"
         "174599.946,geodesic,\r\n",
         1,
         "zentrovia: line 2: lat1 \"60,5 1\": a number after one with a fraction (write one coordinate per "
         "column)\n"
         "zentrovia: line 3: lat1 \"1.234,5\": a coordinate with more than one decimal mark (write one "
         "number "
         "per column)\n"},
    };
    // Each case gets --defaults --unit km in front, so its distances are in km.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--defaults", "--unit", "km"};
        // The case's own arguments follow, ending with the command.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args, c.input);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
        // Every message is the line's message with the physical line number.
        EXPECT_EQ(r.err, c.err);
    }

    // Longitude first: GeodSolve's numbers, a sheet's numbers and one-field positions; a position
    // with hemisphere letters says its own order.
    const Result lonFirst = Run({"--defaults", "--csv", "--unit", "km", "--lon-first", "inverse"},
                                "24.9537 60.3378 24.8328 59.4133\n24.9537;60.3378;24.8328;59.4133\n"
                                "24.9537 60.3378;24.8328, 59.4133\nN 60.3378 E 24.9537;E 24.8328 N 59.4133\n"
                                "id,origin,destination\n");
    EXPECT_EQ(lonFirst.out,
              std::string(kInverseHeader) + "1," + kHelTll + "2," + kHelTll + "3," + kHelTll + "4," +
                  kHelTll + "5,,,,,,,,,,geodesic,\"inverse takes 2 fields (ORIGIN DESTINATION), not 3\"\r\n");
    // The named lat1 and lon1 keep the header's order under --lon-first. Only the one-field
    // destination is read longitude first.
    const Result namedLonFirst = Run({"--defaults", "--csv", "--unit", "km", "--lon-first", "inverse"},
                                     "lat1,lon1,destination\n60.3378,24.9537,\"24.8328 59.4133\"\n");
    EXPECT_EQ(namedLonFirst.out, std::string(kInverseHeader) + "2," + kHelTll);
}

// A GIS tool's point exports (ogr2ogr's GEOMETRY=AS_XY, AS_YX, AS_WKT) and the one-position
// commands' latitude and longitude columns. X, Y and WKT are longitude first whatever --lon-first
// says. WMM2025 at 51.4778 -0.0014 in 2025 and its published test point -13 -59 in 2027.5 as in
// CsvColumnsOfEachCommand and FieldReportAndRecords; Helsinki to Tallinn as in ColumnsCarriedThrough.
TEST_F(CommandLine, GisPointColumns) {
    const char* const kDeclinationHeader =
        "line,name,latitude,longitude,declination_model,declination_date,declination,caution,error\r\n";
    // The record after the name column for 51.4778 -0.0014. Every Greenwich case must reach it,
    // whatever layout it used.
    const char* const kGreenwich = "51.477800000,-0.001400000,WMM2025,2025.000,0.949941436,,\r\n";
    // The inverse columns after line and the carried ones.
    const char* const kInverseColumns =
        "origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
        "back_azimuth,distance,unit,distance_m,path,error\r\n";
    // The same leg as in ColumnsCarriedThrough, but in metres, because every run here uses --unit
    // m.
    const char* const kHelTll =
        "60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,"
        "103220.997,m,103220.997,geodesic,\r\n";
    // err is empty for a run that must succeed.
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* input;
        std::string out;
        const char* err;
    } cases[] = {
        {"X,Y (AS_XY) under --lon-first, a quoted carried column",
         {"--model", "wmm", "--date", "2025", "--lon-first", "declination"},
         "X,Y,name\n-0.0014,51.4778,\"Greenwich, GB\"\n",
         std::string(kDeclinationHeader) + "2,\"Greenwich, GB\"," + kGreenwich,
         ""},
        {"Y;X (AS_YX) between semicolons",
         {"--model", "wmm", "--date", "2025", "declination"},
         "y;x;name\n51,4778;-0,0014;G\n",
         std::string(kDeclinationHeader) + "2,G," + kGreenwich,
         ""},
        {"WKT (AS_WKT): a height is not used; what is no point is named",
         {"--model", "wmm", "--date", "2025", "--lon-first", "declination"},
         "WKT,name\n\"POINT Z (-0.0014 51.4778 45.5)\",G\n\"point zm(-0.0014 51.4778 1 2)\",ZM\n"
         "\"LINESTRING (0 0, 1 1)\",L\n\"POINT EMPTY\",E\n\"POINT (51.4778)\",S\n",
         std::string(kDeclinationHeader) + "2,G," + kGreenwich + "3,ZM," + kGreenwich +
             "4,L,,,,,,,\"WKT \"\"LINESTRING (0 0, 1 1)\"\": a WKT LINESTRING is no position; a POINT "
             "is\"\r\n5,E,,,,,,,\"WKT \"\"POINT EMPTY\"\": an empty WKT POINT holds no position\"\r\n"
             "6,S,,,,,,,\"WKT \"\"POINT (51.4778)\"\": a WKT POINT is written POINT (longitude latitude) "
             "in decimal degrees\"\r\n",
         "zentrovia: line 4: WKT \"LINESTRING (0 0, 1 1)\": a WKT LINESTRING is no position; a POINT is\n"
         "zentrovia: line 5: WKT \"POINT EMPTY\": an empty WKT POINT holds no position\n"
         "zentrovia: line 6: WKT \"POINT (51.4778)\": a WKT POINT is written POINT (longitude latitude) in "
         "decimal degrees\n"},
        {"field: a latitude and a longitude named as inverse reads them, any case",
         {"--model", "wmm", "--date", "2027.5", "field"},
         "Latitude,LONGITUDE,site\n-13,-59,B\n",
         "line,site,latitude,longitude,declination_model,declination_date,declination_deg,inclination_"
         "deg,horizontal_nT,north_nT,east_nT,down_nT,total_nT,declination_change_arcmin_per_year,"
         "inclination_change_arcmin_per_year,horizontal_change_nT_per_year,north_change_nT_per_year,"
         "east_change_nT_per_year,down_change_nT_per_year,total_change_nT_per_year,caution,error\r\n"
         "2,B,-13.000000000,-59.000000000,WMM2025,2027.500,-17.490082237,-15.261820844,22401.493113,"
         "21365.849414,-6732.560620,-6112.313519,23220.406333,-10.421381,-23.140772,-68.873971,-86.099324,"
         "-44.070217,-143.226783,-28.743373,,\r\n",
         ""},
        {"the origin in WKT, a destination column in WKT, under --lon-first",
         {"--model", "none", "--lon-first", "inverse"},
         "WKT,id,destination\n\"POINT (24.9537 60.3378)\",A,\"POINT (24.8328 59.4133)\"\n",
         std::string("line,id,") + kInverseColumns + "2,A," + kHelTll,
         ""},
        {"two points as GDAL's CSV names its geometries; WKT repeating the first is carried",
         {"--model", "none", "inverse"},
         "WKT,id,_WKTorigin,_WKTdestination\n\"POINT (1 2)\",A,\"POINT (24.9537 60.3378)\",POINT (24.8328 "
         "59.4133)\n",
         std::string("line,WKT,id,") + kInverseColumns + "2,POINT (1 2),A," + kHelTll,
         ""},
        {"x and y beside the named origin are the table's own columns",
         {"--model", "none", "inverse"},
         "lat1,lon1,lat2,lon2,x,y\n60.3378,24.9537,59.4133,24.8328,1,2\n",
         std::string("line,x,y,") + kInverseColumns + "2,1,2," + kHelTll,
         ""},
        {"X without Y",
         {"--model", "wmm", "--date", "2025", "declination"},
         "X,name\n24,a\n",
         "",
         "zentrovia: line 1: the header names some of the job's columns but not the position (lat and lon, "
         "X and Y, position or WKT)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs as CSV in metres under --defaults.
        std::vector<std::string> args = {"--defaults", "--csv", "--unit", "m"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args, c.input);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // The expected status follows from err: 0 with no message, 1 with any.
        EXPECT_EQ(r.status, *c.err == '\0' ? 0 : 1);
    }
}

// A sheet exported by a spreadsheet: a latitude and a longitude per column, DMS or hemisphere
// letters, a trailing separator, decimal commas where the locale writes a full stop.
TEST_F(CommandLine, SpreadsheetExportsAreRead) {
    // The records the three export lines must give. The first row's 60.337805556 is 60 + 20/60 +
    // 16.1/3600.
    const char* const kRows =
        "1,60.337805556,24.953722222,59.400000000,24.800000000,184.778359024,4.645403409,104.835176,km,"
        "104835.176,geodesic,\r\n"
        "2,60.500000000,24.500000000,59.000000000,24.000000000,189.764736868,9.332781370,169.458421,km,"
        "169458."
        "421,geodesic,"
        "\r\n"
        "3,60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,103.220997,km,"
        "103220."
        "997,geodesic,"
        "\r\n";
    // DMS in quoted fields whose seconds mark is a doubled quote, between semicolons with a
    // trailing one. Then hemisphere letters after the numbers between commas. Then decimal commas
    // between semicolons.
    const char* const kExport =
        "\"N 60\xC2\xB0"
        "20'16.1\"\"\";\"E 24\xC2\xB0"
        "57'13.4\"\"\";59,4;24,8;\n"
        "60.5N,24.5E,59N,24E\n"
        "60,3378;24,9537;59,4133;24,8328\n";
    // Under the fixture's separators, a full-stop decimal.
    EXPECT_EQ(Run({"--defaults", "--csv", "--unit", "km", "inverse"}, kExport).out,
              std::string(kInverseHeader) + kRows);
    // Under a decimal-comma locale the same, and GeodSolve's blank form with decimal commas.
    SetNumberSeparators({",", "."});
    // The same bytes give the same records under a decimal-comma locale.
    EXPECT_EQ(Run({"--defaults", "--csv", "--unit", "km", "inverse"}, kExport).out,
              std::string(kInverseHeader) + kRows);
    // GeodSolve -i: 60.3378 24.9537 60.8633 25.1271: azi1 9.140127265, azi2 9.291198175, s12 59318.071 m.
    EXPECT_EQ(
        Run({"--defaults", "--csv", "--unit", "km", "inverse"}, "60,3378 24,9537 60,8633 25,1271\n").out,
        std::string(kInverseHeader) +
            "1,60.337800000,24.953700000,60.863300000,25.127100000,9.140127265,189.291198175,59.318071,km,"
            "59318.071,geodesic,\r\n");
}

// A number out of range is named with its value and its column: GeodSolve's name, the header's,
// or "distance" for a distance in the run's unit. Regression: one message for every position
// ("a latitude outside -90..90 or a longitude outside -540..540") named neither.
TEST_F(CommandLine, OutOfRangeNumbersNameTheirColumn) {
    const struct {
        const char* command;
        const char* input;
        const char* err;
    } cases[] = {
        {"inverse", "60 24 59 600\n", "line 1: lon2 600: a longitude must be from -540 to 540"},
        {"between", "60 24 -91.5 24 10\n", "line 1: lat2 -91.5: a latitude must be from -90 to 90"},
        {"direct", "60 24 45 1e12\n", "line 1: s12 1e+12: the distance must be from -999999999 to 999999999"},
        {"direct", "60;24;45;2e9\n",
         "line 1: distance 2e+09: the distance must be from -999999999 to 999999999"},
        {"direct", "id;origin_latitude;origin_longitude;azimuth;distance\nx;95;24;45;1\n",
         "line 2: origin_latitude 95: a latitude must be from -90 to 90"},
        {"declination", "Lat,Lon\n10,-541\n", "line 2: Lon -541: a longitude must be from -540 to 540"},
    };
    for (const auto& c : cases) {
        // A model and date are given to every command, so declination can run. The others take
        // them without a --magnetic.
        const Result r = Run({"--defaults", "--model", "wmm", "--date", "2025", "--csv", c.command}, c.input);
        // Each value is quoted as the program prints it, so 1e12 comes back as 1e+12 and not as
        // typed.
        EXPECT_EQ(r.err, std::string("zentrovia: ") + c.err + "\n") << c.command << " " << c.input;
        // A range failure on a job line gives status 1, not the usage status 2.
        EXPECT_EQ(r.status, 1);
    }
}

// --decimals N: degrees to N, metres to N - 6, a distance in another unit to the metres'
// resolution (km 3 more, NM and mi 4 more); a distance the line gave is written as it gave it.
// An azimuth that rounds to 360 is 0. Regression: every unit had N - 6 (103 km for 103.221 km),
// a given 1000.12345 m was written 1000, and waypoints refused --decimals and --output.
// GeodSolve -i 60.3378 24.9537 59.4133 24.8328: 103220.996983 m (55.7348796 NM, 64.1385540 mi);
// 60 24 59 24: 111403.734322 m (60.1532043 NM); direct 60 24 45 1000.12345: 60.006346930
// 24.012676157; 60 24 45 1500: 60.009518761 24.019013709; 60 24 180 55701.867161: 59.500019256.
TEST_F(CommandLine, DecimalsOfRecords) {
    const char* const kDirectHeader =
        "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
        "error\r\n";
    // The arguments after --defaults, the standard input and the exact output.
    const struct {
        std::vector<std::string> args;
        const char* input;
        std::string out;
    } cases[] = {
        {{"--csv", "--unit", "km", "--decimals", "4", "inverse"},
         "60 24 59 24\n60.3378 24.9537 59.4133 24.8328\n",
         std::string(kInverseHeader) +
             "1,60.0000,24.0000,59.0000,24.0000,180.0000,0.0000,111.404,km,111404,geodesic,\r\n"
             "2,60.3378,24.9537,59.4133,24.8328,183.8138,3.7092,103.221,km,103221,geodesic,\r\n"},
        {{"--csv", "--unit", "nm", "--decimals", "6", "inverse"},
         "60.3378 24.9537 59.4133 24.8328\n",
         std::string(kInverseHeader) +
             "1,60.337800,24.953700,59.413300,24.832800,183.813765,3.709191,55.7349,NM,103221,geodesic,\r\n"},
        {{"--csv", "--unit", "mi", "inverse"},
         "60.3378 24.9537 59.4133 24.8328\n",
         std::string(kInverseHeader) +
             "1,60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,64.1385540,mi,"
             "103220.997,geodesic,\r\n"},
        // GeodSolve: 60 24 -0.00001 1000 reaches 60.008975665 23.999999997.
        {{"--csv", "--decimals", "4", "direct"},
         "60 24 -0.00001 1000\n",
         std::string(kDirectHeader) + "1,60.0000,24.0000,0.0000,1000,m,1000,60.0090,24.0000,geodesic,\r\n"},
        {{"--csv", "--decimals", "6", "direct"},
         "60 24 45 1000.12345\n",
         std::string(kDirectHeader) +
             "1,60.000000,24.000000,45.000000,1000.12345,m,1000.12345,60.006347,24.012676,geodesic,\r\n"},
        // A given distance keeps up to 15 decimals, not the hundreds of 1e-300.
        {{"--csv", "direct"},
         "60 24 45 1e-300\n",
         std::string(kDirectHeader) + "1,60.000000000,24.000000000,45.000000000,0.000000000000000,m,"
                                      "0.000000000000000,60.000000000,24.000000000,geodesic,\r\n"},
        {{"--csv", "--unit", "km", "--decimals", "6", "direct"},
         "60;24;45;1.5\n",
         std::string(kDirectHeader) +
             "1,60.000000,24.000000,45.000000,1.500,km,1500,60.009519,24.019014,geodesic,\r\n"},
        {{"--decimals", "4", "--csv", "--count", "3", "waypoints", "60 24", "59 24"},
         "",
         "waypoint,latitude,longitude,azimuth,distance_from_origin,distance_to_go,unit,distance_from_origin_"
         "m,"
         "distance_to_go_m,path\r\n"
         "WP001,60.0000,24.0000,180.0000,0.0000,60.1532,NM,0,111404,geodesic\r\n"
         "WP002,59.5000,24.0000,180.0000,30.0766,30.0766,NM,55702,55702,geodesic\r\n"
         "WP003,59.0000,24.0000,180.0000,60.1532,0.0000,NM,111404,0,geodesic\r\n"},
    };
    // The decimals trace as follows. With --decimals 4, degrees take 4 and metres 4 - 6 = -2, so
    // none, giving 111404. km take three more than metres, giving 111.404. With 6, NM take 0 + 4,
    // giving 55.7349. By default, metres take 3 and miles 7, giving 64.1385540. A distance the
    // line gave keeps its own decimals, as 1000.12345 shows.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The trace shows the last two arguments and the input.
        SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back() + ": " + c.input);
        const Result r = Run(args, c.input);
        EXPECT_EQ(r.out, c.out);
        // No case writes a message.
        EXPECT_EQ(r.err, "");
    }

    // Waypoints to a file, as a batch's records go.
    const std::string gpx = (dir / "route.gpx").string();
    // --output with GPX: the route goes only to the file, and --decimals 5 applies to its
    // coordinates.
    const Result r = Run({"--defaults", "--gpx", "--decimals", "5", "--output", gpx, "--count", "3",
                          "waypoints", "60 24", "59 24"});
    EXPECT_EQ(r.status, 0);
    // Nothing on standard output or error when the file is written.
    EXPECT_EQ(r.out + r.err, "");
    std::ifstream file(gpx, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The middle waypoint is half the distance along the meridian, 59.500019256 by the GeodSolve
    // figure above. Five decimals therefore show 59.50002, not 59.5.
    EXPECT_NE(written.find("<rtept lat=\"60.00000\" lon=\"24.00000\"><name>WP001</name></rtept>\n"
                           "    <rtept lat=\"59.50002\" lon=\"24.00000\"><name>WP002</name></rtept>\n"),
              std::string::npos)
        << written;

    const struct {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--csv", "--decimals", "13", "declination"}, "--decimals \"13\": not a whole number from 0 to 12"},
        {{"--decimals", "3", "inverse", "1 1", "2 2"},
         "--decimals applies to the records of --csv and --json"},
        {{"--output", "x", "--count", "3", "waypoints", "1 1", "2 2"},
         "--output applies to the records of --csv, --json, --geojson and --gpx"},
        {{"--gpx", "--input", "x", "--count", "3", "waypoints", "1 1", "2 2"},
         "--input applies to batches: waypoints takes its job from the arguments"},
    };
    // Each misuse is checked alone, after --defaults.
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result e = Run(args);
        EXPECT_EQ(e.err, std::string("zentrovia: ") + c.err + "\n");
        // Misplaced or out-of-range --decimals, --output and --input are usage errors: status 2.
        EXPECT_EQ(e.status, 2);
    }
}

// A file that is not text is one message, not a record per accidental line break.
TEST_F(CommandLine, BinaryInputIsNamedOnce) {
    const struct {
        std::string input;
        const char* err;
    } cases[] = {
        {std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\n\xAB", 12),
         "zentrovia: standard input is not text: it looks like gzip-compressed data; decompress it first "
         "(zcat "
         "FILE | zentrovia ...)\n"},
        {std::string(300, '\0'),
         "zentrovia: standard input is not text: it looks like binary data (it holds NUL bytes)\n"},
        {"60 24 59 24\n" + std::string(3, '\0'),
         "zentrovia: standard input is not text: it looks like binary data (it holds NUL bytes)\n"},
        {"PK\x03\x04\x14\x00\x06\x00",
         "zentrovia: standard input is not text: it looks like a zip archive (an .xlsx or .ods spreadsheet "
         "is "
         "one); export the sheet as CSV\n"},
        {std::string(40, '\x01') + "\n" + std::string(60, '\xC3'),
         "zentrovia: standard input is not text: it looks like binary data (most of its first bytes are not "
         "text)\n"},
        {std::string(60, '\xC3') + "\n",
         "zentrovia: standard input is not text: it looks like binary data (most "
         "of its first bytes are not text)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const Result r = Run({"--defaults", "--csv", "inverse"}, c.input);
        // Status 1 and no output at all, not even the header: the input is judged before any
        // record is written.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // Text in any script, and a header in Cyrillic, stay text.
    const Result cyrillic =
        Run({"--defaults", "--csv", "--unit", "km", "inverse"},
            "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x83\xD0\xB4\xD0\xB0;\xD0\x9A\xD1\x83\xD0\xB4\xD0\xB0\n"
            "60 24 59 24\n");
    // Its first line holds no number, so it is taken as a header and the job is record 2.
    EXPECT_EQ(cyrillic.out, std::string(kInverseHeader) + "2," + kRow6024);
}

// Regression: any first line that could not be read was taken as a header and dropped without a
// word. Only a line with no number in it names columns; any other first line is a job.
TEST_F(CommandLine, FirstLineIsAHeaderOnlyWithoutNumbers) {
    const struct {
        const char* command;
        const char* first;
        // An empty error marks a line that must be taken as a header.
        const char* error;  // "" for a header
    } cases[] = {
        {"inverse", "60 24 59 24 10", "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 5"},
        {"inverse", "60 24 59", "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 3"},
        {"inverse", "1 60 24 59 24", "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 5"},
        {"inverse", "A1 60 24 59 24", "inverse takes 2 fields (ORIGIN DESTINATION), not 1"},
        {"inverse", "6o 24 59 24", "inverse takes 2 fields (ORIGIN DESTINATION), not 1"},
        {"inverse", "-.5;24;59", "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 3"},
        {"direct", "60 24 45",
         "direct takes 4 numbers (lat1 lon1 azi1 s12) or a position, an azimuth and a "
         "distance, not 3"},
        {"between", "60 24 59 24",
         "between takes 5 numbers (lat1 lon1 lat2 lon2 s12) or 2 positions and a "
         "distance, not 4"},
        // GeodSolve -i -f output: the ends with their azimuths and the distance.
        {"inverse", "60 24 180 59 24 180 111403.734",
         "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 7"},
        {"inverse", "lat1;lon1;lat2;lon2", ""},
        {"inverse", "Helsinki;Tallinn", ""},
        {"inverse", "\"origin\",\"destination\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // One line only, with no --unit, so each check concerns that line's record alone.
        const Result r = Run({"--defaults", "--csv", c.command}, std::string(c.first) + "\n");
        // The offset just past the header's CR LF, where the first record would start.
        const size_t rows = r.out.find("\r\n") + 2;
        if (*c.error == '\0') {
            // A header gives no record, no message and status 0.
            EXPECT_EQ(r.out.substr(rows), "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            continue;
        }
        // Every expected error holds a comma, so the error column is quoted. rfind finds the comma
        // and quote that open it, and the rest must be the quoted message and the row's CR LF.
        EXPECT_EQ(r.out.substr(r.out.rfind(",\"") + 1), "\"" + std::string(c.error) + "\"\r\n");
        // The failed first line is record 1, not swallowed as a header.
        EXPECT_EQ(r.out.substr(rows, 2), "1,");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("zentrovia: line 1: ") + c.error + "\n");
    }
    // A locator on the first line is a position, not a column name.
    EXPECT_EQ(Run({"--defaults", "--csv", "--unit", "km", "inverse"}, "KP20le;KO59\n").out,
              std::string(kInverseHeader) +
                  "1,60.187500000,24.958333333,59.500000000,31.000000000,100.117981075,285.343277895,"
                  "347.131615,km,347131.615,geodesic,\r\n");
}

// Regression: on Windows every CSV line ended CR CR LF (the text-mode stream added a CR). The
// program writes its own line ends: CSV records CR LF everywhere, everything else the system's.
TEST_F(CommandLine, LineEndsAreTheFormatsOwn) {
    // Sets the system line end to CR LF. CSV rows use CR LF in any case, so the same rows as in
    // the other tests are expected.
    env.lineEnd = "\r\n";
    EXPECT_EQ(Run({"--defaults", "--csv", "--unit", "km", "inverse"}, "60 24 59 24\n").out,
              std::string(kInverseHeader) + "1," + kRow6024);
    const std::string json = Run({"--defaults", "--json", "inverse"}, "60 24 59 24\n60 24 59 24\n").out;
    // Two JSON records and two LF in all: one line end after each record.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 2);
    // The first "}" is directly followed by CR LF and the next "{".
    EXPECT_EQ(json.find("}\r\n{"), json.find('}'));
    EXPECT_EQ(json.substr(json.size() - 3), "}\r\n");
    // --version follows the system line end too.
    EXPECT_EQ(Run({"--version"}).out, "Zentrovia 2.14.0.22\r\n");
    const std::string report = Run({"--defaults", "inverse", "60 24", "59 24"}).out;
    EXPECT_EQ(report.substr(0, 30), "BEARING AND DISTANCE BETWEEN\r\n");
    // The report has as many CR as LF: each of its lines ends with the system's CR LF.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), std::count(report.begin(), report.end(), '\r'));
}

// Regression: each failing line's message went out in six writes, so messages of two programs
// sharing a standard error broke into each other's lines. Every write is now whole lines, each
// at most what a pipe writes at once.
TEST_F(CommandLine, MessagesAreWrittenInWholeLines) {
    // A stream buffer with no put area. Every write reaches xsputn or overflow and is recorded as
    // one call, which shows how cli::Run splits what it writes.
    struct Writes : std::streambuf {
        std::vector<std::string> calls;
        // Keeps each block handed over as one entry and accepts it whole.
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            calls.emplace_back(s, static_cast<size_t>(n));
            return n;
        }
        // A single character written on its own becomes a one-byte call.
        int overflow(int c) override {
            calls.emplace_back(1, static_cast<char>(c));
            return c;
        }
    } writes;
    std::ostream err(&writes);
    std::string input;
    // 500 lines that each fail with one message.
    for (int i = 0; i < 500; ++i) input += "somewhere;0 0\n";
    std::istringstream in(input);
    std::ostringstream out;
    // 500 failed lines give status 1.
    EXPECT_EQ(cli::Run({"--defaults", "--csv", "inverse"}, in, out, err, env), 1);
    std::string all;
    for (const std::string& call : writes.calls) {
        // Each call must end with a newline and hold at most 4096 bytes.
        EXPECT_EQ(call.back(), '\n');
        EXPECT_LE(call.size(), 4096u);
        all += call;
    }
    // Together the calls hold exactly the 500 messages, one line each.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 500);
    EXPECT_EQ(all.substr(0, 69), "zentrovia: line 1: ORIGIN \"somewhere\": no position found in the text\n");
}

TEST_F(CommandLine, CsvColumnsOfEachCommand) {
    // Each case gives the arguments after --defaults, the input and the whole output.
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* out;
    } cases[] = {
        // GeodSolve: 60 24 45 10000 reaches 60.063406357 24.126964726.
        {{"--csv", "direct"},
         "60 24 45 10000\n60 24;45;10\n",
         "line,origin_latitude,origin_longitude,azimuth,distance,unit,distance_m,latitude,longitude,path,"
         "error\r\n"
         "1,60.000000000,24.000000000,45.000000000,10000.000,m,10000.000,60.063406357,24.126964726,geodesic,"
         "\r\n"
         "2,60.000000000,24.000000000,45.000000000,10.0000000,NM,18520.000,60.117331598,24.235523293,"
         "geodesic,"
         "\r\n"},
        {{"--csv", "--format", "dm", "--unit", "km", "between"},
         "60 24 59 24 10000\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,distance,unit,"
         "distance_m,azimuth,line_distance_m,latitude,longitude,remark,origin_latitude_text,origin_longitude_"
         "text,"
         "destination_latitude_text,destination_longitude_text,latitude_text,longitude_text,path,error\r\n"
         "1,60.000000000,24.000000000,59.000000000,24.000000000,10000.000,m,10000.000,180.000000000,111403."
         "734,"
         "59.910242679,24.000000000,,N 60:00.000000,E 024:00.000000,N 59:00.000000,E 024:00.000000,"
         "N 59:54.614561,E 024:00.000000,geodesic,\r\n"},
        {{"--csv", "--model", "wmm", "--date", "2025", "declination"},
         "51.4778 -0.0014\n90 0\n",
         "line,latitude,longitude,declination_model,declination_date,declination,caution,error\r\n"
         "1,51.477800000,-0.001400000,WMM2025,2025.000,0.949941436,,\r\n"
         "2,90.000000000,0.000000000,WMM2025,2025.000,,,no variation for this position and date\r\n"},
        {{"--json", "--model", "wmm", "--date", "2025", "--magnetic", "direct"},
         "60 24 45 10000\n90 0;45;1\n",
         "{\"line\":1,\"origin_latitude\":60.000000000,\"origin_longitude\":24.000000000,\"magnetic_"
         "bearing\":"
         "45.000000000,\"azimuth\":54.798384673,\"distance\":10000.000,\"unit\":\"m\",\"distance_m\":10000."
         "000,"
         "\"latitude\":60.051659220,\"longitude\":24.146667641,\"declination_model\":\"WMM2025\","
         "\"declination_date\":2025.000,\"origin_declination\":9.798384673,\"origin_caution\":null,\"path\":"
         "\"geodesic\",\"error\":"
         "null}\n"
         "{\"line\":2,\"origin_latitude\":90.000000000,\"origin_longitude\":0.000000000,\"magnetic_bearing\":"
         "45.000000000,\"azimuth\":null,\"distance\":1.0000000,\"unit\":\"NM\",\"distance_m\":1852.000,"
         "\"latitude\":null,"
         "\"longitude\":null,\"declination_model\":\"WMM2025\",\"declination_date\":2025.000,"
         "\"origin_declination\":null,\"origin_caution\":null,\"path\":\"geodesic\",\"error\":\"ORIGIN: no "
         "variation for this "
         "position and date\"}\n"},
    };
    // No --unit here, so the default NM applies. The ";" direct line's 10 is 10 NM, or 18520 m,
    // while the blank line keeps its metres. --format dm adds text columns to between's records
    // only.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.input);
        // In the magnetic JSON record the azimuth is the bearing plus the origin's declination: 45
        // + 9.798384673 = 54.798384673. At the pole, declination, azimuth and position are null,
        // and the error names the Origin.
        EXPECT_EQ(Run(args, c.input).out, c.out);
    }
}

// --rhumb in each form. RhumbSolve -p 9: 50 175 -> 40 -170: azi12 133.32762064372133, s12
// 1619597.840708377 m; -16.5 179.2 azi 100 s 400000 reaches -17.12764067597941 -177.10430714081673;
// along the first line 800000 m lies 45.06269436400991 -177.26324745632860; 0 170 -> 0 -170 is
// 2226389.815865471 m, and 3000000 m along it -163.05054147641437.
TEST_F(CommandLine, RhumbLineInEachForm) {
    // Each case gives arguments, input, output, status and message.
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* out;
        int status;
        const char* err;
    } cases[] = {
        {{"--rhumb", "--format", "d", "--unit", "km", "inverse", "50 175", "40 -170"},
         "",
         "BEARING AND DISTANCE BETWEEN\n"
         "Origin\n"
         "Latitude:    N 50.00000000\n"
         "Longitude:   E 175.00000000\n"
         "Destination\n"
         "Latitude:    N 40.00000000\n"
         "Longitude:   W 170.00000000\n"
         "Azimuth (GEO)\n"
         "Forward:     133.328\n"
         "Back:        313.328\n"
         "Distance:    1,619.598 km\n"
         "Other units\n"
         "NM:          874.51287\n"
         "Metres:      1,619,597.84\n"
         "ft:          5,313,641.21\n"
         "mi:          1,006.37144\n"
         "Line: Rhumb\n"
         "-----------------------------\n",
         0,
         ""},
        {{"--rhumb", "--unit", "m", "direct", "-16.5 179.2", "100", "400000"},
         "",
         "DIRECT FROM ORIGIN\n"
         "Origin\n"
         "Latitude:    S 16:30:00.0000\n"
         "Longitude:   E 179:12:00.0000\n"
         "Parameters\n"
         "Azimuth:     100.000\n"
         "Distance:    400000.000 m\n"
         "Line: Rhumb\n"
         "Calculated position\n"
         "Latitude:    S 17:07:39.5064\n"
         "Longitude:   W 177:06:15.5057\n"
         "-----------------------------\n",
         0,
         ""},
        {{"--rhumb", "--unit", "m", "--format", "dm", "between", "50 175", "40 -170", "800000"},
         "",
         "POINT BETWEEN ORIGIN AND DESTINATION\n"
         "Origin\n"
         "Latitude:    N 50:00.000000\n"
         "Longitude:   E 175:00.000000\n"
         "Destination\n"
         "Latitude:    N 40:00.000000\n"
         "Longitude:   W 170:00.000000\n"
         "Parameters\n"
         "Azimuth:     133.328\n"
         "Distance:    800000.000 m\n"
         "Line: Rhumb\n"
         "Calculated position\n"
         "Latitude:    N 45:03.761662\n"
         "Longitude:   W 177:15.794847\n"
         "-----------------------------\n",
         0,
         ""},
        // RhumbSolve gives a course of -0.139 degree to the pole: a number with no meaning.
        {{"--rhumb", "--format", "d", "inverse", "50 10", "90 0"},
         "",
         "BEARING AND DISTANCE BETWEEN\n"
         "Origin\n"
         "Latitude:    N 50.00000000\n"
         "Longitude:   E 010.00000000\n"
         "Destination\n"
         "Latitude:    N 90.00000000\n"
         "Longitude:   E 000.00000000\n"
         "Azimuth (GEO)\n"
         "Forward:     \n"
         "Back:        \n"
         "Distance:     NM\n"
         "Other units\n"
         "NM:          \n"
         "Metres:      \n"
         "ft:          \n"
         "mi:          \n"
         "Line: Rhumb\n"
         "-----------------------------\n",
         1,
         "zentrovia: a rhumb line through a pole has no course to steer\n"},
        {{"--rhumb", "--csv", "--unit", "km", "inverse"},
         "50 175 40 -170\n50 10 90 0\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,"
         "back_azimuth,distance,unit,distance_m,path,error\r\n"
         "1,50.000000000,175.000000000,40.000000000,-170.000000000,133.327620644,313.327620644,1619.597841,"
         "km,"
         "1619597.841,rhumb,\r\n"
         "2,50.000000000,10.000000000,90.000000000,0.000000000,,,,,,rhumb,a rhumb line through a pole has no "
         "course to steer\r\n",
         1,
         "zentrovia: line 2: a rhumb line through a pole has no course to steer\n"},
        {{"--rhumb", "--json", "direct"},
         "-16.5 179.2 100 400000\n89.5 30 0 100000\n",
         "{\"line\":1,\"origin_latitude\":-16.500000000,\"origin_longitude\":179.200000000,\"azimuth\":"
         "100.000000000,\"distance\":400000.000,\"unit\":\"m\",\"distance_m\":400000.000,\"latitude\":-17."
         "127640676,"
         "\"longitude\":-177.104307141,\"path\":\"rhumb\",\"error\":null}\n"
         "{\"line\":2,\"origin_latitude\":89.500000000,\"origin_longitude\":30.000000000,\"azimuth\":0."
         "000000000,"
         "\"distance\":100000.000,\"unit\":\"m\",\"distance_m\":100000.000,\"latitude\":null,\"longitude\":"
         "null,"
         "\"path\":\"rhumb\",\"error\":\"a rhumb line through a pole has no course to steer\"}\n",
         1,
         "zentrovia: line 2: a rhumb line through a pole has no course to steer\n"},
        {{"--rhumb", "--csv", "between"},
         "50 175 40 -170 800000\n0 170 0 -170 3000000\n",
         "line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,distance,unit,"
         "distance_m,azimuth,line_distance_m,latitude,longitude,remark,path,error\r\n"
         "1,50.000000000,175.000000000,40.000000000,-170.000000000,800000.000,m,800000.000,133.327620644,"
         "1619597.841,45.062694364,-177.263247456,,rhumb,\r\n"
         "2,0.000000000,170.000000000,0.000000000,-170.000000000,3000000.000,m,3000000.000,90.000000000,"
         "2226389.816,0.000000000,-163.050541476,Calc PSN is beyond Destination,rhumb,\r\n",
         0,
         ""},
        {{"--rhumb", "--model", "wmm", "declination", "50 10"},
         "",
         "",
         2,
         "zentrovia: --rhumb applies to inverse, direct, between and waypoints\n"},
    };
    // Every rhumb case runs with --defaults.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The last argument traces the case: the third position or distance, or the command.
        SCOPED_TRACE(c.args.back());
        const Result r = Run(args, c.input);
        // On a rhumb line the back course is the forward one plus 180, 133.328 and 313.328, and
        // reports add a "Line: Rhumb" line. A line to a pole prints its headings with empty values
        // and gives status 1. 3000000 m along the equator leg, which is 2226389.8 m long, is
        // beyond the Destination, across the antimeridian.
        EXPECT_EQ(r.out, c.out);
        // --rhumb with declination is a usage error, status 2.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

// The field of one position: the report, and its record with the columns of the declination and
// then the elements. WMM2025's official test value at 13 S 59 W, 2027.5, height 0: D -17.49,
// I -15.26, H 22401.493010, X 21365.849306, Y -6732.560620, Z -6112.313520, F 23220.406233 and
// per year D -0.173690 and I -0.385680 degrees, H -68.873971, X -86.099325, Y -44.070217,
// Z -143.226783, F -28.743372 nT.
TEST_F(CommandLine, FieldReportAndRecords) {
    const Result r =
        Run({"--defaults", "--format", "d", "--model", "wmm", "--date", "2027.5", "field", "-13 -59"});
    // The field report succeeds silently.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "MAGNETIC FIELD\n"
              "Declination: 2027.5 WMM2025\n"
              "Position\n"
              "Latitude:    S 13.00000000\n"
              "Longitude:   W 059.00000000\n"
              "Element               Value   Change/year\n"
              "Declination D        -17.49\u00B0        -10.4'/yr\n"
              "Inclination I        -15.26\u00B0        -23.1'/yr\n"
              "Horizontal H       22,401.5 nT      -68.9 nT/yr\n"
              "North X            21,365.8 nT      -86.1 nT/yr\n"
              "East Y             -6,732.6 nT      -44.1 nT/yr\n"
              "Down Z             -6,112.3 nT     -143.2 nT/yr\n"
              "Total F            23,220.4 nT      -28.7 nT/yr\n"
              "-----------------------------\n");

    const Result csv =
        Run({"--defaults", "--csv", "--model", "wmm", "--date", "2027.5", "field"}, "-13 -59\n90 0\n");
    // Status 1, because the pole line fails. Its record is still written, with every value column
    // empty and the message in error.
    EXPECT_EQ(csv.status, 1);
    const std::string header =
        "line,latitude,longitude,declination_model,declination_date,declination_deg,inclination_deg,"
        "horizontal_nT,north_nT,east_nT,down_nT,total_nT,declination_change_arcmin_per_year,"
        "inclination_change_arcmin_per_year,horizontal_change_nT_per_year,north_change_nT_per_year,"
        "east_change_nT_per_year,down_change_nT_per_year,total_change_nT_per_year,caution,error\r\n";
    // The header must come first, exactly.
    ASSERT_EQ(csv.out.substr(0, header.size()), header);
    // The offset of the CR LF before record 2, so record 1 lies between the header and it.
    const size_t second = csv.out.find("\r\n2,");
    ASSERT_NE(second, std::string::npos) << csv.out;
    // The pole's record names the model and date but has no element.
    EXPECT_EQ(csv.out.substr(second + 2),
              "2,90.000000000,0.000000000,WMM2025,2027.500,,,,,,,,,,,,,,,,no magnetic field "
              "for this position and date\r\n");
    EXPECT_EQ(csv.err, "zentrovia: line 2: no magnetic field for this position and date\n");
    // The first record's cells against the published figures, each to its printed precision (the
    // intensities to 1e-3 nT, as far as the published figures are reproducible).
    std::vector<std::string> cells;
    std::string error;
    // SplitJobLine, the batch reader's own field splitter, splits record 1 back into cells. 21 is
    // the header's column count.
    ASSERT_TRUE(cli::SplitJobLine(csv.out.substr(header.size(), second - header.size()), cells, error));
    ASSERT_EQ(cells.size(), 21u);
    // The line, position, model and date cells are compared as text.
    EXPECT_EQ(cells[0] + "," + cells[1] + "," + cells[2] + "," + cells[3] + "," + cells[4],
              "1,-13.000000000,-59.000000000,WMM2025,2027.500");
    // The two angle rates are published in degrees per year and written in arcminutes, hence × 60:
    // -0.173690 × 60 = -10.4214.
    const double published[] = {-17.49,       -15.26,       22401.493010,   21365.849306,   -6732.560620,
                                -6112.313520, 23220.406233, -0.173690 * 60, -0.385680 * 60, -68.873971,
                                -86.099325,   -44.070217,   -143.226783,    -28.743372};
    // The angles are published to two decimals, hence 0.005. The intensities get 1e-3 nT, the
    // arcminute rates 3e-5 and the nT rates 2e-6.
    const double tolerance[] = {0.005, 0.005, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3,
                                3e-5,  3e-5,  2e-6, 2e-6, 2e-6, 2e-6, 2e-6};
    for (size_t i = 0; i < std::size(published); ++i)
        EXPECT_NEAR(std::stod(cells[5 + i]), published[i], tolerance[i]) << i;
    EXPECT_EQ(cells[19], "");  // no compass zone
    // The error cell is empty for a solved line.
    EXPECT_EQ(cells[20], "");

    // JSON: the zone's word, or null outside the zones; the field needs a model.
    const Result json =
        Run({"--defaults", "--json", "--model", "wmm", "--date", "2025", "field"}, "80 -96\n");
    // At 80 -96 the record's caution field is the string "caution", not null.
    EXPECT_NE(json.out.find(",\"caution\":\"caution\",\"error\":null}\n"), std::string::npos) << json.out;
    const Result noModel = Run({"--defaults", "field", "45 10"});
    // field without a model is refused before any job, with status 2.
    EXPECT_EQ(noModel.status, 2);
    EXPECT_EQ(noModel.err, "zentrovia: field needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n");
}

// CSV is data: the same bytes whatever the locale's separators.
TEST_F(CommandLine, CsvIsTheSameInEveryLocale) {
    // Written under the fixture's separators and kept as the reference.
    const std::string c = Run({"--defaults", "--csv", "inverse"}, "60.3378 24.9537 59.4133 24.8328\n").out;
    SetNumberSeparators({",", "."});
    // Under decimal-comma separators the CSV bytes are the same.
    EXPECT_EQ(Run({"--defaults", "--csv", "inverse"}, "60.3378 24.9537 59.4133 24.8328\n").out, c);
    // The default NM: 103220.997 m / 1852 = 55.7348796, seven decimals, four more than the metres'
    // three.
    EXPECT_NE(c.find(",183.813765496,3.709191156,55.7348796,NM,103220.997,"), std::string::npos) << c;
    // The text columns of --format too (they took the locale's decimal comma).
    SetNumberSeparators({".", ","});
    // The dm text columns under the full-stop decimal.
    const std::string dm =
        Run({"--defaults", "--format", "dm", "--csv", "inverse"}, "60.5 24.25 59.5 24.75\n").out;
    SetNumberSeparators({",", "."});
    // The text columns keep the full stop under a decimal-comma locale too.
    EXPECT_EQ(Run({"--defaults", "--format", "dm", "--csv", "inverse"}, "60.5 24.25 59.5 24.75\n").out, dm);
    EXPECT_NE(dm.find(",N 60:30.000000,E 024:15.000000,N 59:30.000000,E 024:45.000000,"), std::string::npos)
        << dm;
}

// A stream buffer that takes `room` bytes, then fails every write.
class FullBuffer : public std::streambuf {
public:
    // room is fixed at construction; taken counts the bytes accepted so far.
    explicit FullBuffer(size_t room) : room_(room) {}
    size_t taken = 0;

protected:
    // A write is accepted whole or not at all. If it would pass room, 0 is returned and taken
    // stays, which the ostream takes as a failed write.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        if (taken + static_cast<size_t>(n) > room_) return 0;
        taken += static_cast<size_t>(n);
        return n;
    }
    // A single character goes through the same check, as a write of one byte. xsputn never reads
    // the data pointer.
    int overflow(int c) override { return xsputn(nullptr, 1) == 1 ? c : traits_type::eof(); }

private:
    size_t room_;
};

// Lines without end that count how many were read, then fail to read (or end) after `lines`.
class Lines : public std::streambuf {
public:
    // left_ counts the lines still to serve; served counts those handed out.
    Lines(size_t lines, bool fail) : left_(lines), fail_(fail) {}
    size_t served = 0;

protected:
    // Each call hands over one whole line as the get area. When none are left it either throws, as
    // a failing device would through the stream, or reports the end of input.
    int underflow() override {
        if (left_ == 0) {
            if (fail_) throw std::ios_base::failure("read error");
            return traits_type::eof();
        }
        --left_;
        ++served;
        // sizeof line_ - 1 leaves out the terminating NUL, so the 12 bytes served are the text and
        // its newline.
        setg(line_, line_, line_ + sizeof line_ - 1);
        // The first character of the new get area, as underflow must return.
        return traits_type::to_int_type(line_[0]);
    }

private:
    // 13 bytes: 11 characters, the newline and the NUL.
    char line_[13] = "60 24 59 24\n";
    size_t left_;
    bool fail_;
};

TEST_F(CommandLine, StreamsThatFailStopTheRun) {
    // Standard output full after the header and a few records: one message, status 1, and the
    // rest of the input is not read.
    Lines many(1000000, false);
    std::istream in(&many);
    // Room for the header and some records, far less than a million lines need.
    FullBuffer full(200000);
    std::ostream out(&full);
    std::ostringstream err;
    // A failed write ends the run with status 1.
    EXPECT_EQ(cli::Run({"--defaults", "--csv", "inverse"}, in, out, err, env), 1);
    // One message, not one per lost record.
    EXPECT_EQ(err.str(), "zentrovia: cannot write standard output\n");
    // Fewer than 100000 of the million lines were served: reading stops soon after the writes
    // fail.
    EXPECT_LT(many.served, 100000u);

    // Standard input that fails after some blocks: the jobs of the blocks read are written, then one
    // message and status 1.
    Lines failing(70000, true);
    std::istream in2(&failing);
    std::ostringstream out2, err2;
    // A read failure gives status 1 after what was read is written.
    EXPECT_EQ(cli::Run({"--defaults", "--csv", "--unit", "km", "inverse"}, in2, out2, err2, env), 1);
    EXPECT_EQ(err2.str(), "zentrovia: cannot read standard input\n");
    const std::string rows = out2.str();
    ASSERT_EQ(rows.rfind(kInverseHeader, 0), 0u);
    // Record 5000 is written, but the last line served, 70000, has no record: its block did not
    // finish reading.
    EXPECT_NE(rows.find(std::string("\n5000,") + kRow6024), std::string::npos);
    EXPECT_EQ(rows.find("\n70000,"), std::string::npos);
    EXPECT_EQ(rows.substr(rows.size() - std::string(kRow6024).size()), kRow6024);  // whole records only

    // UTF-16 is named and refused once.
    const Result wide = Run({"--defaults", "--csv", "inverse"}, std::string("\xFF\xFE"
                                                                            "6\0"
                                                                            "0\0",
                                                                            6));
    // The explicit length 6 keeps the zero bytes at which a plain literal would end.
    EXPECT_EQ(wide.status, 1);
    // Nothing is written, not even the header.
    EXPECT_EQ(wide.out, "");
    EXPECT_EQ(wide.err,
              "zentrovia: standard input is UTF-16 little-endian text; save it as UTF-8 (or plain text) "
              "and run "
              "again\n");
}

// ---- The window and the command line on the same jobs ----

// Fixed-seed random jobs through the window's controls (positions pasted, numbers typed, units and
// models chosen from the menus) and through the command line: the same report, to the byte.
TEST_F(CommandLine, WindowAndCommandLineAgreeOnRandomJobs) {
    // A fixed seed makes the 40 rounds of 60 jobs the same on every run.
    std::mt19937_64 rng(20261213);
    // Latitudes within 85 degrees, any longitude and azimuth. Distances from -20000 to 20000 in
    // the chosen unit include negative ones, which walk backwards.
    std::uniform_real_distribution<double> lat(-85, 85), lon(-180, 180), az(0, 359.999), dist(-20000, 20000);
    std::uniform_int_distribution<int> pick(0, 99);
    const char* const units[] = {"nm", "km", "m", "ft", "mi"};
    // Formats a number with a fixed count of decimals, so the window and the command line are
    // given the same text.
    auto text = [](double v, int decimals) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        return std::string(buffer);
    };
    int compared = 0;
    // Each round starts from a new window on an empty memory store, so no option of one round
    // reaches the next.
    for (int round = 0; round < 40; ++round) {
        ResetGlobals();
        form.reset();
        store = MemorySettingsStore();
        TfoCalc& f = Start();
        f.acD.Execute();
        // Three draws choose unit, kind and model; % keeps each within its list.
        const int unit = pick(rng) % 5;
        const int kind = pick(rng) % 3;  // inverse, direct, between
        const int model = pick(rng) % 3;
        std::vector<std::string> options = {"--defaults", "--format", "d", "--unit", units[unit]};
        // Models 1 and 2 set the model and date in the window through its actions and give the
        // command line the matching --model and --date. Model 0 uses none in either.
        if (model == 1) {
            f.acUseWMM.Execute();
            f.acD4.Execute();
            options.insert(options.end(), {"--model", "wmm", "--date", "2025"});
        } else if (model == 2) {
            f.acUseIGRF.Execute();
            f.acIGRF14.Execute();
            f.acD5.Execute();
            options.insert(options.end(), {"--model", "igrf14", "--date", "2030"});
        }
        if (kind == 1) f.acNewDirect.Execute();
        if (kind == 2) f.acNewBetween.Execute();
        // Each button is clicked unit times, so the window's distance unit steps along as far as
        // units[unit] is in the list the command line gets.
        for (int k = 0; k < unit; ++k) {
            f.btSI.Click();
            f.btDNM.Click();
        }
        for (int job = 0; job < 60; ++job) {
            // One draw per statement: the order of the draws is the same with every compiler.
            const double v[] = {lat(rng), lon(rng), lat(rng), lon(rng), az(rng), dist(rng)};
            const std::string origin = text(v[0], 6) + " " + text(v[1], 6);
            const std::string destination = text(v[2], 6) + " " + text(v[3], 6);
            // The distance takes exactly the entry decimals of the chosen unit, from
            // kDistanceUnits.
            const int decimals = kDistanceUnits[static_cast<size_t>(unit)].entryDecimals;
            // As many decimals as the fields take: the window refuses a keystroke beyond them.
            const std::string azimuth = text(v[4], 3), distance = text(v[5], decimals);
            // true pastes the Origin and false the Destination. Each must accept the text.
            ASSERT_TRUE(f.PastePosition(true, origin));
            ASSERT_TRUE(f.PastePosition(false, destination));
            std::vector<std::string> args = options;
            if (kind == 0) {
                args.insert(args.end(), {"inverse", origin, destination});
                f.btCopyRes.Click();
            } else {
                if (kind == 1) {
                    // The azimuth is typed as keystrokes and committed by losing focus, as a user
                    // would.
                    ASSERT_TRUE(f.nTrack.UserType(azimuth)) << azimuth;
                    f.nTrack.LoseFocus();
                    args.insert(args.end(), {"direct", origin, azimuth, distance});
                } else {
                    args.insert(args.end(), {"between", origin, destination, distance});
                }
                // direct and between both take the distance from the same field.
                ASSERT_TRUE(f.nDistDirect.UserType(distance)) << distance;
                f.nDistDirect.LoseFocus();
                f.btCopyPsn.Click();
            }
            std::string copied = desktop.clipboard;
            // The clipboard holds CR LF; the command line writes LF here.
            copied.erase(std::remove(copied.begin(), copied.end(), '\r'), copied.end());
            const Result r = Run(args);
            // ASSERT stops at the first difference and names its round and job.
            ASSERT_EQ(r.out, copied) << "round " << round << " job " << job;
            ++compared;
        }
    }
    // 40 rounds of 60 jobs: 2400 comparisons, none skipped.
    EXPECT_EQ(compared, 2400);
}

// ---- Parts ----

// Waypoints from Helsinki to Tallinn in each form. The points between were checked against
// GeodSolve -I 60.3378 24.9537 59.4133 24.8328 (37040 m: 60.00607866724609 24.90954044731996
// az -176.22454404651339; 51610.4984916 m: 59.87558020123570 24.89241090985605 az -176.23936981783726)
// and RhumbSolve -L 60.3378 24.9537 -176.23884519599369 (51610.5056547895 m: 59.87556633759788
// 24.89283044388181; 55560 m: 59.84019256094926 24.88820730898963); the line is 103220.996983265 m
// (rhumb 103221.011309579 m). GeodSolve -I to Sydney at a third: 43.53461613727663 98.14188644610934.
TEST_F(CommandLine, WaypointsInEachForm) {
    const char* const h = "60.3378 24.9537";
    const char* const t = "59.4133 24.8328";
    // By --every 20 NM the points fall at 0, 20 and 40 NM and at the end, 55.735, so the last leg
    // is 15.735. By --count 3 the middle one lies halfway, at 51.611 km. A rhumb line keeps one
    // course, 183.761, at every point.
    const Golden cases[] = {
        {{"--defaults", "waypoints", h, t, "--every", "20"}, R"(WAYPOINTS ALONG THE GEODESIC
Origin
Latitude:    N 60:20:16.0800
Longitude:   E 024:57:13.3200
Destination
Latitude:    N 59:24:47.8800
Longitude:   E 024:49:58.0800
Distance:    55.735 NM
Spacing:     every 20.000 NM
Waypoints
Point  Latitude         Longitude         Azimuth  From Origin (NM)  To go (NM)
WP001  N 60:20:16.0800  E 024:57:13.3200  183.814             0.000      55.735
WP002  N 60:00:21.8832  E 024:54:34.3456  183.775            20.000      35.735
WP003  N 59:40:27.5739  E 024:51:58.5236  183.738            40.000      15.735
WP004  N 59:24:47.8800  E 024:49:58.0800  183.709            55.735       0.000
-----------------------------
)"},
        {{"--defaults", "--format", "d", "--unit", "km", "--rhumb", "waypoints", h, t, "--count", "3"},
         R"(WAYPOINTS ALONG THE RHUMB LINE
Origin
Latitude:    N 60.33780000
Longitude:   E 024.95370000
Destination
Latitude:    N 59.41330000
Longitude:   E 024.83280000
Distance:    103.221 km
Spacing:     3 points
Waypoints
Point  Latitude       Longitude        Course  From Origin (km)  To go (km)
WP001  N 60.33780000  E 024.95370000  183.761             0.000     103.221
WP002  N 59.87556634  E 024.89283044  183.761            51.611      51.611
WP003  N 59.41330000  E 024.83280000  183.761           103.221       0.000
-----------------------------
)"},
        {{"--defaults", "--csv", "waypoints", h, t, "--count", "3"},
         "waypoint,latitude,longitude,azimuth,distance_from_origin,distance_to_go,unit,distance_from_"
         "origin_"
         "m,"
         "distance_to_go_m,path\r\n"
         "WP001,60.337800000,24.953700000,183.813765496,0.0000000,55.7348796,NM,0.000,103220.997,geodesic\r\n"
         "WP002,59.875580201,24.892410910,183.760630182,27.8674398,27.8674398,NM,51610.498,51610.498,"
         "geodesic\r\n"
         "WP003,59.413300000,24.832800000,183.709191156,55.7348796,0.0000000,NM,103220.997,0.000,"
         "geodesic\r\n"},
        {{"--defaults", "--format", "dm", "--csv", "--rhumb", "waypoints", h, t, "--every", "30"},
         "waypoint,latitude,longitude,azimuth,distance_from_origin,distance_to_go,unit,distance_from_"
         "origin_"
         "m,"
         "distance_to_go_m,latitude_text,longitude_text,path\r\n"
         "WP001,60.337800000,24.953700000,183.761154804,0.0000000,55.7348873,NM,0.000,103221.011,N "
         "60:20.268000,"
         "E 024:57.222000,rhumb\r\n"
         "WP002,59.840192561,24.888207309,183.761154804,30.0000000,25.7348873,NM,55560.000,47661.011,N "
         "59:50.411554,"
         "E 024:53.292439,rhumb\r\n"
         "WP003,59.413300000,24.832800000,183.761154804,55.7348873,0.0000000,NM,103221.011,0.000,N "
         "59:24.798000,"
         "E 024:49.968000,rhumb\r\n"},
        {{"--defaults", "--json", "waypoints", h, t, "--count", "3", "--unit", "km"},
         R"({"waypoint":"WP001","latitude":60.337800000,"longitude":24.953700000,"azimuth":183.813765496,"distance_from_origin":0.000000,"distance_to_go":103.220997,"unit":"km","distance_from_origin_m":0.000,"distance_to_go_m":103220.997,"path":"geodesic"}
{"waypoint":"WP002","latitude":59.875580201,"longitude":24.892410910,"azimuth":183.760630182,"distance_from_origin":51.610498,"distance_to_go":51.610498,"unit":"km","distance_from_origin_m":51610.498,"distance_to_go_m":51610.498,"path":"geodesic"}
{"waypoint":"WP003","latitude":59.413300000,"longitude":24.832800000,"azimuth":183.709191156,"distance_from_origin":103.220997,"distance_to_go":0.000000,"unit":"km","distance_from_origin_m":103220.997,"distance_to_go_m":0.000,"path":"geodesic"}
)"},
        {{"--defaults", "--geojson", "waypoints", h, t, "--count", "3"},
         R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"path":"geodesic","distance":55.7348796,"unit":"NM","distance_m":103220.997},"geometry":{"type":"LineString","coordinates":[[24.953700000,60.337800000],[24.892410910,59.875580201],[24.832800000,59.413300000]]}},
{"type":"Feature","properties":{"name":"WP001","azimuth":183.813765496,"distance_from_origin":0.0000000,"distance_to_go":55.7348796,"unit":"NM","distance_from_origin_m":0.000,"distance_to_go_m":103220.997,"path":"geodesic"},"geometry":{"type":"Point","coordinates":[24.953700000,60.337800000]}},
{"type":"Feature","properties":{"name":"WP002","azimuth":183.760630182,"distance_from_origin":27.8674398,"distance_to_go":27.8674398,"unit":"NM","distance_from_origin_m":51610.498,"distance_to_go_m":51610.498,"path":"geodesic"},"geometry":{"type":"Point","coordinates":[24.892410910,59.875580201]}},
{"type":"Feature","properties":{"name":"WP003","azimuth":183.709191156,"distance_from_origin":55.7348796,"distance_to_go":0.0000000,"unit":"NM","distance_from_origin_m":103220.997,"distance_to_go_m":0.000,"path":"geodesic"},"geometry":{"type":"Point","coordinates":[24.832800000,59.413300000]}}
]}
)"},
        // GPX 1.1 writes the antimeridian as -180: its longitudes stop below 180.
        {{"--defaults", "--gpx", "waypoints", "0 179", "0 -179", "--count", "3"},
         R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Zentrovia" xmlns="http://www.topografix.com/GPX/1/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">
  <rte>
    <rtept lat="0.000000000" lon="179.000000000"><name>WP001</name></rtept>
    <rtept lat="0.000000000" lon="-180.000000000"><name>WP002</name></rtept>
    <rtept lat="0.000000000" lon="-179.000000000"><name>WP003</name></rtept>
  </rte>
</gpx>
)"},
        {{"--defaults", "--gpx", "waypoints", h, t, "--count", "3"},
         R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Zentrovia" xmlns="http://www.topografix.com/GPX/1/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">
  <rte>
    <rtept lat="60.337800000" lon="24.953700000"><name>WP001</name></rtept>
    <rtept lat="59.875580201" lon="24.892410910"><name>WP002</name></rtept>
    <rtept lat="59.413300000" lon="24.832800000"><name>WP003</name></rtept>
  </rte>
</gpx>
)"},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const Result r = Run(c.args);
        // Each form writes to standard output with status 0 and nothing on standard error.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.report);
        EXPECT_EQ(r.err, "");
    }
}

// Data is the same bytes in every locale; the report takes the locale's separators.
TEST_F(CommandLine, WaypointsDataIsTheSameInEveryLocale) {
    const std::vector<std::string> gpx = {"--defaults", "--gpx",   "waypoints", kHelsinki,
                                          kSydney,      "--count", "4"};
    const std::vector<std::string> csv = {"--defaults", "--csv",   "waypoints", kHelsinki,
                                          kSydney,      "--count", "4"};
    // The data written under the fixture's separators, kept as references.
    const std::string g = Run(gpx).out, c = Run(csv).out;
    SetNumberSeparators({",", "."});
    // GPX and CSV are the same bytes under decimal-comma separators.
    EXPECT_EQ(Run(gpx).out, g);
    EXPECT_EQ(Run(csv).out, c);
    EXPECT_NE(g.find("<rtept lat=\"43.534616137\" lon=\"98.141886446\"><name>WP002</name></rtept>"),
              std::string::npos)
        << g;
    // The text report does follow the locale: the seconds read 24,4800 and the distance 8.198,385.
    const std::string report = Run({"--defaults", "waypoints", kHelsinki, kSydney, "--count", "4"}).out;
    EXPECT_NE(
        report.find("WP004  S 33:51:24,4800  E 151:12:55,0800  144,429         8.198,385       0,000\n"),
        std::string::npos)
        << report;
}

// One place written two ways has no line to walk along: between is refused as for the same text.
TEST_F(CommandLine, BetweenOnePlaceWrittenTwoWays) {
    // Two ways of writing one place: the antimeridian as 180 and -180, and the North Pole at two
    // longitudes.
    for (const auto& [a, b] : {std::pair{"0 180", "0 -180"}, std::pair{"90 25", "90 -100"}}) {
        SCOPED_TRACE(std::string(a) + " and " + b);
        const Result r = Run({"--defaults", "between", a, b, "10"});
        EXPECT_EQ(r.status, 1);
        // Refused as "identical", the same as two equal texts.
        EXPECT_EQ(r.err, "zentrovia: the positions are identical\n");
        // The report is still written, with its azimuth and calculated position blank.
        EXPECT_NE(r.out.find("Azimuth:     \nDistance:    10.00000 NM\nCalculated position\nLatitude:    \n"
                             "Longitude:   \n-----"),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(CommandLine, WaypointsRefusals) {
    const char* const h = "60.3378 24.9537";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"waypoints", h, kSydney, "--count", "1"},
         2,
         "zentrovia: --count \"1\": not a whole number of waypoints from 2 to 100000\n"},
        {{"waypoints", h, kSydney, "--count", "100001"},
         2,
         "zentrovia: --count \"100001\": not a whole number of waypoints from 2 to 100000\n"},
        {{"waypoints", h, kSydney, "--count", "2.5"},
         2,
         "zentrovia: --count \"2.5\": not a whole number of waypoints from 2 to 100000\n"},
        {{"waypoints", h, kSydney, "--every", "-5"},
         2,
         "zentrovia: --every \"-5\": not a distance above 0 up to 999999999\n"},
        {{"waypoints", h, kSydney, "--every", "1,5"},
         2,
         "zentrovia: --every \"1,5\": a comma is no decimal mark here; write the number with a full stop "
         "and no thousands separator (1000, 1.5)\n"},
        {{"waypoints", h, kSydney, "--count", "2,5"},
         2,
         "zentrovia: --count \"2,5\": a comma is no decimal mark here; write the number with a full stop "
         "and no thousands separator (1000, 1.5)\n"},
        {{"waypoints", h, kSydney, "--every", "5", "--count", "3"},
         2,
         "zentrovia: --count and --every: choose one\n"},
        {{"waypoints", h, kSydney}, 2, "zentrovia: waypoints needs --count N or --every DISTANCE\n"},
        {{"waypoints", h, "--count", "3"},
         2,
         "zentrovia: waypoints takes 2 arguments (ORIGIN DESTINATION), not 1\n"},
        {{"--csv", "waypoints", "--count", "3"},
         2,
         "zentrovia: waypoints takes 2 arguments (ORIGIN DESTINATION), not 0\n"},
        {{"--gpx", "inverse", h, kSydney}, 2, "zentrovia: --gpx applies to waypoints\n"},
        {{"--every", "5", "between", h, kSydney, "5"}, 2, "zentrovia: --every applies to waypoints\n"},
        {{"--geojson", "--gpx", "waypoints", h, kSydney, "--count", "3"},
         2,
         "zentrovia: --geojson and --gpx: choose one\n"},
        // 15183409.927 m, one point a metre.
        {{"--gpx", "--unit", "m", "waypoints", h, kSydney, "--every", "1"},
         2,
         "zentrovia: --every 1 gives 15,183,411 waypoints along this line; at most 100,000\n"},
        {{"waypoints", h, kSydney, "--every", "1e-300"},
         2,
         "zentrovia: --every 1e-300 gives far more than 100,000 waypoints along this line; at most "
         "100,000\n"},
        {{"--gpx", "waypoints", h, h, "--count", "3"}, 1, "zentrovia: the positions are identical\n"},
        {{"--gpx", "waypoints", "0 180", "0 -180", "--count", "3"},
         1,
         "zentrovia: the positions are identical\n"},
        {{"--rhumb", "waypoints", "90 0", h, "--count", "3"},
         1,
         "zentrovia: a rhumb line through a pole has no course to steer\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"--defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        // Status 2 for an argument that cannot be used. Status 1 when the line itself has no
        // solution: identical ends, or a rhumb line through a pole. 15183409.927 m every 1 m makes
        // 15,183,410 legs and, with both ends, 15,183,411 points.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");  // never a route without its points
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CommandLineParts, NumbersAndMessages) {
    SetNumberSeparators({".", ","});
    const struct {
        const char* text;
        cli::NumberProblem problem;
        double value;
    } numbers[] = {
        {"12.5", cli::NumberProblem::None, 12.5},
        {" -3 ", cli::NumberProblem::None, -3},
        {"+4", cli::NumberProblem::None, 4},
        {"1e3", cli::NumberProblem::None, 1000},
        {"2.5E-2", cli::NumberProblem::None, 0.025},
        {"-.5", cli::NumberProblem::None, -0.5},
        {"1,000", cli::NumberProblem::CommaDecimal, 0},
        {"1,000.5", cli::NumberProblem::NotANumber, 0},
        {"+-5", cli::NumberProblem::NotANumber, 0},
        {"1e", cli::NumberProblem::NotANumber, 0},
        {"inf", cli::NumberProblem::NotANumber, 0},
        {"nan", cli::NumberProblem::NotANumber, 0},
        {"1e999", cli::NumberProblem::NotANumber, 0},
        {"0x10", cli::NumberProblem::NotANumber, 0},
        {"", cli::NumberProblem::NotANumber, 0},
    };
    // Each text is read under a full-stop decimal and a comma for thousands.
    for (const auto& n : numbers) {
        double v = 0;
        EXPECT_EQ(cli::ReadNumber(n.text, v), n.problem) << n.text;
        if (n.problem == cli::NumberProblem::None) {
            // A number that reads must give exactly the value listed. "inf", "nan", hex and an
            // overflowing exponent are refused like words.
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    // Where a full stop groups thousands (de_DE), "1.000" was silently read as 1: it may mean 1000.
    SetNumberSeparators({",", "."});
    const struct {
        const char* text;
        cli::NumberProblem problem;
        double value;
    } grouped[] = {
        {"1.000", cli::NumberProblem::StopGrouping, 0}, {"-12.500", cli::NumberProblem::StopGrouping, 0},
        {"1,5", cli::NumberProblem::None, 1.5},         {"1.5", cli::NumberProblem::None, 1.5},
        {"1.0000", cli::NumberProblem::None, 1},        {"1234.567", cli::NumberProblem::None, 1234.567},
        {"1000", cli::NumberProblem::None, 1000},
    };
    // Under full-stop grouping, the refused cases are 1.000 and -12.500, with three digits after
    // the stop and few before it. 1.5, 1.0000 and 1234.567 read as decimals, and the comma is the
    // fraction mark.
    for (const auto& n : grouped) {
        double v = 0;
        EXPECT_EQ(cli::ReadNumber(n.text, v), n.problem) << n.text;
        if (n.problem == cli::NumberProblem::None) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    // Puts back the separators of the first table for the quoting checks below.
    SetNumberSeparators({".", ","});

    // Quoting: 60 characters at most; controls, C1 (CSI U+009B), bidirectional overrides and bytes
    // that are not UTF-8 as escapes.
    EXPECT_EQ(cli::Quoted("a\x1b[31mb"), "\"a\\x1b[31mb\"");
    EXPECT_EQ(cli::Quoted("x\xC2\x9B"
                          "2Jy"),
              "\"x\\u009b2Jy\"");
    EXPECT_EQ(cli::Quoted("abc\xE2\x80\xAE"
                          "fed"),
              "\"abc\\u202efed\"");
    EXPECT_EQ(cli::Quoted("\xFF\xC3"), "\"\\xff\\xc3\"");
    // Byte sequences RFC 3629 refuses (overlong forms, encoded surrogates, beyond U+10FFFF) byte
    // by byte; invisible and format characters as code points; the last character there is passes.
    const std::pair<const char*, const char*> strict[] = {
        {"\xC0\xAF", "\\xc0\\xaf"},
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xF8\x88\x80\x80\x80", "\\xf8\\x88\\x80\\x80\\x80"},
        {"\xE2\x80\x8B\xE2\x80\x8F", "\\u200b\\u200f"},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
        {"\xD8\x9C\xEF\xBB\xBF", "\\u061c\\ufeff"},
        {"\xF3\xA0\x80\x81\xF3\xA0\x81\xBF", "\\U000e0001\\U000e007f"},
        {"\xF4\x8F\xBF\xBF\xED\x9F\xBF", "\xF4\x8F\xBF\xBF\xED\x9F\xBF"},
    };
    // Each sequence is quoted as listed. The last one passes unchanged.
    for (const auto& [text, quoted] : strict)
        EXPECT_EQ(cli::Quoted(text), "\"" + std::string(quoted) + "\"") << quoted;
    // A plain non-ASCII character in valid UTF-8 passes unescaped.
    EXPECT_EQ(cli::Quoted("60°N"), "\"60°N\"");
    // 100 characters are cut to 60, followed by three dots inside the quotes.
    EXPECT_EQ(cli::Quoted(std::string(100, 'x')), "\"" + std::string(60, 'x') + "...\"");
}

TEST(CommandLineParts, CsvQuotingAndFields) {
    // CsvField quotes a field only when it holds a comma, a quote or a line break. Inner quotes
    // are doubled.
    EXPECT_EQ(cli::CsvField("plain"), "plain");
    EXPECT_EQ(cli::CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(cli::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(cli::CsvField("two\r\nlines"), "\"two\r\nlines\"");
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } lines[] = {
        {"a;b", {"a", "b"}},
        {" a ; b ", {"a", "b"}},
        {"a\tb;c", {"a", "b", "c"}},
        {"a,b", {"a", "b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a;b\";c", {"a;b", "c"}},
        {"\"a,b\";c,d", {"a,b", "c,d"}},
        {"a;", {"a", ""}},
        {"N 60 1 2.5\" E 24;x", {"N 60 1 2.5\" E 24", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    // Blanks around a field are trimmed. ";" or a tab separate first, and a comma separates only
    // where neither occurs outside quotes: "a,b";c,d keeps c,d whole. A trailing separator adds an
    // empty field.
    for (const auto& l : lines) {
        std::vector<std::string> fields;
        std::string error;
        // On failure the error text is streamed beside the line.
        EXPECT_TRUE(cli::SplitJobLine(l.line, fields, error)) << l.line << ": " << error;
        EXPECT_EQ(fields, l.fields) << l.line;
    }
    std::vector<std::string> fields;
    std::string error;
    // A quote never closed fails the split.
    EXPECT_FALSE(cli::SplitJobLine("\"open;b", fields, error));
    // Text after a closing quote, before the next separator, also fails.
    EXPECT_FALSE(cli::SplitJobLine("\"a\"b;c", fields, error));
}

}  // namespace
}  // namespace zentrovia
