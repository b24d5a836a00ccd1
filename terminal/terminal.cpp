// The terminal guard: saved modes, raw mode, and the undo of every change, in
// reverse, from every way the program can end.
//
// The state is file-wide rather than in the guard object, because the signal
// handlers, atexit and std::terminate must reach it without a pointer to a
// guard that may already be gone.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "posix/pending_signal.h"
#include "posix/retry.h"
#include "posix/terminal_type.h"
#include "terminal/write_all.h"

namespace lbcv {

namespace {

// The changes the guard makes, each undone by its own step.
enum Change : int { kRawMode, kDrawing };

struct GuardState {
  int inputFd = -1;
  int outputFd = -1;
  bool isTerminal = false;
  termios saved{};
  termios raw{};
  // The undo stack; signal handlers read it, so its count is a sig_atomic_t.
  int changes[2] = {};
  volatile std::sig_atomic_t changeCount = 0;
};

GuardState state;
std::terminate_handler previousTerminate = nullptr;

// Records a change on the undo stack; false when it is there already.
bool Push(Change change) {
  for (std::sig_atomic_t i = 0; i < state.changeCount; ++i) {
    if (state.changes[i] == change) return false;
  }
  state.changes[state.changeCount] = change;
  state.changeCount = state.changeCount + 1;
  return true;
}

int SetModes(int fd, int when, const termios& modes) {
  return RetryWhileInterrupted([&] { return tcsetattr(fd, when, &modes); });
}

// One write attempt or a few after signals: what a signal handler can afford.
void WriteRestoreStringOnce() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (write(state.outputFd, kTerminalRestoreString.data(), kTerminalRestoreString.size()) >= 0 ||
        errno != EINTR) {
      return;
    }
  }
}

// Sets O_NONBLOCK, returning the flags it found so that they can be put back.
int MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

void PutFlagsBack(int fd, int flags) {
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

// The undo of every change, newest first; a step is dropped once done.
void UndoChanges() {
  const bool hangup = HangupArrived();
  // At an ending by a signal nothing may wait for a terminal that may not read.
  const bool ending = hangup || PendingSignal() != 0;
  while (state.changeCount > 0) {
    int change = state.changes[state.changeCount - 1];
    if (change == kDrawing) {
      if (hangup) {
        int flags = MakeNonBlocking(state.outputFd);
        WriteRestoreStringOnce();
        PutFlagsBack(state.outputFd, flags);
      } else {
        WriteAll(state.outputFd, kTerminalRestoreString);
      }
    } else if (change == kRawMode) {
      // Keys typed during the run are the program's, not the shell's.
      tcflush(state.inputFd, TCIFLUSH);
      // TCSADRAIN lets the restore string reach the terminal first; at an
      // ending by a signal nothing may wait for a terminal that is gone or stalled.
      SetModes(state.inputFd, ending ? TCSANOW : TCSADRAIN, state.saved);
    }
    state.changeCount = state.changeCount - 1;
  }
}

void RestoreAtExit() {
  UndoChanges();
}

[[noreturn]] void RestoreAtTerminate() {
  UndoChanges();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

TerminalGuard::TerminalGuard(int inputFd) {
  UndoChanges();  // a guard before this one is undone first
  state.inputFd = inputFd;
  state.outputFd = -1;
  state.isTerminal = tcgetattr(inputFd, &state.saved) == 0;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RestoreAtExit);
    previousTerminate = std::set_terminate(RestoreAtTerminate);
  }
}

TerminalGuard::~TerminalGuard() {
  UndoChanges();
}

void TerminalGuard::Restore() {
  UndoChanges();
}

bool TerminalGuard::IsTerminal() const {
  return state.isTerminal;
}

unsigned char TerminalGuard::EraseByte() const {
  if (!state.isTerminal || state.saved.c_cc[VERASE] == _POSIX_VDISABLE) return 127;
  return state.saved.c_cc[VERASE];
}

bool TerminalGuard::EnterRawMode() {
  if (!state.isTerminal) return false;
  termios raw = state.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  state.raw = raw;
  bool pushed = Push(kRawMode);  // before the change: a signal in between must undo it
  if (SetModes(state.inputFd, TCSADRAIN, raw) != 0) {
    if (pushed) state.changeCount = state.changeCount - 1;
    return false;
  }
  return true;
}

bool TerminalGuard::StopEcho() {
  if (!state.isTerminal) return false;
  termios quiet = state.saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  state.raw = quiet;
  bool pushed = Push(kRawMode);
  if (SetModes(state.inputFd, TCSADRAIN, quiet) != 0) {
    if (pushed) state.changeCount = state.changeCount - 1;
    return false;
  }
  return true;
}

void TerminalGuard::DrawOn(int outputFd) {
  state.outputFd = outputFd;
  Push(kDrawing);
}

// A crash or a stop must not wait for a terminal that takes no output (a
// frozen ssh session, Ctrl+S): the restore string is written without waiting,
// or dropped, and the modes are set at once.
void ReleaseTerminalForSignal() {
  const int savedErrno = errno;
  for (std::sig_atomic_t i = state.changeCount; i > 0; --i) {
    if (state.changes[i - 1] == kDrawing) {
      const int flags = MakeNonBlocking(state.outputFd);
      WriteRestoreStringOnce();
      PutFlagsBack(state.outputFd, flags);
    }
    if (state.changes[i - 1] == kRawMode) tcsetattr(state.inputFd, TCSANOW, &state.saved);
  }
  errno = savedErrno;
}

void ReclaimTerminalForSignal() {
  for (std::sig_atomic_t i = 0; i < state.changeCount; ++i) {
    if (state.changes[i] == kRawMode) tcsetattr(state.inputFd, TCSANOW, &state.raw);
  }
}

bool TerminalCanBeDrawnOn() {
  return HasCursorAddressing(std::getenv("TERM"));
}

bool Utf8Locale() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace lbcv
