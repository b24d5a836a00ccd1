// Writing an output channel: the exact bytes, the old contents discarded at the
// first hand-over, what the output may be, the input never overwritten, and a
// full disk that leaves only whole records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "files/channels.h"
#include "posix/pending_signal.h"
#include "tests/files/files_test_support.h"
#include "tests/support/faulty_system.h"
#include "tests/support/line_text.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::Call;
using test_support::ExitStatusInChild;
using test_support::FailureOf;
using test_support::FailureStatus;
using test_support::FaultySystem;
using test_support::ReadLineText;
using test_support::ReadWholeFile;
using test_support::ScratchDirectory;
using test_support::WriteWholeFile;

constexpr int kIn = ChannelTable::kInputChannel;
constexpr int kOut = ChannelTable::kOutputChannel;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// Records that tell apart their position and their bytes: "<n>" padded with
// letters to the length, so that a cut or a mixed-up record shows.
std::string Record(int number, std::size_t length) {
  std::string record = std::to_string(number) + ":";
  while (record.size() < length) record.push_back(static_cast<char>('a' + record.size() % 26));
  return record;
}

TEST(ChannelWrite, TextGoesOutUnchangedWithCrLfOnlyWhenAsked) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  const std::string text400(400, 'r');
  for (std::size_t blockSize : {1ul, 3ul, 7ul, 512ul, ChannelTable::kDefaultBlockSize}) {
    SCOPED_TRACE(blockSize);
    ChannelTable channels(RealSystemCalls(), blockSize);
    channels.OpenForOutput(path, kOut);
    channels.WriteText(kOut, "t", false);
    channels.WriteText(kOut, "u", true);
    channels.WriteText(kOut, text400, false);
    channels.WriteText(kOut, everyByte, false);
    channels.WriteText(kOut, "", true);
    channels.CloseChannel(kOut);
    EXPECT_EQ(ReadWholeFile(path), "tu\r\n" + text400 + everyByte + "\r\n");
  }
}

TEST(ChannelWrite, LengthCountsEverythingWrittenSoFar) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  ChannelTable channels(RealSystemCalls(), 512);
  channels.OpenForOutput(path, kOut);
  EXPECT_EQ(channels.ChannelLength(kOut), 0);
  channels.WriteText(kOut, std::string(700, 'x'), true);
  channels.WriteText(kOut, "y", false);
  EXPECT_EQ(channels.ChannelLength(kOut), 703);
  EXPECT_EQ(StatOf(path).st_size, 703);  // handed over, not only counted
  channels.WriteText(kOut, "z", false);
  channels.CloseChannel(kOut);
  EXPECT_EQ(ReadWholeFile(path), std::string(700, 'x') + "\r\nyz");
}

// The old contents go at the first hand-over: a full buffer, ChannelLength or
// the close; never later, so that none of them survives behind the new bytes.
TEST(ChannelWrite, ExistingFileIsEmptiedAtTheFirstHandOver) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  const std::string old(10000, 'o');
  enum class Then { AskLength, CloseWithoutWriting, WriteShortThenClose, FillBuffer };
  for (Then then :
       {Then::AskLength, Then::CloseWithoutWriting, Then::WriteShortThenClose, Then::FillBuffer}) {
    SCOPED_TRACE(static_cast<int>(then));
    WriteWholeFile(path, old);
    ChannelTable channels(RealSystemCalls(), 512);
    channels.OpenForOutput(path, kOut);
    EXPECT_EQ(StatOf(path).st_size, 10000) << "nothing discarded before the first hand-over";
    switch (then) {
      case Then::AskLength:
        EXPECT_EQ(channels.ChannelLength(kOut), 0);
        EXPECT_EQ(StatOf(path).st_size, 0);
        channels.CloseChannel(kOut);
        EXPECT_EQ(ReadWholeFile(path), "");
        break;
      case Then::CloseWithoutWriting:
        channels.CloseChannel(kOut);
        EXPECT_EQ(ReadWholeFile(path), "");
        break;
      case Then::WriteShortThenClose:
        channels.WriteText(kOut, "NEW", true);
        EXPECT_EQ(StatOf(path).st_size, 10000);
        channels.CloseChannel(kOut);
        EXPECT_EQ(ReadWholeFile(path), "NEW\r\n");
        break;
      case Then::FillBuffer:
        channels.WriteText(kOut, std::string(600, 'n'), false);
        // The full block is with the writer thread, which may not have written it yet;
        // the old contents went before it was handed over.
        EXPECT_LE(StatOf(path).st_size, 512);
        channels.CloseChannel(kOut);
        EXPECT_EQ(ReadWholeFile(path), std::string(600, 'n'));
        break;
    }
  }
}

