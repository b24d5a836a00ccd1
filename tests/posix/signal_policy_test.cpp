// The signal handlers, each in a child process: endings only recorded, a
// resize as a redraw request, Ctrl+Z giving the terminal back and taking it
// again, crashes restoring the terminal and dying by the same signal.
#include "posix/signal_policy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "posix/pending_signal.h"
#include "posix/retry.h"
#include "terminal/terminal.h"
#include "tests/support/child_process.h"
#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::ModesOf;
using test_support::PseudoTerminal;
using test_support::RunInChild;
using test_support::SameModes;

::testing::AssertionResult ExitedCleanly(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status;
}

// A child's exit status: the signal was left at its default action.
constexpr int kNotHandled = 77;

void IgnoreSignal(int) {}

// Whether the system lets any handler be set for the signal.
bool SystemTakesAHandler(int signalNumber) {
  return ExitedCleanly(RunInChild([&] {
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    return sigaction(signalNumber, &action, nullptr) == 0 ? 0 : 1;
  }));
}

TEST(Signals, EndingSignalsAreOnlyRecordedTheFirstWinsAndWaitsAreInterrupted) {
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    if (PendingSignal() != 0) return ChildFailure("nothing pending at the start");
    raise(SIGINT);
    if (PendingSignal() != SIGINT) return ChildFailure("SIGINT recorded");
    raise(SIGTERM);
    raise(SIGQUIT);
    if (PendingSignal() != SIGINT) return ChildFailure("the first ending signal counts");
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) {
      struct sigaction action {};
      sigaction(signalNumber, nullptr, &action);
      if ((action.sa_flags & SA_RESTART) != 0) return ChildFailure("no SA_RESTART");
    }
    return 0;
  });
  EXPECT_TRUE(ExitedCleanly(status));
}

// The count and the wake descriptor let a wait during an ending outlast the
// signals that began it and end on a further one.
TEST(Signals, TakenWakeUpsNoLongerWakeAWaitAFurtherSignalDoes) {
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    const auto awake = [] {
      pollfd wait{SignalWakeDescriptor(), POLLIN, 0};
      return poll(&wait, 1, 0) == 1;
    };
    raise(SIGINT);
    raise(SIGINT);
    if (EndingSignalCount() != 2 || !awake()) return ChildFailure("two endings, the wait woken");
    TakeSignalWakeUps();
    if (awake()) return ChildFailure("the noticed signals no longer wake a wait");
    if (HangupArrived()) return ChildFailure("no hangup yet");
    raise(SIGHUP);
    if (EndingSignalCount() != 3 || !awake()) return ChildFailure("a further signal wakes it");
    if (!HangupArrived()) return ChildFailure("a hangup after another ending");
    return PendingSignal() == SIGINT ? 0 : ChildFailure("the run still ends by the first");
  });
  EXPECT_TRUE(ExitedCleanly(status));
}

// Every signal whose default action ends the process is noted, in both rows,
// and the run ends by it; a closed pipe ends only the filters' runs.
TEST(Signals, EveryEndingSignalIsNotedInBothRows) {
  const struct {
    const char* name;
    SignalPolicy policy;
    bool brokenPipeEnds;
  } rows[] = {{"lbcv", kLbcvSignals, false}, {"lbcv-records", kRecordsSignals, true}};
  for (const auto& row : rows) {
    std::vector<int> endings = EndingSignals();
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
      EXPECT_NE(std::find(endings.begin(), endings.end(), signalNumber), endings.end())
          << row.name << ": " << strsignal(signalNumber);
    }
    if (row.brokenPipeEnds) endings.push_back(SIGPIPE);
    for (int signalNumber : endings) {
      const int status = RunInChild([&] {
        InstallSignalHandlers(row.policy);
        struct sigaction installed {};
        sigaction(signalNumber, nullptr, &installed);
        if (installed.sa_handler == SIG_DFL) return kNotHandled;
        raise(signalNumber);
        return PendingSignal() == signalNumber && EndingSignalCount() == 1 ? 0 : 1;
      });
      if (WIFEXITED(status) && WEXITSTATUS(status) == kNotHandled) {
        // qemu-user keeps the last real-time signals for itself: no handler
        // can be set for them there, ours or any other.
        EXPECT_FALSE(SystemTakesAHandler(signalNumber))
            << row.name << ": " << strsignal(signalNumber);
        continue;
      }
      EXPECT_TRUE(ExitedCleanly(status)) << row.name << ": " << strsignal(signalNumber);
    }
    const int status = RunInChild([&] {
      InstallSignalHandlers(row.policy);
      return BrokenPipeEndsTheRun() == row.brokenPipeEnds ? 0 : 1;
    });
    EXPECT_TRUE(ExitedCleanly(status)) << row.name << ": SIGPIPE";
  }
}

