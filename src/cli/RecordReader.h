// Lines and records of a batch's input. Lines end at LF, CR LF or CR; a record is a line, or
// several where a quoted field holds line breaks (RFC 4180, as spreadsheets and GIS tools write an
// address or a note). The input is read in blocks and each record handed on as it comes, so memory
// stays the same whatever the number of lines.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zentrovia::cli {

// A line longer than this is refused without being read into memory; so is a record.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;

// Lines of a stream in blocks: LF, CR LF and CR each end a line; a line longer than kMaxLineBytes
// is skipped to its end and reported as too long, never held whole.
class LineReader {
public:
    // With a file descriptor (standard input of the process) the reader takes whatever has arrived
    // and calls beforeWait first, so a live feed is answered line by line instead of a block at a time.
    LineReader(std::istream& in, int fd, std::function<void()> beforeWait)
        : in_(in), fd_(fd), beforeWait_(std::move(beforeWait)), block_(kBlock) {}

    enum class Status { Line, TooLong, End, Failed };

    Status Next(std::string_view& line);

    long Number() const { return number_; }
    // How the line before the one Next gave last ended: "\n", "\r\n" or "\r" ("\n" for the first).
    std::string_view BreakBefore() const {
        if (!crBefore_) return "\n";
        return lfSkipped_ ? "\r\n" : "\r";
    }
    // The first bytes of the input, before any line is taken (to recognise its encoding).
    std::string_view Peek();
    void Skip(size_t n) { pos_ += n; }
    bool Failed() const { return failed_; }
    int Error() const { return error_; }

private:
    static constexpr size_t kBlock = 1 << 16;

    void Ended(size_t p) {
        skipLf_ = block_[p] == '\r';
        endedByCr_ = skipLf_;
        pos_ = p + 1;
        ++number_;
    }
    bool Fill();

    // What has arrived on the descriptor, up to size bytes, waiting only while nothing has: 0 at
    // its end, -1 with errno on a failure. On Windows a pipe's and a console's reads return what
    // is there as read(2) does, given a descriptor in binary mode.
    static long ReadArrived(int fd, char* data, size_t size);

    std::istream& in_;
    int fd_;
    std::function<void()> beforeWait_;
    std::vector<char> block_;
    size_t pos_ = 0, end_ = 0;
    bool skipLf_ = false, failing_ = false, failed_ = false, ended_ = false;
    bool endedByCr_ = false, crBefore_ = false, lfSkipped_ = false;
    int error_ = 0;
    long number_ = 0;
    std::string long_;
};

// Records of a stream: lines, joined with their own line breaks where a quoted field is open at a
// line's end. A quote still open at the input's end or past the longest line leaves the first line
// alone (to fail as an unclosed quote), and the lines after it are read again as records of their
// own, so none is lost.
class RecordReader {
public:
    using Status = LineReader::Status;

    RecordReader(std::istream& in, int fd, std::function<void()> beforeWait)
        : lines_(in, fd, std::move(beforeWait)) {}

    // The next record and the number of its first line; valid until the next call.
    Status Next(std::string_view& record, long& number);

    // The first bytes of the input, before any record is taken (to recognise its encoding).
    std::string_view Peek() { return lines_.Peek(); }
    void Skip(std::size_t n) { lines_.Skip(n); }
    bool Failed() const { return lines_.Failed(); }
    int Error() const { return lines_.Error(); }

private:
    // A physical line taken ahead of its turn while looking for a quoted field's end.
    struct AheadLine {
        long number = 0;
        Status status = Status::End;
        std::string text;
        std::string_view breakBefore;  // how the line before it ended
    };
    Status NextLine(std::string_view& line, long& number, std::string_view& breakBefore);

    LineReader lines_;
    std::deque<AheadLine> ahead_;
    AheadLine current_;
    std::string joined_;
};

// Whether a line ends inside a quoted field, carried from line to line: a double quote opens a
// quoted field only at a field's start (after blanks), so the seconds mark of 16.1" is text.
class QuoteScan {
public:
    // True while a quoted field is open at the end of `line`.
    bool Open(std::string_view line);

private:
    bool inQuotes_ = false, continued_ = false;
};

}  // namespace zentrovia::cli
