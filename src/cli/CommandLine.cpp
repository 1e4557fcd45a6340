// The command line over the calculator logic: argument reading, a desktop without a screen, the
// user's settings read without ever writing them, the reports and CSV mode.
#include "cli/CommandLine.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "geodesy/NumFormat.h"
#include "geodesy/PositionReader.h"
#include "magnetic/uIGRF.h"
#include "settings/RegFileStore.h"
#include "window/Tstinv.h"
#include "window/VersInfo.h"

namespace zentrovia::cli {

namespace {

const char* const kProgram = "zentrovia";
const char* const kReportRule = "-----------------------------";  // the closing line of every report

// Everything the logic asks of the desktop, answered without a screen: no sound, no clipboard, no
// browser; messages are kept for the caller to print.
class HeadlessDesktop : public IDesktopServices {
public:
    explicit HeadlessDesktop(std::function<TDateValue()> today) : today_(std::move(today)) {}
    void Beep() override {}
    void SetClipboardText(const std::string&) override {}
    std::string ClipboardText() override { return std::string(); }
    void OpenUrl(const std::string&) override {}
    void ProcessMessages() override {}
    TDateValue Today() override { return today_(); }
    // Large enough that no stored window place is moved; the place is never used here.
    TScreenSize PrimaryScreenSize() override { return {32767, 32767}; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void SetStayOnTop(bool) override {}
    void CloseMainWindow() override {}
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()); }

    std::vector<std::string> messages;

private:
    std::function<TDateValue()> today_;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A message as one line: control characters that an argument or an input line carried into it
// (a line break inside a quoted shell argument, say) are written as escapes.
std::string OneLine(std::string_view message) {
    static const char* const kHex = "0123456789abcdef";
    std::string line;
    for (const char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            line += "\\x";
            line += kHex[u >> 4];
            line += kHex[u & 15];
        } else {
            line += c;
        }
    }
    return line;
}

struct Choice {
    const char* word;
    int value;
};

bool Choose(std::string_view word, std::initializer_list<Choice> choices, int& value) {
    for (const Choice& c : choices)
        if (FoldName(std::string(word)) == c.word) {
            value = c.value;
            return true;
        }
    return false;
}

// The last 1 January an IGRF generation covers.
int IgrfLastYear(int generation) { return generation == 12 ? 2020 : generation == 13 ? 2025 : 2030; }

// A report line "Label:   value" split into its label (before the first colon) and its value.
struct ReportEntry {
    std::string section, label, value;
};

std::string TrimBlanks(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Walks a report: a line without a colon opens a section ("Origin", "Azimuth (GEO)", ...), a
// "Label:" line is a value of the section, "- text" a remark; the title and the rule are skipped.
// Calls take(key, value) with the key "section|label#occurrence"; a label repeats only on
// consecutive lines (the two "Mag Decl:" lines), so the occurrence counts such a run.
template <class Take>
void ForEachReportValue(const std::vector<std::string>& lines, Take&& take) {
    std::string section, key, previous;
    int occurrence = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == kReportRule) continue;
        if (line.rfind("- ", 0) == 0) {
            take(std::string("remark"), std::string_view(line).substr(2));
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            section = line;
            continue;
        }
        key.assign(section).append("|").append(line, 0, colon);
        occurrence = key == previous ? occurrence + 1 : 1;
        previous = key;
        key.append("#").append(std::to_string(occurrence));
        take(key, TrimBlanks(std::string_view(line).substr(colon + 1)));
    }
}

// How a CSV column takes its value from a report value.
enum class Part { Whole, FirstWord, AfterFirstWord, BeforeLastWord, LastWord };

struct Column {
    const char* name;
    const char* key;  // section|label#occurrence, as ReportValues names them
    Part part;
};

std::string TakePart(const std::string& value, Part part) {
    const size_t first = value.find(' ');
    const size_t last = value.rfind(' ');
    switch (part) {
        case Part::FirstWord:
            return value.substr(0, first);
        case Part::AfterFirstWord:
            return first == std::string::npos ? std::string() : value.substr(first + 1);
        case Part::BeforeLastWord:  // an empty distance leaves only the unit
            return last == std::string::npos ? std::string() : value.substr(0, last);
        case Part::LastWord:
            return last == std::string::npos ? value : value.substr(last + 1);
        case Part::Whole:
        default:
            return value;
    }
}

