// The command line's jobs: operands read into a job, a job handed to the calculation.
#include "cli/Jobs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/CliText.h"
#include "geodesy/PositionReader.h"
#include "text/AsciiText.h"

namespace zentrovia::cli {

namespace {

// A variation's failure is named by the operand that holds its position.
const char* const kAtOrigin = "ORIGIN: ";
const char* const kAtDestination = "DESTINATION: ";

// Adds a message only for a variation that was asked for and failed; one that was not requested is
// not a failure. `where` names the operand holding the position, so a job with two positions tells
// them apart.
void NoteFailure(std::vector<std::string>& failures, const char* where, const Outcome<double>& v) {
    if (!v && v.failure != Failure::NotRequested)
        failures.push_back(std::string(where) + FailureText(v.failure));
}

}  // namespace

// Metres get the degrees' decimals less six, never below zero; the unit then gets one more for
// each power of ten below its length in metres. With 9 degree decimals, metres get 3; for km (1000
// m) the loop counts steps 1, 10 and 100, giving 6; for NM (1852 m) it counts 1, 10, 100 and 1000,
// giving 7; for ft (0.3048 m) it runs no step and stays 3. With 4 degree decimals, metres and m
// get 0 and km gets 3.
RecordDecimals DecimalsOf(int degreeDecimals, LengthUnit unit) {
    RecordDecimals d;
    d.degrees = degreeDecimals;
    d.metres = degreeDecimals > 6 ? degreeDecimals - 6 : 0;
    d.unit = d.metres;
    const double unitM = DistanceUnit(unit).toM(1.0);
    for (double step = 1; step < unitM; step *= 10) ++d.unit;
    return d;
}

namespace {

// A text made only of '-', '0' and '.' ("-0.000", "-0") is a zero that rounding left signed, so
// its sign is dropped. Expects a non-empty text, since front() is read first.
std::string WithoutNegativeZero(std::string text) {
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace

// to_chars in fixed form with a precision rounds to exactly `decimals` digits after the full stop,
// whatever the locale, so records read the same everywhere.
std::string FixedText(double value, int decimals) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return WithoutNegativeZero(std::string(buffer, r.ptr));
}

// The shortest round-trip text is padded, never cut: 1000.1 with 3 decimals becomes "1000.100"; 12
// with 2 has no point yet, so it becomes "12." and then "12.00"; a value that already has more
// decimals than asked keeps them all.
std::string GivenText(double value, int decimals) {
    // Zeros are added to the shortest text rather than asking for more decimals: the binary
    // value's own further digits (1000.1 is 1000.10000000000002...) were never given.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, r.ptr);
    const size_t point = text.find('.');
    const size_t given = point == std::string::npos ? 0 : text.size() - point - 1;
    // 1e-300 is given, but not its 300 decimals: beyond a femtometre no digit means anything.
    const int kMostGiven = 15;
    // More than 15 given decimals (1e-300 would have 300) falls back to rounding at 15, or at
    // `decimals` if that is more.
    if (given > static_cast<size_t>(kMostGiven)) return FixedText(value, std::max(decimals, kMostGiven));
    if (given < static_cast<size_t>(decimals)) {
        if (point == std::string::npos) text += '.';
        text.append(static_cast<size_t>(decimals) - given, '0');
    }
    return WithoutNegativeZero(text);
}

// Only the two-plain-numbers case is reordered; anything else, such as degrees and minutes or a
// text with a third part, leaves `swapped` empty and the original text goes to ReadPosition
// unchanged.
bool ReadOnePosition(std::string_view text, bool lonFirst, GeoPoint& p, std::string& error) {
    std::string swapped;
    if (lonFirst) {
        // Two numbers and nothing else, separated by blanks or one comma: read as the same numbers
        // in latitude, longitude order, so they are checked and normalised as any position is.
        const std::string_view t = Trim(text);
        const size_t gap = t.find_first_of(" \t,");
        double unused = 0;
        if (gap != std::string_view::npos) {
            // The longitude ends at the first blank, tab or comma; stray separators are trimmed
            // off the rest. So "-122.4 , 37.8" becomes "37.8 -122.4".
            const std::string_view lon = t.substr(0, gap), lat = Trim(t.substr(gap + 1), " \t,");
            if (ReadPlainNumber(lon, unused) && ReadPlainNumber(lat, unused))
                swapped.append(lat).append(" ").append(lon);
        }
    }
    const PositionReading r = ReadPosition(swapped.empty() ? text : std::string_view(swapped));
    if (!r.ok) {
        error = r.error;
        return false;
    }
    p = {r.latDeg, r.lonDeg};
    return true;
}

// Only a StopGrouping refusal is retried as a plain number, and only for an azimuth or inside a
// comma-separated line. There "1.000" reads as 1; as a distance operand it stays refused.
NumberProblem ReadJobNumber(std::string_view text, bool distance, bool commaSeparated, double& value) {
    const NumberProblem problem = ReadNumber(text, value);
    if (problem == NumberProblem::StopGrouping && (commaSeparated || !distance) &&
        ReadPlainNumber(text, value))
        return NumberProblem::None;
    return problem;
}

bool ReadJob(Command command, const std::vector<std::string>& operands, const char* what, Job& job,
             std::string& error, bool lonFirst, bool commaSeparated) {
    const std::vector<std::string> names = OperandNames(command);
    // The count is checked before any operand is read, and the message lists the command, the
    // expected count, the operand names and the count given.
    if (operands.size() != names.size()) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
        error = std::string(CommandName(command)) + " takes " + std::to_string(names.size()) + " " + what +
                " (" + list + "), not " + std::to_string(operands.size());
        return false;
    }
    int positions = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::string& text = operands[i];
        // Numbers are assigned by operand name. Positions are assigned by order: the first goes to
        // `first`, any second to `second`.
        if (name == "AZIMUTH" || name == "DISTANCE") {
            double v = 0;
            const NumberProblem problem = ReadJobNumber(text, name == "DISTANCE", commaSeparated, v);
            if (problem != NumberProblem::None) {
                error = name + " " + Quoted(text) + ": " + NumberProblemText(problem);
                return false;
            }
            // The negated range test also refuses NaN. An azimuth of -90 becomes 270.
            if (name == "AZIMUTH") {
                // GeodSolve writes azimuths from -180 to 180; both ranges mean the same directions.
                if (!(v >= -180 && v < 360)) {
                    error = name + " " + Quoted(text) + ": must be from -180 to below 360 degrees";
                    return false;
                }
                if (v < 0) v += 360;
                if (v >= 360) v = 0;  // -1e-20 + 360 rounds to 360
            }
            // Negative distances pass; the negated test refuses NaN and infinities as well as
            // anything beyond nine nines.
            if (name == "DISTANCE" && !(std::fabs(v) <= 999999999)) {
                error = name + " " + Quoted(text) + ": must be from -999999999 to 999999999";
                return false;
            }
            (name == "AZIMUTH" ? job.azimuth : job.distance) = v;
            continue;
        }
        GeoPoint p;
        std::string why;
        if (!ReadOnePosition(text, lonFirst, p, why)) {
            error = name;
            error.append(" ").append(Quoted(text)).append(": ").append(why);
            return false;
        }
        (positions++ == 0 ? job.first : job.second) = p;
    }
    return true;
}

