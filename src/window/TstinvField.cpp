// TfoCalc's magnetic field box: the field at the window's three positions under the model and
// date the window uses, and the Copy that puts the same lines on the clipboard.
#include "window/Tstinv.h"

namespace zentrovia {

std::vector<std::string> TfoCalc::FieldDialogLines() {
    const ReportStyle style = CurrentReportStyle();
    const auto field = [&style](const Outcome<GeoPoint>& p) {
        return p ? SolveField(*p, style.declination) : Outcome<MagneticField>::Failed(p.failure);
    };
    const Outcome<GeoPoint> origin = Outcome<GeoPoint>::Of(GeoPoint{wpOrigin->LatDeg(), wpOrigin->LonDeg()});
    const Outcome<GeoPoint> destination = Outcome<GeoPoint>::Of(GeoPoint{wpDest->LatDeg(), wpDest->LonDeg()});
    // The calculated position as its group shows it: reached by Direct from Origin, or the point
    // between; one that could not be calculated says why instead of a field.
    const Outcome<GeoPoint> calculated = dctFMOrigin ? SolveDirect(DirectJobOfControls()).position
                                                     : SolveBetween(BetweenJobOfControls()).position;
    return FieldReport({{"Origin", origin, field(origin)},
                        {"Destination", destination, field(destination)},
                        {"Calculated position", calculated, field(calculated)}},
                       style);
}

void TfoCalc::acFieldExecute(TControlModel* /*sender*/) {
    if (!loaded) return;  // no positions before the window is made
    const std::vector<std::string> lines = FieldDialogLines();
    // The box shows the lines as they are; the clipboard takes them with CR LF, as the Copy buttons
    // of the results do.
    desktop_.ShowCopyableText("Magnetic field", JoinReport(lines, "\n"),
                              [this, lines] { desktop_.SetClipboardText(JoinReport(lines, "\r\n")); });
}

}  // namespace zentrovia
