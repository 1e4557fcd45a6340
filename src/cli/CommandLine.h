// The command line: `zentrovia inverse|direct|between|declination|field|waypoints ...` computes
// without a window. One job from the arguments is written as the window's report; with --csv or
// --json, one job per line of standard input is written as one record of data. Waypoints are always
// one job of the arguments, written as a report or as data (CSV, JSON, GeoJSON, GPX). The
// calculation is the core's; the user's stored settings are read through the settings store, never
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/uCalcs.h"
#include "magnetic/Declination.h"

namespace zentrovia {
class ISettingsStore;
}

namespace zentrovia::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
// A variation that could not be computed, a solution that failed, a batch line that failed, or
// standard output or input that failed.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;  // an argument or option that cannot be read or used

enum class Command { None, Inverse, Direct, Between, Declination, Waypoints, Field };
// GeoJson and Gpx are the waypoints' own.
enum class Output { Report, Csv, Json, GeoJson, Gpx };
enum class DateChoice { Stored, Today, Year };

struct Options {
    std::optional<int> format;  // coordinate format 0 DMS, 1 DM, 2 D
    std::optional<int> unit;    // unit index 0 NM, 1 km, 2 m, 3 ft, 4 mi
    std::optional<DeclinationModel> model;
    std::optional<std::uint8_t> generation;  // IGRF generation 12, 13, 14
    DateChoice date = DateChoice::Stored;
    double year = 0;       // decimal year of DateChoice::Year
    std::string yearText;  // that year as it was given, for messages
    bool magnetic = false;
    bool rhumb = false;                // along the rhumb line instead of the geodesic
    std::optional<std::size_t> count;  // waypoints: the number of points, ends included
    std::optional<double> every;       // waypoints: their spacing in the unit of --unit
    std::string everyText;             // that spacing as it was given, for messages
    bool defaults = false;
    Output output = Output::Report;
    bool help = false;
    bool version = false;
    bool lonFirst = false;              // plain numbers and one-field positions are longitude, latitude
    std::optional<int> decimals;        // of degrees in records (metres get 6 fewer)
    std::string inputFile, outputFile;  // a batch's files; empty or "-": standard input and output
};

struct Invocation {
    Options options;
    Command command = Command::None;
    std::vector<std::string> operands;  // the command's arguments (none in a batch)
};

struct ParseResult {
    bool ok = false;
    Invocation invocation;
    std::string error;  // one line, without the program's name
};

// Reads the arguments after the program's name. Options may stand anywhere; "--" ends them; an
// argument that begins with "-" followed by a digit or a decimal mark is an operand (a negative
// number or coordinate), not an option.
ParseResult ParseArguments(const std::vector<std::string>& args);

// The names of a command's operands, in order ("ORIGIN", "DESTINATION", ...).
std::vector<std::string> OperandNames(Command command);
const char* CommandName(Command command);

// The options the window stores that also shape the command line's answers, read as the window
// reads them at its start (a value outside its range falls back as it does there).
struct StoredOptions {
    int coordFormat = 0;         // 0 DMS, 1 DM, 2 D
    int resultUnit = 0;          // the unit of the inverse distance
    int directUnit = 0;          // the unit of the direct and between distance
    std::int32_t modelCode = 0;  // 10 none, 11 IGRF, 12 WMM (others: none)
    std::int32_t dateOption = 1;
    std::uint8_t generation = 12;
    double specialDate = 2020.0;
    int magVarDecimals = 1;
    double altKm = 0;
};

// Reads them from a store; a value of the wrong kind is reported through `notice` and reads as
// its default, as in the window.
StoredOptions ReadStoredOptions(ISettingsStore& store, const std::function<void(const std::string&)>& notice);

// Opens the window's settings for reading only: nothing is created, written, moved or set aside,
// and a file that cannot be read is left as it is. What the store has to tell the user (such a
// file) goes to `notice`. Null where there are no settings to read.
using SettingsReader =
    std::function<std::unique_ptr<ISettingsStore>(const std::function<void(const std::string&)>& notice)>;

// Where the command line finds what the window would take from the desktop.
struct Environment {
    SettingsReader settings;            // the window's settings; empty: none
    std::function<TDateValue()> today;  // local calendar date
    int inputFd = -1;                   // `in` is this file descriptor (batches read it directly)
    // Ends the lines of reports, JSON records and the help: the system's own ("\r\n" on Windows).
    // `out` takes bytes as they are: CSV records end with CR LF everywhere, as RFC 4180 has them.
    const char* lineEnd = "\n";
};

// Runs one invocation of the program with arguments; returns the exit status.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& env);

// The environment of the running program: the local clock and the system's line ends. The
// settings are the caller's to give.
Environment ProcessEnvironment();

// The program's entry with arguments: standard input, output and error, the process environment,
// the window's settings as the program's entry opens them.
int Main(int argc, char** argv, const SettingsReader& settings);

// Whether the arguments are only the window toolkit's own options ("-style fusion", "-reverse",
// "-platform offscreen"), which open the window rather than the command line; `platform` is set
// when one names the platform outright.
bool OnlyWindowOptions(const std::vector<std::string>& args, bool& platform);

// The one line that `zentrovia` without arguments prints when there is no display to open the
// window on.
std::string NoDisplayText();

// The text of --help and of --version.
std::string UsageText();
std::string VersionText();

}  // namespace zentrovia::cli
