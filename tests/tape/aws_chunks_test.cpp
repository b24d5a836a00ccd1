// Chunk headers: their bytes in little-endian order, and the flags of the
// chunks that carry one block.
#include "tape/aws_chunks.h"

#include <gtest/gtest.h>

#include <string>

namespace lbcv::tape {
namespace {

TEST(ChunkHeader, BytesAreLittleEndianLengthsThenFlags) {
  // The two lengths have unlike bytes in each half, so a swap of bytes or of the two fields shows
  // in the six bytes compared below.
  const ChunkHeader header{0x1234, 0xFFEE, 0xA0, 0x00};
  const auto bytes = EncodeChunkHeader(header);
  // The length of 6 is passed because the literal holds a zero byte: without it the string would
  // end after 0xA0.
  EXPECT_EQ(std::string(bytes.data(), bytes.size()), std::string("\x34\x12\xEE\xFF\xA0\x00", 6));
  EXPECT_EQ(DecodeChunkHeader(bytes), header);
}

TEST(BlockChunkHeader, FlagsTheFirstAndLastChunk) {
  // A sole chunk is first and last at once, so it carries 0x80 and 0x20, which make 0xA0; a middle
  // chunk carries neither.
  EXPECT_EQ(BlockChunkHeader(0, 1, 288, 80, 0), (ChunkHeader{288, 80, 0xA0, 0}));
  EXPECT_EQ(BlockChunkHeader(0, 1, 100, 0, kZlibCompressed), (ChunkHeader{100, 0, 0xA1, 0}));
  EXPECT_EQ(BlockChunkHeader(0, 3, 4096, 0, 0), (ChunkHeader{4096, 0, 0x80, 0}));
  EXPECT_EQ(BlockChunkHeader(1, 3, 4096, 4096, 0), (ChunkHeader{4096, 4096, 0x00, 0}));
  // Index 2 of 3 is the last chunk: 0x20 joined with the bzip2 bit 0x02 gives 0x22.
  EXPECT_EQ(BlockChunkHeader(2, 3, 1808, 4096, kBzip2Compressed),
            (ChunkHeader{1808, 4096, 0x22, 0}));
}

TEST(ChunkCount, RoundsUp) {
  EXPECT_EQ(ChunkCount(1, 4096), 1U);
  EXPECT_EQ(ChunkCount(4096, 4096), 1U);
  EXPECT_EQ(ChunkCount(4097, 4096), 2U);
  EXPECT_EQ(ChunkCount(65535, 65535), 1U);
  // An empty block still takes one chunk, where plain rounding up would give none.
  EXPECT_EQ(ChunkCount(0, 4096), 1U);
}

}  // namespace
}  // namespace lbcv::tape
