// The batch: lines in, records out, each line on its own.
#include "cli/Batch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>
#include <variant>

#include "cli/CliText.h"
#include "geodesy/NumFormat.h"
#include "geodesy/PositionReader.h"
#include "text/AsciiText.h"
#include "text/Escape.h"
#include "text/Utf8.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zentrovia::cli {

namespace {

// ---- Lines ----

// Lines of a stream in blocks: LF, CR LF and CR each end a line; a line longer than kMaxLineBytes
// is skipped to its end and reported as too long, never held whole.
class LineReader {
public:
    // With a file descriptor (standard input of the process) the reader takes whatever has arrived
    // and calls beforeWait first, so a live feed is answered line by line instead of a block at a time.
    LineReader(std::istream& in, int fd, std::function<void()> beforeWait)
        : in_(in), fd_(fd), beforeWait_(std::move(beforeWait)), block_(kBlock) {}

    enum class Status { Line, TooLong, End, Failed };

    Status Next(std::string_view& line) {
        long_.clear();
        bool tooLong = false, any = false;
        for (;;) {
            if (pos_ == end_ && !Fill()) {
                if (failed_) return Status::Failed;
                if (!any) return Status::End;
                ++number_;
                line = long_;
                return tooLong ? Status::TooLong : Status::Line;
            }
            if (skipLf_) {
                skipLf_ = false;
                if (block_[pos_] == '\n' && ++pos_ == end_) continue;
            }
            any = true;
            size_t p = pos_;
            while (p < end_ && block_[p] != '\n' && block_[p] != '\r') ++p;
            const size_t n = p - pos_;
            if (p < end_ && long_.empty() && !tooLong) {  // the whole line lies in the block
                line = std::string_view(block_.data() + pos_, n);
                Ended(p);
                return Status::Line;
            }
            if (!tooLong && long_.size() + n > kMaxLineBytes) {
                tooLong = true;
                long_.clear();
            }
            if (!tooLong) long_.append(block_.data() + pos_, n);
            if (p == end_) {
                pos_ = p;
                continue;
            }
            Ended(p);
            line = long_;
            return tooLong ? Status::TooLong : Status::Line;
        }
    }

    long Number() const { return number_; }
    // The first bytes of the input, before any line is taken (to recognise its encoding).
    std::string_view Peek() {
        if (pos_ == end_) Fill();
        return std::string_view(block_.data() + pos_, end_ - pos_);
    }
    void Skip(size_t n) { pos_ += n; }
    bool Failed() const { return failed_; }
    int Error() const { return error_; }

private:
    static constexpr size_t kBlock = 1 << 16;

    void Ended(size_t p) {
        skipLf_ = block_[p] == '\r';
        pos_ = p + 1;
        ++number_;
    }
    bool Fill() {
        // What was read before a failure is used; the failure ends the input at the next block.
        if (failing_) failed_ = true;
        if (failed_ || ended_ || in_.eof()) return false;
        if (fd_ >= 0) {
            if (beforeWait_) beforeWait_();
            const long n = ReadArrived(fd_, block_.data(), block_.size());
            pos_ = 0;
            end_ = n > 0 ? static_cast<size_t>(n) : 0;
            if (n < 0) {
                failed_ = true;
                error_ = errno;
            }
            ended_ = n == 0;
            return n > 0;
        }
        errno = 0;
        in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        pos_ = 0;
        end_ = static_cast<size_t>(in_.gcount());
        if (in_.bad()) {
            failing_ = true;
            error_ = errno;
            if (end_ == 0) failed_ = true;
        }
        return end_ > 0;
    }

    // What has arrived on the descriptor, up to size bytes, waiting only while nothing has: 0 at
    // its end, -1 with errno on a failure. On Windows a pipe's and a console's reads return what
    // is there as read(2) does, given a descriptor in binary mode.
    static long ReadArrived(int fd, char* data, size_t size) {
#ifdef _WIN32
        return _read(fd, data, static_cast<unsigned>(size));
#else
        ssize_t n = 0;
        do {
            n = ::read(fd, data, size);
        } while (n < 0 && errno == EINTR);
        return static_cast<long>(n);
#endif
    }

