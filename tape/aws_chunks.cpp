// Chunk headers in their byte order, whatever the machine's.
#include "tape/aws_chunks.h"

namespace lbcv::tape {

namespace {

// Builds and reads the headers that stand before the chunks of a tape block. ChunkCount says how
// many chunks a block takes, BlockChunkHeader fills the header of each, and the encode and decode
// functions turn headers into bytes and back.
void PutLittleEndian(char* at, std::uint16_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>(value >> 8);
}

std::uint16_t GetLittleEndian(const char* at) {
  // Without the unsigned casts, a byte from 0x80 on would be sign-extended where char is signed
  // and spoil the other half.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) |
                                    static_cast<unsigned char>(at[1]) << 8);
}

}  // namespace

std::array<char, kChunkHeaderLength> EncodeChunkHeader(const ChunkHeader& header) {
  std::array<char, kChunkHeaderLength> bytes{};
  PutLittleEndian(&bytes[0], header.length);
  PutLittleEndian(&bytes[2], header.previous);
  bytes[4] = static_cast<char>(header.flags1);
  bytes[5] = static_cast<char>(header.flags2);
  return bytes;
}

ChunkHeader DecodeChunkHeader(std::span<const char, kChunkHeaderLength> bytes) {
  return {GetLittleEndian(&bytes[0]), GetLittleEndian(&bytes[2]),
          static_cast<std::uint8_t>(bytes[4]), static_cast<std::uint8_t>(bytes[5])};
}

ChunkHeader BlockChunkHeader(std::size_t index, std::size_t count, std::size_t length,
                             std::size_t previous, std::uint8_t compression) {
  std::uint8_t flags = compression;
  if (index == 0) flags |= kBeginOfBlock;
  // Not an else: the single chunk of a block carries both marks.
  if (index + 1 == count) flags |= kEndOfBlock;
  // Both lengths must fit 16 bits, as the casts drop higher bits.
  return {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(previous), flags, 0};
}

std::size_t ChunkCount(std::size_t length, std::size_t chunkSize) {
  // Rounds up: 100 bytes in chunks of 40 give 139 / 40 = 3. An empty block still counts one chunk.
  return length == 0 ? 1 : (length + chunkSize - 1) / chunkSize;
}

}  // namespace lbcv::tape
