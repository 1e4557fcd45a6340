// The command line: each invocation's standard output, standard error and exit status; its
// reports against the window's Copy reports for the same positions and options, driven through the
// window's controls as a user drives them; CSV mode against the window line by line; and the
// stored settings, which apply but are never written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "CalcFixture.h"
#include "cli/CommandLine.h"
#include "geodesy/PositionReader.h"
#include "window/BuildVersion.h"

namespace zentrovia {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

class CommandLine : public CalcFixture {
public:
    void SetUp() override {
        CalcFixture::SetUp();
        dir = fs::temp_directory_path() / ("zentrovia-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        env.settingsPath = (dir / "settings.reg").string();
        env.today = [] { return EncodeDate(2026, 12, 13); };  // the recording desktop's today
    }
    void TearDown() override {
        fs::remove_all(dir);
        CalcFixture::TearDown();
    }

    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        Outcome o;
        o.status = cli::Run(args, in, out, err, env);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    // A fresh window from the (empty) in-memory store, as at a first start.
    TfoCalc& Window() {
        ResetGlobals();
        return Start();
    }

    // Puts a position into the Origin or Destination edits in decimal degrees (every digit of the
    // number as the command line reads it: set, since typing stops at the edit's eight decimals),
    // with the hemisphere buttons, then shows it in `format` as the format menu does.
    static void TypePosition(TfoCalc& f, bool origin, double lat, double lon, TControlModel& format) {
        f.acD.Execute();
        TControlModel& latButton = origin ? f.btOLat : f.btDLat;
        TControlModel& lonButton = origin ? f.btOLon : f.btDLon;
        if ((lat < 0) != (latButton.Caption() == "S")) latButton.Click();
        if ((lon < 0) != (lonButton.Caption() == "W")) lonButton.Click();
        (origin ? f.OLatD : f.DLatD).SetText(Digits(std::fabs(lat)));
        (origin ? f.OLonD : f.DLonD).SetText(Digits(std::fabs(lon)));
        format.Execute();
    }
    static std::string Digits(double v) {
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        return std::string(buffer, r.ptr);
    }

    // What the window's Copy button gives, with LF line ends as on a terminal.
    std::string Copied(TControlModel& button) {
        button.Click();
        std::string text;
        for (char c : desktop.clipboard)
            if (c != '\r') text += c;
        return text;
    }

    fs::path dir;
    cli::Environment env;
};

struct Case {
    const char* what;
    std::vector<std::string> args;
    // The window driven to the same positions and options; returns its report (empty for a failure).
    std::function<std::string(CommandLine&, TfoCalc&)> window;
    int status;
    std::string err;
};

// Helpers for the table: positions as the reader reads them.
PositionReading Read(const char* text) { return ReadPosition(text); }

TEST_F(CommandLine, InvocationsAgainstTheWindow) {
    auto inverse = [](const char* a, const char* b, std::function<void(TfoCalc&)> options = {}) {
        return [=](CommandLine& t, TfoCalc& f) {
            if (options) options(f);
            const PositionReading o = Read(a), d = Read(b);
            TControlModel& format = f.coordFormat == 0 ? f.acDMS : f.coordFormat == 1 ? f.acDM : f.acD;
            t.TypePosition(f, true, o.latDeg, o.lonDeg, format);
            t.TypePosition(f, false, d.latDeg, d.lonDeg, format);
            return t.Copied(f.btCopyRes);
        };
    };
    auto calculated = [](bool direct, const char* a, const char* b, const char* track, const char* dist,
                         std::function<void(TfoCalc&)> options = {}) {
        return [=](CommandLine& t, TfoCalc& f) {
            (direct ? f.acNewDirect : f.acNewBetween).Execute();
            if (options) options(f);
            const PositionReading o = Read(a);
            TControlModel& format = f.coordFormat == 0 ? f.acDMS : f.coordFormat == 1 ? f.acDM : f.acD;
            t.TypePosition(f, true, o.latDeg, o.lonDeg, format);
            if (b != nullptr) {
                const PositionReading d = Read(b);
                t.TypePosition(f, false, d.latDeg, d.lonDeg, format);
            }
            // Typed, then left for the Copy button, which re-shows them with their decimals.
            if (direct) {
                f.nTrack.UserType(track);
                f.nTrack.LoseFocus();
            }
            f.nDistDirect.UserType(dist);
            f.nDistDirect.LoseFocus();
            return t.Copied(f.btCopyPsn);
        };
    };
    auto wmm2025 = [](TfoCalc& f) {
        f.acUseWMM.Execute();
        f.acD4.Execute();
    };
    const auto none = std::function<std::string(CommandLine&, TfoCalc&)>();

    const Case cases[] = {
        {"inverse, first-start defaults",
         {"--defaults", "inverse", "60.3378 24.9537", "60.8633 25.1271"},
         inverse("60.3378 24.9537", "60.8633 25.1271"),
         0,
         ""},
        {"inverse across the equator and the date line, km, decimal minutes",
         {"inverse", "--unit", "km", "--format=dm", "S 33 55.5 W 179 59.9", "N 21 18 E 179 0.5"},
         inverse("S 33 55.5 W 179 59.9", "N 21 18 E 179 0.5",
                 [](TfoCalc& f) {
                     f.acDM.Execute();
                     f.btSI.Click();
                 }),
         0,
         ""},
        {"inverse with WMM: declinations and magnetic bearings",
         {"--model", "wmm", "--date", "2025", "inverse", "-33.9249,18.4241", "51.4778 -0.0014"},
         inverse("-33.9249,18.4241", "51.4778 -0.0014", wmm2025),
         0,
         ""},
        {"inverse of one position twice: no distance, as the window's report",
         {"inverse", "60 25", "N 60 E 25"},
         inverse("60 25", "N 60 E 25"),
         0,
         ""},
        {"direct, decimal degrees, metres, backwards",
         {"direct", "--format", "d", "--unit", "m", "10 20", "90", "-1500.5"},
         calculated(true, "10 20", nullptr, "90", "-1500.5",
                    [](TfoCalc& f) {
                        f.acD.Execute();
                        f.btDNM.Click();
                        f.btDNM.Click();
                    }),
         0,
         ""},
        {"direct with a magnetic bearing (IGRF-14, 2030)",
         {"direct", "--model", "igrf14", "--date", "2030", "--magnetic", "45 -120", "350", "12.5"},
         calculated(true, "45 -120", nullptr, "350", "12.5",
                    [](TfoCalc& f) {
                        f.acUseIGRF.Execute();
                        f.acIGRF14.Execute();
                        f.acD5.Execute();
                        f.btGEO.Click();
                    }),
         0,
         ""},
        {"between, beyond the destination",
         {"between", "60.3378 24.9537", "60.8633 25.1271", "40"},
         calculated(false, "60.3378 24.9537", "60.8633 25.1271", nullptr, "40"),
         0,
         ""},
        {"between, before the origin",
         {"between", "60 24", "61 25", "--", "-5"},
         calculated(false, "60 24", "61 25", nullptr, "-5"),
         0,
         ""},

        {"unknown option",
         {"--colour", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: unknown option \"--colour\" (zentrovia --help lists them)\n"},
        // Found by the fuzzer: a line break inside an argument broke the one-line message.
        {"an option with a line break",
         {"--csv", "--unit65 24;6\n\t\x01", "inverse"},
         none,
         2,
         "zentrovia: unknown option \"--unit65 24;6\\n\\t\\x01\" (zentrovia --help lists them)\n"},
        {"unknown command",
         {"forward", "1 2", "3 4"},
         none,
         2,
         "zentrovia: unknown command \"forward\": inverse, direct, between or declination\n"},
        {"no command",
         {"--defaults"},
         none,
         2,
         "zentrovia: no command: inverse, direct, between or declination (zentrovia --help)\n"},
        {"too few arguments",
         {"inverse", "1 2"},
         none,
         2,
         "zentrovia: inverse takes 2 arguments (ORIGIN DESTINATION), not 1\n"},
        {"bad format",
         {"--format", "dd", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --format \"dd\": not one of dms, dm, d\n"},
        {"bad unit",
         {"--unit=yd", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --unit \"yd\": not one of nm, km, m, ft, mi\n"},
        {"bad model",
         {"--model", "igrf11", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --model \"igrf11\": not one of none, igrf12, igrf13, igrf14, wmm\n"},
        {"option without its value",
         {"inverse", "1 2", "3 4", "--unit"},
         none,
         2,
         "zentrovia: --unit needs a value\n"},
        {"date out of the models' span",
         {"--model", "wmm", "--date", "1999", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --date \"1999\": not today or a year from 2000 to 2030\n"},
        {"date after the IGRF generation",
         {"--model", "igrf12", "--date", "2021", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --date 2021.0: IGRF-12 covers dates up to 2020.0 (--model igrf14 goes to 2030.0)\n"},
        {"date without a model",
         {"--defaults", "--date", "today", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --date needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {"magnetic without a model",
         {"--defaults", "--magnetic", "direct", "1 2", "3", "4"},
         none,
         2,
         "zentrovia: --magnetic needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {"magnetic for inverse",
         {"--model", "wmm", "--magnetic", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --magnetic applies to the azimuth of direct (inverse lists magnetic bearings whenever a "
         "model is in use)\n"},
        {"declination without a model",
         {"--defaults", "declination", "1 2"},
         none,
         2,
         "zentrovia: declination needs a declination model (--model igrf12|igrf13|igrf14|wmm)\n"},
        {"azimuth out of range",
         {"direct", "1 2", "360", "4"},
         none,
         2,
         "zentrovia: AZIMUTH \"360\": must be from 0 to below 360 degrees\n"},
        {"distance not a number",
         {"between", "1 2", "3 4", "ten"},
         none,
         2,
         "zentrovia: DISTANCE \"ten\": not a number\n"},
        {"distance beyond the entry's bounds",
         {"direct", "1 2", "3", "1000000000"},
         none,
         2,
         "zentrovia: DISTANCE \"1000000000\": must be from -999999999 to 999999999\n"},
        {"flag with a value",
         {"--defaults=yes", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: --defaults takes no value\n"},
        {"csv with arguments",
         {"--csv", "inverse", "1 2", "3 4"},
         none,
         2,
         "zentrovia: inverse with --csv reads its arguments from standard input, one job per line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        if (c.window) {
            const std::string expected = c.window(*this, Window());
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(o.out, expected);
        } else {
            EXPECT_EQ(o.out, "");  // nothing but the one line on standard error
        }
    }
}

TEST_F(CommandLine, BadPositionsNameTheArgumentAndTheReadersMessage) {
    const struct {
        std::vector<std::string> args;
        const char* name;
        const char* text;
    } cases[] = {
        {{"inverse", "60 N 25 E", "nowhere"}, "DESTINATION", "nowhere"},
        {{"inverse", "95 10", "0 0"}, "ORIGIN", "95 10"},
        {{"direct", "60:61 25", "10", "1"}, "ORIGIN", "60:61 25"},
        {{"--model", "wmm", "declination", "N 10 N 20"}, "POSITION", "N 10 N 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PositionReading r = ReadPosition(c.text);
        ASSERT_FALSE(r.ok);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, std::string("zentrovia: ") + c.name + " \"" + c.text + "\": " + r.error + "\n");
    }
}

TEST_F(CommandLine, DeclinationReportAndItsFailure) {
    const Outcome o = Run({"--model", "wmm", "--date", "2025.5", "declination", "60.3378 24.9537"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // The window at the same place and date shows the same variation in its label.
    TfoCalc& f = Window();
    f.specialDate = 2025.5;
    f.acUseWMM.Execute();
    magVarDate = 10;
    f.ApplyMagVarSettings();
    TypePosition(f, true, 60.3378, 24.9537, f.acDMS);
    EXPECT_EQ(o.out, "DECLINATION\nDeclination: 2025.5 WMM2025\nPosition\nLatitude:    " +
                         f.wpOrigin->LatText(0) + "\nLongitude:   " + f.wpOrigin->LonText(0) +
                         "\nMag Decl:    " + f.lbMVOrig.Caption() + "\n-----------------------------\n");

    // WMM refuses the poles: "???" as in the window's label, and exit status 1.
    const Outcome pole = Run({"--model", "wmm", "declination", "90 0"});
    EXPECT_EQ(pole.status, 1);
    EXPECT_NE(pole.out.find("Mag Decl:    ???\n"), std::string::npos) << pole.out;
}

TEST_F(CommandLine, HelpAndVersion) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Zentrovia " + std::string(ZENTROVIA_FILE_VERSION) + "\n");
    const Outcome help = Run({"inverse", "--help"});  // help wins over a half-typed command
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, cli::UsageText());
    for (const char* word : {"inverse", "direct", "between", "declination", "--csv", "--defaults"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(CommandLine, StoredSettingsApplyAndAreNeverWritten) {
    // Decimal degrees, kilometres, IGRF-13 with the 2025 option, as the window saved them.
    const std::string stored =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Format\"=dword:00000002\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n\"Format\"=dword:00000001\r\n"
        "\"DeklModel\"=dword:0000000b\r\n\"MagVarDate\"=dword:00000004\r\n\"IGRFGeneration\"=dword:"
        "0000000d\r\n";
    { std::ofstream(env.settingsPath, std::ios::binary) << stored; }
    const auto before = fs::last_write_time(env.settingsPath);
    const Outcome o = Run({"inverse", "10 20", "11 21"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Declination: 2025.0 IGRF-13\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Latitude:    N 10.00000000\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(" km\n"), std::string::npos) << o.out;

    const Outcome defaults = Run({"--defaults", "inverse", "10 20", "11 21"});
    EXPECT_EQ(defaults.out.find("Declination"), std::string::npos) << defaults.out;
    EXPECT_NE(defaults.out.find("Latitude:    N 10:00:00.0000\n"), std::string::npos) << defaults.out;

    // Unchanged to the byte, and nothing else in its folder (no temporary, nothing set aside).
    std::ifstream file(env.settingsPath, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), stored);
    EXPECT_EQ(fs::last_write_time(env.settingsPath), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A file that is not settings at all is left alone, said once on standard error, and the
    // defaults apply; a missing file is simply a first start.
    std::ofstream(env.settingsPath, std::ios::binary | std::ios::trunc) << "not a registry export\n";
    const Outcome broken = Run({"inverse", "10 20", "11 21"});
    EXPECT_EQ(broken.status, 0);
    EXPECT_EQ(broken.err.rfind("zentrovia: stored settings not used: ", 0), 0u) << broken.err;
    EXPECT_EQ(broken.out, defaults.out);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // One value of the wrong kind costs that value only, as in the window: it is named on standard
    // error and the other stored settings still apply.
    std::ofstream(env.settingsPath, std::ios::binary | std::ios::trunc)
        << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Format\"=hex:02\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n\"Format\"=dword:00000001\r\n";
    const Outcome mistyped = Run({"inverse", "10 20", "11 21"});
    EXPECT_EQ(mistyped.status, 0);
    EXPECT_NE(mistyped.err.find("Format"), std::string::npos) << mistyped.err;
    EXPECT_NE(mistyped.out.find("Latitude:    N 10:00:00.0000\n"), std::string::npos) << mistyped.out;
    EXPECT_NE(mistyped.out.find(" km\n"), std::string::npos) << mistyped.out;
    fs::remove(env.settingsPath);
    EXPECT_EQ(Run({"inverse", "10 20", "11 21"}).out, defaults.out);
    EXPECT_FALSE(fs::exists(env.settingsPath));
}

// RFC 4180 reading, for checking what the program writes: quoted fields, doubled quotes, CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
            quoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(field);
            field.clear();
            quoted = false;
            rows.emplace_back();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare LF ends no record";
            EXPECT_NE(c, '"') << "a quote in an unquoted field";
            field += c;
        }
    }
    EXPECT_TRUE(rows.back().empty() && field.empty()) << "the last record ends with CR LF";
    rows.pop_back();
    return rows;
}

TEST_F(CommandLine, CsvRoundAgainstTheWindow) {
    // Fixed-seed positions in several notations; line 7 is unreadable, line 20 has a field too
    // many, line 30 is empty; a tab-separated line stands among the semicolon ones.
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180);
    std::vector<std::pair<std::string, std::string>> jobs;
    std::string input;
    const int kLines = 300;
    for (int n = 1; n <= kLines; ++n) {
        if (n == 7) {
            input += "60 25;somewhere\n";
            continue;
        }
        if (n == 20) {
            input += "60 25;61 26;62 27\n";
            continue;
        }
        if (n == 30) {
            input += "\r\n";
            continue;
        }
        TWPRec a, b;
        a.SetDeg(lat(rng), lon(rng));
        b.SetDeg(lat(rng), lon(rng));
        const std::string o = n % 3 == 0   ? a.LatText(0) + " " + a.LonText(0)
                              : n % 3 == 1 ? FormatText("%0.6f %0.6f", {a.LatDeg(), a.LonDeg()})
                                           : a.LatText(1) + ", " + a.LonText(1);
        const std::string d = FormatText("%0.5f,%0.5f", {b.LatDeg(), b.LonDeg()});
        input += o + (n == 11 ? "\t" : " ; ") + d + (n % 2 ? "\r\n" : "\n");
        jobs.emplace_back(o, d);
    }
    const Outcome o = Run({"--csv", "--model", "wmm", "--date", "2025", "--unit", "m", "inverse"}, input);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "zentrovia: line 7: DESTINATION \"somewhere\": " + ReadPosition("somewhere").error +
                         "\nzentrovia: line 20: inverse takes 2 arguments (ORIGIN DESTINATION), not 3\n");

    const auto rows = ParseCsv(o.out);
    ASSERT_EQ(rows.size(), jobs.size() + 1);
    const std::vector<std::string> header = {"declination_date",
                                             "declination_model",
                                             "origin_latitude",
                                             "origin_longitude",
                                             "destination_latitude",
                                             "destination_longitude",
                                             "origin_declination",
                                             "destination_declination",
                                             "forward_azimuth",
                                             "back_azimuth",
                                             "forward_bearing_mag",
                                             "back_bearing_mag",
                                             "distance",
                                             "unit",
                                             "distance_nm",
                                             "distance_m",
                                             "distance_ft",
                                             "distance_mi"};
    EXPECT_EQ(rows[0], header);

    // Each row holds the values of the window's report for its line, by the report's line numbers.
    for (size_t j = 0; j < jobs.size(); ++j) {
        SCOPED_TRACE(jobs[j].first + " ; " + jobs[j].second);
        TfoCalc& f = Window();
        f.acUseWMM.Execute();
        f.acD4.Execute();
        f.btSI.Click();
        f.btSI.Click();
        const PositionReading a = ReadPosition(jobs[j].first), b = ReadPosition(jobs[j].second);
        TypePosition(f, true, a.latDeg, a.lonDeg, f.acDMS);
        TypePosition(f, false, b.latDeg, b.lonDeg, f.acDMS);
        std::vector<std::string> lines;
        std::istringstream report(Copied(f.btCopyRes));
        for (std::string line; std::getline(report, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 23u);
        auto value = [&](size_t i) { return lines[i].substr(13); };
        const std::string declination = value(1), distance = value(16);
        const std::vector<std::string> expected = {declination.substr(0, declination.find(' ')),
                                                   declination.substr(declination.find(' ') + 1),
                                                   value(3),
                                                   value(4),
                                                   value(6),
                                                   value(7),
                                                   value(9),
                                                   value(8),
                                                   value(11),
                                                   value(12),
                                                   value(14),
                                                   value(15),
                                                   distance.substr(0, distance.rfind(' ')),
                                                   distance.substr(distance.rfind(' ') + 1),
                                                   value(18),
                                                   value(19),
                                                   value(20),
                                                   value(21)};
        EXPECT_EQ(rows[j + 1], expected);
    }
}

TEST_F(CommandLine, CsvColumnsOfTheOtherReports) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string expected;
    } cases[] = {
        {{"--defaults", "--csv", "between"},
         "60 24;61 25;-5\n60 24;61 25;10\n",
         "origin_latitude,origin_longitude,destination_latitude,destination_longitude,azimuth,distance,unit,"
         "latitude,longitude,remark\r\n"},
        {{"--defaults", "--csv", "--format", "d", "direct"},
         "0 0\t90\t60\n",
         "origin_latitude,origin_longitude,azimuth,distance,unit,latitude,longitude\r\n"},
        {{"--model", "igrf13", "--date", "2024", "--csv", "declination"},
         "60 25\n",
         "declination_date,declination_model,latitude,longitude,declination\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome o = Run(c.args, c.input);
        EXPECT_EQ(o.status, 0) << o.err;
        ASSERT_EQ(o.out.rfind(c.expected, 0), 0u) << o.out;
        const auto rows = ParseCsv(o.out);
        for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
    }
    // Between: the remark of each line, empty within the segment.
    const auto rows =
        ParseCsv(Run({"--defaults", "--csv", "between"}, "60 24;61 25;-5\n60 24;61 25;10\n").out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].back(), "Calc PSN is before Origin");
    EXPECT_EQ(rows[2].back(), "");
    // Direct: along the equator the geodesic is the equator itself, a circle of radius a.
    const auto direct =
        ParseCsv(Run({"--defaults", "--csv", "--format", "d", "direct"}, "0 0\t90\t5400\n").out);
    ASSERT_EQ(direct.size(), 2u);
    EXPECT_EQ(direct[1][5], "N 00.00000000");
    ASSERT_EQ(direct[1][6].rfind("E ", 0), 0u);
    EXPECT_NEAR(std::stod(direct[1][6].substr(2)), 5400 * 1852.0 / kWgs84SemiMajorM * 180 / M_PI, 1e-8);
}

TEST(CommandLineParts, CsvQuotingAndJobSplitting) {
    const struct {
        const char* field;
        const char* quoted;
    } fields[] = {
        {"plain", "plain"},         {"", ""},
        {"1,234.5", "\"1,234.5\""}, {"60\u00B020'16\"N", "\"60\u00B020'16\"\"N\""},
        {"a\nb", "\"a\nb\""},       {"cr\r", "\"cr\r\""},
    };
    for (const auto& f : fields) EXPECT_EQ(cli::CsvField(f.field), f.quoted) << f.field;

    const struct {
        const char* line;
        std::vector<std::string> fields;
    } lines[] = {
        {"a;b;c", {"a", "b", "c"}},
        {" 60 25 ; 61 26 ", {"60 25", "61 26"}},
        {"60,5 25,5\t61 26", {"60,5 25,5", "61 26"}},  // a tab wins: semicolons and commas stay
        {"a;;b", {"a", "", "b"}},
        {"60\u00B020'16\"N 25E;x", {"60\u00B020'16\"N 25E", "x"}},  // quotes are seconds marks
    };
    for (const auto& l : lines) EXPECT_EQ(cli::SplitJobLine(l.line), l.fields) << l.line;
}

TEST(CommandLineParts, NumbersAndOperandsBeginningWithAMinus) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } numbers[] = {
        {"12", true, 12},    {"-1500.5", true, -1500.5}, {"+3", true, 3},   {"0,25", true, 0.25},
        {".5", true, 0.5},   {"-.5", true, -0.5},        {"1e3", false, 0}, {"", false, 0},
        {"1.2.3", false, 0}, {"nan", false, 0},          {"inf", false, 0}, {"1,234.5", false, 0},
        {"+-5", false, 0},   {"-+5", false, 0},          {"+", false, 0},
    };
    for (const auto& n : numbers) {
        double v = 0;
        EXPECT_EQ(cli::ReadNumber(n.text, v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    // "-33.9 18.4" and "-5" are operands; "--" ends the options, so "--unit" after it is one too.
    const cli::ParseResult r = cli::ParseArguments({"between", "-33.9 18.4", "--unit", "km", "-1 2", "-5"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.invocation.operands, (std::vector<std::string>{"-33.9 18.4", "-1 2", "-5"}));
    EXPECT_EQ(r.invocation.options.unit, 1);
    const cli::ParseResult ended = cli::ParseArguments({"declination", "--", "--unit"});
    ASSERT_TRUE(ended.ok) << ended.error;
    EXPECT_EQ(ended.invocation.operands, std::vector<std::string>{"--unit"});
}

}  // namespace
}  // namespace zentrovia
