// Reading an input channel: the bytes of a file in, the lines and end-of-data
// answers out, the same at every block size, and the file changing underneath.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/channels.h"
#include "files/line_store.h"
#include "tests/files/files_test_support.h"
#include "tests/support/faulty_system.h"
#include "tests/support/line_text.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::Call;
using test_support::FailureOf;
using test_support::FaultySystem;
using test_support::ReadLineText;
using test_support::ScratchDirectory;
using test_support::WriteWholeFile;

using namespace std::string_literals;

constexpr int kIn = ChannelTable::kInputChannel;

// Block sizes that put every byte of a short case at a block boundary, the
// sizes of the vector scan and around them, and the program's own size.
const std::size_t kBlockSizes[] = {1, 2, 3, 7, 15, 16, 17, 512, ChannelTable::kDefaultBlockSize};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  // What the read after the last line raises.
  FailureCode after = FailureCode::InputPastEndOfFile;
};

const std::string k300 = std::string(300, 'p');
const std::string k32766 = std::string(32766, 'w');

const ReadCase kReadCases[] = {
    {"empty file", "", {}},
    {"two CR LF lines", "A\r\nB\r\n", {"A", "B"}},
    {"last line without terminator", "A\r\nB", {"A", "B"}},
    {"CR alone ends a line", "A\rB\r", {"A", "B"}},
    {"26 ends the data", "A\r\n\032after the end\r\nmore\r\n", {"A"}},
    {"26 inside a line ends it", "A\r\nB\032C\r\n", {"A", "B"}},
    {"26 after a run longer than a vector scan",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\032tail",
     {"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
    {"LF CR and NUL after runs longer than a vector scan",
     "ABCDEFGHIJKLMNOPQRSTU\n\rVWXYZABCDEFGHIJKLMNOP\0QRSTUVWXYZABCDEFGHIJ\r\n"s,
     {"ABCDEFGHIJKLMNOPQRSTU\n\rVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"}},
    {"26 first", "\032A\r\n", {}},
    {"CR then 26", "A\r\032\n", {"A"}},
    {"LF is kept", "A\nB\n", {"A\nB\n"}},
    {"LF CR kept inside a line", "A\n\rB\r\n", {"A\n\rB"}},
    {"LF LF CR kept", "A\n\n\rB\r\n", {"A\n\n\rB"}},
    {"LF CR CR: the second CR ends", "A\n\r\rB\r\n", {"A\n\r", "B"}},
    {"LF CR LF CR kept", "\n\r\n\rA\r", {"\n\r\n\rA"}},
    {"NUL parts LF from CR", "A\n\0\rB"s, {"A\n", "B"}},
    {"CR CR LF: two empty lines", "\r\r\n", {"", ""}},
    {"CR LF CR LF: two empty lines", "\r\n\r\n", {"", ""}},
    {"NUL dropped", "A\0B\0\r\n\0"s, {"AB", ""}},
    {"NUL after CR is not the LF of the terminator", "A\r\0\nB"s, {"A", "\nB"}},
    {"stray LF after the last line is a line", "A\r\n\n", {"A", "\n"}},
    {"other bytes kept", "\t\f\x1D\x1E\x7F\x80\xFF \r\n", {"\t\f\x1D\x1E\x7F\x80\xFF "}},
    {"300 characters, not cut at 255", k300 + "\r\nB\r\n", {k300, "B"}},
    {"32,766 characters accepted", k32766 + "\r\n" + k32766, {k32766, k32766}},
    {"32,767 characters refused",
     "A\r\n" + k32766 + "w\r\n",
     {"A"},
     FailureCode::IllegalFunctionCall},
    {"32,767 without terminator refused", k32766 + "w", {}, FailureCode::IllegalFunctionCall},
    {"a dropped NUL does not count", k32766.substr(1) + "\0w\r\n"s, {k32766}},
};

// Where an LF alone ends a line too: CR and CR LF still end one each.
const ReadCase kLineFeedCases[] = {
    {"LF ends a line", "A\nB\n", {"A", "B"}},
    {"CR LF is one end", "A\r\nB\r\n", {"A", "B"}},
    {"CR alone ends a line", "A\rB\r", {"A", "B"}},
    {"the three ends mixed", "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
    {"LF CR is two ends", "A\n\rB\n", {"A", "", "B"}},
    {"LF LF is an empty line", "A\n\nB\n", {"A", "", "B"}},
    {"CR LF parted by a NUL is two ends", "A\r\0\nB"s, {"A", "", "B"}},
    {"NUL dropped", "A\0B\n\0"s, {"AB", ""}},
    {"26 ends the data", "A\n\032B\n", {"A"}},
    {"a lone LF is an empty line", "\n", {""}},
    {"32,766 characters accepted", k32766 + "\n" + k32766 + "\n", {k32766, k32766}},
    {"32,767 characters refused", "A\n" + k32766 + "w\n", {"A"}, FailureCode::IllegalFunctionCall},
};

// Reads the case's file the way the program does (AtEnd before every line) and
// without AtEnd at all; both must give the case's lines and then its failure.
void CheckCase(const ReadCase& c, std::size_t blockSize, const std::string& path,
               LineEnds lineEnds = LineEnds::CarriageReturn) {
  SCOPED_TRACE(std::string(c.name) + ", block size " + std::to_string(blockSize));
  for (bool askAtEnd : {true, false}) {
    SCOPED_TRACE(askAtEnd ? "asking AtEnd" : "not asking AtEnd");
    FaultySystem system;
    ChannelTable channels(system, blockSize);
    channels.EndInputLinesAt(lineEnds);
    channels.OpenForInput(path, kIn);
    EXPECT_EQ(channels.ChannelLength(kIn), static_cast<std::int64_t>(c.bytes.size()));
    std::vector<std::string> lines;
    std::string line = "left over";
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      if (askAtEnd) {
        ASSERT_EQ(channels.AtEnd(kIn), 0) << "before line " << i + 1;
      }
      ASSERT_EQ(FailureOf([&] { ReadLineText(channels, kIn, line); }), std::nullopt)
          << "line " << i + 1;
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    if (c.after == FailureCode::InputPastEndOfFile) {
      EXPECT_EQ(channels.AtEnd(kIn), -1);
      EXPECT_EQ(channels.AtEnd(kIn), -1);
    }
    EXPECT_EQ(FailureOf([&] { ReadLineText(channels, kIn, line); }), c.after);
    if (c.after == FailureCode::InputPastEndOfFile) {
      EXPECT_EQ(FailureOf([&] { ReadLineText(channels, kIn, line); }), c.after) << "read again";
    }
    // The bytes after a character 26 still count in the length.
    EXPECT_EQ(channels.ChannelLength(kIn), static_cast<std::int64_t>(c.bytes.size()));
  }
}

TEST(ChannelRead, BytesToLinesAtEveryBlockSize) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  for (const ReadCase& c : kReadCases) {
    WriteWholeFile(path, c.bytes);
    for (std::size_t blockSize : kBlockSizes) CheckCase(c, blockSize, path);
  }
}

TEST(ChannelRead, LineFeedEndsLinesAtEveryBlockSize) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("unix.txt");
  for (const ReadCase& c : kLineFeedCases) {
    WriteWholeFile(path, c.bytes);
    for (std::size_t blockSize : kBlockSizes) CheckCase(c, blockSize, path, LineEnds::LineFeedToo);
  }
}

// A kept LF marks a Unix text file that is read by the label printer's rules;
// where an LF ends lines, or the lines have none, nothing is marked.
TEST(ChannelRead, KeptLineFeedMarksTheLinesThatHoldOne) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  const struct {
    const char* name;
    std::string bytes;
    LineEnds lineEnds;
    int lines;  // read before the question
    bool kept;
  } cases[] = {
      {"CR LF lines", "A\r\nB\r\n", LineEnds::CarriageReturn, 2, false},
      {"LF lines read as one", "A\nB\nC\n", LineEnds::CarriageReturn, 1, true},
      {"an LF in the second line", "A\r\nB\nC\r\n", LineEnds::CarriageReturn, 2, true},
      {"before the line that holds it", "A\r\nB\nC\r\n", LineEnds::CarriageReturn, 1, false},
      {"LF lines where LF ends them", "A\nB\nC\n", LineEnds::LineFeedToo, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, c.bytes);
    ChannelTable channels(RealSystemCalls(), 2);
    channels.EndInputLinesAt(c.lineEnds);
    channels.OpenForInput(path, kIn);
    std::string line;
    for (int i = 0; i < c.lines; ++i) ReadLineText(channels, kIn, line);
    EXPECT_EQ(channels.KeptLineFeed(kIn), c.kept);
    channels.Rewind(kIn);
    EXPECT_FALSE(channels.KeptLineFeed(kIn)) << "after Rewind";
  }
}

