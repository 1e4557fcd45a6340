// Command-line arguments and batch jobs of any bytes: the program answers with a report, or with
// one line on standard error and status 2, never both; a batch gives one record per job record
// (a line, or several where a quoted field holds line breaks) and every message stays one line
// without control characters.
//
// Input: arguments separated by NUL bytes; after a byte 0x01, the standard input for --csv.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "calc/Calculation.h"
#include "cli/Batch.h"
#include "cli/CommandLine.h"

using namespace zentrovia;

namespace {

size_t Count(const std::string& text, char c) {
    size_t n = 0;
    for (char x : text) n += x == c;
    return n;
}

// Reads a quoted CSV field back (RFC 4180: doubled quotes inside quotes).
std::string Unquote(const std::string& field) {
    if (field.empty() || field[0] != '"') return field;
    std::string out;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        out += field[i];
        if (field[i] == '"') ++i;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\x01');
    const std::string argText = bytes.substr(0, split);
    const std::string input = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= argText.size() && args.size() < 16) {
        const size_t end = argText.find('\0', start);
        args.push_back(argText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }

    const cli::ParseResult parsed = cli::ParseArguments(args);
    FUZZ_CHECK(parsed.ok == parsed.error.empty());
    const cli::Options& o = parsed.invocation.options;
    const bool waypoints = parsed.ok && parsed.invocation.command == cli::Command::Waypoints;
    // Routes of tens of thousands of points take the sanitizer build longer than an input may;
    // their length and bounds are the unit tests' (at most 1001 points here: no line is longer
    // than 20004 km).
    if (waypoints && (o.count.value_or(0) > 1000 ||
                      (o.every && DistanceToM(*o.every, LengthUnitOfCode(o.unit.value_or(0))) < 20000)))
        return 0;
    // Files named by --input and --output are the file system's, not this target's: the batch
    // between the standard streams is the same code.
    const auto isFile = [](const std::string& f) { return !f.empty() && f != "-"; };
    if (isFile(o.inputFile) || isFile(o.outputFile)) return 0;
    if (parsed.ok && !parsed.invocation.options.help && !parsed.invocation.options.version) {
        FUZZ_CHECK(parsed.invocation.command != cli::Command::None);
        const bool batch = parsed.invocation.options.output != cli::Output::Report && !waypoints;
        const size_t wanted = batch ? 0 : cli::OperandNames(parsed.invocation.command).size();
        FUZZ_CHECK(parsed.invocation.operands.size() == wanted);
    }

    // The stored settings never come into it: no settings file, a fixed date.
    cli::Environment env;
    env.today = [] { return EncodeDate(2026, 12, 13); };
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = cli::Run(args, in, out, err, env);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);
    if (status == 2) {
        FUZZ_CHECK(out.str().empty());
        FUZZ_CHECK(Count(err.str(), '\n') == 1 && err.str().back() == '\n');
    }
    if (!parsed.ok) FUZZ_CHECK(status == 2);
    // Messages: one line each, no byte a terminal acts on.
    for (const char c : err.str()) {
        const auto u = static_cast<unsigned char>(c);
        FUZZ_CHECK(c == '\n' || (u >= 0x20 && u != 0x7f));
    }
    const bool batch = parsed.ok && parsed.invocation.options.output != cli::Output::Report &&
                       !parsed.invocation.options.help && !parsed.invocation.options.version && !waypoints;
    if (status == 0 && parsed.ok && !batch && !parsed.invocation.options.help &&
        !parsed.invocation.options.version && o.output == cli::Output::Report) {
        const std::string report = out.str();
        FUZZ_CHECK(report.size() >= 30 &&
                   report.compare(report.size() - 30, 30, "-----------------------------\n") == 0);
    }

    // A CSV batch: the header, then records whose first field is a line number that grows.
    if (batch && parsed.invocation.options.output == cli::Output::Csv && !out.str().empty()) {
        const std::string text = out.str();
        FUZZ_CHECK(text.rfind("line,", 0) == 0);
        // Every record (the header too) ends with CR LF outside quotes: a quoted field may hold
        // line breaks.
        const auto recordEnd = [&text](size_t from) {
            bool quoted = false;
            for (size_t i = from; i < text.size(); ++i) {
                if (text[i] == '"') quoted = !quoted;
                if (!quoted && text.compare(i, 2, "\r\n") == 0) return i;
            }
            return std::string::npos;
        };
        long previous = 0;
        FUZZ_CHECK(recordEnd(0) != std::string::npos);
        size_t start = recordEnd(0) + 2;  // past the header
        while (start < text.size()) {
            const size_t end = recordEnd(start);
            FUZZ_CHECK(end != std::string::npos);
            const long number = std::strtol(text.c_str() + start, nullptr, 10);
            FUZZ_CHECK(number > previous);
            previous = number;
            start = end + 2;
        }
    }

    // Any text survives CSV quoting; a job line splits into at least one field or is refused.
    FUZZ_CHECK(Unquote(cli::CsvField(input)) == input);
    std::vector<std::string> fields;
    std::string error;
    FUZZ_CHECK(cli::SplitJobLine(input, fields, error) ? !fields.empty() : !error.empty());
    return 0;
}
