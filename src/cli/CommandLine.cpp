// The command line: arguments, the stored options, one report or a batch.
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <variant>

#include "calc/Calculation.h"
#include "calc/DeclinationDate.h"
#include "calc/Report.h"
#include "calc/WaypointsReport.h"
#include "cli/Batch.h"
#include "cli/CliText.h"
#include "cli/WaypointsOutput.h"
#include "geodesy/NumFormat.h"
#include "settings/SettingsSchema.h"
#include "text/Utf8.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif
#include "version/VersInfo.h"

namespace zentrovia::cli {

namespace {

struct Choice {
    const char* word;
    int value;
};

bool Choose(std::string_view word, std::span<const Choice> choices, int& value) {
    const std::string folded = FoldName(std::string(word));
    for (const Choice& c : choices)
        if (folded == c.word) {
            value = c.value;
            return true;
        }
    return false;
}

// ---- The commands and the options ----

struct CommandRow {
    Command command;
    const char* name;
    const char* operands;      // their names in order, separated by spaces
    const char* options = "";  // the options it cannot do without, as the usage lines show them
};

const CommandRow kCommands[] = {
    {Command::Inverse, "inverse", "ORIGIN DESTINATION"},
    {Command::Direct, "direct", "ORIGIN AZIMUTH DISTANCE"},
    {Command::Between, "between", "ORIGIN DESTINATION DISTANCE"},
    {Command::Declination, "declination", "POSITION"},
    {Command::Waypoints, "waypoints", "ORIGIN DESTINATION", " --count N|--every DISTANCE"},
    {Command::Field, "field", "POSITION"},
};

const CommandRow* FindCommand(Command command) {
    for (const CommandRow& c : kCommands)
        if (c.command == command) return &c;
    return nullptr;
}

const CommandRow* FindCommand(std::string_view name) {
    for (const CommandRow& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// "inverse, direct, between, declination or field"
std::string CommandList() {
    std::string list;
    const size_t n = std::size(kCommands);
    for (size_t i = 0; i < n; ++i)
        list += (i == 0 ? "" : i + 1 < n ? ", " : " or ") + std::string(kCommands[i].name);
    return list;
}

// The options as they are read: the output forms are weighed against each other once all are in.
struct OptionsRead {
    Options& options;
    bool csv = false, json = false, geojson = false, gpx = false;
};

const int kNoModel = 0, kWmm = 1;  // the --model choices besides the IGRF generations
const Choice kFormatChoices[] = {{"dms", 0}, {"dm", 1}, {"d", 2}};
const Choice kUnitChoices[] = {{"nm", 0}, {"km", 1}, {"m", 2}, {"ft", 3}, {"mi", 4}};
const Choice kModelChoices[] = {
    {"none", kNoModel}, {"igrf12", 12}, {"igrf13", 13}, {"igrf14", 14}, {"wmm", kWmm}};

// Takes an option: a flag (choice 0, value empty), the value of the word chosen, or the value as
// written when the option has no choices. False when the value is refused.
using TakeOption = bool (*)(OptionsRead& read, int choice, const std::string& value);

template <bool Options::*flag>
bool TakeFlag(OptionsRead& read, int, const std::string&) {
    read.options.*flag = true;
    return true;
}

template <bool OptionsRead::*flag>
bool TakeOutput(OptionsRead& read, int, const std::string&) {
    read.*flag = true;
    return true;
}

bool TakeFormat(OptionsRead& read, int choice, const std::string&) {
    read.options.format = choice;
    return true;
}

bool TakeUnit(OptionsRead& read, int choice, const std::string&) {
    read.options.unit = choice;
    return true;
}

bool TakeModel(OptionsRead& read, int choice, const std::string&) {
    Options& o = read.options;
    o.model = choice == kNoModel ? DeclinationModel::None
              : choice == kWmm   ? DeclinationModel::Wmm
                                 : DeclinationModel::Igrf;
    o.generation.reset();
    if (choice >= 12) o.generation = static_cast<std::uint8_t>(choice);
    return true;
}

bool TakeCount(OptionsRead& read, int, const std::string& value) {
    double count = 0;
    if (ReadNumber(value, count) != NumberProblem::None || !(count >= 2 && count <= kMaxWaypoints) ||
        count != std::floor(count))
        return false;
    read.options.count = static_cast<std::size_t>(count);
    return true;
}

bool TakeEvery(OptionsRead& read, int, const std::string& value) {
    double every = 0;
    if (ReadNumber(value, every) != NumberProblem::None || !(every > 0 && every <= 999999999)) return false;
    read.options.every = every;
    read.options.everyText = value;
    return true;
}

// "2025-06-01" (ISO 8601's calendar date) as the decimal year of that day's start, as the window
// turns a chosen date into one.
bool ReadIsoDate(const std::string& text, double& year) {
    int y = 0, m = 0, d = 0;
    const char* end = text.data() + text.size();
    const auto part = [end](const char* p, int digits, int& v) {
        const auto r = std::from_chars(p, p + digits, v);
        return r.ec == std::errc() && r.ptr == p + digits && p + digits <= end;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    TDateValue date = 0;
    if (!part(text.data(), 4, y) || !part(text.data() + 5, 2, m) || !part(text.data() + 8, 2, d) ||
        !TryEncodeDate(y, m, d, date))
        return false;
    year = DateToDecimalYear(date);
    return true;
}

bool TakeDate(OptionsRead& read, int, const std::string& value) {
    Options& o = read.options;
    double year = 0;
    if (FoldName(value) == "today") {
        o.date = DateChoice::Today;
        return true;
    }
    if (!ReadIsoDate(value, year) && ReadNumber(value, year) != NumberProblem::None) return false;
    if (!(year >= 2000 && year <= 2030)) return false;
    o.date = DateChoice::Year;
    o.year = year;
    o.yearText = value;
    return true;
}

bool TakeDecimals(OptionsRead& read, int, const std::string& value) {
    int n = -1;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 0 || n > 12) return false;
    read.options.decimals = n;
    return true;
}

template <std::string Options::*file>
bool TakeFile(OptionsRead& read, int, const std::string& value) {
    if (value.empty()) return false;
    read.options.*file = value;
    return true;
}

// One option: how it is written, what its value may be, what --help says of it. Parsing, the
// help and the messages about an option all read this row.
struct OptionRow {
    const char* name;                      // "--format"
    const char* shortName = nullptr;       // "-h"
    std::span<const Choice> choices = {};  // the words its value may be (any letter case)
    const char* valueName = nullptr;       // a value without choices, as --help names it
    const char* refusal = nullptr;         // what a refused value without choices should have been
    bool number = false;                   // its value is a number, written as the arguments' are
    TakeOption take;                       // a row with neither choices nor valueName is a flag
    const char* help;                      // its lines; --help indents the later ones under the first
};

const OptionRow kOptions[] = {
    {.name = "--format",
     .choices = kFormatChoices,
     .take = TakeFormat,
     .help = "degrees-minutes-seconds, degrees-decimal minutes or degrees"},
    {.name = "--unit", .choices = kUnitChoices, .take = TakeUnit, .help = "distance unit"},
    {.name = "--model", .choices = kModelChoices, .take = TakeModel, .help = "declination model"},
    {.name = "--date",
     .valueName = "YEAR|YYYY-MM-DD|today",
     .refusal = "today, a year from 2000 to 2030 or a date such as 2025-06-01",
     .number = true,
     .take = TakeDate,
     .help = "date of the declination, within the model's years"},
    {.name = "--magnetic",
     .take = TakeFlag<&Options::magnetic>,
     .help = "AZIMUTH of direct is a magnetic bearing"},
    {.name = "--rhumb",
     .take = TakeFlag<&Options::rhumb>,
     .help = "along the rhumb line (one course all the way), not the\n"
             "geodesic (inverse, direct, between and waypoints)"},
    {.name = "--count",
     .valueName = "N",
     .refusal = "a whole number of waypoints from 2 to 100000",
     .number = true,
     .take = TakeCount,
     .help = "waypoints: N points in all, evenly spaced, ends included"},
    {.name = "--every",
     .valueName = "DISTANCE",
     .refusal = "a distance above 0 up to 999999999",
     .number = true,
     .take = TakeEvery,
     .help = "waypoints: one every DISTANCE in the unit of --unit from the\n"
             "Origin; the last leg is shorter"},
    {.name = "--defaults", .take = TakeFlag<&Options::defaults>, .help = "ignore the stored settings"},
    {.name = "--lon-first",
     .take = TakeFlag<&Options::lonFirst>,
     .help = "plain numbers and one-field positions are longitude, latitude"},
    {.name = "--csv",
     .take = TakeOutput<&OptionsRead::csv>,
     .help = "read one job per line from standard input, write one CSV\n"
             "record per job line (decimal degrees, metres) after a header"},
    {.name = "--json",
     .take = TakeOutput<&OptionsRead::json>,
     .help = "the same as one JSON object per job line"},
    {.name = "--geojson",
     .take = TakeOutput<&OptionsRead::geojson>,
     .help = "waypoints as a GeoJSON FeatureCollection: the line and a point\n"
             "for each waypoint"},
    {.name = "--gpx", .take = TakeOutput<&OptionsRead::gpx>, .help = "waypoints as a GPX 1.1 route"},
    {.name = "--input",
     .valueName = "FILE",
     .refusal = "a file name (- for standard input)",
     .take = TakeFile<&Options::inputFile>,
     .help = "read the jobs from FILE instead of standard input"},
    {.name = "--output",
     .valueName = "FILE",
     .refusal = "a file name (- for standard output)",
     .take = TakeFile<&Options::outputFile>,
     .help = "write the records (or waypoints as data) to FILE, which\n"
             "appears only once complete"},
    {.name = "--decimals",
     .valueName = "N",
     .refusal = "a whole number from 0 to 12",
     .take = TakeDecimals,
     .help = "decimals of degrees in records (default 9); metres have\n"
             "6 fewer (default 3), km 3 more than metres, NM and mi 4\n"
             "more; a distance a line gave is written as given"},
    {.name = "--help", .shortName = "-h", .take = TakeFlag<&Options::help>, .help = "this text"},
    {.name = "--version",
     .shortName = "-V",
     .take = TakeFlag<&Options::version>,
     .help = "the program's name and version"},
};

const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& o : kOptions)
        if (name == o.name || (o.shortName != nullptr && name == o.shortName)) return &o;
    return nullptr;
}

// The edits (a letter added, dropped, changed, or two neighbours swapped) that make `a` into `b`.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(row);
    }
    return previous[b.size()];
}