// Lines and AtEnd answers of one file read at one block size.
std::vector<std::string> Transcript(const std::string& path, std::size_t blockSize,
                                    std::size_t readLimit,
                                    LineEnds lineEnds = LineEnds::CarriageReturn) {
  FaultySystem system;
  system.readLimit = readLimit;
  ChannelTable channels(system, blockSize);
  channels.EndInputLinesAt(lineEnds);
  channels.OpenForInput(path, kIn);
  std::vector<std::string> transcript;
  std::string line;
  while (channels.AtEnd(kIn) == 0) {
    auto failure = FailureOf([&] { ReadLineText(channels, kIn, line); });
    transcript.push_back(failure ? "failure " + std::to_string(static_cast<int>(*failure)) : line);
    if (failure) break;
  }
  return transcript;
}

// Random files of the bytes that matter: every block size and short reads must
// give the same lines as the program's own block size.
TEST(ChannelRead, RandomFilesReadTheSameAtEveryBlockSize) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("random.prn");
  std::mt19937 generator(20240611);
  const char alphabet[] = {'A', 'B', ' ', '\0', '\n', '\r', '\r', '\n', '\032'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const auto size = std::uniform_int_distribution<int>(0, 120)(generator);
    for (int i = 0; i < size; ++i) {
      auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(alphabet) - 1)(generator);
      // Character 26 rarely, so that most files are read to their physical end.
      if (alphabet[pick] == '\032' && generator() % 8 != 0) pick = 0;
      bytes.push_back(alphabet[pick]);
    }
    WriteWholeFile(path, bytes);
    const auto expected = Transcript(path, ChannelTable::kDefaultBlockSize, SIZE_MAX);
    for (std::size_t blockSize : {1u, 2u, 3u, 5u, 16u, 17u, 33u}) {
      ASSERT_EQ(Transcript(path, blockSize, SIZE_MAX), expected)
          << "block size " << blockSize << ", round " << round;
    }
    ASSERT_EQ(Transcript(path, 64, 3), expected) << "short reads, round " << round;
  }
}

