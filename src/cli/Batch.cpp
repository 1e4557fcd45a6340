// The batch: lines in, records out, each line on its own.
#include "cli/Batch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>
#include <variant>

#include "cli/CliText.h"
#include "cli/RecordReader.h"
#include "geodesy/NumFormat.h"
#include "geodesy/PositionReader.h"
#include "text/AsciiText.h"
#include "text/Encodings.h"
#include "text/Escape.h"
#include "text/Utf8.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zentrovia::cli {

namespace {

// ---- Columns and records ----

enum Col : int {
    cLine,
    cOriginLat,
    cOriginLon,
    cDestLat,
    cDestLon,
    cMagBearing,
    cAzimuth,
    cForward,
    cBack,
    cDistance,
    cUnit,
    cDistanceM,
    cLineM,
    cLat,
    cLon,
    cRemark,
    cModel,
    cDate,
    cOriginDecl,
    cDestDecl,
    cDecl,
    cForwardMag,
    cBackMag,
    cOriginCaution,
    cDestCaution,
    cCaution,
    cFieldD,
    cFieldI,
    cFieldH,
    cFieldX,
    cFieldY,
    cFieldZ,
    cFieldF,
    cChangeD,
    cChangeI,
    cChangeH,
    cChangeX,
    cChangeY,
    cChangeZ,
    cChangeF,
    cOriginLatText,
    cOriginLonText,
    cDestLatText,
    cDestLonText,
    cLatText,
    cLonText,
    cPath,
    cError,
    cCount
};

const char* const kColumnNames[cCount] = {
    "line",
    "origin_latitude",
    "origin_longitude",
    "destination_latitude",
    "destination_longitude",
    "magnetic_bearing",
    "azimuth",
    "forward_azimuth",
    "back_azimuth",
    "distance",
    "unit",
    "distance_m",
    "line_distance_m",
    "latitude",
    "longitude",
    "remark",
    "declination_model",
    "declination_date",
    "origin_declination",
    "destination_declination",
    "declination",
    "forward_magnetic_bearing",
    "back_magnetic_bearing",
    "origin_caution",
    "destination_caution",
    "caution",
    "declination_deg",
    "inclination_deg",
    "horizontal_nT",
    "north_nT",
    "east_nT",
    "down_nT",
    "total_nT",
    "declination_change_arcmin_per_year",
    "inclination_change_arcmin_per_year",
    "horizontal_change_nT_per_year",
    "north_change_nT_per_year",
    "east_change_nT_per_year",
    "down_change_nT_per_year",
    "total_change_nT_per_year",
    "origin_latitude_text",
    "origin_longitude_text",
    "destination_latitude_text",
    "destination_longitude_text",
    "latitude_text",
    "longitude_text",
    "path",
    "error",
};

std::vector<Col> ColumnsOf(const Setup& s) {
    const bool model = s.style.declination.model != DeclinationModel::None;
    std::vector<Col> c = {cLine};
    switch (s.command) {
        case Command::Inverse:
            c.insert(c.end(), {cOriginLat, cOriginLon, cDestLat, cDestLon, cForward, cBack, cDistance, cUnit,
                               cDistanceM});
            if (model)
                c.insert(c.end(), {cModel, cDate, cOriginDecl, cDestDecl, cForwardMag, cBackMag,
                                   cOriginCaution, cDestCaution});
            if (s.formatColumns)
                c.insert(c.end(), {cOriginLatText, cOriginLonText, cDestLatText, cDestLonText});
            break;
        case Command::Direct:
            c.insert(c.end(), {cOriginLat, cOriginLon});
            if (s.magnetic) c.push_back(cMagBearing);
            c.insert(c.end(), {cAzimuth, cDistance, cUnit, cDistanceM, cLat, cLon});
            if (s.magnetic) c.insert(c.end(), {cModel, cDate, cOriginDecl, cOriginCaution});
            if (s.formatColumns) c.insert(c.end(), {cOriginLatText, cOriginLonText, cLatText, cLonText});
            break;
        case Command::Between:
            c.insert(c.end(), {cOriginLat, cOriginLon, cDestLat, cDestLon, cDistance, cUnit, cDistanceM,
                               cAzimuth, cLineM, cLat, cLon, cRemark});
            if (s.formatColumns)
                c.insert(c.end(),
                         {cOriginLatText, cOriginLonText, cDestLatText, cDestLonText, cLatText, cLonText});
            break;
        case Command::Field:
            c.insert(c.end(), {cLat, cLon, cModel, cDate, cFieldD, cFieldI, cFieldH, cFieldX, cFieldY,
                               cFieldZ, cFieldF, cChangeD, cChangeI, cChangeH, cChangeX, cChangeY, cChangeZ,
                               cChangeF, cCaution});
            if (s.formatColumns) c.insert(c.end(), {cLatText, cLonText});
            c.push_back(cError);  // a position's field has no line to follow
            return c;
        default:
            c.insert(c.end(), {cLat, cLon, cModel, cDate, cDecl, cCaution});
            if (s.formatColumns) c.insert(c.end(), {cLatText, cLonText});
            c.push_back(cError);
            return c;
    }
    c.insert(c.end(), {cPath, cError});
    return c;
}

struct Cell {
    std::string text;
    bool number = false;
};

// The cells of one record, filled by column and written in the run's column order.
class Record {
public:
    void Clear() {
        for (Cell& c : cells_) c.text.clear();
    }
    // A fixed-point number with `decimals` decimals and a full stop; no "-0.000".
    void Fixed(Col col, double value, int decimals) { Set(col, FixedText(value, decimals), true); }
    // An azimuth in 0 <= a < 360, with 9 decimals: a value that rounds to 360 is 0.
    void Azimuth(Col col, double deg) {
        double a = std::fmod(deg, 360.0);
        if (a < 0) a += 360.0;
        Fixed(col, a, decimals_.degrees);
        if (cells_[col].text.rfind("360", 0) == 0) Fixed(col, 0.0, decimals_.degrees);
    }
    void Angle(Col col, const Outcome<double>& a) {
        if (a) Azimuth(col, *a);
    }
    void Degrees(Col col, double deg) { Fixed(col, deg, decimals_.degrees); }
    void Metres(Col col, double value) { Fixed(col, value, decimals_.metres); }
    // A distance in the run's unit, to the metres' resolution.
    void InUnit(Col col, double value) { Fixed(col, value, decimals_.unit); }
    // A number the line gave, as it gave it, with at least `decimals`.
    void Given(Col col, double value, int decimals) { Set(col, GivenText(value, decimals), true); }
    void SetDecimals(const RecordDecimals& decimals) { decimals_ = decimals; }
    const RecordDecimals& Decimals() const { return decimals_; }
    void Degrees(Col col, const Outcome<double>& v) {
        if (v) Degrees(col, *v);
    }
    void Position(Col lat, Col lon, const GeoPoint& p) {
        Degrees(lat, p.latDeg);
        Degrees(lon, p.lonDeg);
    }
    void Set(Col col, std::string_view text, bool number = false) {
        cells_[col].text.assign(text);
        cells_[col].number = number;
    }
    void Integer(Col col, long value) {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        Set(col, std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)), true);
    }
    // The first failure of a job says what went wrong; later ones follow from it.
    void Fail(const std::string& message) {
        if (cells_[cError].text.empty()) Set(cError, OneLine(message));
    }
    bool Failed() const { return !cells_[cError].text.empty(); }
    const std::string& Error() const { return cells_[cError].text; }

    // The columns a line carries through stand after `line` (the first column), as text.
    void WriteCsv(const std::vector<Col>& cols, const std::vector<std::string>& carried,
                  std::string& out) const {
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i > 0) out += ',';
            if (i == 1)
                for (const std::string& text : carried) out.append(CsvField(text)) += ',';
            const Cell& c = cells_[cols[i]];
            if (c.number || c.text.find_first_of(",\"\r\n") == std::string::npos) {
                out += c.text;
            } else {
                out += CsvField(c.text);
            }
        }
        out += "\r\n";  // RFC 4180 ends records with CR LF
    }
    void WriteJson(const std::vector<Col>& cols, const std::vector<std::string>& names,
                   const std::vector<std::string>& carried, const char* lineEnd, std::string& out) const {
        out += '{';
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i > 0) out += ',';
            if (i == 1) {
                for (size_t k = 0; k < carried.size(); ++k) {
                    AppendJsonString(names[k], out);
                    out += ':';
                    AppendJsonString(carried[k], out);
                    out += ',';
                }
            }
            out += '"';
            out += kColumnNames[cols[i]];
            out += "\":";
            const Cell& c = cells_[cols[i]];
            if (c.text.empty()) {
                out += "null";
            } else if (c.number) {
                out += c.text;
            } else {
                AppendJsonString(c.text, out);
            }
        }
        out += '}';
        out += lineEnd;
    }

