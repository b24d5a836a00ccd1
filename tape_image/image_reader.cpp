// Each chunk's previous-length field must be the length of the chunk before
// it; a block begins with a chunk flagged begin-of-block and ends with one
// flagged end-of-block, all of one compression; a tape mark stands alone.
#include "tape_image/image_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/grouped_number.h"
#include "tape/aws_chunks.h"
#include "tape_image/block_compression.h"

namespace lbcv::tape {

namespace {

// Longer than any block a writer makes, and the most one may hold here.
constexpr std::size_t kLongestStoredBlock = 1 << 20;

}  // namespace

void ImageReader::Damage(std::uint64_t at, const std::string& what) const {
  throw ImageDamage("damaged at byte " + Grouped(at) + ": " + what);
}

// Serves bytes from buffer_ between begin_ and end_, refilling only once that range is used up, so
// one read of the source can cover many small chunks. offset_ grows by the bytes handed out, not
// by those buffered, which keeps it a position in the image.
std::size_t ImageReader::ReadFully(char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (begin_ == end_) {
      begin_ = 0;
      end_ = 0;
      const ssize_t got = source_.Read(buffer_.data(), buffer_.size());
      if (got < 0) throw ImageReadError{static_cast<int>(-got)};
      if (got == 0) break;
      end_ = static_cast<std::size_t>(got);
    }
    const std::size_t take = std::min(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += take;
  }
  offset_ += done;
  return done;
}

std::optional<TapeEvent> ImageReader::Next() {
  std::string block;
  bool inBlock = false;
  std::uint8_t compression = 0;
  while (true) {
    // Taken before the header is read, so that damage is reported at the chunk's first byte and
    // not where reading stopped.
    const std::uint64_t at = offset_;
    std::array<char, kChunkHeaderLength> bytes{};
    const std::size_t got = ReadFully(bytes.data(), bytes.size());
    // Only an end exactly between chunks, with no block open, ends the image normally.
    if (got == 0) {
      if (inBlock) Damage(at, "the image ends inside a block");
      return std::nullopt;
    }
    if (got < bytes.size()) Damage(at, "the image ends inside a chunk header");
    const ChunkHeader header = DecodeChunkHeader(bytes);
    if (header.previous != previous_) {
      Damage(at, "the chunk says the one before it held " + Grouped(header.previous) +
                     " bytes, not " + Grouped(previous_));
    }
    // Set for tape marks too: after a chunk of 80 bytes and a mark, the mark must give 80 as its
    // previous length and the chunk after it 0. The length is the stored one, before
    // decompression.
    previous_ = header.length;
    if ((header.flags1 & kTapeMark) != 0) {
      if (inBlock) Damage(at, "a tape mark inside a block");
      if (header.length != 0) Damage(at, "a tape mark with data");
      return TapeEvent{TapeEvent::Kind::kTapeMark, {}};
    }
    const bool begins = (header.flags1 & kBeginOfBlock) != 0;
    // One comparison finds both faults: equal and true is a begin flag inside an open block, equal
    // and false a chunk with no block open.
    if (begins == inBlock) {
      Damage(at, inBlock ? "a block begins inside another" : "a chunk outside any block");
    }
    const std::uint8_t method = header.flags1 & kCompressionMask;
    if (begins) {
      compression = method;
    } else if (method != compression) {
      Damage(at, "the chunks of one block are compressed differently");
    }
    inBlock = true;
    // Checked before the resize, on the sum of the block's chunks as stored, so a damaged length
    // cannot make the buffer grow past the limit.
    if (block.size() + header.length > kLongestStoredBlock) Damage(at, "a block over 1 MiB");
    const std::size_t start = block.size();
    block.resize(start + header.length);
    if (ReadFully(block.data() + start, header.length) < header.length) {
      Damage(at, "the image ends inside a chunk of " + Grouped(header.length) + " bytes");
    }
    if ((header.flags1 & kEndOfBlock) == 0) continue;
    Compression kind = Compression::kNone;
    if (compression != 0) {
      kind = compression == kZlibCompressed    ? Compression::kZlib
             : compression == kBzip2Compressed ? Compression::kBzip2
                                               : Compression::kNone;
      // Nonzero method bits that match neither constant left kind at kNone.
      if (kind == Compression::kNone) Damage(at, "an unknown compression");
      if (!CompressionAvailable(kind)) Damage(at, "a compression this build cannot read");
      // Decompression waits for the last chunk because the chunks together hold one compressed
      // stream. A result longer than kLargestBlock also comes back as none.
      std::optional<std::string> plain = DecompressBlock(block, kind, kLargestBlock);
      if (!plain) Damage(at, "a compressed block that does not decompress");
      block = std::move(*plain);
    }
    return TapeEvent{TapeEvent::Kind::kBlock, std::move(block), kind};
  }
}

}  // namespace lbcv::tape
