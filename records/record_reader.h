// RecordReader: reads a label record file front to back in large blocks, so
// that a file of many gigabytes is checked or listed with a small, fixed
// amount of memory. It reads through the system-call seam, so that short reads
// and failures can be put in its way. Before each block it looks for an
// ending signal, and throws SignalEnding when one has come.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/system_calls.h"

namespace lbcv::records {

// A file that cannot be opened or read; what() says why, without the name.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RecordReader {
 public:
  // Opens the file for reading; throws ReadError when it cannot.
  explicit RecordReader(const std::string& path, SystemCalls& system = RealSystemCalls());

  // The size of a regular file; none for a pipe or a device.
  std::optional<std::uint64_t> Size() const { return size_; }

  // The next `count` bytes from the current offset without moving past them;
  // fewer only at the end of the file. `count` is at most kMaxPeek.
  std::string_view Peek(std::size_t count);

  // Moves `count` bytes on: within the block, by seeking in a regular file,
  // or by reading and dropping bytes from a pipe.
  void Skip(std::uint64_t count);

  // The offset of the next byte, counted from 0 at the start of the file.
  std::uint64_t Offset() const { return offset_; }

  static constexpr std::size_t kMaxPeek = 1 << 16;

 private:
  // Reads until at least `count` bytes are buffered or the file ends.
  void Fill(std::size_t count);

  SystemCalls& system_;
  FileDescriptor file_;
  std::optional<std::uint64_t> size_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unused byte of buffer_
  std::size_t end_ = 0;    // one past the last byte read into buffer_
  bool atEnd_ = false;
  std::uint64_t offset_ = 0;
};

}  // namespace lbcv::records
