// The signal handlers. Each does only what is async-signal-safe: the ending
// and resize handlers set a flag; the stop, continue and crash handlers give
// the terminal back or take it again through the terminal guard's prepared
// state (a restore string written with write(), modes set with tcsetattr()).
#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "console/pending_signal.h"
#include "terminal/terminal.h"

namespace lbcv {

namespace {

volatile std::sig_atomic_t hangupArrived = 0;
volatile std::sig_atomic_t redrawRequested = 0;
// The self-pipe: an ending signal writes a byte into it, so that a wait for
// input that began just after the last look at pendingSignal still wakes.
int wakePipe[2] = {-1, -1};

// Room for the crash handler when the fault was a stack overflow.
alignas(16) std::array<char, 64 * 1024> crashStack;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void SetAction(int signalNumber, void (*handler)(int), int flags, bool blockAll) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  if (blockAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  sigaction(signalNumber, &action, nullptr);
}

void Unblock(int signalNumber) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The first ending signal is the one the run ends by.
void OnEnding(int signalNumber) {
  NoteEndingSignal(signalNumber);
  if (signalNumber == SIGHUP) hangupArrived = 1;
  if (wakePipe[1] >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], "!", 1);
    errno = savedErrno;
  }
}

void OnResize(int) {
  redrawRequested = 1;
}

// Ctrl+Z: the terminal is given back before the process stops, as the shell
// expects of a job, and taken again when it is continued.
void OnStop(int signalNumber) {
  int savedErrno = errno;
  ReleaseTerminalForSignal();
  SetAction(signalNumber, SIG_DFL, 0, false);
  Unblock(signalNumber);
  raise(signalNumber);  // stops here until SIGCONT
  SetAction(signalNumber, OnStop, 0, false);
  ReclaimTerminalForSignal();
  redrawRequested = 1;
  errno = savedErrno;
}

// A continue after a stop that did not pass through OnStop (SIGSTOP): the
// shell may have put its own modes on the terminal and drawn on it meanwhile.
void OnContinue(int) {
  int savedErrno = errno;
  ReclaimTerminalForSignal();
  redrawRequested = 1;
  errno = savedErrno;
}

// A crash cannot be survived, but the terminal can: give it back, then die by
// the same signal so that the shell reports it.
void OnCrash(int signalNumber) {
  ReleaseTerminalForSignal();
  SetAction(signalNumber, SIG_DFL, 0, false);
  Unblock(signalNumber);
  raise(signalNumber);
  // A fault raised by the hardware returns here and repeats, now with the default action.
}

}  // namespace

void InstallSignalHandlers() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wakePipe[0] = wakePipe[1] = -1;  // the waits then rely on EINTR alone
  }
  for (int signalNumber : kEndingSignals) {
    // A signal ignored at the start (nohup, a background job) stays ignored.
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    SetAction(signalNumber, OnEnding, 0, false);
  }
  SetAction(SIGWINCH, OnResize, 0, false);
  SetAction(SIGTSTP, OnStop, 0, false);
  SetAction(SIGCONT, OnContinue, 0, false);

  stack_t alternate{};
  alternate.ss_sp = crashStack.data();
  alternate.ss_size = crashStack.size();
  sigaltstack(&alternate, nullptr);
  for (int signalNumber : kCrashSignals) SetAction(signalNumber, OnCrash, SA_ONSTACK, true);

  // A closed pipe or a file grown past its limit then reaches the code as a
  // failed write (EPIPE, EFBIG) instead of killing the process silently.
  SetAction(SIGPIPE, SIG_IGN, 0, false);
  SetAction(SIGXFSZ, SIG_IGN, 0, false);
}

int SignalWakeDescriptor() {
  return wakePipe[0];
}

void TakeSignalWakeUps() {
  if (wakePipe[0] < 0) return;
  char bytes[16];
  while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool HangupArrived() {
  return hangupArrived != 0;
}

bool TakeRedrawRequest() {
  if (redrawRequested == 0) return false;
  redrawRequested = 0;
  return true;
}

}  // namespace lbcv