// The words of an option's name between its dashes: "--lon-first" has "lon" and "first".
std::vector<std::string_view> NameWords(std::string_view name) {
    std::vector<std::string_view> words;
    for (size_t i = 0; i < name.size();) {
        const size_t end = std::min(name.find('-', i), name.size());
        if (end > i) words.push_back(name.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Whether a mistyped name is still read as the same words: word for word at most one edit each
// ("--lon-frist"), or one edit in all where the words do not pair up ("--lonfirst"). Two letters
// changed in one word make another word ("--lat-first" is not --lon-first).
bool SameWords(std::string_view name, std::string_view option, size_t edits) {
    const std::vector<std::string_view> a = NameWords(name), b = NameWords(option);
    if (a.size() != b.size()) return edits <= 1;
    for (size_t i = 0; i < a.size(); ++i)
        if (EditDistance(a[i], b[i]) > 1) return false;
    return true;
}

// The option a mistyped name most likely meant: the closest within two edits (one for short
// names), each word within one, or the one it begins, so "--unti" finds --unit but "--colour"
// finds nothing. A one-letter option in the other letter case ("-v") finds its namesake, named
// with its long name. Empty for none.
std::string NearestOption(std::string_view name) {
    if (name.size() == 2 && name[0] == '-') {
        for (const OptionRow& o : kOptions)
            if (o.shortName != nullptr && FoldName(std::string(name)) == FoldName(o.shortName))
                return std::string(o.shortName) + " (" + o.name + ")";
        return std::string();
    }
    const char* nearest = nullptr;
    size_t best = name.size() <= 4 ? 2 : 3;
    for (const OptionRow& o : kOptions) {
        // A name cut short ("--vers") is one edit from the option it begins.
        const bool prefix = name.size() >= 4 && std::string_view(o.name).starts_with(name);
        const size_t d = prefix ? 1 : EditDistance(name, o.name);
        if (d < best && (prefix || SameWords(name, o.name, d))) {
            best = d;
            nearest = o.name;
        }
    }
    return nearest != nullptr ? std::string(nearest) : std::string();
}

bool TakesValue(const OptionRow& o) { return !o.choices.empty() || o.valueName != nullptr; }

// The words of `choices` joined by `separator`, leaving out the value `except`.
std::string ChoiceList(std::span<const Choice> choices, const char* separator, int except = -1) {
    std::string list;
    for (const Choice& c : choices)
        if (c.value != except) list += (list.empty() ? "" : separator) + std::string(c.word);
    return list;
}

// "needs a declination model (--model igrf12|igrf13|igrf14|wmm)"
std::string NeedsModel() {
    return "needs a declination model (--model " + ChoiceList(kModelChoices, "|", kNoModel) + ")";
}

// "  --unit nm|km|m|ft|mi   distance unit": the help in a column of its own, below the option
// where the option is too wide for it.
std::string OptionHelp(const OptionRow& o) {
    const size_t column = 25;
    std::string line = "  ";
    if (o.shortName != nullptr) line.append(o.shortName).append(", ");
    line += o.name;
    if (TakesValue(o))
        line += " " + (o.valueName != nullptr ? std::string(o.valueName) : ChoiceList(o.choices, "|"));
    if (line.size() + 2 > column) {
        line += "\n";
        line.append(column, ' ');
    } else {
        line.resize(column, ' ');
    }
    const std::string indent = "\n" + std::string(column, ' ');
    for (const char* c = o.help; *c != '\0'; ++c) {
        if (*c == '\n') {
            line += indent;
        } else {
            line += *c;
        }
    }
    return line + "\n";
}

std::string ModelRange(const DeclinationChoice& c) {
    if (c.model == DeclinationModel::Wmm) return "WMM covers 2010.0 to 2030.0";
    const int last = IgrfLastYear(c.igrfGeneration);
    std::string text =
        "IGRF-" + std::to_string(c.igrfGeneration) + " covers 2000.0 to " + std::to_string(last) + ".0";
    if (c.igrfGeneration != 14) text += " (--model igrf14 goes to 2030.0)";
    return text;
}

// The options of this run: the stored ones (or the first start's), then the arguments over them.
// A usage problem as text.
std::string BuildSetup(const Options& o, Command command, const StoredOptions& stored, TDateValue today,
                       Setup& s) {
    s.command = command;
    s.output = o.output;
    const int format = o.format.value_or(stored.coordFormat);
    s.formatColumns = o.format.has_value();
    // Waypoints lie along the line whose length the inverse gives, in its unit.
    const bool inverseUnit = command == Command::Inverse || command == Command::Waypoints;
    s.unit = LengthUnitOfCode(o.unit.value_or(inverseUnit ? stored.resultUnit : stored.directUnit));
    s.magnetic = o.magnetic;
    s.count = o.count.value_or(0);
    s.every = o.every.value_or(0);
    s.lonFirst = o.lonFirst;
    // Decimals and an output file belong to records: a batch's, or the waypoints written as data.
    // An input file belongs to a batch only: waypoints are one job of the arguments.
    const bool waypoints = command == Command::Waypoints;
    const bool records = o.output != Output::Report;
    const char* const recordForms =
        waypoints ? "the records of --csv, --json, --geojson and --gpx" : "the records of --csv and --json";
    if (!records && (o.decimals || !o.outputFile.empty()))
        return std::string(o.decimals ? "--decimals" : "--output") + " applies to " + recordForms;
    if (!o.inputFile.empty()) {
        if (waypoints) return "--input applies to batches: waypoints takes its job from the arguments";
        if (!records) return "--input applies to the batches of --csv and --json";
    }
    s.degreeDecimals = o.decimals.value_or(s.degreeDecimals);

    DeclinationModel model = o.model.value_or(DeclinationModelFromCode(stored.modelCode));
    const std::uint8_t generation = o.generation.value_or(stored.generation);
    DeclinationChoice d;
    d.model = model;
    d.igrfGeneration = generation;
    d.altKm = stored.altKm;
    const bool hasModel = model != DeclinationModel::None;
    std::int32_t option = stored.dateOption;
    if (o.date != DateChoice::Stored) {
        if (!hasModel) return "--date " + NeedsModel();
        // A date the user names is taken as it is, and refused when the model does not cover it.
        d.decYear = o.date == DateChoice::Today ? DateToDecimalYear(today) : o.year;
        if (!DeclinationCoversDate(d)) {
            // The date as given, never rounded into the years it is refused from.
            const std::string named =
                o.date == DateChoice::Today
                    ? "today (" + FormatText("%0.*f", {DeclinationDateDecimals(d, 1), d.decYear}) + ")"
                    : OneLine(o.yearText);
            return "--date " + named + ": " + ModelRange(d);
        }
        option = o.date == DateChoice::Today ? static_cast<std::int32_t>(DateOption::Today)
                                             : static_cast<std::int32_t>(DateOption::Special);
    } else if (hasModel) {
        // The stored option, fitted to the model as the window fits it.
        const DeclinationDate date =
            ResolveDeclinationDate(model, generation, option, 0.0, stored.specialDate, today);
        option = date.option;
        d.decYear = date.decYear;
    }
    if (o.magnetic) {
        if (command != Command::Direct)
            return "--magnetic applies to the azimuth of direct (inverse lists magnetic bearings "
                   "whenever a model is in use)";
        if (!hasModel) return "--magnetic " + NeedsModel();
    }
    if (command == Command::Declination && !hasModel) return "declination " + NeedsModel();
    if (o.rhumb && (command == Command::Declination || command == Command::Field))
        return "--rhumb applies to inverse, direct, between and waypoints";
    s.path = o.rhumb ? LinePath::Rhumb : LinePath::Geodesic;
    if (command == Command::Field && !hasModel) return "field " + NeedsModel();
    s.style.coordFormat = CoordFormatOfCode(format);
    s.style.magVarDecimals = stored.magVarDecimals;
    s.style.dateChosen = option > 0;
    s.style.declination = d;
    return std::string();
}

// The decimals that show a number as given: the field's own, or more where the number has more,
// so the report's parameters are the numbers the solution used, never a rounded stand-in.
int ShownDecimals(double value, int fieldDecimals) {
    for (int d = fieldDecimals; d < 15; ++d) {
        const std::string digits = RoundedMagnitude(value, d);
        double magnitude = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (magnitude == std::fabs(value)) return d;
    }
    return 15;
}

// The lines of a solved job's report, as the window's Copy button writes them; the entries show
// the azimuth and the distance as they were typed.
struct ReportLines {
    const Setup& s;
    const Job& job;

    std::string DistanceText() const {
        return EntryText(job.distance, ShownDecimals(job.distance, DistanceUnit(s.unit).entryDecimals));
    }
    std::vector<std::string> operator()(const InverseSolution& i) const {
        return InverseReport(i.job, i.result, s.unit, s.style);
    }
    std::vector<std::string> operator()(const DirectSolution& d) const {
        const EntryTexts entries{EntryText(job.azimuth, ShownDecimals(job.azimuth, 3)), DistanceText(),
                                 DistanceUnit(s.unit).label};
        return DirectReport(d.job, d.result, entries, s.style);
    }
    std::vector<std::string> operator()(const BetweenSolution& b) const {
        // The azimuth entry shows the line's azimuth as its field does (at most 359.999); a
        // line between identical positions has none, and its line stays empty.
        const Outcome<double>& az = b.result.fwdAzDeg;
        const EntryTexts entries{az ? EntryText(std::min(*az, 359.999), 3) : std::string(), DistanceText(),
                                 DistanceUnit(s.unit).label};
        return BetweenReport(b.job, b.result, entries, s.style);
    }
    std::vector<std::string> operator()(const DeclinationSolution& v) const {
        return DeclinationReport(v.position, v.variation, s.style, GetNumberSeparators(), v.caution);
    }
    std::vector<std::string> operator()(const FieldSolution& f) const {
        return FieldReport(f.position, f.field, s.style);
    }
    std::vector<std::string> operator()(const WaypointsSolution& w) const {
        return WaypointsReport(w.job, w.result, s.unit, s.style);
    }
};

// The output of a solved job: its report, or the waypoints in the form chosen. Waypoints that
// failed give no output at all, so no route is ever written without its points.
std::string Written(const Setup& s, const Job& job, const JobOutcome& outcome) {
    if (const auto* w = std::get_if<WaypointsSolution>(&outcome.solution)) {
        if (!w->result.points) return std::string();
        if (s.output != Output::Report) return WaypointsData(s, *w);
    }
    return JoinReport(std::visit(ReportLines{s, job}, outcome.solution), s.lineEnd);
}

// "--every 0.01 gives 819,840 waypoints along this line; at most 100,000"
std::string TooManyWaypoints(const Options& o, const WaypointsResult& r) {
    const std::string spacing = o.every ? "--every " + o.everyText : "--count";
    const NumberSeparators plain{".", ","};
    if (r.pointCount == std::numeric_limits<std::size_t>::max())
        return spacing + " gives far more than 100,000 waypoints along this line; at most 100,000";
    return spacing + " gives " + FormatFloat("#,##0", static_cast<double>(r.pointCount), plain) +
           " waypoints along this line; at most 100,000";
}

// The failures a report names: an inverse report without a chosen date shows no variation, and
// so names none that failed.
std::vector<std::string> ReportedFailures(const Setup& s, const JobOutcome& outcome) {
    if (s.command == Command::Inverse && !s.style.dateChosen) {
        // The line itself still fails where it has no course (a rhumb line at a pole).
        const Outcome<double>& dist = std::get<InverseSolution>(outcome.solution).result.distM;
        return dist ? std::vector<std::string>{} : std::vector<std::string>{FailureText(dist.failure)};
    }
    return outcome.failures;
}

}  // namespace

// ---- Arguments ----

std::vector<std::string> OperandNames(Command command) {
    std::vector<std::string> names;
    const CommandRow* row = FindCommand(command);
    if (row == nullptr) return names;
    for (std::string_view rest = row->operands; !rest.empty();) {
        const size_t space = std::min(rest.find(' '), rest.size());
        names.emplace_back(rest.substr(0, space));
        rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    return names;
}

const char* CommandName(Command command) {
    const CommandRow* row = FindCommand(command);
    return row != nullptr ? row->name : "";
}

namespace {

// An argument that is no option: "-" alone, anything not beginning with "-", and a negative number
// or coordinate ("-" followed by a digit or a decimal mark).
bool IsOperand(const std::string& a) {
    const bool looksNumeric =
        a.size() > 1 && a[0] == '-' && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
    return a.empty() || a[0] != '-' || a == "-" || looksNumeric;
}

// Gives an option its value, or says why the value is refused.
bool TakeValue(const OptionRow& row, const std::string& value, OptionsRead& read, std::string& error) {
    int choice = 0;
    const bool chosen = row.choices.empty() || Choose(value, row.choices, choice);
    if (chosen && row.take(read, choice, value)) return true;
    // "1,5" where a comma is no decimal mark is refused for how it is written, not for its size.
    double number = 0;
    const NumberProblem problem = row.number ? ReadNumber(value, number) : NumberProblem::None;
    if (problem == NumberProblem::CommaDecimal || problem == NumberProblem::StopGrouping) {
        error = std::string(row.name) + " " + Quoted(value) + ": " + NumberProblemText(problem);
        return false;
    }
    error = std::string(row.name) + " " + Quoted(value) + ": not " +
            (row.choices.empty() ? std::string(row.refusal) : "one of " + ChoiceList(row.choices, ", "));
    return false;
}

// Reads the option at args[i]: "--unit km", "--unit=km" or "--csv". An option's value may be the
// next argument, whatever it looks like; `i` is left at the last argument read.
bool ReadOption(const std::vector<std::string>& args, size_t& i, OptionsRead& read, std::string& error) {
    const std::string& a = args[i];
    std::string name = a, value;
    const size_t eq = a.find('=');
    const bool hasValue = a.rfind("--", 0) == 0 && eq != std::string::npos;
    if (hasValue) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
    }
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
        const std::string nearest = NearestOption(name);
        error = "unknown option " + Quoted(name) +
                (!nearest.empty() ? "; did you mean " + nearest + "?"
                                  : std::string(" (zentrovia --help lists them)"));
        return false;
    }
    if (!TakesValue(*row)) {
        if (!hasValue) return row->take(read, 0, value);
        error = name + " takes no value";
        return false;
    }
    if (!hasValue) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        value = args[++i];
    }
    return TakeValue(*row, value, read, error);
}

// The options, wherever they stand, and the words that are not options, in order; "--" ends the
// options.
bool ReadOptions(const std::vector<std::string>& args, OptionsRead& read, std::vector<std::string>& words,
                 std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || IsOperand(a)) {
            words.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (!ReadOption(args, i, read, error)) {
            return false;
        }
    }
    return true;
}

