// zlib's compress2 form (a zlib stream) and bzip2's buffer form, the two that
// HET readers take.
#include "tape_image/block_compression.h"

#include <memory>

#include "tape/aws_chunks.h"

#ifdef LBCV_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef LBCV_HAVE_BZIP2
#include <bzlib.h>
#endif

namespace lbcv::tape {

namespace {

#ifdef LBCV_HAVE_BZIP2
// 100 kB of work space is enough for a block of at most 64 kB.
constexpr int kBzip2BlockSize = 1;
#endif

// Decompresses `data` into all of `out`; the length it came to, or none when
// `data` is not what the method makes, or is more than `out` holds.
std::optional<std::size_t> DecompressInto(std::string_view data, Compression compression,
                                          std::string& out) {
  // Unused in a build with neither library.
  static_cast<void>(data);
  static_cast<void>(out);
  switch (compression) {
    case Compression::kNone:
      break;
    case Compression::kZlib: {
#ifdef LBCV_HAVE_ZLIB
      auto length = static_cast<uLongf>(out.size());
      if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                     reinterpret_cast<const Bytef*>(data.data()),
                     static_cast<uLong>(data.size())) != Z_OK) {
        return std::nullopt;
      }
      return length;
#else
      break;
#endif
    }
    case Compression::kBzip2: {
#ifdef LBCV_HAVE_BZIP2
      auto length = static_cast<unsigned int>(out.size());
      std::string input(data);
      if (BZ2_bzBuffToBuffDecompress(out.data(), &length, input.data(),
                                     static_cast<unsigned int>(input.size()), 0, 0) != BZ_OK) {
        return std::nullopt;
      }
      return length;
#else
      break;
#endif
    }
  }
  return std::nullopt;
}

}  // namespace

bool CompressionAvailable(Compression compression) {
  switch (compression) {
    case Compression::kNone:
      return true;
    case Compression::kZlib:
#ifdef LBCV_HAVE_ZLIB
      return true;
#else
      return false;
#endif
    case Compression::kBzip2:
#ifdef LBCV_HAVE_BZIP2
      return true;
#else
      return false;
#endif
  }
  return false;
}

std::uint8_t CompressionFlags(Compression compression) {
  switch (compression) {
    case Compression::kZlib:
      return kZlibCompressed;
    case Compression::kBzip2:
      return kBzip2Compressed;
    case Compression::kNone:
      break;
  }
  return 0;
}

std::string CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kZlib:
      return "zlib";
    case Compression::kBzip2:
      return "bzip2";
    case Compression::kNone:
      break;
  }
  return "none";
}

struct BlockCompressor::State {
#ifdef LBCV_HAVE_ZLIB
  z_stream zlib{};
  bool zlibReady = false;
#endif
};

BlockCompressor::BlockCompressor(Compression compression)
    : compression_(compression), state_(std::make_unique<State>()) {
#ifdef LBCV_HAVE_ZLIB
  if (compression_ == Compression::kZlib) {
    state_->zlibReady = deflateInit(&state_->zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
#endif
}

BlockCompressor::~BlockCompressor() {
#ifdef LBCV_HAVE_ZLIB
  if (state_->zlibReady) deflateEnd(&state_->zlib);
#endif
}

bool BlockCompressor::Compress(std::string_view block, std::string& out) {
  // Unused in a build with neither library.
  static_cast<void>(block);
  static_cast<void>(out);
  switch (compression_) {
    case Compression::kNone:
      return false;
    case Compression::kZlib: {
#ifdef LBCV_HAVE_ZLIB
      if (!state_->zlibReady || deflateReset(&state_->zlib) != Z_OK) return false;
      // Room for one byte less than the block: more would not be kept.
      if (block.size() < 2) return false;
      out.resize(block.size() - 1);
      z_stream& stream = state_->zlib;
      // zlib's interface is not const-correct: it only reads the input.
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
      stream.avail_in = static_cast<uInt>(block.size());
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return false;
      out.resize(stream.total_out);
      return true;
#else
      return false;
#endif
    }
    case Compression::kBzip2: {
#ifdef LBCV_HAVE_BZIP2
      if (block.size() < 2) return false;
      auto length = static_cast<unsigned int>(block.size() - 1);
      out.resize(length);
      std::string input(block);
      if (BZ2_bzBuffToBuffCompress(out.data(), &length, input.data(),
                                   static_cast<unsigned int>(input.size()), kBzip2BlockSize, 0,
                                   0) != BZ_OK) {
        return false;
      }
      out.resize(length);
      return true;
#else
      return false;
#endif
    }
  }
  return false;
}

std::optional<std::string> CompressBlock(std::string_view block, Compression compression) {
  BlockCompressor compressor(compression);
  std::string out;
  if (!compressor.Compress(block, out)) return std::nullopt;
  return out;
}

std::optional<std::string> DecompressBlock(std::string_view data, Compression compression,
                                           std::size_t limit) {
  if (compression == Compression::kNone) return std::string(data);
  std::string out(limit, '\0');
  const std::optional<std::size_t> length = DecompressInto(data, compression, out);
  if (!length) return std::nullopt;
  out.resize(*length);
  return out;
}

}  // namespace lbcv::tape