private:
    std::array<Cell, cCount> cells_;
    RecordDecimals decimals_;
};

// ---- Jobs ----

size_t PlainNumberCount(Command command) {
    switch (command) {
        case Command::Inverse:
        case Command::Direct:
            return 4;
        case Command::Between:
            return 5;
        default:
            return 2;
    }
}

// Reads a line in GeodSolve's order: inverse lat1 lon1 lat2 lon2, direct lat1 lon1 azi1 s12
// (metres), between lat1 lon1 lat2 lon2 s (metres), declination lat lon.
bool ReadPlainJob(Command command, std::string_view line, Job& job, bool lonFirst) {
    double v[5];
    if (!SplitPlainNumbers(line, v, PlainNumberCount(command))) return false;
    if (lonFirst) {
        std::swap(v[0], v[1]);
        if (command == Command::Inverse || command == Command::Between) std::swap(v[2], v[3]);
    }
    job.first = {v[0], v[1]};
    job.distanceInMetres = true;
    switch (command) {
        case Command::Inverse:
            job.second = {v[2], v[3]};
            break;
        case Command::Direct:
            job.azimuth = std::isfinite(v[2]) ? std::fmod(std::fmod(v[2], 360.0) + 360.0, 360.0) : v[2];
            job.distance = v[3];
            break;
        case Command::Between:
            job.second = {v[2], v[3]};
            job.distance = v[4];
            break;
        default:
            break;
    }
    return true;
}

// How many numbers the line holds when it holds nothing else: each field split on blanks, each
// piece a number as the fields are read (a decimal comma where fields are split on semicolons or
// tabs). 0 when anything else is there.
size_t NumbersOnly(const std::vector<std::string>& fields) {
    size_t count = 0;
    for (const std::string& field : fields) {
        const std::string_view f(field);
        for (size_t i = 0; i < f.size();) {
            if (f[i] == ' ' || f[i] == '\t') {
                ++i;
                continue;
            }
            size_t e = i;
            while (e < f.size() && f[e] != ' ' && f[e] != '\t') ++e;
            double v = 0;
            if (ReadNumber(std::string(f.substr(i, e - i)), v) != NumberProblem::None) return 0;
            ++count;
            i = e;
        }
    }
    return count;
}

// "inverse takes 4 numbers (lat1 lon1 lat2 lon2) or 2 positions, not 5"
std::string NumberCountError(Command command, size_t given) {
    const char* numbers = "";
    const char* otherwise = "";
    switch (command) {
        case Command::Inverse:
            numbers = "lat1 lon1 lat2 lon2", otherwise = "2 positions";
            break;
        case Command::Direct:
            numbers = "lat1 lon1 azi1 s12", otherwise = "a position, an azimuth and a distance";
            break;
        case Command::Between:
            numbers = "lat1 lon1 lat2 lon2 s12", otherwise = "2 positions and a distance";
            break;
        default:
            numbers = "lat lon", otherwise = "1 position";
            break;
    }
    return std::string(CommandName(command)) + " takes " + std::to_string(PlainNumberCount(command)) +
           " numbers (" + numbers + ") or " + otherwise + ", not " + std::to_string(given);
}

// A first line names the columns when no piece of it (split on blanks and the field separators)
// begins with a digit, or with a sign or decimal point and then a digit, and none of its fields
// reads as a position (a locator such as KP20le is data). Anything else is a job, so a first line
// that cannot be read fails as every other line does instead of vanishing as a header.
// What the start of an input that is not text looks like, or "" for text. Compressed files and
// spreadsheets saved in their own format are named, since each has its own remedy.
std::string BinaryKind(std::string_view head) {
    const struct {
        std::string_view magic;
        const char* kind;
    } kKinds[] = {
        {"\x1F\x8B", "gzip-compressed data; decompress it first (zcat FILE | zentrovia ...)"},
        {"BZh", "bzip2-compressed data; decompress it first (bzcat FILE | zentrovia ...)"},
        {std::string_view("\xFD"
                          "7zXZ\0",
                          6),
         "xz-compressed data; decompress it first (xzcat FILE | zentrovia ...)"},
        {"\x28\xB5\x2F\xFD", "zstd-compressed data; decompress it first (zstdcat FILE | zentrovia ...)"},
        {"PK\x03\x04", "a zip archive (an .xlsx or .ods spreadsheet is one); export the sheet as CSV"},
        {"\xD0\xCF\x11\xE0", "an .xls spreadsheet or another Office file; export the sheet as CSV"},
    };
    for (const auto& k : kKinds)
        if (head.substr(0, k.magic.size()) == k.magic) return k.kind;
    // Text has no NUL byte and few control characters; bytes of 0x80 and above may be any
    // encoding's letters, so they count only as a share of the sample.
    const std::string_view sample = head.substr(0, 4096);
    size_t control = 0, notUtf8 = 0;
    for (size_t i = 0; i < sample.size();) {
        const auto u = static_cast<unsigned char>(sample[i]);
        if (u == 0) return "binary data (it holds NUL bytes)";
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F) ++control;
        char32_t cp = 0;
        if (!NextUtf8(sample, i, cp)) {
            if (i + 4 < sample.size()) ++notUtf8;  // not a character cut off by the sample's end
            ++i;
        }
    }
    if (control * 10 > sample.size() || notUtf8 * 2 > sample.size())
        return "binary data (most of its first bytes are not text)";
    return "";
}

bool IsHeaderLine(std::string_view text, const std::vector<std::string>& fields) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
    bool named = false;
    for (size_t i = 0; i < text.size();) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        named = true;
        size_t j = i;
        if (text[j] == '"') ++j;  // a quoted field
        if (text.substr(j, 3) == "\xE2\x88\x92") {
            j += 3;  // U+2212 minus sign
        } else if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && text[j] == '.') ++j;
        if (j < text.size() && isDigit(text[j])) return false;
        while (i < text.size() && !isSeparator(text[i])) ++i;
    }
    for (const std::string& f : fields)
        if (ReadPosition(f).ok) return false;
    return named;
}

// The columns a job's numbers were read from, as a message names them: GeodSolve's names, or the
// header's where it named them.
struct NumberColumns {
    const char* lat1 = "lat1";
    const char* lon1 = "lon1";
    const char* lat2 = "lat2";
    const char* lon2 = "lon2";
    const char* distance = "s12";
};

// A position read from plain numbers is checked as the reader checks a typed one; a value out of
// range is named with its column ("lat1 95: ...").
bool CheckPlainJob(Command command, const Job& job, const NumberColumns& columns, std::string& error) {
    const auto refuse = [&error](const char* column, double value, const char* range) {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, value);
        error.assign(column).append(" ").append(text, r.ptr).append(": ").append(range);
        return false;
    };
    const auto check = [&refuse](const GeoPoint& p, const char* lat, const char* lon) {
        if (!(std::fabs(p.latDeg) <= 90)) return refuse(lat, p.latDeg, "a latitude must be from -90 to 90");
        if (!(std::fabs(p.lonDeg) <= 540))
            return refuse(lon, p.lonDeg, "a longitude must be from -540 to 540");
        return true;
    };
    if (!check(job.first, columns.lat1, columns.lon1)) return false;
    if ((command == Command::Inverse || command == Command::Between) &&
        !check(job.second, columns.lat2, columns.lon2))
        return false;
    if (!(std::fabs(job.distance) <= 999999999))
        return refuse(columns.distance, job.distance, "the distance must be from -999999999 to 999999999");
    return true;
}