bool ChooseOutput(OptionsRead& read, std::string& error) {
    const std::pair<bool, Output> forms[] = {{read.csv, Output::Csv},
                                             {read.json, Output::Json},
                                             {read.geojson, Output::GeoJson},
                                             {read.gpx, Output::Gpx}};
    const char* const names[] = {"--csv", "--json", "--geojson", "--gpx"};
    std::string chosen;
    read.options.output = Output::Report;
    for (size_t i = 0; i < std::size(forms); ++i) {
        if (!forms[i].first) continue;
        if (!chosen.empty()) {
            error = chosen + " and " + names[i] + ": choose one";
            return false;
        }
        chosen = names[i];
        read.options.output = forms[i].second;
    }
    return true;
}

// The options only waypoints take, given to another command: the first of them, or null.
const char* WaypointsOption(const Options& o) {
    if (o.output == Output::GeoJson) return "--geojson";
    if (o.output == Output::Gpx) return "--gpx";
    if (o.count) return "--count";
    if (o.every) return "--every";
    return nullptr;
}

// Waypoints are spaced by a count or by a distance, never both.
bool CheckSpacing(const Options& o, std::string& error) {
    if (o.count && o.every) {
        error = "--count and --every: choose one";
        return false;
    }
    if (!o.count && !o.every) {
        error = "waypoints needs --count N or --every DISTANCE";
        return false;
    }
    return true;
}