// The same file read as the label reader reads it: groups of lines at once
// where they are plain, line by line into a store where they are not.
// `together` counts the groups of more than one line read at once.
std::vector<std::string> GroupTranscript(const std::string& path, std::size_t blockSize,
                                         std::size_t groupSize, int& together,
                                         LineEnds lineEnds = LineEnds::CarriageReturn) {
  FaultySystem system;
  ChannelTable channels(system, blockSize);
  channels.EndInputLinesAt(lineEnds);
  channels.OpenForInput(path, kIn);
  const std::string lineEnd = lineEnds == LineEnds::CarriageReturn ? "\r\n" : "\n";
  std::vector<std::string> transcript;
  std::vector<std::string_view> group(groupSize);
  LineStore store(1);
  while (channels.AtEnd(kIn) == 0) {
    store.Clear();
    std::vector<std::size_t> announced;
    LineBatch batch{};
    auto failure = FailureOf([&] {
      batch = channels.ReadLines(kIn, group, store,
                                 [&](std::size_t count) { announced.push_back(count); });
    });
    if (failure) {
      transcript.push_back("failure " + std::to_string(static_cast<int>(*failure)));
      break;
    }
    EXPECT_EQ(announced, std::vector<std::size_t>{batch.lines}) << "told once, before reading";
    std::string joined;
    std::int64_t characters = 0;
    for (std::string_view line : std::span(group).first(batch.lines)) {
      transcript.emplace_back(line);
      joined += std::string(line) + lineEnd;
      characters += static_cast<std::int64_t>(line.size());
    }
    EXPECT_EQ(batch.characters, characters);
    if (batch.lines > 1) ++together;
    // A group read at once is its lines with their CR LF; a line read alone is itself.
    if (batch.text != group[0]) {
      EXPECT_EQ(batch.text, joined) << "the text of a group is its lines with their ends";
    }
  }
  return transcript;
}

