// The flags behind PendingSignal: sig_atomic_t values, written only by handlers.
#include "console/pending_signal.h"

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

}  // namespace lbcv
