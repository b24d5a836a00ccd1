// Cutting the bytes of an input file into lines: line by line through the
// line-byte search, and plain lines by one sweep of 64-byte masks.
#include "files/input_channel.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "bytes/byte_scan.h"
#include "console/failure.h"
#include "files/failure_mapping.h"

namespace lbcv {

namespace {

constexpr std::size_t kLongestLine = LineStore::kLongestLine;

// Adds kept characters to the line being put into the store, refusing a line
// longer than the longest text allows (raised as the failure of `channel`).
void Keep(LineStore& store, std::size_t& length, const char* bytes, std::size_t count,
          int channel) {
  if (length + count > kLongestLine) RaiseFailure(FailureCode::IllegalFunctionCall, {0, channel});
  // Only a store too small for the lines its user reads together runs out of room.
  if (length + count >= store.Room()) {
    RaiseFailure(FailureCode::IllegalFunctionCall, {0, channel});
  }
  std::memcpy(store.LineStart() + length, bytes, count);
  length += count;
}

}  // namespace

InputChannel::InputChannel(SystemCalls& system, int channel, FileDescriptor file,
                           const struct stat& info, std::size_t blockSize, BlockReadPacing* pacing,
                           LineEnds lineEnds)
    : system_(system),
      channel_(channel),
      file_(std::move(file)),
      identity_(FileIdentity::Of(info)),
      pacing_(pacing),
      buffer_(std::make_unique<char[]>(blockSize + kLinePadding)),
      capacity_(blockSize),
      lineEnds_(lineEnds),
      length_(info.st_size) {}

// Whether a character can be read: reads the next block when the buffer is used
// up, and stops for good at the end of the file or at character 26 (left unread).
// Inline, as it runs several times a line; the block read is out of line.
inline bool InputChannel::HasCharacter() {
  if (!moreData_) return false;
  if (position_ == count_ && !ReadBlock()) return false;
  if (buffer_[position_] == kEndOfData) {
    moreData_ = false;
    return false;
  }
  return true;
}

bool InputChannel::AtEnd() {
  return !HasCharacter();
}

// Reads the next block and takes the file's length afresh; false at the end of the file.
bool InputChannel::ReadBlock() {
  if (pacing_ != nullptr) pacing_->BeforeBlockRead();
  const ssize_t read = system_.Read(file_.Get(), buffer_.get(), capacity_);
  if (read < 0) Fail(static_cast<int>(-read));
  struct stat info {};
  if (const int result = system_.Fstat(file_.Get(), info); result < 0) Fail(-result);
  length_ = info.st_size;
  count_ = static_cast<std::size_t>(read);
  position_ = 0;
  if (read == 0) moreData_ = false;
  return read != 0;
}

// One sweep, 64 bytes at a time, over the lines: every CR ends a line and must
// be followed by an LF; an LF elsewhere, a NUL or a character 26 ends the plain
// lines. The buffer's padding lets the last sweep reach beyond the bytes held;
// what lies there does not count.
std::size_t InputChannel::PlainLines(std::span<std::string_view> lines) {
  static_assert(kLinePadding >= 64);
  if (!moreData_ || lines.empty()) return 0;
  const char* const first = buffer_.get() + position_;
  const char* const end = buffer_.get() + count_;
  const char* next = first;  // where the next line starts
  std::size_t found = 0;
  std::uint64_t carry = 0;  // 1 when the last block ended in a CR, whose LF comes first here
  for (const char* block = first; block < end; block += 64) {
    const std::uint64_t held =
        end - block < 64 ? (std::uint64_t{1} << (end - block)) - 1 : ~std::uint64_t{0};
    const LineByteMasks masks = ByteScan::LineBytesOf64(block);
    std::uint64_t carriageReturns = masks.carriageReturns & held;
    // Where plain lines cannot go on: a NUL or a 26, an LF that follows no CR,
    // a CR that no LF follows.
    const std::uint64_t strays =
        (masks.others | (masks.lineFeeds ^ ((carriageReturns << 1) | carry))) & held;
    carry = carriageReturns >> 63;
    // Only a CR whose LF comes before the first stray byte ends a plain line. (A
    // CR at the last byte has its LF looked at in the next block, or below.)
    if (strays != 0) carriageReturns &= ((strays & (~strays + 1)) - 1) >> 1;
    while (carriageReturns != 0) {
      const char* lineEnd = block + std::countr_zero(carriageReturns);
      carriageReturns &= carriageReturns - 1;
      lines[found] = {next, static_cast<std::size_t>(lineEnd - next)};
      next = lineEnd + 2;
      if (++found == lines.size()) {
        if (next > end || next[-1] != '\n') return 0;
        return PlainBytes(lines, first, next);
      }
    }
    if (strays != 0) return 0;
  }
  return 0;
}

// The same sweep where an LF alone ends a line: any CR, NUL or 26 ends the
// plain lines, and lines ended by CR LF are read one by one.
std::size_t InputChannel::PlainLinesEndedByLineFeed(std::span<std::string_view> lines) {
  if (!moreData_ || lines.empty()) return 0;
  const char* const first = buffer_.get() + position_;
  const char* const end = buffer_.get() + count_;
  const char* next = first;
  std::size_t found = 0;
  for (const char* block = first; block < end; block += 64) {
    const std::uint64_t held =
        end - block < 64 ? (std::uint64_t{1} << (end - block)) - 1 : ~std::uint64_t{0};
    const LineByteMasks masks = ByteScan::LineBytesOf64(block);
    std::uint64_t lineFeeds = masks.lineFeeds & held;
    const std::uint64_t strays = (masks.others | masks.carriageReturns) & held;
    if (strays != 0) lineFeeds &= (strays & (~strays + 1)) - 1;
    while (lineFeeds != 0) {
      const char* lineEnd = block + std::countr_zero(lineFeeds);
      lineFeeds &= lineFeeds - 1;
      lines[found] = {next, static_cast<std::size_t>(lineEnd - next)};
      next = lineEnd + 1;
      if (++found == lines.size()) return PlainBytes(lines, first, next);
    }
    if (strays != 0) return 0;
  }
  return 0;
}

std::size_t InputChannel::PlainBytes(std::span<const std::string_view> lines, const char* first,
                                     const char* next) {
  const auto bytes = static_cast<std::size_t>(next - first);
  if (bytes > kLongestLine) {
    for (std::string_view line : lines) {
      if (line.size() > kLongestLine) return 0;
    }
  }
  return bytes;
}

std::string_view InputChannel::ReadLine(LineStore& store) {
  if (!HasCharacter()) RaiseFailure(FailureCode::InputPastEndOfFile, {0, channel_});
  std::size_t length = 0;
  // A CR right after a kept LF is kept too: the pair LF CR stays inside a line.
  bool afterLineFeed = false;
  do {
    const char* next = buffer_.get() + position_;
    const char* end = buffer_.get() + count_;
    const char* special = ByteScan::FindLineByte(next, end);
    if (special != next) {
      const auto plain = static_cast<std::size_t>(special - next);
      Keep(store, length, next, plain, channel_);
      position_ += plain;
      afterLineFeed = false;
      if (special == end) continue;
    }
    switch (*special) {
      case kEndOfData:
        moreData_ = false;
        return store.EndLine(length);
      case '\n':
        ++position_;
        if (lineEnds_ == LineEnds::LineFeedToo) return store.EndLine(length);
        Keep(store, length, special, 1, channel_);
        keptLineFeed_ = true;
        afterLineFeed = true;
        break;
      case '\r':
        ++position_;
        if (afterLineFeed) {
          Keep(store, length, special, 1, channel_);
          afterLineFeed = false;
          break;
        }
        if (HasCharacter() && buffer_[position_] == '\n') ++position_;
        return store.EndLine(length);
      default:  // NUL: dropped, and it parts an LF from a following CR
        ++position_;
        afterLineFeed = false;
        break;
    }
  } while (HasCharacter());
  return store.EndLine(length);
}

void InputChannel::Rewind() {
  if (const off_t result = system_.Lseek(file_.Get(), 0, SEEK_SET); result < 0) {
    Fail(static_cast<int>(-result));
  }
  struct stat info {};
  if (const int result = system_.Fstat(file_.Get(), info); result < 0) Fail(-result);
  length_ = info.st_size;
  count_ = 0;
  position_ = 0;
  moreData_ = true;
  keptLineFeed_ = false;
}

// Nothing of an input file is lost by closing it: the descriptor goes, and the
// channel holds no character any more.
void InputChannel::Fail(int error, const char* file, int line) {
  file_.Close();
  count_ = 0;
  position_ = 0;
  moreData_ = false;
  RaiseFailure(FailureFor(error, FileOperation::Transfer), {error, channel_}, file, line);
}

}  // namespace lbcv