// Mostly plain CR LF lines, with now and then a byte that only the line by line
// reading handles: groups read at once must give the very same lines.
TEST(ChannelRead, PlainLinesReadTogetherAsOneByOne) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("groups.prn");
  std::mt19937 generator(20261222);
  const std::string ends[] = {"\r\n", "\r\n", "\r\n", "\r\n",    "\r\n",
                              "\r\n", "\r",   "\n",   "\0\r\n"s, "\032"};
  int together = 0;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int lines = std::uniform_int_distribution<int>(0, 40)(generator);
    for (int i = 0; i < lines; ++i) {
      const auto length =
          std::uniform_int_distribution<int>(0, round % 4 == 0 ? 70 : 20)(generator);
      for (int c = 0; c < length; ++c) bytes.push_back(generator() % 5 == 0 ? ' ' : 'A');
      const auto end = std::uniform_int_distribution<std::size_t>(0, 30)(generator);
      bytes += end < std::size(ends) && round % 2 == 1 ? ends[end] : "\r\n";
    }
    WriteWholeFile(path, bytes);
    const auto expected = Transcript(path, ChannelTable::kDefaultBlockSize, SIZE_MAX);
    for (std::size_t blockSize : {1u, 7u, 16u, 17u, 64u, 100u}) {
      for (std::size_t groupSize : {1u, 3u, 8u}) {
        ASSERT_EQ(GroupTranscript(path, blockSize, groupSize, together), expected)
            << "block size " << blockSize << ", groups of " << groupSize << ", round " << round;
      }
    }
    ASSERT_EQ(GroupTranscript(path, ChannelTable::kDefaultBlockSize, 8, together), expected)
        << "round " << round;
  }
  // Most of the lines are plain: most groups must have been read at once.
  EXPECT_GT(together, 1000);
}

// The same where an LF alone ends a line: mostly plain LF lines, now and then
// a CR LF, a CR, a NUL or a 26.
TEST(ChannelRead, LineFeedLinesReadTogetherAsOneByOne) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("unix.txt");
  std::mt19937 generator(20261225);
  const std::string ends[] = {"\n", "\n", "\n", "\n", "\r\n", "\r", "\0\n"s, "\n\0"s, "\032"};
  int together = 0;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int lines = std::uniform_int_distribution<int>(0, 40)(generator);
    for (int i = 0; i < lines; ++i) {
      const auto length =
          std::uniform_int_distribution<int>(0, round % 4 == 0 ? 70 : 20)(generator);
      for (int c = 0; c < length; ++c) bytes.push_back(generator() % 5 == 0 ? ' ' : 'A');
      const auto end = std::uniform_int_distribution<std::size_t>(0, 30)(generator);
      bytes += end < std::size(ends) && round % 2 == 1 ? ends[end] : "\n";
    }
    WriteWholeFile(path, bytes);
    const auto expected =
        Transcript(path, ChannelTable::kDefaultBlockSize, SIZE_MAX, LineEnds::LineFeedToo);
    ASSERT_EQ(Transcript(path, 3, 2, LineEnds::LineFeedToo), expected)
        << "short reads, round " << round;
    for (std::size_t blockSize : {1u, 7u, 16u, 17u, 64u, 100u}) {
      for (std::size_t groupSize : {1u, 3u, 8u}) {
        ASSERT_EQ(GroupTranscript(path, blockSize, groupSize, together, LineEnds::LineFeedToo),
                  expected)
            << "block size " << blockSize << ", groups of " << groupSize << ", round " << round;
      }
    }
  }
  EXPECT_GT(together, 1000);
}