// The command and its operands: as many as it takes, or none in a batch.
bool ReadCommand(const std::vector<std::string>& words, Invocation& inv, std::string& error) {
    if (words.empty()) {
        error = "no command: " + CommandList() + " (zentrovia --help)";
        return false;
    }
    const CommandRow* row = FindCommand(words.front());
    if (row == nullptr) {
        error = "unknown command " + Quoted(words.front()) + ": " + CommandList();
        return false;
    }
    inv.command = row->command;
    inv.operands.assign(words.begin() + 1, words.end());
    const Output output = inv.options.output;
    if (row->command == Command::Waypoints) {
        if (!CheckSpacing(inv.options, error)) return false;
    } else if (const char* option = WaypointsOption(inv.options)) {
        error = std::string(option) + " applies to waypoints";
        return false;
    }
    if (output != Output::Report && row->command != Command::Waypoints) {
        if (inv.operands.empty()) return true;
        error = std::string(row->name) + (output == Output::Csv ? " with --csv" : " with --json") +
                " reads its jobs from standard input, one per line";
        return false;
    }
    if (inv.operands.size() == OperandNames(row->command).size()) return true;  // read when they are used
    Job unused;  // the message about their count is the job reader's
    ReadJob(row->command, inv.operands, "arguments", unused, error);
    return false;
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    OptionsRead read{r.invocation.options};
    std::vector<std::string> words;
    if (!ReadOptions(args, read, words, r.error) || !ChooseOutput(read, r.error)) return r;
    const Options& o = r.invocation.options;
    r.ok = o.help || o.version || ReadCommand(words, r.invocation, r.error);
    return r;
}