// An empty or new file has nothing to discard, and is never cut: on ext4 a cut
// file is flushed whole when it is closed, which would cost a large output dearly.
TEST(ChannelWrite, ANewOrEmptyFileIsNotCut) {
  ScratchDirectory scratch;
  for (const bool exists : {false, true}) {
    const std::string path = scratch.File(exists ? "empty.dat" : "new.dat");
    if (exists) WriteWholeFile(path, "");
    FaultySystem system;
    ChannelTable channels(system, 4);
    channels.OpenForOutput(path, kOut);
    channels.WriteText(kOut, "RECORDS", false);
    channels.CloseChannel(kOut);
    EXPECT_EQ(system.Count(Call::Ftruncate), 0) << path;
    EXPECT_EQ(ReadWholeFile(path), "RECORDS") << path;
  }
}

TEST(ChannelWrite, ExistingFileIsCutInPlaceKeepingModeOwnerAndInode) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  WriteWholeFile(path, std::string(10000, 'o'));
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const struct stat before = StatOf(path);
  ChannelTable channels(RealSystemCalls());
  channels.OpenForOutput(path, kOut);
  channels.WriteText(kOut, "RECORD", false);
  channels.CloseChannel(kOut);
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(ReadWholeFile(path), "RECORD");
}

TEST(ChannelWrite, NewFileIsCreatedWithMode0666LessTheUmask) {
  ScratchDirectory scratch;
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    const std::string path = scratch.File("new" + std::to_string(mask) + ".dat");
    const mode_t saved = umask(mask);
    {
      ChannelTable channels(RealSystemCalls());
      channels.OpenForOutput(path, kOut);
      channels.CloseChannel(kOut);
    }
    umask(saved);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u & ~mask) << "umask " << mask;
    EXPECT_EQ(StatOf(path).st_size, 0);
  }
}

