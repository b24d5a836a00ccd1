// The block reader: records that straddle its blocks, skips by seeking and
// by reading, short reads from a pipe, and files it cannot read.
#include "records/record_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::records {
namespace {

using test_support::ScratchDirectory;

// Bytes that differ from offset to offset, so that a misplaced piece shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

// Peeks and skips `stride` bytes at a time to the end, checking every piece.
void ExpectPiecesOf(RecordReader& reader, const std::string& bytes, std::size_t stride,
                    std::size_t from) {
  for (std::size_t offset = from; offset < bytes.size(); offset += stride) {
    ASSERT_EQ(reader.Offset(), offset);
    const std::string_view piece = reader.Peek(stride);
    ASSERT_EQ(piece, std::string_view(bytes).substr(offset, stride)) << "at " << offset;
    reader.Skip(piece.size());
  }
  EXPECT_TRUE(reader.Peek(stride).empty());
}

TEST(RecordReader, PiecesAcrossBlockBoundariesComeBackWhole) {
  // Three blocks and more; 32,762 does not divide the block size.
  const std::string bytes = Pattern((3 << 20) + 12345);
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  for (const std::size_t stride : {288u, 290u, 32762u}) {
    RecordReader reader(file);
    ASSERT_EQ(reader.Size(), bytes.size());
    ExpectPiecesOf(reader, bytes, stride, 0);
  }
}

TEST(RecordReader, SkipsByMoreThanTheBufferedBytes) {
  const std::string bytes = Pattern((2 << 20) + 999);
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  RecordReader reader(file);
  EXPECT_EQ(reader.Peek(100), std::string_view(bytes).substr(0, 100));
  reader.Skip(1500001);
  ExpectPiecesOf(reader, bytes, 4096, 1500001);

  RecordReader pastTheEnd(file);
  pastTheEnd.Skip(bytes.size() + 10);
  EXPECT_TRUE(pastTheEnd.Peek(1).empty());
}

TEST(RecordReader, ReadsAPipeThatDeliversInSmallPieces) {
  const std::string bytes = Pattern(200000);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size(); at += 777) {
      const std::size_t size = std::min<std::size_t>(777, bytes.size() - at);
      if (::write(fds[1], bytes.data() + at, size) != static_cast<ssize_t>(size)) {
        ADD_FAILURE() << "short write to the pipe";
        break;
      }
    }
    ::close(fds[1]);
  });
  {
    RecordReader reader("/dev/fd/" + std::to_string(fds[0]));
    ::close(fds[0]);  // the reader holds its own descriptor of the pipe
    EXPECT_FALSE(reader.Size());
    EXPECT_EQ(reader.Peek(5000), std::string_view(bytes).substr(0, 5000));
    reader.Skip(123456);  // by reading: a pipe cannot seek
    ExpectPiecesOf(reader, bytes, 1000, 123456);
  }
  writer.join();
}

TEST(RecordReader, SaysWhyAFileCannotBeRead) {
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {"/nonexistent-lbcv/records.dat", "No such file or directory"},
      {"/", "Is a directory"},
  };
  for (const auto& c : cases) {
    try {
      RecordReader reader(c.path);
      ADD_FAILURE() << c.path << " opened";
    } catch (const ReadError& error) {
      EXPECT_EQ(std::string(error.what()), c.why);
    }
  }
}

}  // namespace
}  // namespace lbcv::records
