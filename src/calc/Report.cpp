// The report renderer.
#include "calc/Report.h"

#include <algorithm>
#include <cmath>

#include "geodesy/NumFormat.h"
#include "geodesy/uCalcs.h"

namespace zentrovia {

namespace {

// Every report ends with this rule as its last line, which separates reports that are copied or
// printed one after another.
const char* const kReportRule = "-----------------------------";

// A value that is not finite gives an empty text rather than "nan" or "inf". This is how a failed
// quantity leaves its field blank: for example, InverseReport turns a failed distance into NAN,
// and all five distance lines then end empty.
std::string Picture(const char* picture, double value, const NumberSeparators& separators) {
    return std::isfinite(value) ? FormatFloat(picture, value, separators) : std::string();
}

// A failed angle gives an empty text. A computed one goes through NormAz with 0 and is then
// written in the picture "000.000".
std::string AngleText(const Outcome<double>& angle, const NumberSeparators& separators) {
    return angle ? Picture("000.000", NormAz(*angle, 0), separators) : std::string();
}

// Always adds exactly two lines, with their labels padded to 13 columns. A failed position keeps
// both labels and leaves the values empty, so every report has the same line layout whether or not
// the position was computed. TWPRec is used only as the formatter, in the coordinate format of the
// style.
void AddPositionPair(std::vector<std::string>& lines, const Outcome<GeoPoint>& position,
                     const ReportStyle& style, const NumberSeparators& separators) {
    std::string lat, lon;
    if (position) {
        TWPRec r;
        r.SetDeg(position->latDeg, position->lonDeg);
        lat = r.LatText(CodeOf(style.coordFormat), separators);
        lon = r.LonText(CodeOf(style.coordFormat), separators);
    }
    lines.push_back(FormatText("%-13s%s", {"Latitude:", lat}, separators));
    lines.push_back(FormatText("%-13s%s", {"Longitude:", lon}, separators));
}

// Wraps a plain point as a successful Outcome, so given and computed positions share one
// formatting path.
void AddPositionPair(std::vector<std::string>& lines, const GeoPoint& position, const ReportStyle& style,
                     const NumberSeparators& separators) {
    AddPositionPair(lines, Outcome<GeoPoint>::Of(position), style, separators);
}

// Adds nothing when no date option is set. The model line needs a model, and the altitude line
// needs altKm above zero, so an altitude of zero or less is not written. In "%0.*f" the star takes
// the number of decimals from the first argument, DeclinationDateDecimals(d, 1).
void AddDeclinationLines(std::vector<std::string>& lines, const ReportStyle& style,
                         const NumberSeparators& separators) {
    if (!style.dateChosen) return;
    const DeclinationChoice& d = style.declination;
    if (d.model != DeclinationModel::None)
        lines.push_back(FormatText("Declination: %0.*f %s",
                                   {DeclinationDateDecimals(d, 1), d.decYear, DeclinationModelName(d)},
                                   separators));
    if (d.altKm > 0) lines.push_back(FormatText("Altitude:      %0.3f km MSL", {d.altKm}, separators));
}

// The same condition that writes the model line. InverseReport uses it to decide whether the
// magnetic declinations, cautions and bearings appear at all.
bool MagneticShown(const ReportStyle& style) {
    return style.dateChosen && style.declination.model != DeclinationModel::None;
}

// Said only of a rhumb line, so a geodesic's report stays as it always was.
void AddLinePath(std::vector<std::string>& lines, LinePath path) {
    if (path == LinePath::Rhumb) lines.push_back("Line: Rhumb");
}

void AddCaution(std::vector<std::string>& lines, const CompassCaution& caution,
                const NumberSeparators& separators) {
    if (caution.zone != CompassZone::None) lines.push_back(CautionText(caution, separators));
}

// `text` right-aligned in `width` characters (a UTF-8 sequence counts as one).
std::string PadLeft(const std::string& text, size_t width) {
    size_t shown = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++shown;
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

// A position that a rhumb line cannot reach says why under its empty lines; the other failures
// leave the lines empty, as they always were.
void AddPositionFailure(std::vector<std::string>& lines, const Outcome<GeoPoint>& position,
                        const NumberSeparators& separators) {
    if (!position && position.failure == Failure::RhumbThroughPole)
        lines.push_back(FormatText("- %s", {FailureText(position.failure)}, separators));
}

// A failed variation gives an empty text. A computed one is written with the style's number of
// decimals.
std::string VariationLine(const Outcome<double>& variation, const ReportStyle& style,
                          const NumberSeparators& separators) {
    return variation ? VariationText(*variation, style.magVarDecimals, separators) : std::string();
}

}  // namespace

// Uses the process's separators, as the window shows numbers.
std::string DistanceText(double distM, LengthUnit unit) {
    return DistanceText(distM, unit, GetNumberSeparators());
}

// Converts the metres with the unit's fromM and writes the result in the unit's own picture. A
// value that is not finite gives an empty text through Picture.
std::string DistanceText(double distM, LengthUnit unit, const NumberSeparators& separators) {
    const TDistanceUnit& u = DistanceUnit(unit);
    return Picture(u.picture, u.fromM(distM), separators);
}

std::string EntryText(double value, int decimals) {
    return EntryText(value, decimals, GetNumberSeparators());
}

// Builds the picture from the number of decimals: 3 gives "0.000", and 0 or fewer gives "0". The
// decimals are capped at kMaxDecimals.
std::string EntryText(double value, int decimals, const NumberSeparators& separators) {
    std::string picture = "0";
    if (decimals > 0)
        picture += "." + std::string(static_cast<size_t>(std::min(decimals, kMaxDecimals)), '0');
    return FormatFloat(picture, value, separators);
}

std::string VariationText(double variationDeg, int decimals) {
    return VariationText(variationDeg, decimals, GetNumberSeparators());
}

// The record is placed at 0, 0 and carries the variation, so that its MagVarText formatter can
// write it.
std::string VariationText(double variationDeg, int decimals, const NumberSeparators& separators) {
    TWPRec r;
    r.SetDeg(0, 0);
    r.MagVar = variationDeg;
    return r.MagVarText(decimals, separators);
}

std::vector<std::string> InverseReport(const InverseJob& job, const InverseResult& result, LengthUnit unit,
                                       const ReportStyle& style, const NumberSeparators& separators) {
    std::vector<std::string> lines;
    lines.push_back("BEARING AND DISTANCE BETWEEN");
    AddDeclinationLines(lines, style, separators);
    lines.push_back("Origin");
    AddPositionPair(lines, job.origin, style, separators);
    lines.push_back("Destination");
    AddPositionPair(lines, job.destination, style, separators);
    const bool magnetic = MagneticShown(style);
    if (magnetic) {
        // Destination first, then Origin; the bearings below take Origin first.
        lines.push_back("Mag Decl:    " + VariationLine(result.destinationVariation, style, separators));
        lines.push_back("Mag Decl:    " + VariationLine(result.originVariation, style, separators));
        AddCaution(lines, result.destinationCaution, separators);
        AddCaution(lines, result.originCaution, separators);
    }
    lines.push_back("Azimuth (GEO)");
    lines.push_back("Forward:     " + AngleText(result.fwdAzDeg, separators));
    lines.push_back("Back:        " + AngleText(result.backAzDeg, separators));
    if (magnetic) {
        lines.push_back("Bearing (MAG)");
        lines.push_back("Forward:     " + AngleText(result.fwdMagDeg, separators));
        lines.push_back("Back:        " + AngleText(result.backMagDeg, separators));
    }
    // A failed distance becomes NAN, so that each distance line below comes out empty instead of
    // showing a number.
    const double distM = result.distM ? *result.distM : NAN;
    lines.push_back("Distance:    " + DistanceText(distM, unit, separators) + " " + DistanceUnit(unit).label);
    lines.push_back("Other units");
    lines.push_back("NM:          " + Picture("#,##0.00000", MToNM(distM), separators));
    // Above 100 km the metres and feet drop to two decimals. For example, 250000 m is written with
    // "#,##0.00". The threshold compares metres even for the feet line. NAN fails the comparison,
    // but its text is empty anyway.
    const char* metricPicture = distM > 100000 ? "#,##0.00" : "#,##0.00000";
    lines.push_back("Metres:      " + Picture(metricPicture, distM, separators));
    lines.push_back("ft:          " + Picture(metricPicture, MToFt(distM), separators));
    lines.push_back("mi:          " + Picture("#,##0.00000", MToMi(distM), separators));
    AddLinePath(lines, job.path);
    lines.push_back(kReportRule);
    return lines;
}

// The declination lines and the computed true azimuth appear only for a magnetic bearing. The
// azimuth and distance are written as the user typed them, not recomputed.
std::vector<std::string> DirectReport(const DirectJob& job, const DirectResult& result,
                                      const EntryTexts& entries, const ReportStyle& style,
                                      const NumberSeparators& separators) {
    std::vector<std::string> lines;
    lines.push_back("DIRECT FROM ORIGIN");
    if (job.azMagnetic) AddDeclinationLines(lines, style, separators);
    lines.push_back("Origin");
    AddPositionPair(lines, job.origin, style, separators);
    lines.push_back("Parameters");
    if (!job.azMagnetic) {
        lines.push_back("Azimuth:     " + entries.azimuth);
    } else {
        lines.push_back("Mag bearing: " + entries.azimuth);
        lines.push_back("Azimuth:     " + AngleText(result.trueAzDeg, separators));
        AddCaution(lines, result.originCaution, separators);
    }
    lines.push_back("Distance:    " + entries.distance + " " + entries.unitLabel);
    AddLinePath(lines, job.path);
    lines.push_back("Calculated position");
    AddPositionPair(lines, result.position, style, separators);
    // Goes right after the empty latitude and longitude lines, so the reason sits under them.
    AddPositionFailure(lines, result.position, separators);
    lines.push_back(kReportRule);
    return lines;
}

std::vector<std::string> BetweenReport(const BetweenJob& job, const BetweenResult& result,
                                       const EntryTexts& entries, const ReportStyle& style,
                                       const NumberSeparators& separators) {
    std::vector<std::string> lines;
    lines.push_back("POINT BETWEEN ORIGIN AND DESTINATION");
    lines.push_back("Origin");
    AddPositionPair(lines, job.origin, style, separators);
    lines.push_back("Destination");
    AddPositionPair(lines, job.destination, style, separators);
    lines.push_back("Parameters");
    lines.push_back("Azimuth:     " + entries.azimuth);
    lines.push_back("Distance:    " + entries.distance + " " + entries.unitLabel);
    AddLinePath(lines, job.path);
    lines.push_back("Calculated position");
    AddPositionPair(lines, result.position, style, separators);
    AddPositionFailure(lines, result.position, separators);
    // The remark follows the calculated position and its failure line.
    if (result.remark != BetweenRemark::None)
        lines.push_back(FormatText("- %s", {BetweenRemarkText(result.remark)}, separators));
    lines.push_back(kReportRule);
    return lines;
}

std::vector<std::string> DeclinationReport(const GeoPoint& position, const Outcome<double>& variation,
                                           const ReportStyle& style, const NumberSeparators& separators,
                                           const CompassCaution& caution) {
    std::vector<std::string> lines;
    lines.push_back("DECLINATION");
    AddDeclinationLines(lines, style, separators);
    lines.push_back("Position");
    AddPositionPair(lines, position, style, separators);
    lines.push_back("Mag Decl:    " + (variation ? VariationLine(variation, style, separators) : "???"));
    AddCaution(lines, caution, separators);
    lines.push_back(kReportRule);
    return lines;
}

// Only the blackout and caution zones produce text; any other zone returns an empty string. The
// horizontal field is written with thousands separators and no decimals.
std::string CautionText(const CompassCaution& caution, const NumberSeparators& separators) {
    const char* what = caution.zone == CompassZone::Blackout  ? "unreliable"
                       : caution.zone == CompassZone::Caution ? "may be erratic"
                                                              : nullptr;
    if (what == nullptr) return std::string();
    return "Caution: horizontal field " + Picture("#,##0", caution.horizontalNT, separators) +
           " nT, compass " + what + " near the magnetic pole";
}

// Each row pairs a label with member pointers to its value and its yearly change, so one loop
// formats all seven elements. The angle flag chooses both the pictures and the units.
std::vector<std::string> FieldLines(const Outcome<MagneticField>& field, const NumberSeparators& separators) {
    // Angles to 0.01 degree and arc-minutes to 0.1, intensities to 0.1 nT: the precision the
    // models' own calculators print.
    struct Row {
        const char* label;
        double FieldElements::*value;
        double FieldChange::*change;
        bool angle;
    };
    static const Row kRows[] = {
        {"Declination D", &FieldElements::D, &FieldChange::D, true},
        {"Inclination I", &FieldElements::I, &FieldChange::I, true},
        {"Horizontal H", &FieldElements::H, &FieldChange::H, false},
        {"North X", &FieldElements::X, &FieldChange::X, false},
        {"East Y", &FieldElements::Y, &FieldChange::Y, false},
        {"Down Z", &FieldElements::Z, &FieldChange::Z, false},
        {"Total F", &FieldElements::F, &FieldChange::F, false},
    };
    std::vector<std::string> lines;
    std::string header = "Element";
    // The header's first column is padded to 16, like the labels below. The three spaces that
    // follow match the width of "°  " and " nT", so the headings stand over their columns.
    header.resize(16, ' ');
    lines.push_back(header + PadLeft("Value", 11) + "   " + PadLeft("Change/year", 11));
    for (const Row& r : kRows) {
        std::string value = "???", change = "???";
        if (field) {
            value = Picture(r.angle ? "0.00" : "#,##0.0", field->value.*r.value, separators);
            change = Picture(r.angle ? "0.0" : "#,##0.0", field->change.*r.change, separators);
        }
        std::string line = r.label;
        line.resize(16, ' ');
        line += PadLeft(value, 11) + (r.angle ? "\u00B0  " : " nT") + PadLeft(change, 11) +
                (r.angle ? "'/yr" : " nT/yr");
        lines.push_back(line);
    }
    // The caution line follows the rows, built from the horizontal intensity. AddCaution skips the
    // zone None, and CautionText returns nothing outside the two zones.
    if (field) AddCaution(lines, {CompassZoneOf(field->value.H), field->value.H}, separators);
    return lines;
}

std::vector<std::string> FieldReport(const GeoPoint& position, const Outcome<MagneticField>& field,
                                     const ReportStyle& style, const NumberSeparators& separators) {
    std::vector<std::string> lines;
    lines.push_back("MAGNETIC FIELD");
    AddDeclinationLines(lines, style, separators);
    lines.push_back("Position");
    AddPositionPair(lines, position, style, separators);
    // The element lines are moved rather than copied, since the returned vector is a temporary.
    for (std::string& line : FieldLines(field, separators)) lines.push_back(std::move(line));
    lines.push_back(kReportRule);
    return lines;
}

std::vector<std::string> FieldReport(const std::vector<NamedField>& positions, const ReportStyle& style,
                                     const NumberSeparators& separators) {
    std::vector<std::string> lines;
    lines.push_back("MAGNETIC FIELD");
    AddDeclinationLines(lines, style, separators);
    // Each position adds its caption and its two coordinate lines, then either its element lines
    // or the single line that gives its failure.
    for (const NamedField& p : positions) {
        lines.push_back(p.caption);
        AddPositionPair(lines, p.position, style, separators);
        if (p.field) {
            for (std::string& line : FieldLines(p.field, separators)) lines.push_back(std::move(line));
        } else {
            // Seven lines of "???" would say less than the reason.
            lines.push_back(std::string("Field:       ") + FailureText(p.field.failure));
        }
    }
    lines.push_back(kReportRule);
    return lines;
}

// Every line, the last one included, is followed by lineEnd. An empty vector gives an empty
// string.
std::string JoinReport(const std::vector<std::string>& lines, const char* lineEnd) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append(lineEnd);
    return text;
}

}  // namespace zentrovia