// The columns of each report. The declination date, model and altitude come before the positions,
// as in the report; a column whose line the report of these options lacks is left out.
const std::vector<Column>& Columns(Command command) {
    static const std::vector<Column> inverse = {
        {"declination_date", "|Declination#1", Part::FirstWord},
        {"declination_model", "|Declination#1", Part::AfterFirstWord},
        {"altitude_km", "|Altitude#1", Part::FirstWord},
        {"origin_latitude", "Origin|Latitude#1", Part::Whole},
        {"origin_longitude", "Origin|Longitude#1", Part::Whole},
        {"destination_latitude", "Destination|Latitude#1", Part::Whole},
        {"destination_longitude", "Destination|Longitude#1", Part::Whole},
        // The report names the Destination's variation first, then the Origin's.
        {"origin_declination", "Destination|Mag Decl#2", Part::Whole},
        {"destination_declination", "Destination|Mag Decl#1", Part::Whole},
        {"forward_azimuth", "Azimuth (GEO)|Forward#1", Part::Whole},
        {"back_azimuth", "Azimuth (GEO)|Back#1", Part::Whole},
        {"forward_bearing_mag", "Bearing (MAG)|Forward#1", Part::Whole},
        {"back_bearing_mag", "Bearing (MAG)|Back#1", Part::Whole},
        {"distance", "Bearing (MAG)|Distance#1", Part::BeforeLastWord},
        {"distance", "Azimuth (GEO)|Distance#1", Part::BeforeLastWord},
        {"unit", "Bearing (MAG)|Distance#1", Part::LastWord},
        {"unit", "Azimuth (GEO)|Distance#1", Part::LastWord},
        {"distance_nm", "Other units|NM#1", Part::Whole},
        {"distance_m", "Other units|Metres#1", Part::Whole},
        {"distance_ft", "Other units|ft#1", Part::Whole},
        {"distance_mi", "Other units|mi#1", Part::Whole},
    };
    static const std::vector<Column> direct = {
        {"declination_date", "|Declination#1", Part::FirstWord},
        {"declination_model", "|Declination#1", Part::AfterFirstWord},
        {"altitude_km", "|Altitude#1", Part::FirstWord},
        {"origin_latitude", "Origin|Latitude#1", Part::Whole},
        {"origin_longitude", "Origin|Longitude#1", Part::Whole},
        {"mag_bearing", "Parameters|Mag bearing#1", Part::Whole},
        {"azimuth", "Parameters|Azimuth#1", Part::Whole},
        {"distance", "Parameters|Distance#1", Part::BeforeLastWord},
        {"unit", "Parameters|Distance#1", Part::LastWord},
        {"latitude", "Calculated position|Latitude#1", Part::Whole},
        {"longitude", "Calculated position|Longitude#1", Part::Whole},
    };
    static const std::vector<Column> between = {
        {"origin_latitude", "Origin|Latitude#1", Part::Whole},
        {"origin_longitude", "Origin|Longitude#1", Part::Whole},
        {"destination_latitude", "Destination|Latitude#1", Part::Whole},
        {"destination_longitude", "Destination|Longitude#1", Part::Whole},
        {"azimuth", "Parameters|Azimuth#1", Part::Whole},
        {"distance", "Parameters|Distance#1", Part::BeforeLastWord},
        {"unit", "Parameters|Distance#1", Part::LastWord},
        {"latitude", "Calculated position|Latitude#1", Part::Whole},
        {"longitude", "Calculated position|Longitude#1", Part::Whole},
        {"remark", "remark", Part::Whole},
    };
    static const std::vector<Column> declination = {
        {"declination_date", "|Declination#1", Part::FirstWord},
        {"declination_model", "|Declination#1", Part::AfterFirstWord},
        {"altitude_km", "|Altitude#1", Part::FirstWord},
        {"latitude", "Position|Latitude#1", Part::Whole},
        {"longitude", "Position|Longitude#1", Part::Whole},
        {"declination", "Position|Mag Decl#1", Part::Whole},
    };
    switch (command) {
        case Command::Direct:
            return direct;
        case Command::Between:
            return between;
        case Command::Declination:
            return declination;
        default:
            return inverse;
    }
}