// The label reader asks for the length with every line: that must cost no
// system call per line, only one look per block read.
TEST(ChannelRead, LengthAndLinesCostSystemCallsPerBlockNotPerLine) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("many.prn");
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "JOHN Q PUBLIC " + std::to_string(i) + "\r\n";
  WriteWholeFile(path, bytes);
  FaultySystem system;
  ChannelTable channels(system, 4096);
  channels.OpenForInput(path, kIn);
  std::string line;
  int lines = 0;
  while (channels.AtEnd(kIn) == 0) {
    ReadLineText(channels, kIn, line);
    ASSERT_EQ(channels.ChannelLength(kIn), static_cast<std::int64_t>(bytes.size()));
    ++lines;
  }
  EXPECT_EQ(lines, 20000);
  const int blocks = static_cast<int>(bytes.size() / 4096) + 1;
  EXPECT_LE(system.Count(Call::Read), blocks + 1);
  EXPECT_LE(system.Count(Call::Fstat), blocks + 2);
}

TEST(ChannelRead, RewindStartsAgainAtTheFirstByteOfTheSameFile) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  WriteWholeFile(path, "FIRST\r\nSECOND\r\n\032tail");
  for (std::size_t blockSize : {1u, 4u, 512u}) {
    SCOPED_TRACE(blockSize);
    FaultySystem system;
    ChannelTable channels(system, blockSize);
    channels.OpenForInput(path, kIn);
    std::string line;
    ReadLineText(channels, kIn, line);
    channels.Rewind(kIn);  // in the middle of the file
    ReadLineText(channels, kIn, line);
    EXPECT_EQ(line, "FIRST");
    ReadLineText(channels, kIn, line);
    EXPECT_EQ(channels.AtEnd(kIn), -1);
    // At the end, past character 26, and with the name now naming another file:
    // the open file is read again, never the name.
    ASSERT_EQ(rename(path.c_str(), (path + ".old").c_str()), 0);
    WriteWholeFile(path, "IMPOSTOR\r\n");
    const int opens = system.Count(Call::Open);
    channels.Rewind(kIn);
    EXPECT_EQ(system.Count(Call::Open), opens);
    EXPECT_EQ(channels.AtEnd(kIn), 0);
    std::vector<std::string> lines;
    while (channels.AtEnd(kIn) == 0) {
      ReadLineText(channels, kIn, line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(channels.ChannelLength(kIn), 20);
    ASSERT_EQ(rename((path + ".old").c_str(), path.c_str()), 0);
  }
}

TEST(ChannelRead, ClosedAndOpenedAgainReadsTheFirstLine) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  WriteWholeFile(path, "ONE\r\nTWO\r\n");
  ChannelTable channels(RealSystemCalls());
  channels.OpenForInput(path, kIn);
  std::string line;
  ReadLineText(channels, kIn, line);
  channels.CloseChannel(kIn);
  channels.OpenForInput(path, kIn);
  ReadLineText(channels, kIn, line);
  EXPECT_EQ(line, "ONE");
}

