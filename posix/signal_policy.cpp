// The signal handlers. Each does only what is async-signal-safe: the ending
// and resize handlers set a flag; the stop, continue and crash handlers give
// the terminal back or take it again through the handover's prepared state.
#include "posix/signal_policy.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "posix/pending_signal.h"

namespace lbcv {

namespace {

volatile std::sig_atomic_t redrawRequested = 0;
TerminalHandover terminal;

// Room for the crash handler when the fault was a stack overflow.
alignas(16) std::array<char, 64 * 1024> crashStack;

// What a signal does when nothing handles it, as the kernel's table has it
// (signal(7)): the process ends (Term), ends with a core (Core), or goes on.
enum class DefaultAction { Term, Core, Ignore, Stop, Continue };

DefaultAction DefaultActionOf(int signalNumber) {
  switch (signalNumber) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return DefaultAction::Ignore;
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return DefaultAction::Stop;
    case SIGCONT:
      return DefaultAction::Continue;
    case SIGQUIT:
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGSYS:
      return DefaultAction::Core;
    default:
      // Every other number the system has, the real-time ones included, ends the process.
      return DefaultAction::Term;
  }
}

// The signals with a core by default that the program's own fault raises (a
// bad access, an abort, a breakpoint, a system call a filter forbids): no
// ending between two records can follow them. SIGQUIT, SIGXCPU and SIGXFSZ
// come from outside, and end the run as the others do.
bool IsCrash(int signalNumber) {
  return DefaultActionOf(signalNumber) == DefaultAction::Core && signalNumber != SIGQUIT &&
         signalNumber != SIGXCPU && signalNumber != SIGXFSZ;
}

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

bool Ignored(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void Unblock(int signalNumber) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnEnding(int signalNumber) {
  NoteEndingSignal(signalNumber);
}

// The interrupt and quit keys make the terminal driver throw away the output
// it holds (no NOFLSH): the frame the renderer believes is showing may not be.
void OnEndingKey(int signalNumber) {
  redrawRequested = 1;
  NoteEndingSignal(signalNumber);
}

void OnWriterWake(int) {}

void OnResize(int) {
  redrawRequested = 1;
}

// Ctrl+Z: the terminal is given back before the process stops, as the shell
// expects of a job, and taken again when it is continued.
void OnStop(int signalNumber) {
  int savedErrno = errno;
  terminal.release();
  SetAction(signalNumber, SIG_DFL, 0, false);
  Unblock(signalNumber);
  raise(signalNumber);  // stops here until SIGCONT
  SetAction(signalNumber, OnStop, 0, false);
  terminal.reclaim();
  redrawRequested = 1;
  errno = savedErrno;
}

// A continue after a stop that did not pass through OnStop (SIGSTOP): the
// shell may have put its own modes on the terminal and drawn on it meanwhile.
void OnContinue(int) {
  int savedErrno = errno;
  terminal.reclaim();
  redrawRequested = 1;
  errno = savedErrno;
}

// A crash cannot be survived, but the terminal can: give it back, then die by
// the same signal so that the shell reports it.
void OnCrash(int signalNumber) {
  terminal.release();
  SetAction(signalNumber, SIG_DFL, 0, false);
  Unblock(signalNumber);
  raise(signalNumber);
  // A fault raised by the hardware returns here and repeats, now with the default action.
}

}  // namespace

// Every number from 1 to SIGRTMAX, so that none is left out. SIGKILL cannot
// be handled; SIGPIPE and SIGXFSZ follow each program's row.
std::vector<int> EndingSignals() {
  std::vector<int> endings;
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (signalNumber == SIGKILL || signalNumber == SIGPIPE || signalNumber == SIGXFSZ) continue;
    if (signalNumber > SIGSYS && signalNumber < SIGRTMIN) continue;  // kept by the C library
    const DefaultAction action = DefaultActionOf(signalNumber);
    if ((action == DefaultAction::Term || action == DefaultAction::Core) &&
        !IsCrash(signalNumber)) {
      endings.push_back(signalNumber);
    }
  }
  return endings;
}

std::vector<int> CrashSignals() {
  std::vector<int> crashes;
  for (int signalNumber = 1; signalNumber <= SIGSYS; ++signalNumber) {
    if (IsCrash(signalNumber)) crashes.push_back(signalNumber);
  }
  return crashes;
}

void InstallSignalHandlers(const SignalPolicy& policy, TerminalHandover handover) {
  OpenSignalWakePipe();
  std::vector<int> endings = EndingSignals();
  if (policy.brokenPipe == WriteSignal::EndsTheRun) endings.push_back(SIGPIPE);
  if (policy.fileTooLarge == WriteSignal::EndsTheRun) endings.push_back(SIGXFSZ);
  for (int signalNumber : endings) {
    if (Ignored(signalNumber)) continue;
    const bool key = policy.terminal && (signalNumber == SIGINT || signalNumber == SIGQUIT);
    SetAction(signalNumber, key ? OnEndingKey : OnEnding, 0, false);
  }
  // A closed pipe or a file grown past its limit then reaches the code as a
  // failed write (EPIPE, EFBIG) instead of killing the process silently.
  if (policy.brokenPipe == WriteSignal::FailedWrite) SetAction(SIGPIPE, SIG_IGN, 0, false);
  if (policy.fileTooLarge == WriteSignal::FailedWrite) SetAction(SIGXFSZ, SIG_IGN, 0, false);
  SetAction(kWriterWakeSignal, OnWriterWake, 0, false);
  if (!policy.terminal) return;
  SetAction(SIGWINCH, OnResize, 0, false);
  if (handover.release == nullptr || handover.reclaim == nullptr) return;
  terminal = handover;
  SetAction(SIGTSTP, OnStop, 0, false);
  SetAction(SIGCONT, OnContinue, 0, false);
  stack_t alternate{};
  alternate.ss_sp = crashStack.data();
  alternate.ss_size = crashStack.size();
  sigaltstack(&alternate, nullptr);
  for (int signalNumber : CrashSignals()) SetAction(signalNumber, OnCrash, SA_ONSTACK, true);
}

bool BrokenPipeEndsTheRun() {
  struct sigaction current {};
  sigaction(SIGPIPE, nullptr, &current);
  return current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL;
}

bool TakeRedrawRequest() {
  if (redrawRequested == 0) return false;
  redrawRequested = 0;
  return true;
}

}  // namespace lbcv
