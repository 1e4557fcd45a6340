// Texts of the command line that carry what a user typed or a file held: numbers as arguments and
// CSV fields, and messages quoting them. Whatever the input holds, a message stays one short line
// that sends no control sequence to a terminal.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "text/Escape.h"

namespace zentrovia::cli {

// Why a number could not be read; None when it was.
enum class NumberProblem { None, NotANumber, CommaDecimal, StopGrouping };

// A number as written on a command line or in a CSV field: an optional sign, digits with a full
// stop as the decimal mark, an optional exponent ("1e3", "2.5E-2"). A comma is a decimal mark only
// where the user's numbers are written with one (the LC_NUMERIC separators); elsewhere "1,000" is
// refused as CommaDecimal, since it might mean a thousand or one. Likewise, where a full stop groups
// thousands (de_DE), "1.000" is refused as StopGrouping.
NumberProblem ReadNumber(std::string_view text, double& value);
// The message for a number that was refused, naming how to write it.
std::string NumberProblemText(NumberProblem problem);

// A plain number only (no comma at all): the form of GeodSolve's input lines.
bool ReadPlainNumber(std::string_view text, double& value);

// Quoting what a user typed in a message, as everywhere in the program.
using zentrovia::OneLine;
using zentrovia::Quoted;

// Writes "zentrovia: <message>" and its line end in one write, so that the messages of programs
// sharing one standard error never break into each other's lines.
void WriteMessage(std::ostream& err, std::string_view message);

}  // namespace zentrovia::cli
