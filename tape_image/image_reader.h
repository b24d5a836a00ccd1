// ImageReader: the blocks and tape marks of an AWSTAPE or HET image, from
// any source of bytes, each chunk checked against the one before it, HET
// blocks decompressed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/system_calls.h"
#include "tape_image/block_compression.h"

namespace lbcv::tape {

// Where the image's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // As read(2): the bytes read, 0 at the end, or -errno.
  virtual ssize_t Read(char* buffer, std::size_t count) = 0;
};

class DescriptorSource final : public ByteSource {
 public:
  DescriptorSource(SystemCalls& system, int descriptor)
      : system_(system), descriptor_(descriptor) {}
  ssize_t Read(char* buffer, std::size_t count) override {
    return system_.Read(descriptor_, buffer, count);
  }

 private:
  SystemCalls& system_;
  int descriptor_;
};

// An image that is not what its chunks say: what() tells what is wrong and
// at which byte offset.
class ImageDamage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source that cannot be read: its errno value.
struct ImageReadError {
  int error;
};

struct TapeEvent {
  enum class Kind { kBlock, kTapeMark } kind;
  std::string block;                             // a block's bytes
  Compression compression = Compression::kNone;  // how the image held the block
};

class ImageReader {
 public:
  explicit ImageReader(ByteSource& source) : source_(source) {}

  // The next block or tape mark; none at the end of the image.
  std::optional<TapeEvent> Next();

  // The offset of the next chunk.
  std::uint64_t Offset() const { return offset_; }

 private:
  // Exactly `count` bytes, or fewer only at the end.
  std::size_t ReadFully(char* buffer, std::size_t count);
  [[noreturn]] void Damage(std::uint64_t at, const std::string& what) const;

  ByteSource& source_;
  std::uint64_t offset_ = 0;
  std::size_t previous_ = 0;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace lbcv::tape
