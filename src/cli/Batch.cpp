// The batch: lines in, records out, each line on its own.
#include "cli/Batch.h"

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

#ifndef _WIN32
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
#ifndef _WIN32
        if (fd_ >= 0) {
            if (beforeWait_) beforeWait_();
            ssize_t n = 0;
            do {
                n = ::read(fd_, block_.data(), block_.size());
            } while (n < 0 && errno == EINTR);
            pos_ = 0;
            end_ = n > 0 ? static_cast<size_t>(n) : 0;
            if (n < 0) {
                failed_ = true;
                error_ = errno;
            }
            ended_ = n == 0;
            return n > 0;
        }
#endif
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
        Fixed(col, a, 9);
        if (cells_[col].text.rfind("360.", 0) == 0) Fixed(col, 0.0, 9);
    }
    void Angle(Col col, const Outcome<double>& a) {
        if (a) Azimuth(col, *a);
    }
    void Degrees(Col col, double deg) { Fixed(col, deg, 9); }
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

    void WriteCsv(const std::vector<Col>& cols, std::string& out) const {
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i > 0) out += ',';
            const Cell& c = cells_[cols[i]];
            if (c.number || c.text.find_first_of(",\"\r\n") == std::string::npos) {
                out += c.text;
            } else {
                out += CsvField(c.text);
            }
        }
        out += "\r\n";  // RFC 4180 ends records with CR LF
    }
    void WriteJson(const std::vector<Col>& cols, const char* lineEnd, std::string& out) const {
        out += '{';
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
            out += kColumnNames[cols[i]];
            out += "\":";
            const Cell& c = cells_[cols[i]];
            if (c.text.empty()) {
                out += "null";
            } else if (c.number) {
                out += c.text;
            } else {
                JsonString(c.text, out);
            }
        }
        out += '}';
        out += lineEnd;
    }

private:
    static void JsonString(const std::string& text, std::string& out) {
        static const char* const kHex = "0123456789abcdef";
        out += '"';
        for (const char ch : text) {
            const auto u = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                out += '\\';
                out += ch;
            } else if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            } else {
                out += ch;
            }
        }
        out += '"';
    }

    std::array<Cell, cCount> cells_;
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
bool ReadPlainJob(Command command, std::string_view line, Job& job) {
    double v[5];
    if (!SplitPlainNumbers(line, v, PlainNumberCount(command))) return false;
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

class Batch {
public:
    Batch(const Setup& setup, std::ostream& out, std::ostream& err)
        : s_(setup), out_(out), err_(err), cols_(ColumnsOf(setup)) {
        buffer_.reserve(kFlushAt + 4096);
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
        if (s_.output == Output::Csv) {
            for (size_t i = 0; i < cols_.size(); ++i) {
                if (i > 0) buffer_ += ',';
                buffer_ += kColumnNames[cols_[i]];
            }
            buffer_ += "\r\n";
        }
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
            if (status == LineReader::Status::TooLong) {
                record_.Fail("the line is longer than 65536 bytes; it was not read");
            } else {
                const std::string_view text = Trim(line);
                if (text.empty() || text.front() == '#') continue;
                const bool mayBeHeader = first;
                first = false;
                if (!Compute(text, mayBeHeader)) continue;
            }
            if (record_.Failed()) {
                status_ = kExitFailed;
                LineMessage(lines.Number(), record_.Error());
            }
            if (s_.output == Output::Csv) {
                record_.WriteCsv(cols_, buffer_);
            } else {
                record_.WriteJson(cols_, s_.lineEnd, buffer_);
            }
            if (buffer_.size() >= kFlushAt && !Flush()) return kExitFailed;
        }
        return Finish(status_);
    }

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
        if (encoding == nullptr) return true;
        Flush();
        WriteMessage(err_, std::string("standard input is ") + encoding +
                               " text; save it as UTF-8 (or plain text) and run again");
        return false;
    }

    bool ReadFailed(const LineReader& lines) {
        Flush();
        WriteMessage(err_, "cannot read standard input" +
                               (lines.Error() != 0 ? std::string(": ") + std::strerror(lines.Error())
                                                   : std::string()));
        return false;
    }

    int Finish(int status) {
        if (!Flush()) return kExitFailed;
        return status;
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
            WriteMessage(err_, "cannot write standard output" +
                                   (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
            return false;
        }
        return true;
    }

    // Reads and solves one job line into the record; false for a header line, which has none.
    bool Compute(std::string_view text, bool mayBeHeader) {
        Job job;
        std::string error;
        if (ReadPlainJob(s_.command, text, job)) {
            if (!CheckPlainJob(s_.command, job, error)) {
                record_.Fail(error);
                return true;
            }
            job.first = Normalised(job.first);
            job.second = Normalised(job.second);
        } else {
            if (!SplitJobLine(text, fields_, error)) {
                record_.Fail(error);
                return true;
            }
            if (mayBeHeader && IsHeaderLine(text, fields_)) return false;
            if (ReadNumberFields(job)) {
                if (!CheckPlainJob(s_.command, job, error)) {
                    record_.Fail(error);
                    return true;
                }
                job.first = Normalised(job.first);
                job.second = Normalised(job.second);
                Render(job, SolveJob(s_, job));
                return true;
            }
            if (const size_t numbers = NumbersOnly(fields_);
                numbers != 0 && numbers != PlainNumberCount(s_.command)) {
                record_.Fail(NumberCountError(s_.command, numbers));
                return true;
            }
            if (!ReadJob(s_.command, fields_, "fields", job, error)) {
                record_.Fail(error);
                return true;
            }
        }
        Render(job, SolveJob(s_, job));
        return true;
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
        return ReadPlainJob(s_.command, plain, job);
    }

    void Distances(double metres) {
        record_.Fixed(cDistance, DistanceInUnit(metres), 3);
        record_.Set(cUnit, DistanceUnit(s_.unit).label);
        record_.Fixed(cDistanceM, metres, 3);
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
        Distances(d.job.distM);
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
        Distances(b.job.distM);
        record_.Angle(cAzimuth, r.fwdAzDeg);
        if (r.lineM) record_.Fixed(cLineM, *r.lineM, 3);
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

int RunBatch(const Setup& setup, std::istream& in, std::ostream& out, std::ostream& err, int inputFd) {
    Batch batch(setup, out, err);
    return batch.Run(in, inputFd);
}

}  // namespace zentrovia::cli
