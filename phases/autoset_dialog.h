// The autoset dialog: the autoset scan with its progress on the screen, and
// the pause after it.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Runs the autoset scan with the progress on rows 15 to 18, then waits on row
// 20 (a Q ends the run through Finish) and blanks rows 15 to 20.
void AutosetScan(ProgramState& state);

}  // namespace lbcv
