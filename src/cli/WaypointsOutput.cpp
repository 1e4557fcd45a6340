// Waypoints as CSV, JSON, GeoJSON and GPX.
#include "cli/WaypointsOutput.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/WaypointsReport.h"
#include "cli/Batch.h"
#include "text/Escape.h"

namespace zentrovia::cli {

namespace {

// An azimuth in 0 <= a < 360: a value that rounds to 360 is 0.
std::string AzimuthText(double deg, int decimals) {
    const std::string text = FixedText(deg, decimals);
    // Tests for a text that starts with "360"; for example a text "360.00" is replaced by
    // FixedText(0, decimals).
    return text.rfind("360", 0) == 0 ? FixedText(0, decimals) : text;
}

// One cell of a record: a number as it stands, or a text quoted as the form needs.
struct Cell {
    // The column header in CSV and the member key in JSON and GeoJSON.
    const char* name;
    std::string text;
    // A number goes out bare in both forms; a text goes through CsvField or AppendJsonString.
    bool number;
};

// The cells of one waypoint, the same for CSV and JSON.
std::vector<Cell> Cells(const Setup& s, const WaypointsSolution& w, std::size_t i, bool geoJson = false) {
    const Waypoint& p = (*w.result.points)[i];
    const TDistanceUnit& unit = DistanceUnit(s.unit);
    const RecordDecimals d = DecimalsOf(s.degreeDecimals, s.unit);
    // The order fixes the CSV columns, and GeoJson depends on latitude and longitude being cells 1
    // and 2.
    std::vector<Cell> cells = {
        {geoJson ? "name" : "waypoint", WaypointName(i), false},
        {"latitude", FixedText(p.position.latDeg, d.degrees), true},
        {"longitude", FixedText(p.position.lonDeg, d.degrees), true},
        {"azimuth", AzimuthText(p.azDeg, d.degrees), true},
        {"distance_from_origin", FixedText(unit.fromM(p.fromOriginM), d.unit), true},
        {"distance_to_go", FixedText(unit.fromM(p.toGoM), d.unit), true},
        {"unit", unit.label, false},
        {"distance_from_origin_m", FixedText(p.fromOriginM, d.metres), true},
        {"distance_to_go_m", FixedText(p.toGoM, d.metres), true},
    };
    if (s.formatColumns) {
        TWPRec r;
        r.SetDeg(p.position.latDeg, p.position.lonDeg);
        // Fixed separators instead of the process-wide ones, so the text columns do not change
        // with the locale.
        static const NumberSeparators kRecordSeparators{".", ","};
        cells.push_back({"latitude_text", r.LatText(CodeOf(s.style.coordFormat), kRecordSeparators), false});
        cells.push_back({"longitude_text", r.LonText(CodeOf(s.style.coordFormat), kRecordSeparators), false});
    }
    // The path always comes last, after the optional text columns.
    cells.push_back({"path", w.job.path == LinePath::Rhumb ? "rhumb" : "geodesic", false});
    return cells;
}

// Writes only the members, comma-separated; the caller supplies the braces.
void JsonMembers(const std::vector<Cell>& cells, std::string& out) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += ',';
        AppendJsonString(cells[c].name, out);
        out += ':';
        if (cells[c].number) {
            out += cells[c].text;
        } else {
            AppendJsonString(cells[c].text, out);
        }
    }
}

// The header comes from the first point's cell names, so no points give an empty string with no
// header; names are written unquoted.
std::string Csv(const Setup& s, const WaypointsSolution& w) {
    std::string out;
    const std::size_t n = w.result.points->size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<Cell> cells = Cells(s, w, i);
        if (i == 0) {
            for (std::size_t c = 0; c < cells.size(); ++c) out.append(c > 0 ? "," : "").append(cells[c].name);
            out += "\r\n";
        }
        for (std::size_t c = 0; c < cells.size(); ++c)
            out.append(c > 0 ? "," : "").append(cells[c].number ? cells[c].text : CsvField(cells[c].text));
        out += "\r\n";  // RFC 4180 ends records with CR LF
    }
    return out;
}

std::string Json(const Setup& s, const WaypointsSolution& w) {
    std::string out;
    // One object per point, each followed by s.lineEnd, with no enclosing array.
    for (std::size_t i = 0; i < w.result.points->size(); ++i) {
        out += '{';
        JsonMembers(Cells(s, w, i), out);
        out.append("}").append(s.lineEnd);
    }
    return out;
}

