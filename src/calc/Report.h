// The plain-text report of a calculation, line by line: what the window's Copy buttons put on the
// clipboard (lines ended by CR LF) and what the command line prints (LF). Numbers are written with
// the separators given, by default the process's, as the window shows them; a quantity that failed
// leaves its text empty, never a number standing in for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/Calculation.h"
#include "geodesy/NumFormat.h"

namespace zentrovia {

struct ReportStyle {
    CoordFormat coordFormat = CoordFormat::Dms;
    int magVarDecimals = 1;         // decimals of a variation text
    bool dateChosen = true;         // a declination date option is set: the declination lines appear
    DeclinationChoice declination;  // the model, generation, date and altitude the results used
};

// The direct and between reports repeat the entries as the user sees them.
struct EntryTexts {
    std::string azimuth;    // "45.000"
    std::string distance;   // "10.00000"
    std::string unitLabel;  // "NM"
};

// The distance as the result field shows it: "#,##0.000" in NM, km and mi, "#,##0.00" in m and ft.
// Empty for a value that is not finite.
std::string DistanceText(double distM, LengthUnit unit);
std::string DistanceText(double distM, LengthUnit unit, const NumberSeparators& separators);

// A number as a numeric entry field shows it with `decimals` decimals ("45.000").
std::string EntryText(double value, int decimals);
std::string EntryText(double value, int decimals, const NumberSeparators& separators);

// "3.5° W" for a variation in degrees (east positive).
std::string VariationText(double variationDeg, int decimals);
std::string VariationText(double variationDeg, int decimals, const NumberSeparators& separators);

std::vector<std::string> InverseReport(const InverseJob& job, const InverseResult& result, LengthUnit unit,
                                       const ReportStyle& style,
                                       const NumberSeparators& separators = GetNumberSeparators());
std::vector<std::string> DirectReport(const DirectJob& job, const DirectResult& result,
                                      const EntryTexts& entries, const ReportStyle& style,
                                      const NumberSeparators& separators = GetNumberSeparators());
std::vector<std::string> BetweenReport(const BetweenJob& job, const BetweenResult& result,
                                       const EntryTexts& entries, const ReportStyle& style,
                                       const NumberSeparators& separators = GetNumberSeparators());
// The declination report of the command line; a variation that failed shows as "???".
std::vector<std::string> DeclinationReport(const GeoPoint& position, const Outcome<double>& variation,
                                           const ReportStyle& style,
                                           const NumberSeparators& separators = GetNumberSeparators(),
                                           const CompassCaution& caution = {});

// "Caution: horizontal field 3,210 nT, compass unreliable near the magnetic pole" in the blackout
// zone, "... compass may be erratic ..." in the caution zone, empty outside both.
std::string CautionText(const CompassCaution& caution,
                        const NumberSeparators& separators = GetNumberSeparators());

// The field report of the command line and of the window's field dialog: the position, then each
// element with its unit and yearly change on a line of its own, then the compass zone where one
// applies. An element that could not be computed shows as "???".
std::vector<std::string> FieldReport(const GeoPoint& position, const Outcome<MagneticField>& field,
                                     const ReportStyle& style,
                                     const NumberSeparators& separators = GetNumberSeparators());
// The element lines alone (from the header line on), for a report that names its own position.
std::vector<std::string> FieldLines(const Outcome<MagneticField>& field,
                                    const NumberSeparators& separators = GetNumberSeparators());

// One position of a field report that names several: its caption ("Origin"), the position (a failed
// one leaves its latitude and longitude empty) and its field.
struct NamedField {
    std::string caption;
    Outcome<GeoPoint> position;
    Outcome<MagneticField> field;
};
// The field at several positions under one model and date, each position under its caption; a field
// that could not be computed has one line that says why in place of its elements.
std::vector<std::string> FieldReport(const std::vector<NamedField>& positions, const ReportStyle& style,
                                     const NumberSeparators& separators = GetNumberSeparators());

// The lines joined, each followed by `lineEnd`.
std::string JoinReport(const std::vector<std::string>& lines, const char* lineEnd);

}  // namespace zentrovia
