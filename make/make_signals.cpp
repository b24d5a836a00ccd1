// The handlers only note the signal (or, for a second one, end the process by
// its default action); the conversion looks at the note between records.
#include "make/make_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/pending_signal.h"

namespace lbcv::make {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

void SetAction(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that waits for input is interrupted.
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

bool Ignored(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void OnEnding(int signalNumber) {
  if (PendingSignal() != 0) {
    // Blocked while this handler runs: delivered, by default, when it returns.
    SetAction(signalNumber, SIG_DFL);
    raise(signalNumber);
    return;
  }
  NoteEndingSignal(signalNumber);
}

void OnBrokenPipe(int signalNumber) {
  NoteEndingSignal(signalNumber);
}

}  // namespace

void InstallMakeSignalHandlers() {
  // A signal ignored at the start (nohup, a background job) stays ignored.
  for (int signalNumber : kEndingSignals) {
    if (!Ignored(signalNumber)) SetAction(signalNumber, OnEnding);
  }
  // With SIGPIPE ignored by the caller, a closed pipe is a write error instead.
  if (!Ignored(SIGPIPE)) SetAction(SIGPIPE, OnBrokenPipe);
  SetAction(SIGXFSZ, SIG_IGN);
}

bool BrokenPipeEndsTheRun() {
  return !Ignored(SIGPIPE);
}

ssize_t InterruptibleSystemCalls::Read(int descriptor, void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, count);
    if (got >= 0) return got;
    if (errno != EINTR || PendingSignal() != 0) return -errno;
  }
}

}  // namespace lbcv::make
