// The sizes of the writes an output channel makes: each block goes to the file
// system in one write that holds as many whole records as the block has room
// for, so that a run makes as few writes as whole records allow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/channels.h"
#include "tests/support/faulty_system.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::FaultySystem;
using test_support::ReadWholeFile;
using test_support::ScratchDirectory;

constexpr int kOut = ChannelTable::kOutputChannel;
constexpr std::size_t kBlock = 1000;

// The real system, with the size of every write it is given noted.
struct WriteSizes : FaultySystem {
  ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
    sizes.push_back(count);
    return FaultySystem::Write(descriptor, buffer, count);
  }
  std::vector<std::size_t> sizes;
};

// A record that tells its number and its place: "<n>:" padded with letters.
std::string Record(int number, std::size_t length) {
  std::string record = std::to_string(number) + ":";
  while (record.size() < length) record.push_back(static_cast<char>('a' + record.size() % 26));
  return record;
}

TEST(ChannelWriteSizes, EachWriteIsAsManyWholeRecordsAsABlockHolds) {
  const struct {
    const char* name;
    std::size_t record;  // without the line end
    bool lineEnd;
    bool reserved;  // composed in the reserved room, as records are
    int records;
  } cases[] = {
      {"290 with line ends, written", 288, true, false, 20},
      {"290 with line ends, composed", 288, true, true, 20},
      {"288, composed", 288, false, true, 20},
      {"7, composed", 7, false, true, 1000},
      {"300, three to a block", 300, false, true, 20},
      {"300, three to a block, written", 300, false, false, 20},
      {"500 with line ends (502), one to a block", 500, true, true, 9},
      {"1000, a block each", 1000, false, true, 6},
      {"250, four filling a block, composed", 250, false, true, 22},
      {"250, four filling a block, written", 250, false, false, 22},
      {"248 with line ends (250), four filling a block", 248, true, true, 22},
      {"248 with line ends (250), written", 248, true, false, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    const std::string path = scratch.File("records.dat");
    WriteSizes system;
    {
      ChannelTable channels(system, kBlock);
      channels.OpenForOutput(path, kOut);
      for (int n = 1; n <= c.records; ++n) {
        const std::string record = Record(n, c.record);
        if (c.reserved) {
          std::memcpy(channels.ReserveText(kOut, record.size()), record.data(), record.size());
          channels.CommitText(kOut, c.lineEnd);
        } else {
          channels.WriteText(kOut, record, c.lineEnd);
        }
      }
      channels.CloseChannel(kOut);
    }
    const std::size_t length = c.record + (c.lineEnd ? 2 : 0);
    const std::size_t total = length * static_cast<std::size_t>(c.records);
    EXPECT_EQ(ReadWholeFile(path).size(), total);
    const std::size_t block = kBlock / length * length;
    std::vector<std::size_t> expected(total / block, block);
    if (total % block != 0) expected.push_back(total % block);
    EXPECT_EQ(system.sizes, expected);
  }
}

}  // namespace
}  // namespace lbcv