// ---- Stored options ----

StoredOptions ReadStoredOptions(ISettingsStore& store,
                                const std::function<void(const std::string&)>& notice) {
    StoredOptions s;
    TRegSettings reg(store);
    reg.OnKindError = notice;
    s.coordFormat = ReadIntegerSetting(reg, setting::kCoordFormat);
    s.resultUnit = ReadIntegerSetting(reg, setting::kResultUnit);
    const StoredDeclination d = ReadStoredDeclination(reg, s.generation);
    s.modelCode = d.modelCode;
    s.dateOption = d.dateOption;
    s.generation = d.generation;
    if (d.specialDate) s.specialDate = *d.specialDate;
    s.magVarDecimals = d.decimals;
    s.altKm = d.altKm;
    s.directUnit = ReadIntegerSetting(reg, setting::kDirectUnit);
    reg.Close();
    return s;
}

// ---- Running ----

std::string VersionText() {
    const TVersionBlock own = BuiltInVersionSource::OwnBlock();
    return VersionItemByNumber(own, 2) + " " + VersionItemByNumber(own, 3);
}

namespace {

// The options every Qt program takes, and whether a value follows.
struct WindowOptionRow {
    const char* name;
    bool takesValue;
};
constexpr WindowOptionRow kWindowOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"widgetcount", false},
    {"display", true},         {"geometry", true},
    {"title", true},           {"name", true},
    {"visual", true},          {"ncols", true},
    {"cmap", false},           {"nograb", false},
    {"dograb", false},         {"sync", false},
    {"dialogs", true},         {"fontengine", true},
};

}  // namespace

