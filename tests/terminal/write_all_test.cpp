// Writing a whole buffer: every byte in order through a pipe that a slow
// reader keeps full, blocking or not, while a timer's signals interrupt the
// writes and the waits for room; and a reader that is gone is a failure.
#include "terminal/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "posix/pending_signal.h"
#include "tests/support/child_process.h"
#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::PseudoTerminal;
using test_support::RunInChild;

volatile std::sig_atomic_t alarms = 0;

void CountAlarm(int) {
  alarms = alarms + 1;
}

// Bytes that differ from offset to offset, so that a lost or repeated piece shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

TEST(WriteAll, EveryByteArrivesThroughAFullPipeWhileSignalsInterrupt) {
  const std::string bytes = Pattern(2 << 20);
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    if (nonBlocking) {
      ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    }
    // The reader takes small pieces with pauses, so that the pipe stays full.
    std::fflush(nullptr);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      close(fds[1]);
      std::string got;
      char piece[4096];
      for (ssize_t count; (count = read(fds[0], piece, sizeof piece)) > 0;) {
        got.append(piece, static_cast<std::size_t>(count));
        usleep(100);
      }
      _exit(got == bytes ? 0 : ChildFailure("the bytes read are the bytes written"));
    }
    close(fds[0]);

    // Without SA_RESTART every signal interrupts a write or a wait it arrives in.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = CountAlarm;
    sigaction(SIGALRM, &action, &previous);
    alarms = 0;
    const itimerval every{{0, 500}, {0, 500}};
    setitimer(ITIMER_REAL, &every, nullptr);
    const bool written = WriteAll(fds[1], bytes);
    const itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    close(fds[1]);

    int status = -1;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(written);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_GT(alarms, 10) << "the signals came while the bytes were written";
  }
}

// A terminal that does not read: once an ending signal is noted the rest is
// dropped within a fraction of a second, and the descriptor stays blocking.
TEST(WriteAll, AStalledTerminalIsGivenUpOnceAnEndingSignalIsNoted) {
  PseudoTerminal terminal(25, 80);
  const int status = RunInChild([&] {
    const int slave = terminal.Slave();
    const int flags = fcntl(slave, F_GETFL);
    fcntl(slave, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(slave, filler.data(), filler.size()) > 0) {
    }
    fcntl(slave, F_SETFL, flags);
    alarm(5);  // a write that blocks ends the child by SIGALRM
    NoteEndingSignal(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    if (WriteAll(slave, Pattern(1 << 16))) return ChildFailure("a stalled terminal took it all");
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
      return ChildFailure("given up within a second");
    }
    return fcntl(slave, F_GETFL) == flags ? 0 : ChildFailure("its flags put back");
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

TEST(WriteAll, AReaderThatIsGoneIsAFailure) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // SIGPIPE ignored, as the program has it: the write fails with EPIPE.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  EXPECT_FALSE(WriteAll(fds[1], "lost"));
  sigaction(SIGPIPE, &previous, nullptr);
  close(fds[1]);
}

}  // namespace
}  // namespace lbcv