GeoPoint Normalised(GeoPoint p) {
    // Longitudes as GeodSolve takes them (to 540 either way), kept to -180..180 for the solution.
    double lon = std::remainder(p.lonDeg, 360.0);
    if (lon == -180.0 && p.lonDeg > 0) lon = 180.0;
    p.lonDeg = lon;
    return p;
}

bool SplitOn(std::string_view line, std::string_view separators, std::vector<std::string>& fields,
             std::string& error);
bool SemicolonsOrTabs(std::string_view line);

// What a named input column holds for the job.
enum class Role : std::uint8_t {
    Carried,  // none: copied to the record
    Lat1,
    Lon1,
    Lat2,
    Lon2,
    Origin,       // a position in one field
    Destination,  // likewise
    Azimuth,
    DistanceM,  // s12, in metres as GeodSolve has it
    Distance,   // in the run's unit
    // A GIS export's point columns, made the origin's roles by the header (GisRoles) or carried.
    X,    // longitude
    Y,    // latitude
    Wkt,  // a WKT POINT
};

// The role of a column named `name` for `command`: GeodSolve's names, the records' own, a
// position in one field, and a GIS export's point (X and Y, WKT). A name the command has no use
// for is carried.
Role RoleOf(Command command, std::string_view name) {
    const std::string n = LowerAscii(Trim(name));
    const bool two = command == Command::Inverse || command == Command::Between;
    const bool distance = command == Command::Direct || command == Command::Between;
    if (n == "x") return Role::X;
    if (n == "y") return Role::Y;
    if (n == "wkt") return Role::Wkt;
    // GDAL's CSV reader takes a column named "_WKT" and a name as a geometry of that name, so a
    // table of two points names them _WKTorigin and _WKTdestination.
    const std::string_view one = n.rfind("_wkt", 0) == 0 ? std::string_view(n).substr(4) : n;
    if (command == Command::Declination || command == Command::Field) {
        if (n == "lat1" || n == "origin_latitude" || n == "latitude" || n == "lat") return Role::Lat1;
        if (n == "lon1" || n == "origin_longitude" || n == "longitude" || n == "lon") return Role::Lon1;
        if (one == "position" || one == "origin") return Role::Origin;
        return Role::Carried;
    }
    if (n == "lat1" || n == "origin_latitude") return Role::Lat1;
    if (n == "lon1" || n == "origin_longitude") return Role::Lon1;
    if (one == "origin" || one == "position") return Role::Origin;
    if (two && (n == "lat2" || n == "destination_latitude")) return Role::Lat2;
    if (two && (n == "lon2" || n == "destination_longitude")) return Role::Lon2;
    if (two && one == "destination") return Role::Destination;
    if (command == Command::Direct && (n == "azi1" || n == "azimuth")) return Role::Azimuth;
    // The records' own distance_m: a record read back keeps its metres whatever the run's unit.
    if (distance && (n == "s12" || n == "distance_m")) return Role::DistanceM;
    if (distance && n == "distance") return Role::Distance;
    return Role::Carried;
}

// A GIS export's point columns: X and Y (ogr2ogr's GEOMETRY=AS_XY or AS_YX) are the origin's
// longitude and latitude and a WKT column (AS_WKT) is the origin in one field, unless other columns
// name the origin: then they are carried, so a table's own x column is never taken for a longitude.
// X and Y go before WKT, which then repeats them.
void GisRoles(std::vector<Role>& roles) {
    const auto has = [&roles](Role r) { return std::find(roles.begin(), roles.end(), r) != roles.end(); };
    const bool named = has(Role::Lat1) || has(Role::Lon1) || has(Role::Origin);
    const bool xy = !named && (has(Role::X) || has(Role::Y));
    for (Role& r : roles) {
        if (r == Role::X) r = xy ? Role::Lon1 : Role::Carried;
        if (r == Role::Y) r = xy ? Role::Lat1 : Role::Carried;
        if (r == Role::Wkt) r = named || xy ? Role::Carried : Role::Origin;
    }
}

enum class WktReading : std::uint8_t { NotWkt, Point, Failed };

// A position written as a WKT point, "POINT (lon lat)": longitude first whatever --lon-first says,
// as WKT always has it. A height or a measure ("POINT Z (lon lat h)", "POINT M", "POINT ZM", or
// three numbers as older writers put a height) is read past and not used: geodesics lie on the
// ellipsoid, and the magnetic models take the altitude of the stored settings. NotWkt when the text
// does not begin with a WKT geometry's name, so other notations are read as before.
WktReading ReadWktPoint(std::string_view text, GeoPoint& p, std::string& error) {
    static constexpr std::string_view kGeometries[] = {
        "point",        "linestring",         "polygon",        "multipoint",    "multilinestring",
        "multipolygon", "geometrycollection", "circularstring", "compoundcurve", "curvepolygon",
        "multicurve",   "multisurface",       "triangle",       "tin",           "polyhedralsurface",
    };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    text = Trim(text);
    size_t i = 0;
    while (i < text.size() && letter(text[i])) ++i;
    const std::string type = LowerAscii(text.substr(0, i));
    if (std::find(std::begin(kGeometries), std::end(kGeometries), type) == std::end(kGeometries))
        return WktReading::NotWkt;
    if (type != "point") {
        error = "a WKT " + std::string(text.substr(0, i)) + " is no position; a POINT is";
        return WktReading::Failed;
    }
    std::string_view rest = TrimLeft(text.substr(i));
    size_t numbers = 2;  // and a third without a letter, as a 2.5D writer puts a height
    size_t most = 3;
    size_t tag = 0;
    while (tag < rest.size() && letter(rest[tag])) ++tag;
    const std::string dimensions = LowerAscii(rest.substr(0, tag));
    if (dimensions == "empty") {
        error = "an empty WKT POINT holds no position";
        return WktReading::Failed;
    }
    if (dimensions == "z" || dimensions == "m") {
        numbers = most = 3;
    } else if (dimensions == "zm") {
        numbers = most = 4;
    } else if (!dimensions.empty()) {
        tag = rest.size();  // not a dimension: the point is malformed
    }
    rest = TrimLeft(rest.substr(tag));
    std::vector<double> v;
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
        const std::string_view inside = rest.substr(1, rest.size() - 2);
        for (size_t k = 0; k < inside.size();) {
            if (inside[k] == ' ' || inside[k] == '\t') {
                ++k;
                continue;
            }
            size_t e = k;
            while (e < inside.size() && inside[e] != ' ' && inside[e] != '\t') ++e;
            double number = 0;
            if (!ReadPlainNumber(inside.substr(k, e - k), number)) {
                v.clear();
                break;
            }
            v.push_back(number);
            k = e;
        }
    }
    if (v.size() < numbers || v.size() > most) {
        error = "a WKT POINT is written POINT (longitude latitude) in decimal degrees";
        return WktReading::Failed;
    }
    p = {v[1], v[0]};
    return WktReading::Point;
}

// Where a line's trailing comment starts ("60 24 59 24 # leg A", as GeodSolve's
// --comment-delimiter has it): a '#' after a blank, outside a quoted field; npos for none.
size_t CommentAt(std::string_view line) {
    if (line.find('#') == std::string_view::npos) return std::string_view::npos;
    bool fieldStart = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && fieldStart) {
            for (++i; i < line.size(); ++i)
                if (line[i] == '"' && !(i + 1 < line.size() && line[++i] == '"')) break;
            if (i >= line.size()) break;
        }
        if (c == '#' && i > 0 && (line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
        fieldStart = c == ' ' || c == '\t' || c == ',' || c == ';';
    }
    return std::string_view::npos;
}