    std::istream& in_;
    int fd_;
    std::function<void()> beforeWait_;
    std::vector<char> block_;
    size_t pos_ = 0, end_ = 0;
    bool skipLf_ = false, failing_ = false, failed_ = false, ended_ = false;
    int error_ = 0;
    long number_ = 0;
    std::string long_;
};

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
    void Fixed(Col col, double value, int decimals) {
        char buffer[64];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
        if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
            text.remove_prefix(1);
        Set(col, text, true);
    }
    // An azimuth in 0 <= a < 360, with 9 decimals: a value that rounds to 360 is 0.
    void Azimuth(Col col, double deg) {
        double a = std::fmod(deg, 360.0);
        if (a < 0) a += 360.0;
        Fixed(col, a, degrees_);
        if (cells_[col].text.rfind("360", 0) == 0) Fixed(col, 0.0, degrees_);
    }
    void Angle(Col col, const Outcome<double>& a) {
        if (a) Azimuth(col, *a);
    }
    void Degrees(Col col, double deg) { Fixed(col, deg, degrees_); }
    void Metres(Col col, double value) { Fixed(col, value, metres_); }
    // Degrees to `degrees` decimals; metres and other distances to 6 fewer (1e-9 degree is about
    // 0.1 mm, 1e-3 m is 1 mm), so positions and distances keep the same resolution.
    void SetDecimals(int degrees) {
        degrees_ = degrees;
        metres_ = degrees > 6 ? degrees - 6 : 0;
    }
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
    int degrees_ = 9, metres_ = 3;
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

// A position read from plain numbers is checked as the reader checks a typed one.
bool CheckPlainJob(Command command, const Job& job, std::string& error) {
    auto bad = [](const GeoPoint& p) {
        return !(std::fabs(p.latDeg) <= 90) || !(std::fabs(p.lonDeg) <= 540);
    };
    if (bad(job.first) || ((command == Command::Inverse || command == Command::Between) && bad(job.second))) {
        error = "a latitude outside -90..90 or a longitude outside -540..540";
        return false;
    }
    if (!(std::fabs(job.distance) <= 999999999)) {
        error = "the distance must be from -999999999 to 999999999";
        return false;
    }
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
};

// The role of a column named `name` for `command`: GeodSolve's names, the records' own, and a
// position in one field. A name the command has no use for is carried.
Role RoleOf(Command command, std::string_view name) {
    const std::string n = LowerAscii(Trim(name));
    const bool two = command == Command::Inverse || command == Command::Between;
    const bool distance = command == Command::Direct || command == Command::Between;
    if (command == Command::Declination) {
        if (n == "lat1" || n == "origin_latitude" || n == "latitude" || n == "lat") return Role::Lat1;
        if (n == "lon1" || n == "origin_longitude" || n == "longitude" || n == "lon") return Role::Lon1;
        if (n == "position" || n == "origin") return Role::Origin;
        return Role::Carried;
    }
    if (n == "lat1" || n == "origin_latitude") return Role::Lat1;
    if (n == "lon1" || n == "origin_longitude") return Role::Lon1;
    if (n == "origin" || n == "position") return Role::Origin;
    if (two && (n == "lat2" || n == "destination_latitude")) return Role::Lat2;
    if (two && (n == "lon2" || n == "destination_longitude")) return Role::Lon2;
    if (two && n == "destination") return Role::Destination;
    if (command == Command::Direct && (n == "azi1" || n == "azimuth")) return Role::Azimuth;
    if (distance && n == "s12") return Role::DistanceM;
    if (distance && n == "distance") return Role::Distance;
    return Role::Carried;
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

// A field of a ';'-separated line that is a plain number with a comma ("60,3378"): a spreadsheet's
// decimal comma, since ';' leaves no other reading. Made a full stop in place.
void DecimalComma(std::string& field) {
    const size_t comma = field.find(',');
    if (comma == std::string::npos || field.find(',', comma + 1) != std::string::npos) return;
    const size_t digits = field[0] == '-' || field[0] == '+' ? 1 : 0;
    if (comma == digits || comma + 1 == field.size()) return;
    if (field.find_first_not_of("0123456789,", digits) != std::string::npos) return;
    field[comma] = '.';
}

class Batch {
public:
    Batch(const Setup& setup, std::ostream& out, std::ostream& err)
        : s_(setup), out_(out), err_(err), cols_(ColumnsOf(setup)) {
        buffer_.reserve(kFlushAt + 4096);
        record_.SetDecimals(s_.degreeDecimals);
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
        LineReader lines(in, fd, [this] { Flush(); });
        if (!Encoding(lines)) return Finish(kExitFailed);
        // The header follows the input's own: its carried columns are known from its first line.
        headerDue_ = true;
        std::string_view line;
        bool first = true;
        for (;;) {
            const LineReader::Status status = lines.Next(line);
            if (writeFailed_) return kExitFailed;  // the output is gone: stop reading
            if (status == LineReader::Status::End) break;
            if (status == LineReader::Status::Failed) {
                ReadFailed(lines);
                return Finish(kExitFailed);
            }
            record_.Clear();
            record_.Integer(cLine, lines.Number());
            record_.Set(cPath, LinePathName(s_.path));  // the run's, also on a line that failed
            carried_.assign(carriedNames_.size(), std::string());
            if (status == LineReader::Status::TooLong) {
                record_.Fail("the line is longer than 65536 bytes; it was not read");
            } else {
                const std::string_view text = Trim(line);
                if (text.empty() || text.front() == '#') continue;
                const bool mayBeHeader = first;
                first = false;
                if (mayBeHeader && Header(text)) {
                    if (!headerError_.empty()) {
                        headerDue_ = false;
                        WriteMessage(err_, "line " + std::to_string(lines.Number()) + ": " + headerError_);
                        return Finish(kExitFailed);
                    }
                    continue;
                }
                Line(text);
            }
            if (record_.Failed()) {
                status_ = kExitFailed;
                LineMessage(lines.Number(), record_.Error());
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

    // A UTF-8 byte-order mark is dropped; UTF-16 (a spreadsheet's "Unicode text") is refused once.
    bool Encoding(LineReader& lines) {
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

    bool ReadFailed(const LineReader& lines) {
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
        if (!SplitJobLine(text, fields_, error) || !IsHeaderLine(text, fields_)) return false;
        while (fields_.size() > 1 && fields_.back().empty()) fields_.pop_back();
        std::vector<Role> roles;
        bool named = false;
        for (const std::string& f : fields_) {
            roles.push_back(RoleOf(s_.command, f));
            named = named || roles.back() != Role::Carried;
        }
        if (!named) return true;
        const auto has = [&roles](Role r) { return std::find(roles.begin(), roles.end(), r) != roles.end(); };
        const bool two = s_.command == Command::Inverse || s_.command == Command::Between;
        const char* missing = nullptr;
        if (!has(Role::Origin) && !(has(Role::Lat1) && has(Role::Lon1)))
            missing = s_.command == Command::Declination ? "the position (lat1 and lon1, or position)"
                                                         : "the origin (lat1 and lon1, or origin)";
        else if (two && !has(Role::Destination) && !(has(Role::Lat2) && has(Role::Lon2)))
            missing = "the destination (lat2 and lon2, or destination)";
        else if (s_.command == Command::Direct && !has(Role::Azimuth))
            missing = "the azimuth (azi1 or azimuth)";
        else if (s_.command != Command::Inverse && s_.command != Command::Declination &&
                 !has(Role::DistanceM) && !has(Role::Distance))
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
    void Line(std::string_view text) {
        size_t hash = CommentAt(text);
        // In a table a '#' with columns after it belongs to a column ("Gate #4"), not a comment.
        if (hash != std::string_view::npos && !roles_.empty() &&
            text.find_first_of(namedSeparators_, hash) != std::string_view::npos)
            hash = std::string_view::npos;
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
            if (!commentColumn_) {
                record_.Fail(
                    "a comment after the job, but the first job line has none, so the records "
                    "have no comment column");
                return;
            }
            carried_.back().assign(Trim(text.substr(hash + 1)));
            body = TrimRight(text.substr(0, hash));
        }
        if (roles_.empty()) {
            Unnamed(body);
        } else {
            Named(body);
        }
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
        if (fields_.size() > roles_.size()) {
            record_.Fail("the line has " + std::to_string(fields_.size()) + " fields, the header names " +
                         std::to_string(roles_.size()));
            return;
        }
        fields_.resize(roles_.size());
        slots_.fill(kNoField);
        size_t k = 0;
        for (size_t i = 0; i < roles_.size(); ++i) {
            if (roles_[i] == Role::Carried) {
                carried_[k++] = fields_[i];
                continue;
            }
            if (namedSeparators_[0] == ';') DecimalComma(fields_[i]);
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
            ok = NamedNumber(job.distanceInMetres ? Role::DistanceM : Role::Distance, job.distance, error);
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
            if (ReadOnePosition(Field(one), s_.lonFirst, p, error)) return true;
            error = Named(one, Field(one)) + ": " + error;
            return false;
        }
        const std::string& latText = Field(lat);
        const std::string& lonText = Field(lon);
        if (ReadPlainNumber(latText, p.latDeg) && ReadPlainNumber(lonText, p.lonDeg)) return true;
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

    bool NamedNumber(Role r, double& v, std::string& error) const {
        const NumberProblem problem = ReadNumber(Field(r), v);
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

    // A job read from numbers: checked as a typed position would be, then solved.
    void SolveNumbers(Job& job) {
        std::string error;
        if (!CheckPlainJob(s_.command, job, error)) {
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
        if (ReadPlainJob(s_.command, text, job, s_.lonFirst) || LocaleNumbers(text, job)) {
            SolveNumbers(job);
            return;
        }
        if (!SplitJobLine(text, fields_, error)) {
            record_.Fail(error);
            return;
        }
        // A spreadsheet's row often ends with a separator: the empty column after it is no field.
        if (fields_.size() > 1 && fields_.back().empty()) fields_.pop_back();
        if (fields_.size() == 1 && ReadPlainJob(s_.command, fields_.front(), job, s_.lonFirst)) {
            SolveNumbers(job);
            return;
        }
        if (SemicolonsOrTabs(text) && text.find(';') != std::string_view::npos)
            for (std::string& f : fields_) DecimalComma(f);
        if (ReadNumberFields(job)) {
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
        if (!ReadJob(s_.command, fields_, "fields", job, error, s_.lonFirst)) {
            record_.Fail(error);
            return;
        }
        Render(job, SolveJob(s_, job));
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
            if (ReadNumber(text.substr(i, e - i), v) != NumberProblem::None) return false;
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
    bool ReadNumberFields(Job& job) const {
        if (fields_.size() != PlainNumberCount(s_.command)) return false;
        std::string plain;
        for (const std::string& f : fields_) {
            double v = 0;
            if (ReadNumber(f, v) != NumberProblem::None) return false;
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
        record_.Metres(cDistance, DistanceInUnit(metres));
        record_.Set(cUnit, DistanceUnit(s_.unit).label);
        record_.Metres(cDistanceM, metres);
    }
    // A distance the line gave: in the unit it was read in, which the record names, so a line of
    // GeodSolve's metres is never mistaken for one in the run's unit.
    void GivenDistance(const Job& job, double metres) {
        if (!job.distanceInMetres) {
            Distances(metres);
            return;
        }
        record_.Metres(cDistance, metres);
        record_.Set(cUnit, DistanceUnit(LengthUnit::Metre).label);
        record_.Metres(cDistanceM, metres);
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
    bool commentColumn_ = false, jobSeen_ = false, headerDue_ = false, complete_ = false;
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
