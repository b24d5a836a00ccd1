// Signals: the endings (SIGINT, SIGTERM, SIGHUP, SIGQUIT) only set a flag that
// the main path looks at; SIGWINCH sets a resize flag; SIGTSTP gives the
// terminal back before stopping and takes it again on SIGCONT; crash signals
// write a restore string prepared in advance, restore the saved terminal modes,
// and die by the same signal.
#pragma once

#include "console/pending_signal.h"

namespace lbcv {

// Installs every handler (without SA_RESTART, so that a wait is interrupted).
void InstallSignalHandlers();
// Empties the wake descriptor, for a wait that it woke: a signal already noted
// then wakes no later wait, and a further one does (EndingSignalCount tells).
void TakeSignalWakeUps();
// True once a SIGHUP has arrived, also after another ending signal.
bool HangupArrived();
// A descriptor that becomes readable when an ending signal arrives (-1 before
// InstallSignalHandlers): waits for input poll it beside their own, so that
// a signal that comes just before a wait begins still ends the wait.
int SignalWakeDescriptor();
// Takes the resize flag: true once after every SIGWINCH (and after a resume
// from Ctrl+Z, which also needs a full redraw).
bool TakeRedrawRequest();

}  // namespace lbcv