bool OnlyWindowOptions(const std::vector<std::string>& args, bool& platform) {
    platform = false;
    if (args.empty()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        // Qt takes "-style" and "--style", and a value after "=" as well as in the next argument.
        if (a.size() < 2 || a[0] != '-') return false;
        a.remove_prefix(a[1] == '-' ? 2 : 1);
        const size_t equals = a.find('=');
        const std::string_view name = a.substr(0, equals);
        const auto* row = std::find_if(std::begin(kWindowOptions), std::end(kWindowOptions),
                                       [&](const WindowOptionRow& r) { return name == r.name; });
        if (row == std::end(kWindowOptions)) return false;
        if (row->takesValue && equals == std::string_view::npos && ++i >= args.size()) return false;
        if (!row->takesValue && equals != std::string_view::npos) return false;
        if (name == "platform") platform = true;
    }
    return true;
}

std::string NoDisplayText() {
    return "zentrovia: no display to open the window on; zentrovia --help shows the command line, "
           "xvfb-run -a zentrovia opens the window on a virtual display";
}

std::string UsageText() {
    std::string text = "Usage: zentrovia                     open the window\n";
    for (const CommandRow& c : kCommands)
        text.append("       zentrovia [OPTIONS] ")
            .append(c.name)
            .append(" ")
            .append(c.operands)
            .append(c.options)
            .append("\n");
    text +=
        "       zentrovia [OPTIONS] --csv|--json COMMAND < jobs\n"
        "\n"
        "Writes the report of the window's Copy button for the positions and options given,\n"
        "without opening a window. A position is one argument, written any common way, e.g.\n"
        "\"60.3378 24.9537\" or \"N 60:20:16.1396 E 024:57:13.4278\". AZIMUTH is in degrees\n"
        "from true north (-180 to below 360); DISTANCE is in the unit of --unit (negative goes\n"
        "back). Numbers take a full stop and may have an exponent (1e3).\n"
        "\n"
        "waypoints lists the Origin, the points between and the Destination along the line,\n"
        "each with its distance from the Origin, its azimuth and the distance to go (at most\n"
        "100000 points); --csv, --json, --geojson or --gpx write them as data instead.\n"
        "\n"
        "Options (by default the options stored by the window apply; they are never written):\n";
    for (const OptionRow& o : kOptions) text += OptionHelp(o);
    text +=
        "\n"
        "A job line holds GeodSolve's numbers (inverse: lat1 lon1 lat2 lon2; direct: lat1 lon1\n"
        "azi1 s12 in metres; between: lat1 lon1 lat2 lon2 s in metres; declination and field:\n"
        "lat lon),\n"
        "or the command's arguments as fields separated by ';', a tab or commas, quoted as in\n"
        "CSV where needed. Blank lines, lines starting with '#' and a header line give no record.\n"
        "Between ';' a distance is in the unit of --unit: \"60 24 45 1000\" is 1000 m, but\n"
        "\"60;24;45;1000\" is 1000 NM; the record's unit column names the unit the line used.\n"
        "A header naming the job's columns (lat1 lon1 lat2 lon2 azi1 s12, the records' own\n"
        "names, origin, destination or position; lat and lon for declination and field)\n"
        "carries every other column into the records after line; a trailing \"# text\"\n"
        "goes to a comment column. A GIS export's X and Y columns, or its WKT column of\n"
        "POINT (lon lat), are the origin, longitude first whatever --lon-first says; a\n"
        "height (POINT Z) is not used. _WKTorigin and _WKTdestination hold two points.\n"
        "\n"
        "Exit status: 0 done; 1 a variation or a solution could not be computed, a job line\n"
        "failed, or standard input or output failed; 2 an argument could not be read or used.\n";
    return text;
}

namespace {

std::string WithLineEnds(const std::string& text, const char* lineEnd) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// A file name of the command line (UTF-8) as the system's file functions take it: on Windows by
// its UTF-16 name, since the narrow functions there read the ANSI code page, in which most names
// beyond ASCII cannot be written at all.
std::filesystem::path FilePath(const std::string& name) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16Units(name);
    return std::filesystem::path(std::wstring(units.begin(), units.end()));
#else
    return std::filesystem::path(name);
#endif
}

// The file being written under its temporary name, removed when the run is interrupted: a signal
// handler can only reach it through a variable of the program's, in the system's own form of names.
std::filesystem::path::value_type gPartialOutput[4096];