// "direct takes 3 arguments (ORIGIN AZIMUTH DISTANCE), not 2": for the command line and CSV lines.
std::string ArgumentCountError(Command command, size_t given) {
    static const char* const kNames[] = {"", "inverse", "direct", "between", "declination"};
    std::string names;
    for (const std::string& n : OperandNames(command)) names += (names.empty() ? "" : " ") + n;
    return FormatText("%s takes %d arguments (%s), not %d",
                      {kNames[static_cast<int>(command)], static_cast<int>(OperandNames(command).size()),
                       names, static_cast<int>(given)});
}

// One calculator, set up once for the options, then given job after job.
class Session {
public:
    Session(const Environment& env, bool defaults, std::ostream& err) : desktop_(env.today) {
        // The window's own store, in its read-only form: an unreadable file is reported and left as
        // it is, a value of the wrong kind reads as its default and the rest still applies.
        if (!defaults && !env.settingsPath.empty()) {
            file_ = std::make_unique<RegFileSettingsStore>(env.settingsPath,
                                                           RegFileSettingsStore::Access::ReadOnly);
            file_->OnNotice = [this](const std::string& m) { desktop_.messages.push_back(m); };
        }
        form_ = std::make_unique<TfoCalc>(desktop_, file_ ? static_cast<ISettingsStore&>(*file_) : memory_,
                                          versions_);
        form_->Create();
        for (const std::string& m : desktop_.messages)
            err << kProgram << ": stored settings not used: " << OneLine(m) << "\n";
        desktop_.messages.clear();
    }
    ~Session() { form_.reset(); }  // never Destroy(): that would save the settings

    // Applies the options as the window's menus and buttons would; a usage error as text.
    std::string Configure(const Options& o, Command command) {
        TfoCalc& f = *form_;
        command_ = command;
        if (command == Command::Direct) f.acNewDirect.Execute();
        if (command == Command::Between) f.acNewBetween.Execute();
        if (o.format) (*o.format == 0 ? f.acDMS : *o.format == 1 ? f.acDM : f.acD).Execute();
        if (o.unit) {
            while (f.btSI.Tag() != *o.unit) f.btSI.Click();
            while (f.btDNM.Tag() != *o.unit) f.btDNM.Click();
        }
        // The generation first, as a stored one is, so that choosing IGRF fits the date option to it
        // (the window's generation items are live only once IGRF is chosen).
        if (o.generation) igrfGeneration = static_cast<std::uint8_t>(*o.generation);
        if (o.model) (*o.model == 10 ? f.acNo_Dekl : *o.model == 11 ? f.acUseIGRF : f.acUseWMM).Execute();
        const bool hasModel = deklModel == 11 || deklModel == 12;

        if (o.date != DateChoice::Stored) {
            if (!hasModel) return "--date needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
            const double year = o.date == DateChoice::Today ? DateToDecimalYear(desktop_.Today()) : o.year;
            if (deklModel == 11 && year > IgrfLastYear(igrfGeneration))
                return FormatText(
                    "--date %s: IGRF-%d covers dates up to %d.0 (--model igrf14 goes to 2030.0)",
                    {o.date == DateChoice::Today ? std::string("today") : FormatText("%0.1f", {year}),
                     static_cast<int>(igrfGeneration), IgrfLastYear(igrfGeneration)});
            if (o.date == DateChoice::Today) {
                f.acD1.Execute();
            } else {
                // A date of the user's own, as the stored special date of the settings gives one.
                f.specialDate = o.year;
                magVarDate = 10;
                f.ApplyMagVarSettings();
            }
        }
        if (o.magnetic) {
            if (command != Command::Direct)
                return "--magnetic applies to the azimuth of direct (inverse lists magnetic bearings "
                       "whenever a model is in use)";
            if (!hasModel) return "--magnetic needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
            if (f.btGEO.Tag() == 0) f.btGEO.Click();
        }
        if (command == Command::Declination && !hasModel)
            return "declination needs a declination model (--model igrf12|igrf13|igrf14|wmm)";
        return std::string();
    }