// The first control character of a record's text as "U+0001", or "" for none. Tabs separate
// fields and line breaks come only from quoted fields, which keep them; C1 controls (U+0080 to
// U+009F) count too.
std::string ControlCharacterIn(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        unsigned code = 0x100;
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) {
            code = u;
        } else if (u == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) code = next;
        }
        if (code == 0x100) continue;
        char name[8];
        std::snprintf(name, sizeof name, "U+%04X", code);
        return name;
    }
    return "";
}

// Which field of a line split on `separators` holds position `pos` (0 for the first), counting
// only separators outside quoted fields.
size_t FieldIndexAt(std::string_view line, size_t pos, std::string_view separators) {
    size_t field = 0;
    bool fieldStart = true;
    for (size_t i = 0; i < pos && i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && fieldStart) {
            for (++i; i < line.size(); ++i)
                if (line[i] == '"' && !(i + 1 < line.size() && line[++i] == '"')) break;
            fieldStart = false;
            if (i >= pos || i >= line.size()) break;
        }
        if (separators.find(line[i]) != std::string_view::npos) {
            ++field;
            fieldStart = true;
        } else if (line[i] != ' ') {
            fieldStart = false;
        }
    }
    return field;
}

// Why a latitude or longitude column's text is not one coordinate, or nullptr. A coordinate is a
// number, or degrees and minutes (and seconds) of which only the last has a fraction, with any
// marks and hemisphere letters between; "60,5 1" (two numbers) and "1.234,5" (a number with two
// decimal marks) are not.
const char* OneCoordinateProblem(std::string_view text) {
    const auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; };
    size_t pieces = 0;
    bool fractionBefore = false;
    for (size_t i = 0; i < text.size();) {
        if (!numeric(text[i])) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < text.size() && numeric(text[e])) ++e;
        const std::string_view piece = text.substr(i, e - i);
        const size_t marks = static_cast<size_t>(std::count(piece.begin(), piece.end(), '.')) +
                             static_cast<size_t>(std::count(piece.begin(), piece.end(), ','));
        if (marks > 1) return "a coordinate with more than one decimal mark (write one number per column)";
        if (fractionBefore) return "a number after one with a fraction (write one coordinate per column)";
        fractionBefore = marks == 1;
        if (++pieces > 3) return "more numbers than degrees, minutes and seconds";
        i = e;
    }
    return nullptr;
}

// A field of a ';'-separated line that is a plain number with a comma ("60,3378"): a spreadsheet's
// decimal comma, since ';' leaves no other reading. Made a full stop in place; true when it was.
bool DecimalComma(std::string& field) {
    const size_t comma = field.find(',');
    if (comma == std::string::npos || field.find(',', comma + 1) != std::string::npos) return false;
    const size_t digits = field[0] == '-' || field[0] == '+' ? 1 : 0;
    if (comma == digits || comma + 1 == field.size()) return false;
    if (field.find_first_not_of("0123456789,", digits) != std::string::npos) return false;
    field[comma] = '.';
    // "1,852" is one unambiguous number; as "1.852" it would read as a possible grouped thousand
    // where the locale groups with a full stop. A trailing zero keeps its value and its reading.
    if (field.size() - comma == 4) field += '0';
    return true;
}

// "1.000", "-12.500": one to three digits, a full stop, three digits. In a line whose other numbers
// take decimal commas (a German spreadsheet's ';' export) such a distance may be a grouped thousand
// whatever the locale, and is never read as one without a word.
bool LooksGrouped(std::string_view text) {
    const std::string_view t = text.substr(!text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0);
    const size_t stop = t.find('.');
    return stop >= 1 && stop <= 3 && t.size() == stop + 4 &&
           t.find_first_not_of("0123456789.") == std::string_view::npos &&
           t.find('.', stop + 1) == std::string_view::npos;
}

class Batch {
public:
    Batch(const Setup& setup, std::ostream& out, std::ostream& err)
        : s_(setup), out_(out), err_(err), cols_(ColumnsOf(setup)) {
        buffer_.reserve(kFlushAt + 4096);
        record_.SetDecimals(DecimalsOf(s_.degreeDecimals, s_.unit));
        const DeclinationChoice& d = s_.style.declination;
        if (d.model != DeclinationModel::None) {
            modelName_ = DeclinationModelName(d);
            char text[32];
            const auto r = std::to_chars(text, text + sizeof text, d.decYear, std::chars_format::fixed,
                                         DeclinationDateDecimals(d, 3));
            date_.assign(text, r.ptr);
        }
    }

    int Run(std::istream& in, int fd) {
        // Records written so far reach their reader before the batch waits for more input.
        RecordReader lines(in, fd, [this] { Flush(); });
        if (!Encoding(lines)) return Finish(kExitFailed);
        // The header follows the input's own: its carried columns are known from its first line.
        headerDue_ = true;
        std::string_view line;
        bool first = true;
        for (;;) {
            long number = 0;
            const RecordReader::Status status = lines.Next(line, number);
            if (writeFailed_) return kExitFailed;  // the output is gone: stop reading
            if (status == RecordReader::Status::End) break;
            if (status == RecordReader::Status::Failed) {
                ReadFailed(lines);
                return Finish(kExitFailed);
            }
            record_.Clear();
            record_.Integer(cLine, number);
            record_.Set(cPath, LinePathName(s_.path));  // the run's, also on a line that failed
            carried_.assign(carriedNames_.size(), std::string());
            if (status == RecordReader::Status::Line && line.find('\0') != std::string_view::npos) {
                // The same rule wherever the byte lies: a NUL is never part of a text table.
                Flush();
                WriteMessage(err_, s_.inputName + " is not text: line " + std::to_string(number) +
                                       " holds a NUL byte; nothing after it was read");
                return Finish(kExitFailed);
            }
            if (status == RecordReader::Status::Line && !IsValidUtf8(line)) line = FromCp1252(line, number);
            const std::string_view text = Trim(line);
            if (status == RecordReader::Status::Line &&
                (text.empty() || (text.front() == '#' && !RowOfTable(text))))
                continue;
            if (status == RecordReader::Status::TooLong) {
                record_.Fail("the line is longer than 65536 bytes; it was not read");
            } else if (const std::string control = ControlCharacterIn(line); !control.empty()) {
                // Never copied into a record, where a CSV or JSON reader would take it as it stands
                // (a comment line, which makes no record, may hold one).
                record_.Fail("the line holds the control character " + control + "; it was not read");
            } else {
                const bool mayBeHeader = first;
                first = false;
                if (mayBeHeader && Header(text)) {
                    if (!headerError_.empty()) {
                        headerDue_ = false;
                        WriteMessage(err_, "line " + std::to_string(number) + ": " + headerError_);
                        return Finish(kExitFailed);
                    }
                    continue;
                }
                Line(text, number);
            }
            if (record_.Failed()) {
                status_ = kExitFailed;
                LineMessage(number, record_.Error());
            }
            WriteHeader();
            if (s_.output == Output::Csv) {
                record_.WriteCsv(cols_, carried_, buffer_);
            } else {
                record_.WriteJson(cols_, carriedNames_, carried_, s_.lineEnd, buffer_);
            }
            if (buffer_.size() >= kFlushAt && !Flush()) return kExitFailed;
        }
        complete_ = true;
        return Finish(status_);
    }

    bool Complete() const { return complete_ && !writeFailed_; }

private:
    static constexpr size_t kFlushAt = 1 << 16;

    // A line that is not UTF-8: a spreadsheet's "CSV" in Western Europe is Windows-1252, read as
    // such so every record stays UTF-8; said once, since a file in yet another encoding would show
    // wrong letters.
    std::string_view FromCp1252(std::string_view line, long number) {
        converted_ = Cp1252ToUtf8(line);
        if (!cp1252Noted_) {
            cp1252Noted_ = true;
            LineMessage(number,
                        "not UTF-8; this line and any later one that is not UTF-8 are read as "
                        "Windows-1252 (save the file as UTF-8 if its letters come out wrong)");
        }
        return converted_;
    }

