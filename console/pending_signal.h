// The signal that ends the run. The signal handlers note it; the console looks
// at it before each step and inside every wait, and ends the run by it. It
// lives here, below the terminal, so that the console needs no POSIX layer.
#pragma once

namespace lbcv {

// The signal that ends the run, or 0 while none has arrived.
int PendingSignal();
// Notes an ending signal; the first one noted is the one the run ends by.
// Async-signal-safe: the handlers call it.
void NoteEndingSignal(int signalNumber);

}  // namespace lbcv