    // Reads a job's operands into the calculator, computes, and gives the report's lines. False with
    // a message naming the operand when one cannot be read; nothing is computed then.
    bool Compute(const std::vector<std::string>& operands, std::vector<std::string>& lines,
                 std::string& error) {
        const std::vector<std::string> names = OperandNames(command_);
        if (operands.size() != names.size()) {
            error = ArgumentCountError(command_, operands.size());
            return false;
        }
        double numbers[2] = {0, 0};
        int nNumbers = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            const std::string& text = operands[i];
            if (name != "AZIMUTH" && name != "DISTANCE") continue;
            double v = 0;
            if (!ReadNumber(text, v)) {
                error = name + " " + Quoted(text) + ": not a number";
                return false;
            }
            if (name == "AZIMUTH" && !(v >= 0 && v < 360)) {
                error = name + " " + Quoted(text) + ": must be from 0 to below 360 degrees";
                return false;
            }
            if (name == "DISTANCE" && !(std::fabs(v) <= 999999999)) {
                error = name + " " + Quoted(text) + ": must be from -999999999 to 999999999";
                return false;
            }
            numbers[nNumbers++] = v;
        }

        TfoCalc& f = *form_;
        // One bulk update ending in one recompute, as the window fills its controls: the positions
        // go in as the window's Paste Position puts them (read by its position reader), the numbers
        // as typed and shown. A job that fails leaves edits that the next job overwrites.
        f.loaded = false;
        int nPositions = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == "AZIMUTH" || names[i] == "DISTANCE") continue;
            if (!f.PastePosition(nPositions++ == 0, operands[i])) {
                f.loaded = true;
                error = names[i] + " " + Quoted(operands[i]) + ": " + ReadPosition(operands[i]).error;
                return false;
            }
        }
        if (command_ == Command::Direct) {
            f.nTrack.SetValue(numbers[0]);
            f.nDistDirect.SetValue(numbers[1]);
        } else if (command_ == Command::Between) {
            f.nDistDirect.SetValue(numbers[0]);
        }
        f.loaded = true;
        f.ChgValues(nullptr);

        switch (command_) {
            case Command::Inverse:
                lines = f.BuildReport(1);
                break;
            case Command::Direct:
            case Command::Between:
                lines = f.BuildReport(0);
                break;
            default:
                lines = DeclinationReport({f.wpOrigin->LatDeg(), f.wpOrigin->LonDeg()},
                                          SolveDeclination({f.wpOrigin->LatDeg(), f.wpOrigin->LonDeg()},
                                                           f.CurrentDeclination()),
                                          f.CurrentReportStyle());
                break;
        }
        return true;
    }

    // A declination that could not be computed (the label shows "???").
    bool VariationFailed() const {
        return command_ == Command::Declination && form_->lbMVOrig.Caption() == "???";
    }

    // The report of the options as set up, with the positions the calculator holds: which lines a
    // report of this run has (the declination and altitude lines depend on the options only).
    std::vector<std::string> ProbeReport() {
        std::vector<std::string> lines;
        std::string error;
        std::vector<std::string> operands;
        for (const std::string& name : OperandNames(command_))
            operands.push_back(name == "AZIMUTH" ? "0" : name == "DISTANCE" ? "1" : "0 0");
        Compute(operands, lines, error);
        return lines;
    }

private:
    HeadlessDesktop desktop_;
    MemorySettingsStore memory_;  // with --defaults or no settings path
    std::unique_ptr<RegFileSettingsStore> file_;
    BuiltInVersionSource versions_;
    std::unique_ptr<TfoCalc> form_;
    Command command_ = Command::None;
};

std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += CsvField(fields[i]);
    }
    row += "\r\n";  // RFC 4180 ends records with CR LF
    return row;
}

