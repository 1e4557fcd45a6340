// The command line: `zentrovia inverse|direct|between|declination ...` writes the window's reports
// to standard output without opening a window. It drives the same calculator logic (TfoCalc) as
// the window, over a desktop without a screen, so every line is the line the window's Copy button
// gives for the same positions and options. The user's stored settings are read, never written.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/uCalcs.h"

namespace zentrovia::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a variation not computable; in CSV mode, a line that failed
inline constexpr int kExitUsage = 2;   // an argument or option that cannot be read

enum class Command { None, Inverse, Direct, Between, Declination };

enum class DateChoice { Stored, Today, Year };

struct Options {
    std::optional<int> format;      // coordinate format 0 DMS, 1 DM, 2 D
    std::optional<int> unit;        // unit index 0 NM, 1 km, 2 m, 3 ft, 4 mi
    std::optional<int> model;       // 10 none, 11 IGRF, 12 WMM
    std::optional<int> generation;  // IGRF generation 12, 13, 14
    DateChoice date = DateChoice::Stored;
    double year = 0;  // decimal year of DateChoice::Year
    bool magnetic = false;
    bool defaults = false;
    bool csv = false;
    bool help = false;
    bool version = false;
};

struct Invocation {
    Options options;
    Command command = Command::None;
    std::vector<std::string> operands;  // the command's arguments (none in CSV mode)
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

// A number as a user writes it: optional sign, digits with a full stop or a decimal comma.
bool ReadNumber(std::string_view text, double& value);

// One field of a CSV row, quoted as RFC 4180 requires (a field holding a comma, a double quote,
// CR or LF is enclosed in double quotes, and its double quotes are doubled).
std::string CsvField(std::string_view field);

// The fields of one input line of CSV mode: separated by tabs when the line holds a tab, else by
// semicolons; blanks around each field are dropped, quotes are taken literally (a seconds mark).
std::vector<std::string> SplitJobLine(std::string_view line);

// Where the command line finds what the window would take from the desktop.
struct Environment {
    std::string settingsPath;           // the window's settings file; read only
    std::function<TDateValue()> today;  // local calendar date
};

// Runs one invocation of the program with arguments; returns the exit status.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& env);

// The environment of the running program: the user's settings file and the local clock.
Environment ProcessEnvironment();

// The program's entry with arguments: standard input, output and error, the process environment.
int Main(int argc, char** argv);

// The text of --help and of --version.
std::string UsageText();
std::string VersionText();

}  // namespace zentrovia::cli
