// The block writer: every block reaches the file whole and in order, while the
// caller fills the next ones; the first failed write stops it with the count of
// the bytes the file took; its thread never sees a signal.
#include "files/block_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "files_test_support.h"
#include "posix/signal_policy.h"

namespace lbcv {
namespace {

// A file in memory. Each write takes at most `writeLimit` bytes, the file takes
// at most `room` bytes in all (then a write takes nothing), and write number
// `failingWrite` fails with `failure`. Every write checks that the caller left
// its bytes alone while it was being written, and that all signals are blocked
// on the writer's thread.
class MemoryFile : public SystemCalls {
 public:
  std::size_t writeLimit = SIZE_MAX;
  std::size_t room = SIZE_MAX;
  int failingWrite = -1;
  int failure = 0;
  std::thread::id caller = std::this_thread::get_id();

  std::string bytes;
  int writes = 0;
  int writesAfterFailure = 0;
  bool changedUnderWrite = false;
  bool signalsOpenOnWriter = false;

  ssize_t Write(int, const void* buffer, std::size_t count) override {
    if (failed_) ++writesAfterFailure;
    if (std::this_thread::get_id() != caller) {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) {
        if (sigismember(&mask, signal) != 1) signalsOpenOnWriter = true;
      }
    }
    if (writes++ == failingWrite) {
      failed_ = true;
      return -failure;
    }
    count = std::min({count, writeLimit, room - bytes.size()});
    if (count == 0) {
      failed_ = true;
      return 0;
    }
    const std::string before(static_cast<const char*>(buffer), count);
    std::this_thread::yield();  // gives a caller that writes into this block the time to do it
    if (std::memcmp(before.data(), buffer, count) != 0) changedUnderWrite = true;
    bytes += before;
    return static_cast<ssize_t>(count);
  }

 private:
  bool failed_ = false;
};

// Fills `blocks` blocks of `size` bytes, each with its own pattern, and hands
// them over; gives what the file must hold.
std::string WriteBlocks(BlockWriter& writer, int blocks, std::size_t size) {
  std::string expected;
  for (int block = 0; block < blocks; ++block) {
    char* place = writer.Block();
    for (std::size_t i = 0; i < size; ++i) {
      place[i] = static_cast<char>('A' + (block * 7 + static_cast<int>(i)) % 26);
    }
    expected.append(place, size);
    if (!writer.Submit(size)) break;
  }
  return expected;
}

TEST(BlockWriter, EveryBlockArrivesWholeInOrderWhileTheNextIsFilled) {
  struct Case {
    BlockWriter::Mode mode;
    std::size_t ring;
    std::size_t writeLimit;
  };
  for (const Case& c : {Case{BlockWriter::Mode::Threaded, 2, SIZE_MAX},
                        Case{BlockWriter::Mode::Threaded, 4, SIZE_MAX},
                        Case{BlockWriter::Mode::Threaded, 3, 100},  // short writes
                        Case{BlockWriter::Mode::InLine, 2, 100}}) {
    MemoryFile file;
    file.writeLimit = c.writeLimit;
    std::string expected;
    {
      BlockWriter writer(file, 3, 1000, c.ring, c.mode);
      expected = WriteBlocks(writer, 200, 1000);
      expected += WriteBlocks(writer, 1, 17);  // a last, partly filled block
      const BlockWriter::Outcome outcome = writer.Drain();
      EXPECT_EQ(outcome.error, 0);
      EXPECT_EQ(outcome.stored, static_cast<std::int64_t>(expected.size()));
    }
    EXPECT_EQ(file.bytes, expected) << "ring " << c.ring;
    EXPECT_FALSE(file.changedUnderWrite) << "ring " << c.ring;
    EXPECT_FALSE(file.signalsOpenOnWriter) << "ring " << c.ring;
  }
}

TEST(BlockWriter, TheFirstFailureStopsTheWritesAndTellsWhatTheFileTook) {
  struct Case {
    const char* name;
    std::size_t room;
    int failingWrite;
    int failure;
    std::int64_t stored;
    int error;
  };
  const Case cases[] = {
      {"full after 2,500 bytes", 2500, -1, 0, 2500, ENOSPC},
      {"full at a block's end", 3000, -1, 0, 3000, ENOSPC},
      {"the fifth write refused", SIZE_MAX, 4, EIO, 4000, EIO},
      {"the first write refused", SIZE_MAX, 0, EBADF, 0, EBADF},
  };
  for (const Case& c : cases) {
    for (BlockWriter::Mode mode : {BlockWriter::Mode::Threaded, BlockWriter::Mode::InLine}) {
      MemoryFile file;
      file.room = c.room;
      file.failingWrite = c.failingWrite;
      file.failure = c.failure;
      BlockWriter writer(file, 3, 1000, 3, mode);
      WriteBlocks(writer, 50, 1000);
      const BlockWriter::Outcome outcome = writer.Drain();
      EXPECT_EQ(outcome.error, c.error) << c.name;
      EXPECT_EQ(outcome.stored, c.stored) << c.name;
      EXPECT_EQ(file.bytes.size(), static_cast<std::size_t>(c.stored)) << c.name;
      EXPECT_EQ(file.writesAfterFailure, 0) << c.name;
      // Once failed, it takes nothing more.
      EXPECT_FALSE(writer.Submit(10)) << c.name;
    }
  }
}

// A pipe that nobody reads holds the writer in its write, and the caller in
// its wait for room: an ending signal ends both within a fraction of a second,
// the writes failing with EINTR.
TEST(BlockWriter, AnEndingSignalEndsAWriteThatWaitsForAnOutputThatTakesNothing) {
  const int status = test_support::ExitStatusInChild([] {
    // A writer that stays stuck is ended by a watchdog: the test fails, and does not hang.
    const pid_t stuck = getpid();
    if (fork() == 0) {
      sleep(5);
      if (getppid() == stuck) kill(stuck, SIGKILL);
      _exit(0);
    }
    InstallSignalHandlers(kRecordsSignals);
    int fds[2];
    if (pipe(fds) != 0) return 201;
    constexpr std::size_t kBlock = 1 << 16;
    BlockWriter writer(RealSystemCalls(), fds[1], kBlock, 3, BlockWriter::Mode::Threaded);
    alarm(1);
    const auto start = std::chrono::steady_clock::now();
    bool taken = true;
    for (int block = 0; block < 8 && taken; ++block) {
      std::memset(writer.Block(), 'r', kBlock);
      taken = writer.Submit(kBlock);
    }
    const BlockWriter::Outcome outcome = writer.Drain();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (taken) return 202;                   // the pipe took everything
    if (outcome.error != EINTR) return 203;  // the write gave up on the signal
    if (outcome.stored != static_cast<std::int64_t>(kBlock)) return 204;  // what the pipe holds
    return waited < std::chrono::milliseconds(1500) ? 0 : 205;
  });
  EXPECT_EQ(status, 0);
}

// Where no thread can be started (a process limit), the writer writes each
// block itself, and nothing is lost.
TEST(BlockWriter, WithoutAThreadTheCallerWrites) {
  const int status = test_support::RunAsUnprivileged([] {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return 201;
    MemoryFile file;
    std::string expected;
    {
      BlockWriter writer(file, 3, 100, 2, BlockWriter::Mode::Threaded);
      expected = WriteBlocks(writer, 30, 100);
      if (writer.Drain().error != 0) return 202;
    }
    return file.bytes == expected && file.writes == 30 ? 0 : 203;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace lbcv
