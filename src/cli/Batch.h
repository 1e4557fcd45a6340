// The command line's batch: one job per line of standard input, one CSV record or JSON object per
// job line. The input is read in blocks and each line is handled as it comes, so memory stays the
// same whatever the number of lines.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Jobs.h"
#include "cli/RecordReader.h"

namespace zentrovia::cli {

// One field of a CSV record, quoted as RFC 4180 requires (a field holding a comma, a double quote,
// CR or LF is enclosed in double quotes, and its double quotes are doubled).
std::string CsvField(std::string_view field);

// The fields of a job line: separated by ';' or tab where the line has either outside double
// quotes, otherwise by commas; a field that begins with a double quote is quoted as RFC 4180
// has it; blanks around a field are dropped. False with a message for a quote left open or text
// after a closing quote.
bool SplitJobLine(std::string_view line, std::vector<std::string>& fields, std::string& error);

// The line as GeodSolve reads its input: exactly `count` plain numbers separated by blanks and/or
// commas. False (numbers unspecified) for anything else.
bool SplitPlainNumbers(std::string_view line, double* numbers, std::size_t count);

// Reads the jobs of standard input and writes their records; returns the exit status. inputFd >= 0
// (the process's standard input) is read directly, each record written before the next wait.
// `complete` (when given) tells whether every line was read and every record written.
int RunBatch(const Setup& setup, std::istream& in, std::ostream& out, std::ostream& err, int inputFd = -1,
             bool* complete = nullptr);

}  // namespace zentrovia::cli