// Each case copies the job and the run's options into the calculation's own job, keeps that job
// with its result, and names each failure through FailureText.
JobOutcome SolveJob(const Setup& setup, const Job& job) {
    JobOutcome outcome;
    std::vector<std::string>& failures = outcome.failures;
    const DeclinationChoice& decl = setup.style.declination;
    // GeodSolve's numbers give the distance in metres; operands and fields in the run's unit.
    const double distM = job.distanceInMetres ? job.distance : DistanceToM(job.distance, setup.unit);
    switch (setup.command) {
        case Command::Inverse: {
            InverseSolution i;
            i.job = {job.first, job.second, decl, setup.path};
            i.result = SolveInverse(i.job);
            if (!i.result.distM) failures.push_back(FailureText(i.result.distM.failure));
            // Variation failures are looked at only when a model is chosen, so an inverse without
            // declination reports at most the distance.
            if (decl.model != DeclinationModel::None) {
                NoteFailure(failures, kAtOrigin, i.result.originVariation);
                NoteFailure(failures, kAtDestination, i.result.destinationVariation);
            }
            outcome.solution = i;
            break;
        }
        case Command::Direct: {
            DirectSolution d;
            d.job.origin = job.first;
            d.job.azDeg = job.azimuth;
            d.job.azMagnetic = setup.magnetic;
            d.job.distM = distM;
            d.job.declination = decl;
            d.job.path = setup.path;
            d.result = SolveDirect(d.job);
            // A missing position is listed only when no variation failure came first, because a
            // magnetic bearing cannot be turned without the variation.
            if (setup.magnetic) NoteFailure(failures, kAtOrigin, d.result.originVariation);
            if (!d.result.position && failures.empty())
                failures.push_back(FailureText(d.result.position.failure));
            outcome.solution = d;
            break;
        }
        case Command::Between: {
            BetweenSolution b;
            b.job = {job.first, job.second, distM, setup.path};
            b.result = SolveBetween(b.job);
            if (!b.result.position) failures.push_back(FailureText(b.result.position.failure));
            outcome.solution = b;
            break;
        }
        case Command::Waypoints: {
            WaypointsSolution w;
            w.job.origin = job.first;
            w.job.destination = job.second;
            w.job.path = setup.path;
            // A non-zero count selects count spacing; otherwise the spacing is `every`, converted
            // from the run's unit to metres.
            w.job.spacing = setup.count != 0 ? Spacing::Count : Spacing::Every;
            w.job.count = setup.count;
            w.job.everyM = DistanceToM(setup.every, setup.unit);
            w.result = SolveWaypoints(w.job);
            if (!w.result.points) failures.push_back(FailureText(w.result.points.failure));
            outcome.solution = w;
            break;
        }
        case Command::Field: {
            FieldSolution f{job.first, SolveField(job.first, decl)};
            // As with variations, a field that was not requested is not listed as a failure.
            if (!f.field && f.field.failure != Failure::NotRequested)
                failures.push_back(FailureText(f.field.failure));
            outcome.solution = f;
            break;
        }
        // Declination and any other command land here; with only one position, the failure gets no
        // operand prefix.
        default: {
            DeclinationSolution v;
            v.position = job.first;
            v.variation = SolveDeclination(job.first, decl, v.caution);
            NoteFailure(failures, "", v.variation);
            outcome.solution = v;
            break;
        }
    }
    return outcome;
}

}  // namespace zentrovia::cli
