// The signals that end the run: noted by the handlers, looked at by the main
// path before each step and inside every wait, and by the writer thread while
// it waits for an output that takes nothing. The run ends by the first one.
#pragma once

namespace lbcv {

// The signal that ends the run, or 0 while none has arrived.
int PendingSignal();
// How many ending signals have arrived: a wait during the ending (the key wait
// after "*Break*") outlasts the ones that began it and ends on a further one.
int EndingSignalCount();
// True once a SIGHUP has arrived, also after another ending signal.
bool HangupArrived();

// Takes notice of the pending ending signal, and gives it: wherever it is
// taken (a key wait, the output channel, an open, the writer), the run ends by
// it from then on. The first notice keeps the count of the signals come so
// far, so that every wait of the ending tells a further one from these.
int NoticeEndingSignal();
// True when an ending signal came after the first notice (any one, before it).
bool FurtherEndingSignal();
// Between two steps of a run (a block read, a block written): a pending
// ending signal, noticed, ends the run as a SignalEnding.
void ThrowIfEndingSignal();

// The waits of the ending: after the first notice, the flush of the output and
// the key wait after "*Break*" wait on, beside the signal pipe, until a further
// ending signal comes or, for a bounded one, the time is up (0: no limit).
void OutlastNoticedSignals(int milliseconds = 0);
void StopOutlasting();
// True while the waits outlast the noticed signals without a time limit.
bool OutlastingWithoutLimit();
// True when a wait must give up for an ending signal: one is pending, and no
// outlasting wait is under way, or a further one came, or its time is up.
bool WaitsEnd();
// Notes an ending signal and wakes the waits; the first one noted is the one
// the run ends by. Async-signal-safe: the handlers call it.
void NoteEndingSignal(int signalNumber);

// A descriptor that becomes readable when an ending signal arrives (-1 until
// OpenSignalWakePipe): waits poll it beside their own descriptor, so that a
// signal that comes just before a wait begins still ends the wait.
int SignalWakeDescriptor();
// Opens the wake pipe once; without one the waits rely on EINTR alone.
void OpenSignalWakePipe();
// Empties the wake descriptor, for a wait that it woke: a signal already noted
// then wakes no later wait, and a further one does (FurtherEndingSignal tells).
void TakeSignalWakeUps();

// Ends the process by the signal itself: default action restored, signal raised
// again, so that the calling shell sees the process killed by it.
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace lbcv
