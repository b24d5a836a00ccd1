// The flag behind PendingSignal: one sig_atomic_t, written only by handlers.
#include "console/pending_signal.h"

#include <csignal>

namespace lbcv {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

}  // namespace

int PendingSignal() {
  return pendingSignal;
}

void NoteEndingSignal(int signalNumber) {
  if (pendingSignal == 0) pendingSignal = signalNumber;
}

}  // namespace lbcv