TEST(ChannelWrite, FifoAndCharacterDeviceAreWrittenAsStreamsWithoutCutting) {
  ScratchDirectory scratch;
  const std::string fifo = scratch.File("tape.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FaultySystem system;
  {
    ChannelTable channels(system, 4);
    channels.OpenForOutput(fifo, kOut);
    channels.WriteText(kOut, "RECORD ONE", true);
    EXPECT_EQ(channels.ChannelLength(kOut), 12);
    channels.WriteText(kOut, "RECORD TWO", false);
    channels.CloseChannel(kOut);

    channels.OpenForOutput("/dev/null", kOut);
    channels.WriteText(kOut, std::string(1000, 'x'), false);
    EXPECT_EQ(channels.ChannelLength(kOut), 1000);
    channels.CloseChannel(kOut);
  }
  char received[64] = {};
  EXPECT_EQ(read(reader, received, sizeof received), 22);
  EXPECT_EQ(std::string(received, 22), "RECORD ONE\r\nRECORD TWO");
  close(reader);
  EXPECT_EQ(system.Count(Call::Ftruncate), 0);
}

TEST(ChannelWrite, DirectoryAndSocketAreRefused) {
  ScratchDirectory scratch;
  const std::string socketPath = scratch.File("socket");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ChannelTable channels(RealSystemCalls());
  for (const std::string& name : {scratch.Path(), scratch.Path() + "/", socketPath}) {
    EXPECT_EQ(FailureOf([&] { channels.OpenForOutput(name, kOut); }),
              FailureCode::PathFileAccessError)
        << name;
  }
  close(listener);
  channels.OpenForOutput(scratch.File("fine.dat"), kOut);  // the number stayed free
}

// No spelling of the file that channel 1 reads can be opened for output, and
// the refusal leaves that file exactly as it was.
TEST(ChannelWrite, TheInputFileUnderAnyNameIsRefused) {
  ScratchDirectory scratch;
  const std::string input = scratch.File("labels.prn");
  const std::string content = "JOHN DOE\r\n123 MAIN ST\r\n";
  WriteWholeFile(input, content);
  ASSERT_EQ(mkdir(scratch.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink(input.c_str(), scratch.File("link.prn").c_str()), 0);
  ASSERT_EQ(symlink("link.prn", scratch.File("link2.prn").c_str()), 0);
  ASSERT_EQ(link(input.c_str(), scratch.File("hard.prn").c_str()), 0);
  const struct stat before = StatOf(input);

  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(scratch.Path().c_str()), 0);
  for (bool inputByRelativeName : {true, false}) {
    ChannelTable channels(RealSystemCalls());
    channels.OpenForInput(inputByRelativeName ? "labels.prn" : input, kIn);
    std::string line;
    ReadLineText(channels, kIn, line);
    for (const std::string& name :
         {std::string("labels.prn"), std::string("./labels.prn"), input,
          scratch.Path() + "//./labels.prn", std::string("sub/../labels.prn"),
          std::string("link.prn"), scratch.File("link2.prn"), std::string("hard.prn")}) {
      EXPECT_EQ(FailureOf([&] { channels.OpenForOutput(name, kOut); }),
                FailureCode::FileAlreadyOpen)
          << name;
      EXPECT_EQ(FailureOf([&] { channels.OpenForOutput(name, 3); }), FailureCode::FileAlreadyOpen)
          << name << " as channel 3";
    }
    ReadLineText(channels, kIn, line);
    EXPECT_EQ(line, "123 MAIN ST");  // channel 1 goes on undisturbed
  }
  ASSERT_EQ(chdir(saved), 0);
  const struct stat after = StatOf(input);
  EXPECT_EQ(ReadWholeFile(input), content);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// `lbcv < answers > out.dat` naming out.dat: the file or FIFO that standard
// input or standard output holds is never the output; a device may be shared.
// The program's own signal pipe, named through /proc/self/fd, is no output:
// records there would fill it, and the handlers could wake no wait.
TEST(ChannelWrite, TheProgramsOwnSignalPipeIsRefused) {
  const int status = ExitStatusInChild([] {
    OpenSignalWakePipe();
    ChannelTable channels(RealSystemCalls());
    const std::string name = "/proc/self/fd/" + std::to_string(SignalWakeDescriptor());
    const auto failure = FailureOf([&] { channels.OpenForOutput(name, kOut); });
    return failure == FailureCode::FileAlreadyOpen ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST(ChannelWrite, TheFileOfStandardInputOrOutputIsRefused) {
  ScratchDirectory scratch;
  const std::string held = scratch.File("held.txt");
  const std::string fifo = scratch.File("held.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;  // what the standard descriptor holds, and the output named
    int standard;
    int expected;
  };
  const Case cases[] = {
      {held, STDIN_FILENO, static_cast<int>(FailureCode::FileAlreadyOpen)},
      {held, STDOUT_FILENO, static_cast<int>(FailureCode::FileAlreadyOpen)},
      {fifo, STDIN_FILENO, static_cast<int>(FailureCode::FileAlreadyOpen)},
      {"/dev/null", STDIN_FILENO, 0},
      {"/dev/null", STDOUT_FILENO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " as " + std::to_string(c.standard));
    WriteWholeFile(held, "ANSWERS\n");
    const int status = ExitStatusInChild([&] {
      const int flags = c.standard == STDIN_FILENO ? O_RDONLY | O_NONBLOCK : O_WRONLY;
      const int descriptor = open(c.name.c_str(), flags);
      if (descriptor < 0 || dup2(descriptor, c.standard) < 0) return 201;
      ChannelTable channels(RealSystemCalls());
      return FailureStatus([&] {
        channels.OpenForOutput(c.name, kOut);
        channels.CloseChannel(kOut);
      });
    });
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(ReadWholeFile(held), "ANSWERS\n");
  }
}

struct DiskFullCase {
  const char* name;
  std::size_t blockSize;
  std::size_t recordLength;
  bool lineEnd;
  std::int64_t room;  // the bytes the file system takes
  int records;        // written, of which only the whole ones that fit stay
};

const DiskFullCase kDiskFullCases[] = {
    {"room inside the first record", 512, 100, false, 60, 10},
    {"no room at all", 512, 100, false, 0, 10},
    {"room ends on a record boundary", 512, 100, false, 300, 10},
    {"room ends in a later buffer", 512, 100, false, 1234, 20},
    {"record spans buffers", 64, 100, false, 250, 5},
    {"tiny blocks", 7, 30, true, 100, 8},
    {"room ends in the CR LF", 512, 30, true, 31, 3},
    {"last flush at the close", 4096, 288, false, 1000, 5},
    {"the program's block size", ChannelTable::kDefaultBlockSize, 288, false, 100000, 2000},
};

TEST(ChannelWrite, DiskFullCutsBackToTheLastWholeRecord) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  for (const DiskFullCase& c : kDiskFullCases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, std::string(5000, 'o'));
    FaultySystem system;
    system.writeRoom = c.room;
    ChannelTable channels(system, c.blockSize);
    channels.OpenForOutput(path, kOut);
    const std::size_t piece = c.recordLength + (c.lineEnd ? 2 : 0);
    std::string expected;
    std::int64_t whole = 0;
    for (int n = 1; n <= c.records; ++n) {
      if ((static_cast<std::size_t>(n) * piece) <= static_cast<std::size_t>(c.room)) {
        expected += Record(n, c.recordLength) + (c.lineEnd ? "\r\n" : "");
        ++whole;
      }
    }
    const auto failure = FailureOf([&] {
      for (int n = 1; n <= c.records; ++n)
        channels.WriteText(kOut, Record(n, c.recordLength), c.lineEnd);
      channels.CloseChannel(kOut);
    });
    EXPECT_EQ(failure, FailureCode::DiskFull);
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(channels.HeldByOutput(kOut)->pieces, whole);
    // The channel was closed before the failure was raised.
    EXPECT_EQ(FailureOf([&] { channels.WriteText(kOut, "x", false); }),
              FailureCode::BadFileNameOrNumber);
    EXPECT_EQ(system.Count(Call::Open), system.Count(Call::Close));
  }
}

// The same for real: a file-size limit makes the kernel store part of a block
// and refuse the rest (EFBIG, with SIGXFSZ ignored), as a full disk does.
TEST(ChannelWrite, FileSizeLimitLeavesOnlyWholeRecords) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  constexpr std::size_t kRecord = 288;
  const int status = ExitStatusInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10000, 10000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 201;
    ChannelTable channels(RealSystemCalls());
    return FailureStatus([&] {
      channels.OpenForOutput(path, kOut);
      for (int n = 1; n <= 100; ++n) channels.WriteText(kOut, Record(n, kRecord), false);
      channels.CloseChannel(kOut);
    });
  });
  EXPECT_EQ(status, static_cast<int>(FailureCode::DiskFull));
  std::string expected;
  for (int n = 1; n <= 10000 / static_cast<int>(kRecord); ++n) expected += Record(n, kRecord);
  EXPECT_EQ(expected.size(), 34 * kRecord);
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// A file system that takes a block in pieces (a FIFO interrupted by a signal)
// has stored everything once the pieces add up: not a full disk.
TEST(ChannelWrite, ShortWritesThatGoOnAreNotADiskFull) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  struct PieceByPiece : FaultySystem {
    ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
      return FaultySystem::Write(descriptor, buffer, std::min<std::size_t>(count, 5));
    }
  } system;
  ChannelTable channels(system, 64);
  channels.OpenForOutput(path, kOut);
  for (int n = 1; n <= 10; ++n) channels.WriteText(kOut, Record(n, 40), true);
  channels.CloseChannel(kOut);
  std::string expected;
  for (int n = 1; n <= 10; ++n) expected += Record(n, 40) + "\r\n";
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// Every block given to a write ends with a whole record, so that a run killed
// between two writes leaves whole records; a record longer than a block is
// the one exception, and still arrives whole in the end.
TEST(ChannelWrite, EveryWriteEndsWithAWholeRecord) {
  const struct {
    const char* name;
    std::size_t record;  // its length with CR LF
    bool lineEnd;
    bool reserved;  // composed in the reserved room, as records are
  } cases[] = {
      {"records of 290 with line ends", 288, true, false},
      {"records of 288 composed in place", 288, false, true},
      {"records of 7", 7, false, true},
      {"a record that just fills the block", 1000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    const std::string path = scratch.File("records.dat");
    struct Sizes : FaultySystem {
      ssize_t Write(int descriptor, const void* buffer, std::size_t count) override {
        sizes.push_back(count);
        return FaultySystem::Write(descriptor, buffer, count);
      }
      std::vector<std::size_t> sizes;
    } system;
    ChannelTable channels(system, 1000);
    channels.OpenForOutput(path, kOut);
    std::string expected;
    for (int n = 1; expected.size() < 5000; ++n) {
      const std::string record = Record(n, c.record);
      if (c.reserved) {
        std::memcpy(channels.ReserveText(kOut, record.size()), record.data(), record.size());
        channels.CommitText(kOut, c.lineEnd);
      } else {
        channels.WriteText(kOut, record, c.lineEnd);
      }
      expected += record + (c.lineEnd ? "\r\n" : "");
    }
    channels.CloseChannel(kOut);
    EXPECT_EQ(ReadWholeFile(path), expected);
    const std::size_t length = c.record + (c.lineEnd ? 2 : 0);
    ASSERT_GT(system.sizes.size(), 1u);
    for (std::size_t size : system.sizes) EXPECT_EQ(size % length, 0u) << size;
  }
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  FaultySystem system;
  ChannelTable channels(system, 1000);
  channels.OpenForOutput(path, kOut);
  const std::string longer = Record(1, 2500);
  channels.WriteText(kOut, Record(1, 300), false);
  channels.WriteText(kOut, longer, false);
  channels.WriteText(kOut, Record(2, 300), false);
  channels.CloseChannel(kOut);
  EXPECT_EQ(ReadWholeFile(path), Record(1, 300) + longer + Record(2, 300)) << "longer than a block";
}

// Closing every channel goes on past one that fails, then reports the first failure.
TEST(ChannelWrite, CloseAllChannelsClosesEveryOneAndRaisesTheFirstFailure) {
  ScratchDirectory scratch;
  WriteWholeFile(scratch.File("labels.prn"), "A\r\n");
  FaultySystem system;
  ChannelTable channels(system);
  channels.OpenForInput(scratch.File("labels.prn"), kIn);
  channels.OpenForOutput(scratch.File("two.dat"), kOut);
  channels.OpenForOutput(scratch.File("three.dat"), 3);
  channels.WriteText(kOut, "TWO", false);
  channels.WriteText(3, "THREE", false);
  system.Fail(Call::Write, EIO, 0, 1);     // channel 2's data, not channel 3's
  system.Fail(Call::Close, ENOSPC, 2, 1);  // channel 3's close, after those of 1 and 2
  EXPECT_EQ(FailureOf([&] { channels.CloseAllChannels(); }), FailureCode::DeviceIOError);
  EXPECT_EQ(ReadWholeFile(scratch.File("two.dat")), "");
  EXPECT_EQ(ReadWholeFile(scratch.File("three.dat")), "THREE");
  for (int channel : {kIn, kOut, 3}) {
    EXPECT_EQ(FailureOf([&] { channels.ChannelLength(channel); }), FailureCode::BadFileNameOrNumber)
        << channel;
  }
  EXPECT_EQ(system.Count(Call::Open), system.Count(Call::Close));
  EXPECT_EQ(FailureOf([&] { channels.CloseAllChannels(); }), std::nullopt);
}

// A descriptor given open (standard output, `>>` or `>`): the records go after
// what the file holds, which nothing cuts, not even a full disk, however long
// it is next to the records and the blocks; the channel tells what stays.
TEST(ChannelWrite, AdoptedOutputAppendsAndAFullDiskKeepsWhatWasThere) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  const struct {
    const char* name;
    std::int64_t room;
    int records;  // of the 10 written, the whole ones that fit
  } cases[] = {
      {"room for all", -1, 10}, {"room for 3 and a half", 3 * 40 + 20, 3}, {"no room", 0, 0}};
  for (const std::size_t before : {0UL, 15UL, 50UL, 1000UL}) {
    const std::string earlier(before, 'E');
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(before) + " bytes before");
      WriteWholeFile(path, earlier);
      FaultySystem system;
      system.writeRoom = c.room;
      ChannelTable channels(system, 64);
      // Opened for writing at the first byte, as `1<>file` is: the records still go after it.
      const int descriptor = open(path.c_str(), O_WRONLY);
      ASSERT_GE(descriptor, 0);
      channels.AdoptForOutput(FileDescriptor(system, descriptor), kOut);
      const auto failure = FailureOf([&] {
        for (int n = 1; n <= 10; ++n) channels.WriteText(kOut, Record(n, 40), false);
        channels.CloseChannel(kOut);
      });
      EXPECT_EQ(failure, c.records == 10 ? std::nullopt : std::optional(FailureCode::DiskFull));
      std::string expected = earlier;
      for (int n = 1; n <= c.records; ++n) expected += Record(n, 40);
      EXPECT_EQ(ReadWholeFile(path), expected);
      const std::optional<OutputHeld> held = channels.HeldByOutput(kOut);
      ASSERT_TRUE(held.has_value());
      EXPECT_EQ(held->before, static_cast<std::int64_t>(before));
      EXPECT_EQ(held->pieces, c.records);
      EXPECT_EQ(held->cutBytes, 0);
      EXPECT_EQ(held->cutBackError, 0);
    }
  }
}

