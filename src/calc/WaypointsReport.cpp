// The waypoints report.
#include "calc/WaypointsReport.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geodesy/uCalcs.h"

namespace zentrovia {

namespace {

// The width of a text as a terminal shows it: one column per character, whatever the bytes of a
// separator (a narrow no-break space takes three).
std::size_t Columns(const std::string& text) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a multi-byte character
    // counts once: "1 234" with a narrow no-break space is 7 bytes but 5 columns.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
    // A text as wide as `width` or wider gets no fill, since std::min keeps the subtraction from
    // going below zero; a width of 0 leaves the text as it stands.
    const std::string fill(width - std::min(width, Columns(text)), ' ');
    return right ? fill + text : text + fill;
}

// The record takes both coordinates and only the one asked for is written, in the style's
// coordinate format, so the ends and the rows read alike.
std::string Position(double lat, double lon, const ReportStyle& style, const NumberSeparators& separators,
                     bool latitude) {
    TWPRec r;
    r.SetDeg(lat, lon);
    return latitude ? r.LatText(CodeOf(style.coordFormat), separators)
                    : r.LonText(CodeOf(style.coordFormat), separators);
}

// The end's name on a line of its own, then its latitude and longitude, with labels padded to line
// up with the Distance and Spacing lines.
void AddEnd(std::vector<std::string>& lines, const char* name, const GeoPoint& p, const ReportStyle& style,
            const NumberSeparators& separators) {
    lines.emplace_back(name);
    lines.push_back("Latitude:    " + Position(p.latDeg, p.lonDeg, style, separators, true));
    lines.push_back("Longitude:   " + Position(p.latDeg, p.lonDeg, style, separators, false));
}

}  // namespace

// Numbers from 1, zero-padded to at least three digits: index 0 gives WP001, index 998 gives
// WP999, and index 999 gives WP1000 with no padding.
std::string WaypointName(std::size_t index) {
    const std::string number = std::to_string(index + 1);
    return "WP" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
}

std::vector<std::string> WaypointsReport(const WaypointsJob& job, const WaypointsResult& result,
                                         LengthUnit unit, const ReportStyle& style,
                                         const NumberSeparators& separators) {
    const bool rhumb = job.path == LinePath::Rhumb;
    const char* label = DistanceUnit(unit).label;
    std::vector<std::string> lines;
    lines.emplace_back(rhumb ? "WAYPOINTS ALONG THE RHUMB LINE" : "WAYPOINTS ALONG THE GEODESIC");
    AddEnd(lines, "Origin", job.origin, style, separators);
    AddEnd(lines, "Destination", job.destination, style, separators);
    // A failed line length goes to DistanceText as NaN, so the Distance line is still written.
    const double lineM = result.lineM ? *result.lineM : NAN;
    lines.push_back("Distance:    " + DistanceText(lineM, unit, separators) + " " + label);
    lines.push_back("Spacing:     " +
                    (job.spacing == Spacing::Count
                         ? std::to_string(job.count) + " points"
                         : "every " + DistanceText(job.everyM, unit, separators) + " " + label));
    // Without points, the report keeps its ends, distance and spacing lines and the closing rule,
    // but has no table.
    if (result.points) {
        // Name, latitude, longitude, azimuth, from the Origin, to go; the numbers right-aligned.
        constexpr std::size_t kColumns = 6;
        const std::string unitHeader = std::string(" (") + label + ")";
        const std::array<std::string, kColumns> header = {"Point",
                                                          "Latitude",
                                                          "Longitude",
                                                          rhumb ? "Course" : "Azimuth",
                                                          "From Origin" + unitHeader,
                                                          "To go" + unitHeader};
        // The name and the coordinates are left-aligned, and the azimuth and both distances are
        // right-aligned.
        const std::array<bool, kColumns> right = {false, false, false, true, true, true};
        std::vector<std::array<std::string, kColumns>> rows;
        rows.reserve(result.points->size());
        for (std::size_t i = 0; i < result.points->size(); ++i) {
            const Waypoint& w = (*result.points)[i];
            const GeoPoint& p = w.position;
            rows.push_back({WaypointName(i), Position(p.latDeg, p.lonDeg, style, separators, true),
                            Position(p.latDeg, p.lonDeg, style, separators, false),
                            FormatFloat("000.000", w.azDeg, separators),
                            DistanceText(w.fromOriginM, unit, separators),
                            DistanceText(w.toGoM, unit, separators)});
        }
        // Each column is as wide as its widest cell, header included, counted in terminal columns
        // so that multi-byte separators do not break the alignment.
        std::array<std::size_t, kColumns> width{};
        for (std::size_t c = 0; c < kColumns; ++c) width[c] = Columns(header[c]);
        for (const auto& row : rows)
            for (std::size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], Columns(row[c]));
        // Cells are joined by two blanks. A left-aligned last column would get a width of 0 and no
        // trailing blanks, but with these flags the last column is right-aligned and padded like
        // the rest.
        const auto line = [&](const std::array<std::string, kColumns>& cells) {
            std::string text;
            for (std::size_t c = 0; c < kColumns; ++c)
                text += (c == 0 ? "" : "  ") +
                        Padded(cells[c], c + 1 == kColumns && !right[c] ? 0 : width[c], right[c]);
            return text;
        };
        lines.emplace_back("Waypoints");
        lines.push_back(line(header));
        for (const auto& row : rows) lines.push_back(line(row));
    }
    // The closing rule is written whether or not the points succeeded.
    lines.emplace_back("-----------------------------");
    return lines;
}

}  // namespace zentrovia