    // A line that begins with '#' is a row of a table when the header named the job's columns and
    // the line has the header's separator ("#101,60,24,..."): an ID, not a comment.
    bool RowOfTable(std::string_view text) const {
        return !roles_.empty() && text.find_first_of(namedSeparators_) != std::string_view::npos;
    }

    // A UTF-8 byte-order mark is dropped; UTF-16 (a spreadsheet's "Unicode text") is refused once.
    bool Encoding(RecordReader& lines) {
        const std::string_view head = lines.Peek();
        if (lines.Failed()) return ReadFailed(lines);
        if (head.rfind("\xEF\xBB\xBF", 0) == 0) {
            lines.Skip(3);
            return true;
        }
        const char* encoding = nullptr;
        if (head.rfind("\xFF\xFE", 0) == 0 || (head.size() >= 2 && head[0] != 0 && head[1] == 0)) {
            encoding = "UTF-16 little-endian";
        } else if (head.rfind("\xFE\xFF", 0) == 0 || (head.size() >= 2 && head[0] == 0 && head[1] != 0)) {
            encoding = "UTF-16 big-endian";
        }
        if (encoding != nullptr) {
            Flush();
            WriteMessage(err_, s_.inputName + " is " + encoding +
                                   " text; save it as UTF-8 (or plain text) and run again");
            return false;
        }
        const std::string binary = BinaryKind(head);
        if (binary.empty()) return true;
        // One message for the whole input: line by line it would be hundreds of meaningless records.
        Flush();
        WriteMessage(err_, s_.inputName + " is not text: it looks like " + binary);
        return false;
    }

    bool ReadFailed(const RecordReader& lines) {
        Flush();
        WriteMessage(err_, "cannot read " + s_.inputName +
                               (lines.Error() != 0 ? std::string(": ") + std::strerror(lines.Error())
                                                   : std::string()));
        return false;
    }

    int Finish(int status) {
        WriteHeader();
        if (!Flush()) return kExitFailed;
        return status;
    }

    void WriteHeader() {
        if (!headerDue_) return;
        headerDue_ = false;
        if (s_.output != Output::Csv) return;
        for (size_t i = 0; i < cols_.size(); ++i) {
            if (i > 0) buffer_ += ',';
            if (i == 1)
                for (const std::string& name : carriedNames_) buffer_.append(CsvField(name)) += ',';
            buffer_ += kColumnNames[cols_[i]];
        }
        buffer_ += "\r\n";
    }

    // The failing lines' messages are gathered and written whole lines at a time, at most a pipe's
    // atomic write (POSIX: 512 bytes at the least, 4096 on Linux) in each: two programs sharing a
    // standard error never break into each other's lines, and a batch of bad lines costs a write
    // per few lines rather than one per line.
    static constexpr size_t kMessagesAt = 4096;
    void LineMessage(size_t line, const std::string& error) {
        char number[24];
        const auto r = std::to_chars(number, number + sizeof number, line);
        const size_t size = 20 + static_cast<size_t>(r.ptr - number) + error.size();
        if (messages_.size() + size > kMessagesAt) FlushMessages();
        messages_.append("zentrovia: line ").append(number, r.ptr).append(": ").append(error).push_back('\n');
    }
    void FlushMessages() {
        if (messages_.empty()) return;
        err_.write(messages_.data(), static_cast<std::streamsize>(messages_.size()));
        err_.flush();
        messages_.clear();
    }