TEST(Signals, ASignalIgnoredAtTheStartStaysIgnored) {
  int status = RunInChild([] {
    signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    raise(SIGHUP);
    return PendingSignal() == 0 ? 0 : ChildFailure("SIGHUP stays ignored");
  });
  EXPECT_TRUE(ExitedCleanly(status));
}

TEST(Signals, AResizeIsOneRedrawRequest) {
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    if (TakeRedrawRequest()) return ChildFailure("no request at the start");
    raise(SIGWINCH);
    raise(SIGWINCH);
    if (!TakeRedrawRequest()) return ChildFailure("a request after SIGWINCH");
    if (TakeRedrawRequest()) return ChildFailure("taken once");
    return PendingSignal() == 0 ? 0 : ChildFailure("a resize ends nothing");
  });
  EXPECT_TRUE(ExitedCleanly(status));
}

// After the interrupt and quit keys the terminal driver has thrown away the
// output it held, so lbcv's next frame must be drawn whole; SIGTERM throws
// nothing away, and the filters have no screen.
TEST(Signals, TheInterruptAndQuitKeysAskForAWholeFrame) {
  const struct {
    const char* name;
    SignalPolicy policy;
    int signalNumber;
    bool redraw;
  } cases[] = {
      {"SIGINT in lbcv", kLbcvSignals, SIGINT, true},
      {"SIGQUIT in lbcv", kLbcvSignals, SIGQUIT, true},
      {"SIGTERM in lbcv", kLbcvSignals, SIGTERM, false},
      {"SIGINT in a filter", kRecordsSignals, SIGINT, false},
  };
  for (const auto& c : cases) {
    const int status = RunInChild([&] {
      InstallSignalHandlers(c.policy);
      raise(c.signalNumber);
      return TakeRedrawRequest() == c.redraw && PendingSignal() == c.signalNumber ? 0 : 1;
    });
    EXPECT_TRUE(ExitedCleanly(status)) << c.name;
  }
}

TEST(Signals, ABrokenPipeAndAFileTooLargeAreErrorsNotDeaths) {
  int status = RunInChild([] {
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    int fds[2];
    if (pipe(fds) != 0) return ChildFailure("pipe");
    close(fds[0]);
    if (write(fds[1], "x", 1) != -1 || errno != EPIPE) return ChildFailure("EPIPE");

    rlimit small{10, 10};
    setrlimit(RLIMIT_FSIZE, &small);
    FILE* file = std::tmpfile();
    if (file == nullptr) return ChildFailure("tmpfile");
    if (write(fileno(file), "0123456789x", 11) != 10) return ChildFailure("a short write");
    if (write(fileno(file), "x", 1) != -1 || errno != EFBIG) return ChildFailure("EFBIG");
    return 0;
  });
  EXPECT_TRUE(ExitedCleanly(status));
}

TEST(Signals, EndBySignalKillsTheProcessByThatSignal) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    int status = RunInChild([&]() -> int {
      InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, signalNumber);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);  // even when it is blocked
      EndBySignal(signalNumber);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
        << strsignal(signalNumber) << ": wait status " << status;
  }
}

// Puts a child's terminal in raw mode and marks it drawn on, as the program does.
int TakeTerminal(int slave) {
  static TerminalGuard* guard = nullptr;
  guard = new TerminalGuard(slave);
  if (!guard->EnterRawMode()) return ChildFailure("raw mode");
  guard->DrawOn(slave);
  InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
  return 0;
}

TEST(Signals, ACrashGivesTheTerminalBackAndDiesByItsSignal) {
  for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    PseudoTerminal terminal(25, 80);
    const termios before = ModesOf(terminal.Slave());
    int status = RunInChild([&] {
      if (TakeTerminal(terminal.Slave()) != 0) return 1;
      raise(signalNumber);
      return ChildFailure("survived the crash signal");
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
        << strsignal(signalNumber) << ": wait status " << status;
    EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before)) << strsignal(signalNumber);
    EXPECT_EQ(terminal.TakeOutput(), kTerminalRestoreString) << strsignal(signalNumber);
  }
}

