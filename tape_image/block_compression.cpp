// zlib's compress2 form (a zlib stream) and bzip2's buffer form, the two that
// HET readers take.
#include "tape_image/block_compression.h"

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

std::optional<std::string> CompressBlock(std::string_view block, Compression compression) {
  std::string out;
  switch (compression) {
    case Compression::kNone:
      return std::nullopt;
    case Compression::kZlib: {
#ifdef LBCV_HAVE_ZLIB
      uLongf length = compressBound(static_cast<uLong>(block.size()));
      out.resize(length);
      if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                    reinterpret_cast<const Bytef*>(block.data()), static_cast<uLong>(block.size()),
                    Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::nullopt;
      }
      out.resize(length);
      break;
#else
      return std::nullopt;
#endif
    }
    case Compression::kBzip2: {
#ifdef LBCV_HAVE_BZIP2
      // bzip2's bound: the input, a hundredth more and 600 bytes.
      auto length = static_cast<unsigned int>(block.size() + block.size() / 100 + 600);
      out.resize(length);
      std::string input(block);
      if (BZ2_bzBuffToBuffCompress(out.data(), &length, input.data(),
                                   static_cast<unsigned int>(input.size()), kBzip2BlockSize, 0,
                                   0) != BZ_OK) {
        return std::nullopt;
      }
      out.resize(length);
      break;
#else
      return std::nullopt;
#endif
    }
  }
  if (out.size() >= block.size()) return std::nullopt;
  return out;
}

std::optional<std::string> DecompressBlock(std::string_view data, Compression compression,
                                           std::size_t limit) {
  std::string out(limit, '\0');
  switch (compression) {
    case Compression::kNone:
      return std::string(data);
    case Compression::kZlib: {
#ifdef LBCV_HAVE_ZLIB
      uLongf length = static_cast<uLongf>(limit);
      if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                     reinterpret_cast<const Bytef*>(data.data()),
                     static_cast<uLong>(data.size())) != Z_OK) {
        return std::nullopt;
      }
      out.resize(length);
      return out;
#else
      return std::nullopt;
#endif
    }
    case Compression::kBzip2: {
#ifdef LBCV_HAVE_BZIP2
      auto length = static_cast<unsigned int>(limit);
      std::string input(data);
      if (BZ2_bzBuffToBuffDecompress(out.data(), &length, input.data(),
                                     static_cast<unsigned int>(input.size()), 0, 0) != BZ_OK) {
        return std::nullopt;
      }
      out.resize(length);
      return out;
#else
      return std::nullopt;
#endif
    }
  }
  return std::nullopt;
}

}  // namespace lbcv::tape
