// The command line's jobs: what every job of a run shares, one job as read from its operands or
// fields, and the one runner that hands a job to the calculation. The text report and the batch's
// records only render the runner's outcome, so a job is built and a failure named in one place.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/Calculation.h"
#include "calc/Report.h"
#include "calc/Waypoints.h"
#include "cli/CliText.h"
#include "cli/CommandLine.h"

namespace zentrovia::cli {

// What every job of one run shares: the command and the options as they apply after the stored
// settings and the arguments.
struct Setup {
    Command command = Command::None;
    Output output = Output::Report;
    LengthUnit unit = LengthUnit::NauticalMile;  // distances are given and shown in this unit
    bool formatColumns = false;                  // --format was given: positions also as text in that format
    bool magnetic = false;                       // the azimuth of direct is a magnetic bearing
    LinePath path = LinePath::Geodesic;          // inverse, direct, between and waypoints go along it
    std::size_t count = 0;                       // waypoints: the number of points, or 0 for `every`
    double every = 0;                            // waypoints: their spacing in `unit`
    ReportStyle style;                           // coordinate format, variation decimals, declination choice
    const char* lineEnd = "\n";                  // after each JSON record (CSV records end with CR LF)
    bool lonFirst = false;                       // two plain numbers are longitude, latitude
    int degreeDecimals = 9;                      // of degrees in records (see RecordDecimals)
    std::string inputName = "standard input";    // where a batch's jobs and records go, for messages
    std::string outputName = "standard output";
};

// The decimals of a record's numbers for --decimals N, the degrees' decimals. Metres get N - 6
// (1e-9 degree is about 0.1 mm, 1e-3 m is 1 mm), so positions and distances have the same
// resolution; a distance in another unit gets as many more as keep that resolution: one for each
// power of ten its unit is longer than a metre (km 3 more, NM and mi 4, ft and m none).
struct RecordDecimals {
    int degrees = 9;
    int metres = 3;
    int unit = 3;  // of a distance in the unit it is given or shown in
};
RecordDecimals DecimalsOf(int degreeDecimals, LengthUnit unit);

// A number in fixed point with a full stop, `decimals` decimals, and no "-0.000".
std::string FixedText(double value, int decimals);
// A number as it was given: every decimal the shortest text that reads back as the same value
// has (up to 15), and at least `decimals` (zeros added), never rounded to fewer.
std::string GivenText(double value, int decimals);

// One job as read from arguments or from a line.
struct Job {
    GeoPoint first, second;  // Origin, and Destination (inverse, between)
    double azimuth = 0;      // degrees (direct)
    double distance = 0;     // in the run's unit, or in metres when distanceInMetres
    bool distanceInMetres = false;
};

// Reads the operands of a command: positions as the window's Paste Position reads them, numbers
// as ReadJobNumber does. False with a message naming the operand; `what` names the operands in the
// count message ("arguments", "fields"). `commaSeparated`: the operands were fields split on
// commas, where a full stop can only be the decimal mark.
bool ReadJob(Command command, const std::vector<std::string>& operands, const char* what, Job& job,
             std::string& error, bool lonFirst = false, bool commaSeparated = false);

// An azimuth or distance operand, as ReadNumber reads it, with one rule for a full stop where the
// locale groups thousands with one ("1.000" under de_DE): it is refused as ambiguous only where a
// thousand could be meant, a distance outside a comma-separated line; an azimuth or a number in
// a comma-separated line ("184.209") takes the full stop as its decimal mark.
NumberProblem ReadJobNumber(std::string_view text, bool distance, bool commaSeparated, double& value);

// A position from one text; with lonFirst, a text of two plain numbers is longitude, latitude (the
// X, Y order of GIS files). False with the reader's message.
bool ReadOnePosition(std::string_view text, bool lonFirst, GeoPoint& p, std::string& error);

// A job as the calculation took it, with its result.
struct InverseSolution {
    InverseJob job;
    InverseResult result;
};
struct DirectSolution {
    DirectJob job;
    DirectResult result;
};
struct BetweenSolution {
    BetweenJob job;
    BetweenResult result;
};
struct DeclinationSolution {
    GeoPoint position;
    Outcome<double> variation;
    CompassCaution caution;
};
struct FieldSolution {
    GeoPoint position;
    Outcome<MagneticField> field;
};
struct WaypointsSolution {
    WaypointsJob job;
    WaypointsResult result;
};

// The outcome of one job: its solution, and one message for each quantity that was asked for and
// could not be computed, in the order they were computed. A failure that only follows from an
// earlier one (no direct position without the variation that turns its magnetic bearing) is not
// listed again.
struct JobOutcome {
    std::variant<InverseSolution, DirectSolution, BetweenSolution, DeclinationSolution, WaypointsSolution,
                 FieldSolution>
        solution;
    std::vector<std::string> failures;
};

// Solves one job of the run's command with the run's options.
JobOutcome SolveJob(const Setup& setup, const Job& job);

}  // namespace zentrovia::cli
