// The signals that end the run. The signal handlers note them; the console
// looks at them before each step and inside every wait, and ends the run by
// the first. They live here, below the terminal, so that the console needs no
// POSIX layer.
#pragma once

namespace lbcv {

// The signal that ends the run, or 0 while none has arrived.
int PendingSignal();
// How many ending signals have arrived: a wait during the ending (the key wait
// after "*Break*") outlasts the ones that began it and ends on a further one.
int EndingSignalCount();
// Notes an ending signal; the first one noted is the one the run ends by.
// Async-signal-safe: the handlers call it.
void NoteEndingSignal(int signalNumber);
// Ends the process by the signal itself: default action restored, signal raised
// again, so that the calling shell sees the process killed by it.
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace lbcv