// [lon,lat]: GeoJSON puts the longitude first.
std::string Coordinates(const GeoPoint& p, int decimals) {
    return "[" + FixedText(p.lonDeg, decimals) + "," + FixedText(p.latDeg, decimals) + "]";
}

// The first feature is the whole line with its path and length; one Point feature per waypoint
// follows, each preceded by a comma.
std::string GeoJson(const Setup& s, const WaypointsSolution& w) {
    const std::vector<Waypoint>& points = *w.result.points;
    const TDistanceUnit& unit = DistanceUnit(s.unit);
    const double lineM = *w.result.lineM;
    const RecordDecimals d = DecimalsOf(s.degreeDecimals, s.unit);
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    out += s.lineEnd;
    out += "{\"type\":\"Feature\",\"properties\":{\"path\":";
    AppendJsonString(w.job.path == LinePath::Rhumb ? "rhumb" : "geodesic", out);
    out += ",\"distance\":" + FixedText(unit.fromM(lineM), d.unit) + ",\"unit\":";
    AppendJsonString(unit.label, out);
    out += ",\"distance_m\":" + FixedText(lineM, d.metres) + "},\"geometry\":";
    // RFC 7946 cuts a line that crosses the antimeridian into a MultiLineString, so that maps do
    // not draw it the long way round.
    const std::vector<std::vector<GeoPoint>> parts = AntimeridianParts(w.job, points);
    // Captures d by reference so every part uses the same degree decimals.
    const auto partText = [&d](const std::vector<GeoPoint>& part) {
        std::string text = "[";
        for (std::size_t i = 0; i < part.size(); ++i)
            text += (i > 0 ? "," : "") + Coordinates(part[i], d.degrees);
        return text + "]";
    };
    // A line in a single part stays a LineString; only a split line needs MultiLineString.
    if (parts.size() == 1) {
        out += "{\"type\":\"LineString\",\"coordinates\":" + partText(parts.front()) + "}}";
    } else {
        out += "{\"type\":\"MultiLineString\",\"coordinates\":[";
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "," : "") + partText(parts[i]);
        out += "]}}";
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.append(",").append(s.lineEnd);
        out += "{\"type\":\"Feature\",\"properties\":{";
        // GeoJSON readers label a point by its "name".
        std::vector<Cell> cells = Cells(s, w, i, true);
        cells.erase(cells.begin() + 1, cells.begin() + 3);  // the position is the geometry's
        JsonMembers(cells, out);
        out += "},\"geometry\":{\"type\":\"Point\",\"coordinates\":" +
               Coordinates(points[i].position, d.degrees) + "}}";
    }
    // Closes the features array and the collection.
    out.append(s.lineEnd).append("]}").append(s.lineEnd);
    return out;
}

// GPX 1.1 takes longitudes from -180 up to but not including 180: the antimeridian is written
// -180, also where a longitude rounds to 180 at the decimals given.
std::string GpxLongitude(double lonDeg, int decimals) {
    const std::string text = FixedText(lonDeg, decimals);
    // Compared as text, so any value that FixedText writes as 180 at these decimals becomes -180.
    return text == FixedText(180.0, decimals) ? FixedText(-180.0, decimals) : text;
}

// A single route with one rtept per waypoint; positions use s.degreeDecimals directly, not
// DecimalsOf.
std::string Gpx(const Setup& s, const WaypointsSolution& w) {
    const std::string end = s.lineEnd;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + end +
        "<gpx version=\"1.1\" creator=\"Zentrovia\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">" +
        end + "  <rte>" + end;
    const std::vector<Waypoint>& points = *w.result.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GeoPoint& p = points[i].position;
        out += "    <rtept lat=\"" + FixedText(p.latDeg, s.degreeDecimals) + "\" lon=\"" +
               GpxLongitude(p.lonDeg, s.degreeDecimals) + "\"><name>" + WaypointName(i) + "</name></rtept>" +
               end;
    }
    out += "  </rte>" + end + "</gpx>" + end;
    return out;
}

}  // namespace

std::string WaypointsData(const Setup& setup, const WaypointsSolution& solution) {
    switch (setup.output) {
        case Output::Csv:
            return Csv(setup, solution);
        case Output::Json:
            return Json(setup, solution);
        case Output::GeoJson:
            return GeoJson(setup, solution);
        case Output::Gpx:
            return Gpx(setup, solution);
        // Any other output form gets an empty string.
        default:
            return std::string();
    }
}

}  // namespace zentrovia::cli
