// The flags behind PendingSignal: sig_atomic_t values, written only by handlers.
#include "console/pending_signal.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace lbcv {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t endingSignals = 0;

}  // namespace

int PendingSignal() {
  return pendingSignal;
}

int EndingSignalCount() {
  return endingSignals;
}

void NoteEndingSignal(int signalNumber) {
  if (pendingSignal == 0) pendingSignal = signalNumber;
  endingSignals = endingSignals + 1;
}

void EndBySignal(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  // While blocked, as inside its own handler, the raised signal would only stay pending. The
  // default action must be in place first, since unblocking can deliver one already waiting.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signalNumber);
  // Reached only if the raise returns; 130 for SIGINT, by shell convention.
  _exit(128 + signalNumber);
}

}  // namespace lbcv