    bool Flush() {
        FlushMessages();
        if (writeFailed_) return false;
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        out_.flush();
        if (!out_) {
            const int e = errno;
            writeFailed_ = true;
            WriteMessage(err_, "cannot write " + s_.outputName +
                                   (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
            return false;
        }
        return true;
    }

    // The first job line: a header when it names columns, taken in and given no record. A header
    // that names the job's fields makes every other column one the records carry; one that names
    // none (place names, "from;to") is dropped as before.
    bool Header(std::string_view text) {
        std::string error;
        if (!SplitJobLine(text, fields_, error)) return false;
        if (!IsHeaderLine(text, fields_) && !NamesJobColumns(fields_)) return false;
        while (fields_.size() > 1 && fields_.back().empty()) fields_.pop_back();
        std::vector<Role> roles;
        for (const std::string& f : fields_) roles.push_back(RoleOf(s_.command, f));
        GisRoles(roles);
        const auto has = [&roles](Role r) { return std::find(roles.begin(), roles.end(), r) != roles.end(); };
        if (std::all_of(roles.begin(), roles.end(), [](Role r) { return r == Role::Carried; })) return true;
        const bool two = s_.command == Command::Inverse || s_.command == Command::Between;
        const bool distance = s_.command == Command::Direct || s_.command == Command::Between;
        const bool onePosition = s_.command == Command::Declination || s_.command == Command::Field;
        const char* missing = nullptr;
        if (!has(Role::Origin) && !(has(Role::Lat1) && has(Role::Lon1)))
            missing = onePosition ? "the position (lat and lon, X and Y, position or WKT)"
                                  : "the origin (lat1 and lon1, X and Y, origin or WKT)";
        else if (two && !has(Role::Destination) && !(has(Role::Lat2) && has(Role::Lon2)))
            missing = "the destination (lat2 and lon2, or destination)";
        else if (s_.command == Command::Direct && !has(Role::Azimuth))
            missing = "the azimuth (azi1 or azimuth)";
        else if (distance && !has(Role::DistanceM) && !has(Role::Distance))
            missing = "the distance (s12 in metres, or distance)";
        if (missing != nullptr) {
            headerError_ = std::string("the header names some of the job's columns but not ") + missing;
            return true;
        }
        roles_ = std::move(roles);
        names_ = fields_;
        namedSeparators_ = SemicolonsOrTabs(text) ? ";\t" : ",";
        for (size_t i = 0; i < roles_.size(); ++i)
            if (roles_[i] == Role::Carried) carriedNames_.push_back(UniqueName(names_[i]));
        return true;
    }

    // A first line that names the job's columns is a header even where other words in it begin
    // with a digit ("2024_pax", "pax 2024"), as long as none of its fields is a number.
    bool NamesJobColumns(const std::vector<std::string>& fields) const {
        bool named = false;
        for (const std::string& f : fields) {
            double v = 0;
            if (ReadPlainNumber(f, v)) return false;
            named = named || RoleOf(s_.command, f) != Role::Carried;
        }
        return named;
    }

    // A carried column's name in the records: its own, unless a column of the records or another
    // carried one has it already ("error", a second "id"), where "_input" is added until it is
    // unique, so JSON keys stay unique and readers never rename or drop one.
    std::string UniqueName(std::string name) const {
        const auto taken = [this](const std::string& n) {
            for (const Col c : cols_)
                if (n == kColumnNames[c]) return true;
            return std::find(carriedNames_.begin(), carriedNames_.end(), n) != carriedNames_.end();
        };
        while (taken(name)) name += "_input";
        return name;
    }

    // Reads and solves one job line into the record.
    void Line(std::string_view text, long number) {
        const size_t hash = TrailingComment(text);
        if (!jobSeen_) {
            // The first job line decides whether records have a comment column.
            jobSeen_ = true;
            if (hash != std::string_view::npos) {
                commentColumn_ = true;
                carriedNames_.push_back(UniqueName("comment"));
                carried_.emplace_back();
            }
        }
        std::string_view body = text;
        if (hash != std::string_view::npos) {
            if (commentColumn_) {
                carried_.back().assign(Trim(text.substr(hash + 1)));
            } else if (!commentNoted_) {
                // The job is still solved; the records, begun without a comment column, cannot
                // take one now. Said once, so the comments are not lost unseen.
                commentNoted_ = true;
                LineMessage(number,
                            "the comment is not in the records: the first job line has none, so they have no "
                            "comment column (comments of later lines are left out too; end the first job "
                            "line with \"#\" to keep them)");
            }
            body = TrimRight(text.substr(0, hash));
        }
        if (roles_.empty()) {
            Unnamed(body);
        } else {
            Named(body);
        }
    }

    // Where the line's trailing comment starts, or npos. In a table a '#' is a comment only in the
    // last field, and only where that field is one of the job's: in a carried column ("Gate #4",
    // as pandas and ogr2ogr write it unquoted) it is the column's text.
    size_t TrailingComment(std::string_view text) const {
        const size_t hash = CommentAt(text);
        if (hash == std::string_view::npos || roles_.empty()) return hash;
        const size_t field = FieldIndexAt(text, hash, namedSeparators_);
        if (field + 1 < roles_.size() && text.find_first_of(namedSeparators_, hash) != std::string_view::npos)
            return std::string_view::npos;
        if (field < roles_.size() && roles_[field] == Role::Carried) return std::string_view::npos;
        return hash;
    }

    // A line of a table whose header named the job's fields.
    void Named(std::string_view text) {
        std::string error;
        if (!SplitOn(text, namedSeparators_, fields_, error)) {
            record_.Fail(error);
            return;
        }
        if (fields_.size() == 1 && roles_.size() > 1) {
            // No separator of the header's: a line in GeodSolve's form or the like under a header
            // that names its numbers ("lat1;lon1;lat2;lon2" over "60 24 59 24"), read as before.
            Unnamed(text);
            return;
        }
        while (fields_.size() > roles_.size() && fields_.back().empty()) fields_.pop_back();
        const size_t given = fields_.size();
        fields_.resize(std::max(given, roles_.size()));
        // The carried columns first, so a row that fails still says which row it was (its ID).
        for (size_t i = 0, k = 0; i < roles_.size(); ++i)
            if (roles_[i] == Role::Carried) carried_[k++] = fields_[i];
        if (given > roles_.size()) {
            record_.Fail("the line has " + std::to_string(given) + " fields, the header names " +
                         std::to_string(roles_.size()) + " (a comma in a text field needs quotes)");
            return;
        }
        slots_.fill(kNoField);
        bool decimalCommas = false;
        for (size_t i = 0; i < roles_.size(); ++i) {
            if (roles_[i] == Role::Carried) continue;
            if (namedSeparators_[0] == ';') decimalCommas = DecimalComma(fields_[i]) || decimalCommas;
            size_t& slot = slots_[static_cast<size_t>(roles_[i])];
            if (slot == kNoField) slot = i;
        }
        Job job;
        const bool two = s_.command == Command::Inverse || s_.command == Command::Between;
        const bool distance = s_.command == Command::Direct || s_.command == Command::Between;
        bool ok = NamedPosition(Role::Lat1, Role::Lon1, Role::Origin, job.first, error) &&
                  (!two || NamedPosition(Role::Lat2, Role::Lon2, Role::Destination, job.second, error)) &&
                  (s_.command != Command::Direct || NamedAzimuth(job.azimuth, error));
        if (ok && distance) {
            job.distanceInMetres = Has(Role::DistanceM);
            const Role role = job.distanceInMetres ? Role::DistanceM : Role::Distance;
            if (decimalCommas && LooksGrouped(Field(role))) {
                error = Named(role, Field(role)) + ": " + NumberProblemText(NumberProblem::StopGrouping);
                ok = false;
            } else {
                ok = NamedNumber(role, job.distance, error);
            }
        }
        if (!ok) {
            record_.Fail(error);
            return;
        }
        SolveNumbers(job);
    }

    bool Has(Role r) const { return slots_[static_cast<size_t>(r)] != kNoField; }
    const std::string& Field(Role r) const { return fields_[slots_[static_cast<size_t>(r)]]; }
    // The column as the header names it, to name it in a message.
    std::string Named(Role r, const std::string& text) const {
        return names_[slots_[static_cast<size_t>(r)]] + " " + Quoted(text);
    }

    // A position from its latitude and longitude columns, or from one column in any notation.
    bool NamedPosition(Role lat, Role lon, Role one, GeoPoint& p, std::string& error) const {
        if (Has(one)) {
            if (OnePosition(Field(one), p, error)) return true;
            error = Named(one, Field(one)) + ": " + error;
            return false;
        }
        const std::string& latText = Field(lat);
        const std::string& lonText = Field(lon);
        if (ReadPlainNumber(latText, p.latDeg) && ReadPlainNumber(lonText, p.lonDeg)) return true;
        // Each column holds its own coordinate: read together, two numbers in one cell would
        // otherwise pass a number to the other coordinate and make another position.
        for (const Role r : {lat, lon}) {
            if (const char* problem = OneCoordinateProblem(Field(r))) {
                error = Named(r, Field(r)) + ": " + problem;
                return false;
            }
        }
        std::string both = latText;
        both.append(" ").append(lonText);
        const PositionReading r = ReadPosition(both);
        if (!r.ok) {
            error = names_[slots_[static_cast<size_t>(lat)]];
            error.append(", ").append(Named(lon, both)).append(": ").append(r.error);
            return false;
        }
        p = {r.latDeg, r.lonDeg};
        return true;
    }

    // A position in one field: a WKT point, or any notation the window reads.
    bool OnePosition(const std::string& text, GeoPoint& p, std::string& error) const {
        switch (ReadWktPoint(text, p, error)) {
            case WktReading::Point:
                return true;
            case WktReading::Failed:
                return false;
            case WktReading::NotWkt:
                break;
        }
        return ReadOnePosition(text, s_.lonFirst, p, error);
    }

    bool NamedNumber(Role r, double& v, std::string& error) const {
        const NumberProblem problem =
            ReadJobNumber(Field(r), r != Role::Azimuth, namedSeparators_ == std::string_view(","), v);
        if (problem == NumberProblem::None) return true;
        error = Named(r, Field(r)) + ": " + NumberProblemText(problem);
        return false;
    }

    // An azimuth from -180 (GeodSolve's range) to below 360, as 0 to below 360.
    bool NamedAzimuth(double& az, std::string& error) const {
        if (!NamedNumber(Role::Azimuth, az, error)) return false;
        if (!(az >= -180 && az < 360)) {
            error = Named(Role::Azimuth, Field(Role::Azimuth)) + ": must be from -180 to below 360 degrees";
            return false;
        }
        if (az < 0) az += 360;
        if (az >= 360) az = 0;  // -1e-20 + 360 rounds to 360
        return true;
    }

    // The columns of a job read from numbers: the header's names where it gave them.
    NumberColumns NumberColumnsOf(const Job& job) const {
        NumberColumns c;
        if (!job.distanceInMetres) c.distance = "distance";
        const auto name = [this](Role role, const char*& column) {
            const auto at = std::find(roles_.begin(), roles_.end(), role);
            if (at != roles_.end()) column = names_[static_cast<size_t>(at - roles_.begin())].c_str();
        };
        name(Role::Lat1, c.lat1);
        name(Role::Lon1, c.lon1);
        name(Role::Lat2, c.lat2);
        name(Role::Lon2, c.lon2);
        name(job.distanceInMetres ? Role::DistanceM : Role::Distance, c.distance);
        return c;
    }

    // A job read from numbers: checked as a typed position would be, then solved.
    void SolveNumbers(Job& job) {
        std::string error;
        if (!CheckPlainJob(s_.command, job, NumberColumnsOf(job), error)) {
            record_.Fail(error);
            return;
        }
        job.first = Normalised(job.first);
        job.second = Normalised(job.second);
        Render(job, SolveJob(s_, job));
    }

    // A line without named columns: GeodSolve's numbers, a sheet's numbers, or the command's
    // fields (a position per field, or a latitude and a longitude per field).
    void Unnamed(std::string_view text) {
        Job job;
        std::string error;
        if (GroupedDistance(text, error)) {
            record_.Fail(error);
            return;
        }
        if (ReadPlainJob(s_.command, text, job, s_.lonFirst) || LocaleNumbers(text, job)) {
            SolveNumbers(job);
            return;
        }
        if (!SplitJobLine(text, fields_, error)) {
            record_.Fail(error);
            return;
        }
        // A spreadsheet's row often ends with separators, one for each empty column of a wider
        // sheet: the empty columns after the last field are no fields, as in a header and a table.
        while (fields_.size() > 1 && fields_.back().empty()) fields_.pop_back();
        if (fields_.size() == 1 && ReadPlainJob(s_.command, fields_.front(), job, s_.lonFirst)) {
            SolveNumbers(job);
            return;
        }
        bool decimalCommas = false;
        if (SemicolonsOrTabs(text) && text.find(';') != std::string_view::npos)
            for (std::string& f : fields_) decimalCommas = DecimalComma(f) || decimalCommas;
        if (decimalCommas && IsDistanceNumber(PlainNumberCount(s_.command) - 1) &&
            LooksGrouped(fields_.back())) {
            record_.Fail("DISTANCE " + Quoted(fields_.back()) + ": " +
                         NumberProblemText(NumberProblem::StopGrouping));
            return;
        }
        if (ReadNumberFields(text, job)) {
            SolveNumbers(job);
            return;
        }
        if (const size_t numbers = NumbersOnly(fields_);
            numbers != 0 && numbers != PlainNumberCount(s_.command)) {
            record_.Fail(NumberCountError(s_.command, numbers));
            return;
        }
        if (fields_.size() == PlainNumberCount(s_.command) &&
            fields_.size() > OperandNames(s_.command).size())
            PairLatitudesAndLongitudes();
        if (!ReadJob(s_.command, fields_, "fields", job, error, s_.lonFirst, !SemicolonsOrTabs(text))) {
            record_.Fail(error);
            return;
        }
        Render(job, SolveJob(s_, job));
    }

    // Whether the i-th of the command's plain numbers is its distance (direct's fourth, between's
    // fifth): the one number a full stop grouping thousands could make a thousand.
    bool IsDistanceNumber(size_t i) const {
        return (s_.command == Command::Direct || s_.command == Command::Between) &&
               i + 1 == PlainNumberCount(s_.command);
    }

    // GeodSolve's blank-separated numbers whose distance reads as a grouped thousand in the user's
    // locale ("60 24 45 1.000" under de_DE): refused as the same number is in a ';' line, never
    // read as 1 m without a word.
    bool GroupedDistance(std::string_view text, std::string& error) const {
        // Commas between the numbers make the full stop the decimal mark; a comma inside a number
        // is the locale's decimal comma ("60,5 24,5 45 1.000").
        if (GetNumberSeparators().thousands != "." || text.find_first_of(";\t") != std::string_view::npos ||
            text.find(", ") != std::string_view::npos || text.find(" ,") != std::string_view::npos)
            return false;
        std::vector<std::string_view> numbers;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const size_t e = std::min(text.find(' ', i), text.size());
            numbers.push_back(text.substr(i, e - i));
            i = e;
        }
        if (numbers.size() != PlainNumberCount(s_.command) || !IsDistanceNumber(numbers.size() - 1))
            return false;
        double v = 0;
        if (ReadJobNumber(numbers.back(), true, false, v) != NumberProblem::StopGrouping) return false;
        error = "DISTANCE " + Quoted(numbers.back()) + ": " + NumberProblemText(NumberProblem::StopGrouping);
        return true;
    }

    // A latitude and a longitude in columns of their own ("N 60°20'16.1\"";"E 24°57'13.4\"", or
    // 60.5N,24.5E): each pair made one position field, in the order the command's fields have.
    void PairLatitudesAndLongitudes() {
        const size_t positions = s_.command == Command::Inverse || s_.command == Command::Between ? 2 : 1;
        std::vector<std::string> paired;
        for (size_t i = 0; i < positions; ++i) paired.push_back(fields_[2 * i] + " " + fields_[2 * i + 1]);
        for (size_t i = 2 * positions; i < fields_.size(); ++i) paired.push_back(fields_[i]);
        fields_ = std::move(paired);
    }

    // Numbers between blanks with the decimal comma of the user's locale ("60,3378 24,9537 ..."
    // under de_DE): GeodSolve's numbers, which its own form would split at each comma.
    bool LocaleNumbers(std::string_view text, Job& job) const {
        if (GetNumberSeparators().decimal != "," || text.find(',') == std::string_view::npos ||
            text.find_first_of(";\t") != std::string_view::npos)
            return false;
        std::string plain;
        size_t count = 0;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const size_t e = std::min(text.find(' ', i), text.size());
            double v = 0;
            if (ReadJobNumber(text.substr(i, e - i), IsDistanceNumber(count), false, v) !=
                NumberProblem::None)
                return false;
            char number[64];
            const auto r = std::to_chars(number, number + sizeof number, v);
            plain.append(number, r.ptr).push_back(' ');
            ++count;
            i = e;
        }
        return count == PlainNumberCount(s_.command) && ReadPlainJob(s_.command, plain, job, s_.lonFirst);
    }

