// Signals: the endings (SIGINT, SIGTERM, SIGHUP, SIGQUIT) only set a flag that
// the main path looks at; SIGWINCH sets a resize flag; SIGTSTP gives the
// terminal back before stopping and takes it again on SIGCONT; crash signals
// write a restore string prepared in advance, restore the saved terminal modes,
// and die by the same signal.
#pragma once

namespace lbcv {

// Installs every handler (without SA_RESTART, so that a wait is interrupted).
void InstallSignalHandlers();
// The signal that ends the run, or 0 while none has arrived.
int PendingSignal();
// How many ending signals have arrived.
int EndingSignalCount();
// Called when the ending has been noticed: takes the wake-ups of the ending
// signals so far and returns their count, so that a wait during the ending
// (the key wait after "*Break*") is ended only by a further one.
int NoticeEndingSignals();
// True once a SIGHUP has arrived, also after another ending signal.
bool HangupArrived();
// A descriptor that becomes readable when an ending signal arrives (-1 before
// InstallSignalHandlers): waits for input poll it beside their own, so that
// a signal that comes just before a wait begins still ends the wait.
int SignalWakeDescriptor();
// Takes the resize flag: true once after every SIGWINCH (and after a resume
// from Ctrl+Z, which also needs a full redraw).
bool TakeRedrawRequest();
// Asks for the full redraw that TakeRedrawRequest then reports, as a SIGWINCH does.
void RequestRedraw();
// Ends the process by the signal itself: default action restored, signal raised
// again, so that the calling shell sees the process killed by it.
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace lbcv