// A file cut short while it is read ends as a file of that length would.
TEST(ChannelRead, FileCutShortWhileReadEndsWhereItNowEnds) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  WriteWholeFile(path, "AAAA\r\nBBBB\r\nCCCC\r\n");
  ChannelTable channels(RealSystemCalls(), 4);
  channels.OpenForInput(path, kIn);
  std::string line;
  ReadLineText(channels, kIn, line);  // has read the blocks up to byte 8
  EXPECT_EQ(line, "AAAA");
  ASSERT_EQ(truncate(path.c_str(), 10), 0);  // "AAAA\r\nBBBB"
  ReadLineText(channels, kIn, line);
  EXPECT_EQ(line, "BBBB");
  EXPECT_EQ(channels.AtEnd(kIn), -1);
  EXPECT_EQ(channels.ChannelLength(kIn), 10);

  channels.Rewind(kIn);
  ReadLineText(channels, kIn, line);
  ASSERT_EQ(truncate(path.c_str(), 0), 0);
  EXPECT_EQ(channels.AtEnd(kIn), 0);  // the rest of the block in hand
  ReadLineText(channels, kIn, line);
  EXPECT_EQ(line, "BB");
  EXPECT_EQ(channels.AtEnd(kIn), -1);
  EXPECT_EQ(channels.ChannelLength(kIn), 0);
}

// Lengths of 2 GiB and more count right: a sparse file of 5 GiB costs no disk.
TEST(ChannelRead, LengthOfAFileLargerThan32BitsHold) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("huge.prn");
  WriteWholeFile(path, "FIRST\r\n");
  constexpr std::int64_t kLength = std::int64_t{5} << 30;
  ASSERT_EQ(truncate(path.c_str(), kLength), 0);
  ChannelTable channels(RealSystemCalls());
  channels.OpenForInput(path, kIn);
  EXPECT_EQ(channels.ChannelLength(kIn), kLength);
  std::string line;
  ReadLineText(channels, kIn, line);
  EXPECT_EQ(line, "FIRST");
  EXPECT_EQ(channels.ChannelLength(kIn), kLength);
}

TEST(ChannelRead, FileRemovedWhileOpenIsReadToItsEnd) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "LINE " + std::to_string(i) + "\r\n";
  WriteWholeFile(path, bytes);
  ChannelTable channels(RealSystemCalls(), 512);
  channels.OpenForInput(path, kIn);
  ASSERT_EQ(unlink(path.c_str()), 0);
  std::string line;
  int count = 0;
  while (channels.AtEnd(kIn) == 0) {
    ReadLineText(channels, kIn, line);
    ASSERT_EQ(line, "LINE " + std::to_string(count));
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

// A descriptor given open is read from where it stands, a pipe as a file.
TEST(ChannelRead, AdoptedInputIsReadFromItsPosition) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("labels.prn");
  WriteWholeFile(path, "SKIPPED\r\nFIRST\r\nSECOND");
  const int descriptor = open(path.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(lseek(descriptor, 9, SEEK_SET), 9);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "PIPED\r\nLINES", 12), 12);
  close(ends[1]);
  const struct {
    int descriptor;
    std::vector<std::string> lines;
  } cases[] = {{descriptor, {"FIRST", "SECOND"}}, {ends[0], {"PIPED", "LINES"}}};
  for (const auto& c : cases) {
    ChannelTable channels(RealSystemCalls(), 3);
    channels.AdoptForInput(FileDescriptor(RealSystemCalls(), c.descriptor), kIn);
    std::vector<std::string> lines;
    std::string line;
    while (channels.AtEnd(kIn) == 0) {
      ReadLineText(channels, kIn, line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
  ChannelTable channels(RealSystemCalls());
  const int directory = open(scratch.Path().c_str(), O_RDONLY);
  ASSERT_GE(directory, 0);
  EXPECT_EQ(
      FailureOf([&] { channels.AdoptForInput(FileDescriptor(RealSystemCalls(), directory), kIn); }),
      FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { channels.AdoptForInput(FileDescriptor(), kIn); }),
            FailureCode::BadFileNameOrNumber);
}

}  // namespace
}  // namespace lbcv