int RunCsv(Session& session, Command command, std::istream& in, std::ostream& out, std::ostream& err) {
    // The columns this run has: those whose line a report with these options carries (the
    // declination and altitude lines depend on the options only), and always the remark.
    std::unordered_map<std::string, bool> present{{"remark", true}};
    ForEachReportValue(session.ProbeReport(),
                       [&](const std::string& key, std::string_view) { present[key] = true; });
    std::vector<std::string> header;
    std::unordered_map<std::string, std::vector<std::pair<size_t, Part>>> sources;  // key -> columns
    for (const Column& c : Columns(command)) {
        if (!present.count(c.key)) continue;
        size_t index = 0;
        while (index < header.size() && header[index] != c.name) ++index;
        if (index == header.size()) header.push_back(c.name);  // inverse's distance has two sources
        sources[c.key].emplace_back(index, c.part);
    }
    out << CsvRow(header);

    int status = kExitOk;
    std::string line, buffer;
    std::vector<std::string> lines, fields;
    std::string error;
    for (long number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // byte-order mark
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (TrimBlanks(line).empty()) continue;
        if (!session.Compute(SplitJobLine(line), lines, error)) {
            err << kProgram << ": line " << number << ": " << OneLine(error) << "\n";
            status = kExitFailed;
            continue;
        }
        if (session.VariationFailed()) {
            err << kProgram << ": line " << number << ": no variation for this position and date\n";
            status = kExitFailed;
        }
        fields.assign(header.size(), std::string());
        ForEachReportValue(lines, [&](const std::string& key, std::string_view value) {
            const auto it = sources.find(key);
            if (it == sources.end()) return;
            for (const auto& [index, part] : it->second) fields[index] = TakePart(std::string(value), part);
        });
        buffer += CsvRow(fields);
        if (buffer.size() > 1 << 16) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
    return status;
}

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

bool ReadNumber(std::string_view text, double& value) {
    std::string s = TrimBlanks(text);
    if (s.empty()) return false;
    if (s.find('.') == std::string::npos) {
        const size_t comma = s.find(',');
        if (comma != std::string::npos) s[comma] = '.';  // a decimal comma
    }
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // One sign at most: from_chars takes a minus but not a plus, so a plus is stepped over, and no
    // minus may follow it ("+-5").
    if (*begin == '+' && ++begin != end && *begin == '-') return false;
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.' || *begin == '-'))
        return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.invocation.options;
    std::vector<std::string> words;
    bool optionsEnded = false;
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
            if (!flag(o.csv)) return r;
        } else if (name == "--format" || name == "--unit" || name == "--model" || name == "--date") {
            if (!takeValue()) {
                r.error = name + " needs a value";
                return r;
            }
            if (name == "--format") {
                if (!Choose(value, {{"dms", 0}, {"dm", 1}, {"d", 2}}, v)) {
                    r.error = "--format " + Quoted(value) + ": not one of dms, dm, d";
                    return r;
                }
                o.format = v;
            } else if (name == "--unit") {
                if (!Choose(value, {{"nm", 0}, {"km", 1}, {"m", 2}, {"ft", 3}, {"mi", 4}}, v)) {
                    r.error = "--unit " + Quoted(value) + ": not one of nm, km, m, ft, mi";
                    return r;
                }
                o.unit = v;
            } else if (name == "--model") {
                if (!Choose(value, {{"none", 0}, {"igrf12", 12}, {"igrf13", 13}, {"igrf14", 14}, {"wmm", 1}},
                            v)) {
                    r.error = "--model " + Quoted(value) + ": not one of none, igrf12, igrf13, igrf14, wmm";
                    return r;
                }
                o.model = v == 0 ? 10 : v == 1 ? 12 : 11;
                o.generation.reset();
                if (v >= 12) o.generation = v;
            } else {
                double year = 0;
                if (FoldName(value) == "today") {
                    o.date = DateChoice::Today;
                } else if (ReadNumber(value, year) && year >= 2000 && year <= 2030) {
                    o.date = DateChoice::Year;
                    o.year = year;
                } else {
                    r.error = "--date " + Quoted(value) + ": not today or a year from 2000 to 2030";
                    return r;
                }
            }
        } else {
            r.error = "unknown option " + Quoted(name) + " (zentrovia --help lists them)";
            return r;
        }
    }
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
        r.error = "unknown command " + Quoted(c) + ": inverse, direct, between or declination";
        return r;
    }
    r.invocation.command = command;
    r.invocation.operands.assign(words.begin() + 1, words.end());
    const size_t wanted = o.csv ? 0 : OperandNames(command).size();
    if (r.invocation.operands.size() != wanted) {
        r.error = o.csv ? c + " with --csv reads its arguments from standard input, one job per line"
                        : ArgumentCountError(command, r.invocation.operands.size());
        return r;
    }
    r.ok = true;
    return r;
}