    // A spreadsheet's export of GeodSolve's numbers (";" or tab between them, decimal commas where
    // the locale writes them): exactly the job's plain numbers, read in GeodSolve's order.
    bool ReadNumberFields(std::string_view text, Job& job) const {
        if (fields_.size() != PlainNumberCount(s_.command)) return false;
        const bool commas = !SemicolonsOrTabs(text);
        std::string plain;
        for (size_t i = 0; i < fields_.size(); ++i) {
            double v = 0;
            if (ReadJobNumber(fields_[i], IsDistanceNumber(i), commas, v) != NumberProblem::None)
                return false;
            char text[64];
            const auto r = std::to_chars(text, text + sizeof text, v);
            plain.append(text, r.ptr).push_back(' ');
        }
        if (!ReadPlainJob(s_.command, plain, job, s_.lonFirst)) return false;
        // Columns of a sheet are the command's fields: its distance is in the run's unit, as
        // "60 24;45;1000" is, not in GeodSolve's metres.
        job.distanceInMetres = false;
        return true;
    }

    void Distances(double metres) {
        record_.InUnit(cDistance, DistanceInUnit(metres));
        record_.Set(cUnit, DistanceUnit(s_.unit).label);
        record_.Metres(cDistanceM, metres);
    }
    // A distance the line gave: as it gave it, in the unit it was read in, which the record names,
    // so a line of GeodSolve's metres is never mistaken for one in the run's unit.
    void GivenDistance(const Job& job, double metres) {
        const bool inMetres = job.distanceInMetres || s_.unit == LengthUnit::Metre;
        const RecordDecimals& d = record_.Decimals();
        record_.Given(cDistance, job.distance, inMetres ? d.metres : d.unit);
        record_.Set(cUnit, DistanceUnit(inMetres ? LengthUnit::Metre : s_.unit).label);
        if (inMetres) {
            record_.Given(cDistanceM, job.distance, d.metres);
        } else {
            record_.Metres(cDistanceM, metres);
        }
    }
    double DistanceInUnit(double metres) const { return DistanceUnit(s_.unit).fromM(metres); }
    void Model() {
        record_.Set(cModel, modelName_);
        record_.Set(cDate, date_, true);
    }
    void Texts(Col lat, Col lon, const GeoPoint& p) {
        if (!s_.formatColumns) return;
        TWPRec r;
        r.SetDeg(p.latDeg, p.lonDeg);
        // Records are the same in every locale: the text forms too take a full stop.
        static const NumberSeparators kRecordSeparators{".", ","};
        record_.Set(lat, r.LatText(CodeOf(s_.style.coordFormat), kRecordSeparators));
        record_.Set(lon, r.LonText(CodeOf(s_.style.coordFormat), kRecordSeparators));
    }

    // The record of a solved job: its cells, and its first failure as the line's error (later
    // ones follow from it).
    void Render(const Job& job, const JobOutcome& outcome) {
        std::visit([this, &job](const auto& solution) { Cells(job, solution); }, outcome.solution);
        if (!outcome.failures.empty()) record_.Fail(outcome.failures.front());
    }

