// RecordReader: block reads of the record file, each retried on short reads
// (the seam retries EINTR), with at most one block and one record in memory;
// an ending signal noted before a block is read ends the reading.
#include "records/record_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/ending.h"
#include "posix/pending_signal.h"

namespace lbcv::records {

namespace {

// Large enough that the system call count stays low on multi-gigabyte files.
constexpr std::size_t kBlockSize = 1 << 20;

// The seam's results are minus the errno value.
std::string ErrorText(long result) {
  return std::strerror(static_cast<int>(-result));
}

}  // namespace

RecordReader::RecordReader(const std::string& path, SystemCalls& system) : system_(system) {
  const int descriptor = system_.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (descriptor < 0) throw ReadError(ErrorText(descriptor));
  file_ = FileDescriptor(system_, descriptor);
  struct stat info {};
  if (const int result = system_.Fstat(descriptor, info); result < 0) {
    throw ReadError(ErrorText(result));
  }
  if (S_ISDIR(info.st_mode)) throw ReadError(std::strerror(EISDIR));
  if (S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
  buffer_.resize(kBlockSize + kMaxPeek);
}

std::string_view RecordReader::Peek(std::size_t count) {
  if (end_ - begin_ < count) Fill(count);
  const std::size_t available = end_ - begin_;
  return {buffer_.data() + begin_, available < count ? available : count};
}

void RecordReader::Skip(std::uint64_t count) {
  const std::size_t buffered = end_ - begin_;
  if (count <= buffered) {
    begin_ += static_cast<std::size_t>(count);
    offset_ += count;
    return;
  }
  std::uint64_t rest = count - buffered;
  offset_ += buffered;
  begin_ = end_ = 0;
  if (size_) {
    // A seek past the end is allowed; the next read then finds the end.
    if (const off_t result = system_.Lseek(file_.Get(), static_cast<off_t>(rest), SEEK_CUR);
        result < 0) {
      throw ReadError(ErrorText(result));
    }
    offset_ += rest;
    if (offset_ >= *size_) atEnd_ = true;
    return;
  }
  while (rest > 0 && !atEnd_) {
    Fill(1);
    const std::size_t taken = static_cast<std::size_t>(
        rest < static_cast<std::uint64_t>(end_ - begin_) ? rest : end_ - begin_);
    begin_ += taken;
    offset_ += taken;
    rest -= taken;
  }
}

void RecordReader::Fill(std::size_t count) {
  // Keep the unused bytes, moved to the front, and read behind them.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < count && !atEnd_) {
    // Between two blocks: an ending signal ends the reading, which the
    // command ends by.
    ThrowIfEndingSignal();
    const ssize_t got = system_.Read(file_.Get(), buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0) throw ReadError(ErrorText(got));
    if (got == 0) {
      atEnd_ = true;
    } else {
      end_ += static_cast<std::size_t>(got);
    }
  }
}

}  // namespace lbcv::records