extern "C" void RemovePartialOutput(int signal) {
#ifdef _WIN32
    if (gPartialOutput[0] != L'\0') _wremove(gPartialOutput);
#else
    if (gPartialOutput[0] != '\0') std::remove(gPartialOutput);
#endif
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Keeps the name for RemovePartialOutput; a name too long for the buffer is left out (the run still
// works, only an interruption would leave its file behind).
void KeepPartialOutput(const std::filesystem::path& partial) {
    const auto& name = partial.native();
    const size_t n = name.size() < std::size(gPartialOutput) ? name.size() : 0;
    std::copy_n(name.c_str(), n, gPartialOutput);
    gPartialOutput[n] = 0;
}

long ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

bool IsStandardStream(const std::string& file) { return file.empty() || file == "-"; }

// The signals that end a run from outside (an interrupt, a kill, a closed terminal): each removes
// the partial output first. One the parent set to be ignored (nohup) stays ignored.
class PartialOutputGuard {
public:
    explicit PartialOutputGuard(const std::filesystem::path& partial) {
        KeepPartialOutput(partial);
        for (size_t i = 0; i < kSignals.size(); ++i) {
            previous_[i] = std::signal(kSignals[i], RemovePartialOutput);
            if (previous_[i] == SIG_IGN) std::signal(kSignals[i], SIG_IGN);
        }
    }
    ~PartialOutputGuard() {
        for (size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
        gPartialOutput[0] = '\0';
    }
    PartialOutputGuard(const PartialOutputGuard&) = delete;
    PartialOutputGuard& operator=(const PartialOutputGuard&) = delete;

private:
#ifdef SIGHUP
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
#else
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
#endif
    std::array<void (*)(int), kSignals.size()> previous_{};
};

// What --output names, looked at before anything is read or written.
struct OutputTarget {
    enum class Kind : std::uint8_t { NewFile, RegularFile, InPlace, Folder, Unusable } kind = Kind::NewFile;
    std::string path;   // a regular file's own path, links followed, so the link stays a link
    unsigned mode = 0;  // a replaced file's permissions, kept
};

OutputTarget LookAtOutput(const std::string& name) {
    OutputTarget t;
    t.path = name;
#ifdef _WIN32
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(FilePath(name), ec);
    if (ec || !std::filesystem::exists(st)) return t;
    if (std::filesystem::is_directory(st)) {
        t.kind = OutputTarget::Kind::Folder;
    } else if (std::filesystem::is_regular_file(st)) {
        t.kind = OutputTarget::Kind::RegularFile;
    } else {
        t.kind = OutputTarget::Kind::InPlace;
    }
#else
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        const int statError = errno;
        // A link to a file not yet made: the file is made where it points, the link kept.
        struct stat link {};
        if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (statError == ELOOP) {
                t.kind = OutputTarget::Kind::Unusable;
                return t;
            }
            std::error_code ec;
            const std::filesystem::path target = std::filesystem::read_symlink(name, ec);
            if (!ec) t.path = (std::filesystem::path(name).parent_path() / target).string();
        }
        return t;
    }
    if (S_ISDIR(st.st_mode)) {
        t.kind = OutputTarget::Kind::Folder;
    } else if (S_ISREG(st.st_mode)) {
        t.kind = OutputTarget::Kind::RegularFile;
        t.mode = st.st_mode & 07777U;
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(name, ec);
        if (!ec) t.path = real.string();
    } else {
        t.kind = OutputTarget::Kind::InPlace;  // a device, a FIFO, a terminal
    }
#endif
    return t;
}

// True when the batch would write over the file it reads: the same path, or the same file through
// a link or another name (or the standard input redirected from it).
bool OutputIsInput(const std::string& input, int inputFd, const std::string& output) {
#ifdef _WIN32
    (void)inputFd;
    std::error_code ec;
    return !IsStandardStream(input) && std::filesystem::equivalent(FilePath(input), FilePath(output), ec) &&
           !ec;
#else
    struct stat in {
    }, out{};
    if (::stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) return false;
    if (IsStandardStream(input)) {
        if (inputFd < 0 || ::fstat(inputFd, &in) != 0) return false;
    } else if (::stat(input.c_str(), &in) != 0) {
        return false;
    }
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
#endif
}

// Writes what `write` writes to the file of --output, or to `out` for the standard output. A
// regular file is replaced whole: the records go to a file beside it named for this process,
// renamed to its name once `write` says they are complete, so a run that fails or is interrupted
// never leaves half a file under the name a later step reads. Anything else (a device, a FIFO) is
// written in place, as a redirection would.
using WriteRecords = std::function<int(std::ostream& out, bool* complete)>;

int WriteOutput(Setup& setup, const Options& o, std::ostream& out, std::ostream& err,
                const WriteRecords& write) {
    if (IsStandardStream(o.outputFile)) return write(out, nullptr);

    setup.outputName = Quoted(o.outputFile);
    const OutputTarget target = LookAtOutput(o.outputFile);
    if (target.kind == OutputTarget::Kind::Folder) {
        WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": it is a folder");
        return kExitFailed;
    }
    if (target.kind == OutputTarget::Kind::Unusable) {
        WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": " + std::strerror(ELOOP));
        return kExitFailed;
    }
#ifndef _WIN32
    // The file is replaced, not written into, so the folder's permission would let a run replace
    // a file its user may not write; refused as writing into it would be.
    if (target.kind == OutputTarget::Kind::RegularFile && ::access(target.path.c_str(), W_OK) != 0) {
        WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": " + std::strerror(errno));
        return kExitFailed;
    }
#endif
    if (target.kind == OutputTarget::Kind::InPlace) {
        std::ofstream file(FilePath(o.outputFile), std::ios::binary);
        if (!file) {
            WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": " + std::strerror(errno));
            return kExitFailed;
        }
        return write(file, nullptr);
    }

    const std::filesystem::path partial = FilePath(target.path + ".part-" + std::to_string(ProcessId()));
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) {
        WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": " + std::strerror(errno));
        return kExitFailed;
    }
    const PartialOutputGuard guard(partial);
    bool complete = false;
    int status = write(file, &complete);
    file.close();
    std::error_code ec;
    if (complete && !file.fail()) {
#ifndef _WIN32
        if (target.kind == OutputTarget::Kind::RegularFile) ::chmod(partial.c_str(), target.mode);
#endif
        std::filesystem::rename(partial, FilePath(target.path), ec);
        if (ec) WriteMessage(err, "cannot write " + Quoted(o.outputFile) + ": " + ec.message());
    }
    if (!complete || file.fail() || ec) {
        if (complete && file.fail()) WriteMessage(err, "cannot write " + Quoted(o.outputFile));
        std::filesystem::remove(partial, ec);
        status = kExitFailed;
    }
    return status;
}