// A cut back that the file system refuses leaves the cut record, and says so;
// the failure is still the full disk's. A stream cannot be cut back at all.
TEST(ChannelWrite, ACutBackThatFailsIsTold) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("records.dat");
  const std::string earlier = "EARLIER RECORDS";
  WriteWholeFile(path, earlier);
  FaultySystem system;
  system.writeRoom = 3 * 40 + 20;
  system.Fail(Call::Ftruncate, EIO);
  ChannelTable channels(system, 64);
  const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(descriptor, 0);
  channels.AdoptForOutput(FileDescriptor(system, descriptor), kOut);
  const auto failure = FailureOf([&] {
    for (int n = 1; n <= 10; ++n) channels.WriteText(kOut, Record(n, 40), false);
    channels.CloseChannel(kOut);
  });
  EXPECT_EQ(failure, FailureCode::DiskFull);
  std::string expected = earlier;
  for (int n = 1; n <= 4; ++n) expected += Record(n, 40);
  EXPECT_EQ(ReadWholeFile(path), expected.substr(0, earlier.size() + 3 * 40 + 20));
  const std::optional<OutputHeld> held = channels.HeldByOutput(kOut);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->before, 15);
  EXPECT_EQ(held->pieces, 3);
  EXPECT_EQ(held->cutBytes, 20);
  EXPECT_EQ(held->cutBackError, EIO);
  EXPECT_EQ(channels.HeldByOutput(3), std::nullopt);

  // /dev/full takes nothing: no piece, nothing cut.
  ChannelTable stream(RealSystemCalls(), 64);
  stream.OpenForOutput("/dev/full", kOut);
  EXPECT_EQ(FailureOf([&] {
              stream.WriteText(kOut, Record(1, 40), false);
              stream.CloseChannel(kOut);
            }),
            FailureCode::DiskFull);
  const std::optional<OutputHeld> none = stream.HeldByOutput(kOut);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->pieces, 0);
  EXPECT_EQ(none->cutBytes, 0);
}