volatile int recursionLimit = 1 << 30;  // far beyond any stack

// Recurses until the stack is gone; the sum keeps every frame alive.
int Exhaust(int depth) {
  if (depth == recursionLimit) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return Exhaust(depth + 1) + frame[0];
}

TEST(Signals, RealFaultsGiveTheTerminalBackToo) {
  for (bool stackOverflow : {false, true}) {
    PseudoTerminal terminal(25, 80);
    const termios before = ModesOf(terminal.Slave());
    int status = RunInChild([&] {
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (page == MAP_FAILED) return ChildFailure("mmap");
      if (TakeTerminal(terminal.Slave()) != 0) return 1;
      if (stackOverflow) return Exhaust(0);
      *static_cast<volatile char*>(page) = 1;
      return ChildFailure("wrote to a page without access");
    });
    const char* fault = stackOverflow ? "stack overflow" : "page without access";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << fault << ": " << status;
    EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before)) << fault;
    EXPECT_EQ(terminal.TakeOutput(), kTerminalRestoreString) << fault;
  }
}

TEST(Signals, AfterAHangupTheTerminalIsGivenBackWithoutBlocking) {
  PseudoTerminal terminal(25, 80);
  const termios before = ModesOf(terminal.Slave());
  int status = RunInChild([&] {
    TerminalGuard guard(terminal.Slave());
    if (!guard.EnterRawMode()) return ChildFailure("raw mode");
    guard.DrawOn(terminal.Slave());
    InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
    // Nobody reads the terminal: its output is full, so a write or a drain would block.
    int flags = fcntl(terminal.Slave(), F_GETFL);
    fcntl(terminal.Slave(), F_SETFL, flags | O_NONBLOCK);
    std::string filler(4096, 'x');
    while (write(terminal.Slave(), filler.data(), filler.size()) > 0) {
    }
    fcntl(terminal.Slave(), F_SETFL, flags);
    raise(SIGHUP);
    alarm(5);  // blocking would end the child by SIGALRM
    guard.Restore();
    if (fcntl(terminal.Slave(), F_GETFL) != flags) return ChildFailure("descriptor flags kept");
    return 0;
  });
  EXPECT_TRUE(ExitedCleanly(status));
  EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before));
}

TEST(Signals, CtrlZGivesTheTerminalBackAndTheResumeTakesItAgainWithARedraw) {
  PseudoTerminal terminal(25, 80);
  const termios before = ModesOf(terminal.Slave());
  pid_t child = 0;
  int status = RunInChild(
      [&] {
        setpgid(0, 0);  // a group of its own, whose parent is in the session: it may stop
        if (TakeTerminal(terminal.Slave()) != 0) return 1;
        raise(SIGTSTP);
        // Continued: raw mode again, and a full redraw asked for.
        if ((ModesOf(terminal.Slave()).c_lflag & ICANON) != 0) return ChildFailure("raw again");
        if (!TakeRedrawRequest()) return ChildFailure("redraw after the resume");
        if (PendingSignal() != 0) return ChildFailure("a stop ends nothing");
        return 0;
      },
      &child, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(SameModes(ModesOf(terminal.Slave()), before)) << "the shell gets its modes back";
  EXPECT_EQ(terminal.TakeOutput(), kTerminalRestoreString);
  kill(child, SIGCONT);
  waitpid(child, &status, 0);
  EXPECT_TRUE(ExitedCleanly(status));
}

TEST(Signals, AContinueAfterAStopFromOutsideTakesTheTerminalAgain) {
  PseudoTerminal terminal(25, 80);
  const termios before = ModesOf(terminal.Slave());
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (TakeTerminal(terminal.Slave()) != 0) _exit(1);
    char byte = 'r';
    if (write(ready[1], &byte, 1) != 1) _exit(ChildFailure("ready"));
    RetryWhileInterrupted([&] { return read(go[0], &byte, 1); });  // a SIGCONT interrupts it
    if ((ModesOf(terminal.Slave()).c_lflag & ICANON) != 0) _exit(ChildFailure("raw again"));
    _exit(TakeRedrawRequest() ? 0 : ChildFailure("redraw after the continue"));
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGSTOP);
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  tcsetattr(terminal.Slave(), TCSANOW, &before);  // the shell's modes, put back while stopped
  kill(child, SIGCONT);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  waitpid(child, &status, 0);
  EXPECT_TRUE(ExitedCleanly(status));
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

}  // namespace
}  // namespace lbcv