// A batch between the files of --input and --output, or the standard streams; never over the
// file it reads.
int RunBatchFiles(Setup setup, const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
                  int inputFd) {
    if (!IsStandardStream(o.outputFile) && OutputIsInput(o.inputFile, inputFd, o.outputFile)) {
        WriteMessage(err, "--output " + Quoted(o.outputFile) +
                              " is the input file; the records would destroy it: write them to another file");
        return kExitUsage;
    }
    std::ifstream inputFile;
    if (!IsStandardStream(o.inputFile)) {
        inputFile.open(FilePath(o.inputFile), std::ios::binary);
        if (!inputFile) {
            WriteMessage(err, "cannot read " + Quoted(o.inputFile) + ": " + std::strerror(errno));
            return kExitFailed;
        }
        setup.inputName = Quoted(o.inputFile);
        inputFd = -1;
    }
    std::istream& source = IsStandardStream(o.inputFile) ? in : inputFile;
    return WriteOutput(setup, o, out, err, [&](std::ostream& records, bool* complete) {
        return RunBatch(setup, source, records, err, inputFd, complete);
    });
}

// Waypoints written as data to the file of --output: complete only with their points, so
// waypoints that could not be computed leave no empty route under the name.
int WriteWaypointsFile(Setup& setup, const Options& o, std::ostream& out, std::ostream& err,
                       const std::string& text) {
    return WriteOutput(setup, o, out, err, [&text](std::ostream& file, bool* complete) {
        file << text;
        file.flush();
        if (complete != nullptr) *complete = !text.empty();
        return kExitOk;
    });
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& env) {
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.ok) {
        WriteMessage(err, OneLine(parsed.error));
        return kExitUsage;
    }
    const Invocation& inv = parsed.invocation;
    if (inv.options.help || inv.options.version) {
        out << WithLineEnds(inv.options.help ? UsageText() : VersionText() + "\n", env.lineEnd);
        out.flush();
        if (!out) {
            WriteMessage(err, "cannot write standard output");
            return kExitFailed;
        }
        return kExitOk;
    }

    // The window's own store in its read-only form: an unreadable file is reported and left as it
    // is, a value of the wrong kind reads as its default and the rest still applies.
    std::vector<std::string> notices;
    auto notice = [&notices](const std::string& m) { notices.push_back(m); };
    StoredOptions stored;
    if (!inv.options.defaults && env.settings) {
        if (const std::unique_ptr<ISettingsStore> store = env.settings(notice))
            stored = ReadStoredOptions(*store, notice);
    }
    const TDateValue today = env.today ? env.today() : EncodeDate(2000, 1, 1);
    Setup setup;
    setup.lineEnd = env.lineEnd;
    const std::string problem = BuildSetup(inv.options, inv.command, stored, today, setup);
    if (!problem.empty()) {
        WriteMessage(err, OneLine(problem));
        return kExitUsage;
    }
    Job job;
    std::string error;
    const bool fromArguments = setup.output == Output::Report || inv.command == Command::Waypoints;
    if (fromArguments && !ReadJob(inv.command, inv.operands, "arguments", job, error, setup.lonFirst)) {
        WriteMessage(err, OneLine(error));
        return kExitUsage;
    }
    for (const std::string& m : notices) WriteMessage(err, "stored settings not used: " + OneLine(m));
    if (setup.output != Output::Report && inv.command != Command::Waypoints)
        return RunBatchFiles(setup, inv.options, in, out, err, env.inputFd);

    const JobOutcome outcome = SolveJob(setup, job);
    if (const auto* w = std::get_if<WaypointsSolution>(&outcome.solution);
        w != nullptr && w->result.points.failure == Failure::TooManyPoints) {
        // The spacing asked for cannot be used: as a usage error, naming how many it would give.
        WriteMessage(err, OneLine(TooManyWaypoints(inv.options, w->result)));
        return kExitUsage;
    }
    const std::string text = Written(setup, job, outcome);
    if (!IsStandardStream(inv.options.outputFile)) {
        const int status = WriteWaypointsFile(setup, inv.options, out, err, text);
        const std::vector<std::string> failures = ReportedFailures(setup, outcome);
        for (const std::string& f : failures) WriteMessage(err, OneLine(f));
        return failures.empty() ? status : kExitFailed;
    }
    out << text;
    out.flush();
    if (!out) {
        const int e = errno;
        WriteMessage(err, "cannot write standard output" +
                              (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
        return kExitFailed;
    }
    const std::vector<std::string> failures = ReportedFailures(setup, outcome);
    for (const std::string& f : failures) WriteMessage(err, OneLine(f));
    return failures.empty() ? kExitOk : kExitFailed;
}

int Main(int argc, char** argv, const SettingsReader& settings) {
#ifdef _WIN32
    // Records and reports carry their own line ends: a text-mode stream would add a CR to each LF,
    // and CSV records would end CR CR LF. Messages on standard error keep the text mode.
    _setmode(_fileno(stdout), _O_BINARY);
    // Jobs are read as bytes, as on Linux: in text mode a 0x1A byte would end the input there and
    // the lines after it would be dropped without a word. Ctrl+Z typed at the start of a line in a
    // console still ends the input: the console itself reports that as the end.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    errno = 0;
    Environment env = ProcessEnvironment();
    env.settings = settings;
#ifdef _WIN32
    // Standard input may have been opened again on the console (a GUI-subsystem program starts
    // without one), under another descriptor; a program with none at all (-2) reads std::cin.
    env.inputFd = _fileno(stdin) >= 0 ? _fileno(stdin) : -1;
#else
    env.inputFd = 0;  // std::cin, which nothing has read from
#endif
    return Run(args, std::cin, std::cout, std::cerr, env);
}

Environment ProcessEnvironment() {
    Environment env;
#ifdef _WIN32
    env.lineEnd = "\r\n";
#endif
    env.today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    };
    return env;
}

}  // namespace zentrovia::cli
