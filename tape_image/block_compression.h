// The compression of HET images' blocks: each block alone, with zlib or
// bzip2, kept compressed only where that makes it smaller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lbcv::tape {

enum class Compression { kNone, kZlib, kBzip2 };

// Whether this build has the library of `compression`.
bool CompressionAvailable(Compression compression);

// The chunk flag bits of `compression`.
std::uint8_t CompressionFlags(Compression compression);

// Its name as the options and the sheet give it: "zlib", "bzip2", "none".
std::string CompressionName(Compression compression);

// Compresses block after block, keeping its library's state from one to the
// next: a volume of small blocks is not a volume of allocations. One thread
// at a time.
class BlockCompressor {
 public:
  explicit BlockCompressor(Compression compression);
  ~BlockCompressor();
  BlockCompressor(const BlockCompressor&) = delete;
  BlockCompressor& operator=(const BlockCompressor&) = delete;

  // `block` compressed into `out`; false (and `out` unspecified) when that
  // is not smaller than the block.
  bool Compress(std::string_view block, std::string& out);

 private:
  struct State;
  Compression compression_;
  std::unique_ptr<State> state_;
};

// `block` compressed, or none when that is not smaller than the block.
std::optional<std::string> CompressBlock(std::string_view block, Compression compression);

// The block back from `data`, at most `limit` bytes; none when `data` is not
// what the method makes, or gives more.
std::optional<std::string> DecompressBlock(std::string_view data, Compression compression,
                                           std::size_t limit);

}  // namespace lbcv::tape