// Adopting standard output is not a refusal of standard output; the input
// under any descriptor or name still is, and so is the file standard input holds.
TEST(ChannelWrite, AdoptedOutputFollowsTheSameFileRule) {
  ScratchDirectory scratch;
  const std::string input = scratch.File("labels.prn");
  const std::string other = scratch.File("other.dat");
  ASSERT_EQ(symlink(input.c_str(), scratch.File("link.prn").c_str()), 0);
  struct Case {
    const char* name;
    std::string output;  // the file put on standard output and adopted
    std::string onStandardInput;
    int expected;
  };
  const Case cases[] = {
      {"another file", other, "/dev/null", 0},
      {"the input", input, "/dev/null", static_cast<int>(FailureCode::FileAlreadyOpen)},
      {"the input by a link", scratch.File("link.prn"), "/dev/null",
       static_cast<int>(FailureCode::FileAlreadyOpen)},
      {"the file of standard input", other, other, static_cast<int>(FailureCode::FileAlreadyOpen)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(input, "JOHN DOE\r\n");
    WriteWholeFile(other, "");
    const int status = ExitStatusInChild([&] {
      const int in = open(c.onStandardInput.c_str(), O_RDONLY);
      const int out = open(c.output.c_str(), O_WRONLY | O_APPEND);
      if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
        return 201;
      }
      ChannelTable channels(RealSystemCalls());
      return FailureStatus([&] {
        channels.OpenForInput(input, kIn);
        channels.AdoptForOutput(FileDescriptor(RealSystemCalls(), STDOUT_FILENO), kOut);
        channels.WriteText(kOut, "RECORD", false);
        channels.CloseAllChannels();
      });
    });
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(ReadWholeFile(input), "JOHN DOE\r\n");
    EXPECT_EQ(ReadWholeFile(other), c.expected == 0 ? "RECORD" : "");
  }
}

// A socket given as standard output is written like a pipe.
TEST(ChannelWrite, AdoptedSocketIsWrittenAsAStream) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ChannelTable channels(RealSystemCalls());
  channels.AdoptForOutput(FileDescriptor(RealSystemCalls(), ends[0]), kOut);
  channels.WriteText(kOut, "ONE", true);
  channels.WriteText(kOut, "TWO", false);
  channels.CloseChannel(kOut);
  char received[16] = {};
  EXPECT_EQ(read(ends[1], received, sizeof received), 8);
  EXPECT_EQ(std::string(received), "ONE\r\nTWO");
  close(ends[1]);
}

}  // namespace
}  // namespace lbcv
