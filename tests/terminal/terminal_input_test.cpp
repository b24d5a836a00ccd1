// One bounded wait for terminal bytes: bytes, a time limit, an interrupting
// signal and a terminal that is gone each give their own outcome.
#include "terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::PseudoTerminal;

using std::chrono::milliseconds;

void Ignore(int) {}

TEST(ReadAvailable, GivesBytesTimeoutInterruptionAndClosedApart) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string bytes;
  EXPECT_EQ(ReadAvailable(fds[0], milliseconds(0), bytes), InputOutcome::Timeout);
  EXPECT_EQ(ReadAvailable(fds[0], milliseconds(20), bytes), InputOutcome::Timeout);

  ASSERT_EQ(write(fds[1], "\x1b[D", 3), 3);
  EXPECT_EQ(ReadAvailable(fds[0], std::nullopt, bytes), InputOutcome::Bytes);
  EXPECT_EQ(bytes, "\x1b[D");
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(ReadAvailable(fds[0], milliseconds(50), bytes), InputOutcome::Bytes);
  EXPECT_EQ(bytes, "\x1b[Dx") << "appended";

  // A signal without SA_RESTART ends a wait that has no time limit.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = Ignore;
  sigaction(SIGALRM, &action, &previous);
  itimerval every{{0, 10'000}, {0, 10'000}};
  setitimer(ITIMER_REAL, &every, nullptr);
  InputOutcome interrupted = ReadAvailable(fds[0], std::nullopt, bytes);
  itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(interrupted, InputOutcome::Interrupted);

  close(fds[1]);
  EXPECT_EQ(ReadAvailable(fds[0], std::nullopt, bytes), InputOutcome::Closed);
  close(fds[0]);
}

TEST(ReadAvailable, AHungUpTerminalIsClosed) {
  PseudoTerminal terminal(25, 80);
  terminal.CloseMaster();
  std::string bytes;
  EXPECT_EQ(ReadAvailable(terminal.Slave(), milliseconds(1000), bytes), InputOutcome::Closed);
}

}  // namespace
}  // namespace lbcv
