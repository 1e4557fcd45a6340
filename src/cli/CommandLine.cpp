// The command line: arguments, the stored options, one report or a batch.
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <variant>

#include "calc/Calculation.h"
#include "calc/DeclinationDate.h"
#include "calc/Report.h"
#include "cli/Batch.h"
#include "cli/CliText.h"
#include "geodesy/NumFormat.h"
#include "settings/SettingsSchema.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include "window/VersInfo.h"

namespace zentrovia::cli {

namespace {

struct Choice {
    const char* word;
    int value;
};

bool Choose(std::string_view word, std::initializer_list<Choice> choices, int& value) {
    const std::string folded = FoldName(std::string(word));
    for (const Choice& c : choices)
        if (folded == c.word) {
            value = c.value;
            return true;
        }
    return false;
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
    s.unit = o.unit.value_or(command == Command::Inverse ? stored.resultUnit : stored.directUnit);
    s.magnetic = o.magnetic;

    DeclinationModel model = o.model.value_or(DeclinationModelFromCode(stored.modelCode));
    const std::uint8_t generation = o.generation.value_or(stored.generation);
    DeclinationChoice d;
    d.model = model;
    d.igrfGeneration = generation;
    d.altKm = stored.altKm;
    const bool hasModel = model != DeclinationModel::None;
    std::int32_t option = stored.dateOption;
    if (o.date != DateChoice::Stored) {
        if (!hasModel) return "--date needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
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
        if (!hasModel) return "--magnetic needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
    }
    if (command == Command::Declination && !hasModel)
        return "declination needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
    s.style.coordFormat = static_cast<std::uint8_t>(format);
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
        return DeclinationReport(v.position, v.variation, s.style);
    }
};

// The failures a report names: an inverse report without a chosen date shows no variation, and
// so names none that failed.
std::vector<std::string> ReportedFailures(const Setup& s, const JobOutcome& outcome) {
    if (s.command == Command::Inverse && !s.style.dateChosen) return {};
    return outcome.failures;
}

std::string ArgumentWord(const std::string& a) { return Quoted(a); }

}  // namespace

// ---- Arguments ----

std::vector<std::string> OperandNames(Command command) {
    switch (command) {
        case Command::Inverse:
            return {"ORIGIN", "DESTINATION"};
        case Command::Direct:
            return {"ORIGIN", "AZIMUTH", "DISTANCE"};
        case Command::Between:
            return {"ORIGIN", "DESTINATION", "DISTANCE"};
        case Command::Declination:
            return {"POSITION"};
        default:
            return {};
    }
}

const char* CommandName(Command command) {
    switch (command) {
        case Command::Inverse:
            return "inverse";
        case Command::Direct:
            return "direct";
        case Command::Between:
            return "between";
        case Command::Declination:
            return "declination";
        default:
            return "";
    }
}

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.invocation.options;
    std::vector<std::string> words;
    bool optionsEnded = false, csv = false, json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool looksNumeric =
            a.size() > 1 && a[0] == '-' && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-" || looksNumeric) {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool hasValue = false;
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            if (hasValue) {
                r.error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        int v = 0;
        if (name == "-h" || name == "--help") {
            if (!flag(o.help)) return r;
        } else if (name == "--version") {
            if (!flag(o.version)) return r;
        } else if (name == "--magnetic") {
            if (!flag(o.magnetic)) return r;
        } else if (name == "--defaults") {
            if (!flag(o.defaults)) return r;
        } else if (name == "--csv") {
            if (!flag(csv)) return r;
        } else if (name == "--json") {
            if (!flag(json)) return r;
        } else if (name == "--format" || name == "--unit" || name == "--model" || name == "--date") {
            if (!takeValue()) {
                r.error = name + " needs a value";
                return r;
            }
            if (name == "--format") {
                if (!Choose(value, {{"dms", 0}, {"dm", 1}, {"d", 2}}, v)) {
                    r.error = "--format " + ArgumentWord(value) + ": not one of dms, dm, d";
                    return r;
                }
                o.format = v;
            } else if (name == "--unit") {
                if (!Choose(value, {{"nm", 0}, {"km", 1}, {"m", 2}, {"ft", 3}, {"mi", 4}}, v)) {
                    r.error = "--unit " + ArgumentWord(value) + ": not one of nm, km, m, ft, mi";
                    return r;
                }
                o.unit = v;
            } else if (name == "--model") {
                if (!Choose(value, {{"none", 0}, {"igrf12", 12}, {"igrf13", 13}, {"igrf14", 14}, {"wmm", 1}},
                            v)) {
                    r.error =
                        "--model " + ArgumentWord(value) + ": not one of none, igrf12, igrf13, igrf14, wmm";
                    return r;
                }
                o.model = v == 0   ? DeclinationModel::None
                          : v == 1 ? DeclinationModel::Wmm
                                   : DeclinationModel::Igrf;
                o.generation.reset();
                if (v >= 12) o.generation = static_cast<std::uint8_t>(v);
            } else {
                double year = 0;
                if (FoldName(value) == "today") {
                    o.date = DateChoice::Today;
                } else if (ReadNumber(value, year) == NumberProblem::None && year >= 2000 && year <= 2030) {
                    o.date = DateChoice::Year;
                    o.year = year;
                    o.yearText = value;
                } else {
                    r.error = "--date " + ArgumentWord(value) + ": not today or a year from 2000 to 2030";
                    return r;
                }
            }
        } else {
            r.error = "unknown option " + ArgumentWord(name) + " (zentrovia --help lists them)";
            return r;
        }
    }
    if (csv && json) {
        r.error = "--csv and --json: choose one";
        return r;
    }
    o.output = csv ? Output::Csv : json ? Output::Json : Output::Report;
    if (o.help || o.version) {
        r.ok = true;
        return r;
    }
    if (words.empty()) {
        r.error = "no command: inverse, direct, between or declination (zentrovia --help)";
        return r;
    }
    const std::string& c = words.front();
    Command command = c == "inverse"       ? Command::Inverse
                      : c == "direct"      ? Command::Direct
                      : c == "between"     ? Command::Between
                      : c == "declination" ? Command::Declination
                                           : Command::None;
    if (command == Command::None) {
        r.error = "unknown command " + ArgumentWord(c) + ": inverse, direct, between or declination";
        return r;
    }
    r.invocation.command = command;
    r.invocation.operands.assign(words.begin() + 1, words.end());
    const bool batch = o.output != Output::Report;
    const size_t wanted = batch ? 0 : OperandNames(command).size();
    if (r.invocation.operands.size() != wanted) {
        if (batch) {
            r.error = c + (csv ? " with --csv" : " with --json") +
                      " reads its jobs from standard input, one per line";
        } else {
            Job unused;
            ReadJob(command, r.invocation.operands, "arguments", unused, r.error);
        }
        return r;
    }
    r.ok = true;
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
    BuiltInVersionSource source;
    TVersionInfo info(nullptr, source);
    return info.GetItemByNumber(2) + " " + info.GetItemByNumber(3);
}

