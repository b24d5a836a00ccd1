// The chunk framing of AWSTAPE and HET images: before every chunk a 6-byte
// header of its length and the previous chunk's length (16-bit little-endian
// each) and two flag bytes. A block longer than the chunk size is split over
// several chunks; a tape mark is a chunk of length 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lbcv::tape {

inline constexpr std::size_t kChunkHeaderLength = 6;
inline constexpr std::size_t kLargestChunk = 65535;
inline constexpr std::size_t kSmallestChunk = 4096;
// No reader of these images takes a longer block.
inline constexpr std::size_t kLargestBlock = 65535;

// The first flag byte.
inline constexpr std::uint8_t kBeginOfBlock = 0x80;
inline constexpr std::uint8_t kTapeMark = 0x40;
inline constexpr std::uint8_t kEndOfBlock = 0x20;
inline constexpr std::uint8_t kCompressionMask = 0x03;
inline constexpr std::uint8_t kZlibCompressed = 0x01;
inline constexpr std::uint8_t kBzip2Compressed = 0x02;

struct ChunkHeader {
  std::uint16_t length = 0;
  std::uint16_t previous = 0;
  std::uint8_t flags1 = 0;
  std::uint8_t flags2 = 0;
  bool operator==(const ChunkHeader&) const = default;
};

std::array<char, kChunkHeaderLength> EncodeChunkHeader(const ChunkHeader& header);
ChunkHeader DecodeChunkHeader(std::span<const char, kChunkHeaderLength> bytes);

// The header of chunk `index` of the `count` that carry a block; `length` is
// that chunk's, `previous` the one before it.
ChunkHeader BlockChunkHeader(std::size_t index, std::size_t count, std::size_t length,
                             std::size_t previous, std::uint8_t compression);

// How many chunks a block of `length` bytes takes (1 for an empty block).
std::size_t ChunkCount(std::size_t length, std::size_t chunkSize);

}  // namespace lbcv::tape