// ---- CSV ----

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::vector<std::string> SplitJobLine(std::string_view line) {
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ';';
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(separator, start);
        fields.push_back(TrimBlanks(
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return fields;
}

// ---- Running ----

std::string VersionText() {
    BuiltInVersionSource source;
    TVersionInfo info(nullptr, source);
    return info.GetItemByNumber(2) + " " + info.GetItemByNumber(3);
}

std::string UsageText() {
    return "Usage: zentrovia                     open the window\n"
           "       zentrovia [OPTIONS] inverse ORIGIN DESTINATION\n"
           "       zentrovia [OPTIONS] direct ORIGIN AZIMUTH DISTANCE\n"
           "       zentrovia [OPTIONS] between ORIGIN DESTINATION DISTANCE\n"
           "       zentrovia [OPTIONS] declination POSITION\n"
           "       zentrovia [OPTIONS] --csv COMMAND < jobs\n"
           "\n"
           "Writes the report of the window's Copy button for the positions and options given,\n"
           "without opening a window. A position is one argument, written any common way, e.g.\n"
           "\"60.3378 24.9537\" or \"N 60:20:16.1396 E 024:57:13.4278\". AZIMUTH is in degrees\n"
           "from true north (0 to 359.999); DISTANCE is in the unit of --unit (negative goes back).\n"
           "\n"
           "Options (by default the options stored by the window apply; they are never written):\n"
           "  --format dms|dm|d      degrees-minutes-seconds, degrees-decimal minutes or degrees\n"
           "  --unit nm|km|m|ft|mi   distance unit\n"
           "  --model none|igrf12|igrf13|igrf14|wmm\n"
           "                         declination model\n"
           "  --date YEAR|today      date of the declination: today or a year from 2000 to 2030\n"
           "  --magnetic             AZIMUTH of direct is a magnetic bearing\n"
           "  --defaults             ignore the stored settings\n"
           "  --csv                  read one job per line from standard input (fields separated\n"
           "                         by ';' or tab), write one CSV row per job with a header\n"
           "  -h, --help             this text\n"
           "  --version              the program's name and version\n"
           "\n"
           "Exit status: 0 done; 1 a variation could not be computed or a CSV line failed;\n"
           "2 an argument could not be read.\n";
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& env) {
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.ok) {
        err << kProgram << ": " << OneLine(parsed.error) << "\n";
        return kExitUsage;
    }
    const Invocation& inv = parsed.invocation;
    if (inv.options.help) {
        out << UsageText();
        return kExitOk;
    }
    if (inv.options.version) {
        out << VersionText() << "\n";
        return kExitOk;
    }

    // The calculator's selectors are program-wide; this run owns them.
    Session session(env, inv.options.defaults, err);
    const std::string problem = session.Configure(inv.options, inv.command);
    if (!problem.empty()) {
        err << kProgram << ": " << OneLine(problem) << "\n";
        return kExitUsage;
    }
    if (inv.options.csv) return RunCsv(session, inv.command, in, out, err);

    std::vector<std::string> lines;
    std::string error;
    if (!session.Compute(inv.operands, lines, error)) {
        err << kProgram << ": " << OneLine(error) << "\n";
        return kExitUsage;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    out << text;
    return session.VariationFailed() ? kExitFailed : kExitOk;
}

int Main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = Run(args, std::cin, std::cout, std::cerr, ProcessEnvironment());
    std::cout.flush();
    return std::cout ? status : kExitFailed;  // a full disk or a closed pipe is not success
}

Environment ProcessEnvironment() {
    Environment env;
    env.settingsPath = DefaultSettingsPath();
    env.today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    };
    return env;
}

}  // namespace zentrovia::cli