std::string NoDisplayText() {
    return "zentrovia: no display to open the window on; zentrovia --help shows the command line, "
           "xvfb-run -a zentrovia opens the window on a virtual display";
}

std::string UsageText() {
    return "Usage: zentrovia                     open the window\n"
           "       zentrovia [OPTIONS] inverse ORIGIN DESTINATION\n"
           "       zentrovia [OPTIONS] direct ORIGIN AZIMUTH DISTANCE\n"
           "       zentrovia [OPTIONS] between ORIGIN DESTINATION DISTANCE\n"
           "       zentrovia [OPTIONS] declination POSITION\n"
           "       zentrovia [OPTIONS] --csv|--json COMMAND < jobs\n"
           "\n"
           "Writes the report of the window's Copy button for the positions and options given,\n"
           "without opening a window. A position is one argument, written any common way, e.g.\n"
           "\"60.3378 24.9537\" or \"N 60:20:16.1396 E 024:57:13.4278\". AZIMUTH is in degrees\n"
           "from true north (0 to below 360); DISTANCE is in the unit of --unit (negative goes\n"
           "back). Numbers take a full stop and may have an exponent (1e3).\n"
           "\n"
           "Options (by default the options stored by the window apply; they are never written):\n"
           "  --format dms|dm|d      degrees-minutes-seconds, degrees-decimal minutes or degrees\n"
           "  --unit nm|km|m|ft|mi   distance unit\n"
           "  --model none|igrf12|igrf13|igrf14|wmm\n"
           "                         declination model\n"
           "  --date YEAR|today      date of the declination, within the model's years\n"
           "  --magnetic             AZIMUTH of direct is a magnetic bearing\n"
           "  --defaults             ignore the stored settings\n"
           "  --csv                  read one job per line from standard input, write one CSV\n"
           "                         record per job line (decimal degrees, metres) after a header\n"
           "  --json                 the same as one JSON object per job line\n"
           "  -h, --help             this text\n"
           "  --version              the program's name and version\n"
           "\n"
           "A job line holds GeodSolve's numbers (inverse: lat1 lon1 lat2 lon2; direct: lat1 lon1\n"
           "azi1 s12 in metres; between: lat1 lon1 lat2 lon2 s in metres; declination: lat lon),\n"
           "or the command's arguments as fields separated by ';', a tab or commas, quoted as in\n"
           "CSV where needed. Blank lines, lines starting with '#' and a header line give no record.\n"
           "\n"
           "Exit status: 0 done; 1 a variation or a solution could not be computed, a job line\n"
           "failed, or standard input or output failed; 2 an argument could not be read or used.\n";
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
    if (setup.output == Output::Report && !ReadJob(inv.command, inv.operands, "arguments", job, error)) {
        WriteMessage(err, OneLine(error));
        return kExitUsage;
    }
    for (const std::string& m : notices) WriteMessage(err, "stored settings not used: " + OneLine(m));
    if (setup.output != Output::Report) return RunBatch(setup, in, out, err, env.inputFd);

    const JobOutcome outcome = SolveJob(setup, job);
    out << JoinReport(std::visit(ReportLines{setup, job}, outcome.solution), env.lineEnd);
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
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    errno = 0;
    Environment env = ProcessEnvironment();
    env.settings = settings;
    env.inputFd = 0;  // std::cin, which nothing has read from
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