    void Cells(const Job& job, const InverseSolution& i) {
        const InverseResult& r = i.result;
        record_.Position(cOriginLat, cOriginLon, job.first);
        record_.Position(cDestLat, cDestLon, job.second);
        record_.Angle(cForward, r.fwdAzDeg);
        record_.Angle(cBack, r.backAzDeg);
        if (r.distM) Distances(*r.distM);
        if (i.job.declination.model != DeclinationModel::None) {
            Model();
            record_.Degrees(cOriginDecl, r.originVariation);
            record_.Degrees(cDestDecl, r.destinationVariation);
            record_.Angle(cForwardMag, r.fwdMagDeg);
            record_.Angle(cBackMag, r.backMagDeg);
            Caution(cOriginCaution, r.originCaution);
            Caution(cDestCaution, r.destinationCaution);
        }
        Texts(cOriginLatText, cOriginLonText, job.first);
        Texts(cDestLatText, cDestLonText, job.second);
    }
    void Cells(const Job& job, const DirectSolution& d) {
        const DirectResult& r = d.result;
        record_.Position(cOriginLat, cOriginLon, job.first);
        if (d.job.azMagnetic) {
            record_.Azimuth(cMagBearing, job.azimuth);
            Model();
            record_.Degrees(cOriginDecl, r.originVariation);
            Caution(cOriginCaution, r.originCaution);
        }
        record_.Angle(cAzimuth, r.trueAzDeg);
        GivenDistance(job, d.job.distM);
        if (r.position) {
            record_.Position(cLat, cLon, *r.position);
            Texts(cLatText, cLonText, *r.position);
        }
        Texts(cOriginLatText, cOriginLonText, job.first);
    }
    void Cells(const Job& job, const BetweenSolution& b) {
        const BetweenResult& r = b.result;
        record_.Position(cOriginLat, cOriginLon, job.first);
        record_.Position(cDestLat, cDestLon, job.second);
        GivenDistance(job, b.job.distM);
        record_.Angle(cAzimuth, r.fwdAzDeg);
        if (r.lineM) record_.Metres(cLineM, *r.lineM);
        if (r.position) {
            record_.Position(cLat, cLon, *r.position);
            Texts(cLatText, cLonText, *r.position);
        }
        if (r.remark != BetweenRemark::None) record_.Set(cRemark, BetweenRemarkText(r.remark));
        Texts(cOriginLatText, cOriginLonText, job.first);
        Texts(cDestLatText, cDestLonText, job.second);
    }
    // Waypoints are one job of the arguments, written whole; a batch never solves them.
    void Cells(const Job&, const WaypointsSolution&) {}
    void Cells(const Job&, const DeclinationSolution& v) {
        record_.Position(cLat, cLon, v.position);
        Model();
        record_.Degrees(cDecl, v.variation);
        Caution(cCaution, v.caution);
        Texts(cLatText, cLonText, v.position);
    }
    void Cells(const Job&, const FieldSolution& f) {
        record_.Position(cLat, cLon, f.position);
        Model();
        if (f.field) {
            const FieldElements& v = f.field->value;
            const FieldChange& c = f.field->change;
            // Degrees as every record writes them; nT and the yearly changes to 1e-6, the
            // precision the models' published test values are printed to.
            const std::pair<Col, double> cells[] = {
                {cFieldH, v.H},  {cFieldX, v.X},  {cFieldY, v.Y},  {cFieldZ, v.Z},
                {cFieldF, v.F},  {cChangeD, c.D}, {cChangeI, c.I}, {cChangeH, c.H},
                {cChangeX, c.X}, {cChangeY, c.Y}, {cChangeZ, c.Z}, {cChangeF, c.F},
            };
            record_.Degrees(cFieldD, v.D);
            record_.Degrees(cFieldI, v.I);
            for (const auto& [col, value] : cells) record_.Fixed(col, value, 6);
            Caution(cCaution, {CompassZoneOf(v.H), v.H});
        }
        Texts(cLatText, cLonText, f.position);
    }
    // The zone's word, or an empty cell outside both zones (and where no field was had).
    void Caution(Col col, const CompassCaution& caution) { record_.Set(col, CompassZoneName(caution.zone)); }

    const Setup& s_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<Col> cols_;
    std::string buffer_;
    std::string messages_;  // of failed lines, not yet written
    std::vector<std::string> fields_;
    Record record_;
    std::vector<std::string> carriedNames_, carried_;  // columns carried through, after `line`
    // A header that names the job's fields: each input column's role and name, and how its lines
    // are split (as the header is).
    std::vector<Role> roles_;
    std::vector<std::string> names_;
    static constexpr size_t kNoField = ~size_t{0};
    std::array<size_t, static_cast<size_t>(Role::Distance) + 1> slots_{};  // a line's field of each role
    std::string_view namedSeparators_;
    std::string headerError_;
    std::string converted_;  // a line read as Windows-1252
    bool commentColumn_ = false, commentNoted_ = false, cp1252Noted_ = false, jobSeen_ = false,
         headerDue_ = false, complete_ = false;
    std::string modelName_, date_;
    int status_ = kExitOk;
    bool writeFailed_ = false;
};

}  // namespace

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

namespace {

// Splits on any of `separators`; false with a message for a malformed quoted field.
bool SplitOn(std::string_view line, std::string_view separators, std::vector<std::string>& fields,
             std::string& error) {
    fields.clear();
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && line[i] == ' ') ++i;
        std::string& field = fields.emplace_back();
        if (i < n && line[i] == '"') {
            const size_t open = i++;
            for (;;) {
                const size_t q = line.find('"', i);
                if (q == std::string_view::npos) {
                    error = "a quoted field is not closed: " + Quoted(line.substr(open + 1));
                    return false;
                }
                field.append(line, i, q - i);
                if (q + 1 < n && line[q + 1] == '"') {
                    field += '"';
                    i = q + 2;
                    continue;
                }
                i = q + 1;
                break;
            }
            while (i < n && line[i] == ' ') ++i;
            if (i < n && separators.find(line[i]) == std::string_view::npos) {
                error = "text after a closing quote: " + Quoted(line.substr(open));
                return false;
            }
        } else {
            size_t e = i;
            while (e < n && separators.find(line[e]) == std::string_view::npos) ++e;
            field.assign(Trim(line.substr(i, e - i)));
            i = e;
        }
        if (i >= n) return true;
        ++i;  // the separator
    }
}

}  // namespace

namespace {

// True when the line has a ';' or a tab outside quoted fields. A double quote opens a quoted field
// only at the start of a field (after any possible separator), so the seconds mark of 16.1" is
// taken as it stands.
bool SemicolonsOrTabs(std::string_view line) {
    bool fieldStart = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';' || c == '\t') return true;
        if (c == ',') {
            fieldStart = true;
        } else if (c == '"' && fieldStart) {
            // Past the closing quote (a doubled quote stays inside).
            for (++i; i < line.size(); ++i)
                if (line[i] == '"' && !(i + 1 < line.size() && line[++i] == '"')) break;
            if (i < line.size() && (line[i] == ';' || line[i] == '\t')) return true;
            fieldStart = false;
        } else if (c != ' ') {
            fieldStart = false;
        }
    }
    return false;
}

}  // namespace

bool SplitJobLine(std::string_view line, std::vector<std::string>& fields, std::string& error) {
    // Semicolons and tabs separate where the line has them outside quotes; only then commas.
    return SplitOn(line, SemicolonsOrTabs(line) ? ";\t" : ",", fields, error);
}

bool SplitPlainNumbers(std::string_view line, double* numbers, std::size_t count) {
    size_t i = 0, k = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
        if (i == n) return k == count;
        size_t e = i;
        while (e < n && line[e] != ' ' && line[e] != '\t' && line[e] != ',') ++e;
        if (k == count || !ReadPlainNumber(line.substr(i, e - i), numbers[k])) return false;
        ++k;
        i = e;
    }
}

int RunBatch(const Setup& setup, std::istream& in, std::ostream& out, std::ostream& err, int inputFd,
             bool* complete) {
    Batch batch(setup, out, err);
    const int status = batch.Run(in, inputFd);
    if (complete != nullptr) *complete = batch.Complete();
    return status;
}

}  // namespace zentrovia::cli
