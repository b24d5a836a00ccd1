// The ending and crash lists against the system itself: every signal that
// ends a process left to its default action is in one of them (or is one the
// rows decide: SIGKILL, SIGPIPE, SIGXFSZ), none is in both, and no signal that
// leaves the process running is in either.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "posix/signal_policy.h"

namespace lbcv {
namespace {

bool Holds(const std::vector<int>& list, int signalNumber) {
  return std::find(list.begin(), list.end(), signalNumber) != list.end();
}

// What the default action of the signal does to a child that raises it: true
// when the child ends by it. A stop is continued and counts as going on.
bool EndsAProcess(int signalNumber) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(signalNumber, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signalNumber);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGCONT);
    waitpid(child, &status, 0);
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber;
}

TEST(SignalLists, EverySignalThatEndsAProcessIsAnEndingOrACrash) {
  const std::vector<int> endings = EndingSignals();
  const std::vector<int> crashes = CrashSignals();
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    // Kept by the C library for its threads; no program sees them.
    if (signalNumber > SIGSYS && signalNumber < SIGRTMIN) continue;
    const bool ending = Holds(endings, signalNumber);
    const bool crash = Holds(crashes, signalNumber);
    EXPECT_FALSE(ending && crash) << strsignal(signalNumber) << " in both lists";
    if (signalNumber == SIGKILL || signalNumber == SIGPIPE || signalNumber == SIGXFSZ) {
      EXPECT_FALSE(ending || crash) << strsignal(signalNumber) << ": the rows decide it";
      continue;
    }
    if (EndsAProcess(signalNumber)) {
      EXPECT_TRUE(ending || crash) << strsignal(signalNumber) << " ends a process, in no list";
    } else if (signalNumber < SIGRTMIN) {
      // (A real-time signal that survives was kept by an emulator for itself.)
      EXPECT_FALSE(ending || crash) << strsignal(signalNumber) << " leaves a process running";
    }
  }
}

TEST(SignalLists, TheProgramsOwnFaultsAreCrashesTheOthersEndings) {
  const std::vector<int> crashes = CrashSignals();
  for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    EXPECT_TRUE(Holds(crashes, signalNumber)) << strsignal(signalNumber);
  }
  EXPECT_EQ(crashes.size(), 7u);
  const std::vector<int> endings = EndingSignals();
  std::vector<int> expected = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) expected.push_back(realTime);
  for (int signalNumber : expected) {
    EXPECT_TRUE(Holds(endings, signalNumber)) << strsignal(signalNumber);
  }
}

}  // namespace
}  // namespace lbcv
