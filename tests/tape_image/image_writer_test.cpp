// The image writer: chunks and tape marks as they land in the file, blocks
// split over chunks, HET blocks compressed only where smaller and kept in
// their order by the pool, and a full disk told as a write error.
#include "tape_image/image_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "tape/aws_chunks.h"

namespace lbcv::tape {
namespace {

// Takes every write into `written`; after `room` bytes, takes nothing more.
class MemorySystem final : public SystemCalls {
 public:
  // A failure comes back as a negative errno value, and a short count leaves the caller to send
  // the rest. With `room` at 100, a 294-byte write takes 100 bytes and the next call gets -ENOSPC.
  ssize_t Write(int, const void* buffer, std::size_t count) override {
    if (room == 0) return -ENOSPC;
    count = std::min(count, room);
    room -= count;
    written.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }
  std::string written;
  std::size_t room = SIZE_MAX;
};

struct Chunk {
  ChunkHeader header;
  std::string data;
};

// Steps from header to header by the length each one stores. A tape mark has length 0, so it moves
// the walk on by the six header bytes alone. The image must end on a chunk boundary.
std::vector<Chunk> Chunks(const std::string& image) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 0; at < image.size();) {
    const ChunkHeader header =
        DecodeChunkHeader(std::span<const char, kChunkHeaderLength>(image.data() + at, 6));
    chunks.push_back({header, image.substr(at + 6, header.length)});
    at += 6 + header.length;
  }
  return chunks;
}

TEST(ImageWriter, WritesAwsChunksAndTapeMarks) {
  MemorySystem system;
  ImageWriter writer(system, 9, 4096, Compression::kNone, 0);
  writer.WriteBlock(std::string(80, 'V'));
  writer.WriteTapeMark();
  // Longer than the 4096-byte chunk size, so it lands as 4096 + 4096 + 1808 bytes, flagged 0x80
  // for the first part, 0x00 for the middle and 0x20 for the last. A block held in one chunk has
  // both flags, 0xA0.
  writer.WriteBlock(std::string(10000, 'x'));
  writer.WriteBlock(std::string(4096, 'y'));
  writer.WriteTapeMark();
  writer.WriteTapeMark();
  writer.Finish();
  // The second number is the length of the chunk before, so the mark after the 4096-byte block
  // holds 4096 and the mark after that one holds 0.
  const std::vector<ChunkHeader> expected = {
      {80, 0, 0xA0, 0},      {0, 80, 0x40, 0},      {4096, 0, 0x80, 0}, {4096, 4096, 0x00, 0},
      {1808, 4096, 0x20, 0}, {4096, 1808, 0xA0, 0}, {0, 4096, 0x40, 0}, {0, 0, 0x40, 0}};
  const std::vector<Chunk> chunks = Chunks(system.written);
  ASSERT_EQ(chunks.size(), expected.size());
  for (std::size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].header, expected[i]) << i;
  EXPECT_EQ(chunks[2].data + chunks[3].data + chunks[4].data, std::string(10000, 'x'));
}

// A compression method and its name, for the tests' names and messages.
struct Method {
  Compression compression;
  const char* name;
};
void PrintTo(const Method& method, std::ostream* out) {
  *out << method.name;
}

// One test for each method, skipped (not passed) in a build without it.
class Het : public ::testing::TestWithParam<Method> {};

TEST_P(Het, BlocksAreCompressedOnlyWhereSmallerAndStayInOrder) {
  const Compression compression = GetParam().compression;
  if (!CompressionAvailable(compression)) GTEST_SKIP() << "this build cannot compress so";
  // Blocks of some 2 kB, enough of them for several of the pool's batches (256 kB each).
  constexpr int kBlocks = 400;
  for (const std::size_t threads : {0U, 3U}) {
    MemorySystem system;
    ImageWriter writer(system, 9, 65535, compression, threads);
    std::vector<std::string> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      std::string block(2000 + static_cast<std::size_t>(i), static_cast<char>('A' + i % 26));
      // Every fifth block is noise, which does not compress.
      if (i % 5 == 0) {
        unsigned state = static_cast<unsigned>(i) + 1;
        for (char& byte : block)
          byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
      }
      blocks.push_back(block);
      writer.WriteBlock(block);
    }
    writer.WriteTapeMark();
    writer.Finish();
    const std::vector<Chunk> chunks = Chunks(system.written);
    ASSERT_EQ(chunks.size(), kBlocks + 1U);
    for (std::size_t i = 0; i < kBlocks; ++i) {
      const std::uint8_t method = chunks[i].header.flags1 & kCompressionMask;
      if (i % 5 == 0) {
        EXPECT_EQ(method, 0) << i;
        EXPECT_EQ(chunks[i].data, blocks[i]) << i;
      } else {
        EXPECT_EQ(method, CompressionFlags(compression)) << i;
        EXPECT_LT(chunks[i].data.size(), blocks[i].size());
        EXPECT_EQ(DecompressBlock(chunks[i].data, compression, 65535), blocks[i]) << i;
      }
    }
    EXPECT_EQ(chunks[kBlocks].header.flags1, kTapeMark);
  }
}

INSTANTIATE_TEST_SUITE_P(ImageWriter, Het,
                         ::testing::Values(Method{Compression::kZlib, "zlib"},
                                           Method{Compression::kBzip2, "bzip2"}),
                         [](const ::testing::TestParamInfo<Method>& method) {
                           return std::string(method.param.name);
                         });

TEST(ImageWriter, AFullDiskIsAWriteError) {
  MemorySystem system;
  system.room = 100;
  ImageWriter writer(system, 9, 65535, Compression::kNone, 0);
  // Stays outside the try: the error must surface from Finish, not here. Header and block need 294
  // bytes where 100 fit.
  writer.WriteBlock(std::string(288, 'r'));
  try {
    writer.Finish();
    FAIL() << "no error";
  } catch (const TapeWriteError& error) {
    EXPECT_EQ(error.error, ENOSPC);
  }
}

}  // namespace
}  // namespace lbcv::tape
