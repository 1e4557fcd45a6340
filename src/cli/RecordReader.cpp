// Lines and records of a batch's input.
#include "cli/RecordReader.h"

#include <cerrno>
#include <istream>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zentrovia::cli {

// Returns a view straight into block_ when the whole line lies in the current block, otherwise one
// into long_, which gathers the pieces across refills; either view holds only until the next call,
// since Fill overwrites block_ and the next call clears long_.
LineReader::Status LineReader::Next(std::string_view& line) {
    long_.clear();
    lfSkipped_ = false;
    // Whether the previous line ended with CR is taken before anything is read, so BreakBefore can
    // tell "\r" from "\r\n" once lfSkipped_ is known.
    crBefore_ = endedByCr_;
    bool tooLong = false, any = false;
    for (;;) {
        // At the end of input, bytes seen without a terminator still make a last line; a read
        // failure wins over them.
        if (pos_ == end_ && !Fill()) {
            if (failed_) return Status::Failed;
            if (!any) return Status::End;
            ++number_;
            line = long_;
            return tooLong ? Status::TooLong : Status::Line;
        }
        // The previous line ended with CR, so an LF at the start of this block belongs to it. For
        // "a\r\n", the second call skips the LF, finds the block empty, refills, sees no more
        // input with `any` false and returns End rather than an empty line.
        if (skipLf_) {
            skipLf_ = false;
            lfSkipped_ = block_[pos_] == '\n';
            if (lfSkipped_ && ++pos_ == end_) continue;
        }
        any = true;
        size_t p = pos_;
        while (p < end_ && block_[p] != '\n' && block_[p] != '\r') ++p;
        const size_t n = p - pos_;
        // The fast path copies nothing: the terminator is in this block and nothing was carried
        // over.
        if (p < end_ && long_.empty() && !tooLong) {  // the whole line lies in the block
            line = std::string_view(block_.data() + pos_, n);
            Ended(p);
            return Status::Line;
        }
        // Past the limit the gathered text is dropped and later pieces are not kept, so memory
        // stays bounded; the line is still read to its terminator and counted.
        if (!tooLong && long_.size() + n > kMaxLineBytes) {
            tooLong = true;
            long_.clear();
        }
        if (!tooLong) long_.append(block_.data() + pos_, n);
        // No terminator in this block: keep the piece and refill.
        if (p == end_) {
            pos_ = p;
            continue;
        }
        Ended(p);
        line = long_;
        return tooLong ? Status::TooLong : Status::Line;
    }
}

// Refills only when nothing is left unconsumed; Skip then moves past the bytes the caller has
// recognised.
std::string_view LineReader::Peek() {
    if (pos_ == end_) Fill();
    return std::string_view(block_.data() + pos_, end_ - pos_);
}

bool LineReader::Fill() {
    // What was read before a failure is used; the failure ends the input at the next block.
    if (failing_) failed_ = true;
    // ended_ marks a descriptor's end and eof() a stream's; after either, or after a failure, no
    // read is tried.
    if (failed_ || ended_ || in_.eof()) return false;
    if (fd_ >= 0) {
        // Called before each read that may wait, so output already produced can be handed on
        // first.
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
    // Cleared so that a failure the stream reports without setting errno does not pick up an older
    // code.
    errno = 0;
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    pos_ = 0;
    end_ = static_cast<size_t>(in_.gcount());
    // Bytes read before the failure are still handed back; failing_ makes the next Fill report the
    // failure.
    if (in_.bad()) {
        failing_ = true;
        error_ = errno;
        if (end_ == 0) failed_ = true;
    }
    return end_ > 0;
}

long LineReader::ReadArrived(int fd, char* data, size_t size) {
#ifdef _WIN32
    return _read(fd, data, static_cast<unsigned>(size));
#else
    ssize_t n = 0;
    do {
        // A read interrupted by a signal is retried, not reported as a failure.
        n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
#endif
}

// State carries over between calls. For `a,"b` the quote opens at a field start and stays open;
// the next call, given `c",d`, starts inside the field, and its quote closes it, so false. In
// `"x""y"` the doubled quote is stepped over.
bool QuoteScan::Open(std::string_view line) {
    bool fieldStart = !continued_;  // a continued line starts inside the open field
    continued_ = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes_) {
            if (c != '"') continue;
            if (i + 1 < line.size() && line[i + 1] == '"') {
                ++i;  // a doubled quote stays inside
            } else {
                inQuotes_ = false;
            }
        } else if (c == '"' && fieldStart) {
            inQuotes_ = true;
            fieldStart = false;
        } else if (c == ',' || c == ';' || c == '\t') {
            fieldStart = true;
        } else if (c != ' ') {
            fieldStart = false;
        }
    }
    return inQuotes_;
}

// Lines taken ahead by Next are replayed first; current_ owns the replayed text so the view stays
// valid until the next call.
RecordReader::Status RecordReader::NextLine(std::string_view& line, long& number,
                                            std::string_view& breakBefore) {
    if (!ahead_.empty()) {
        current_ = std::move(ahead_.front());
        ahead_.pop_front();
        number = current_.number;
        line = current_.text;
        breakBefore = current_.breakBefore;
        return current_.status;
    }
    const Status status = lines_.Next(line);
    number = lines_.Number();
    breakBefore = lines_.BreakBefore();
    return status;
}

RecordReader::Status RecordReader::Next(std::string_view& record, long& number) {
    std::string_view breakBefore;
    const Status status = NextLine(record, number, breakBefore);
    if (status != Status::Line) return status;
    QuoteScan scan;
    // A line with no open quote is returned as it came, without copying.
    if (!scan.Open(record)) return status;
    // Copied because the next NextLine call invalidates the view.
    std::string joined(record);
    const size_t firstEnd = joined.size();
    std::vector<AheadLine> taken;
    for (;;) {
        std::string_view next;
        long nextNumber = 0;
        const Status more = NextLine(next, nextNumber, breakBefore);
        if (more == Status::Failed) return more;
        // Lines are joined with their own breaks (e.g. "\r\n"), so the field keeps them; the
        // joined record obeys the same length limit as a line.
        if (more == Status::Line && joined.size() + breakBefore.size() + next.size() <= kMaxLineBytes) {
            // Each taken line is kept so that it can be replayed if the quote never closes.
            taken.push_back({nextNumber, more, std::string(next), breakBefore});
            joined.append(breakBefore).append(next);
            if (scan.Open(next)) continue;
            joined_ = std::move(joined);
            record = joined_;
            return Status::Line;
        }
        // End has nothing to replay; a TooLong line or one over the limit is replayed with its own
        // status.
        if (more != Status::End) taken.push_back({nextNumber, more, std::string(next), breakBefore});
        // Pushed in reverse so the order holds ahead of lines already queued: with ahead_ [5] and
        // taken [2,3,4], ahead_ becomes [2,3,4,5].
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) ahead_.push_front(std::move(*it));
        // The first line goes out alone with its quote still open, under its own number.
        joined.resize(firstEnd);
        joined_ = std::move(joined);
        record = joined_;
        return Status::Line;
    }
}

}  // namespace zentrovia::cli
