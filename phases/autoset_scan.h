// The autoset scan: MaxLineLength from the longest line of the whole input file.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Reads channel 1 to its end with the progress on rows 15 to 18, puts it back
// at the first line, and waits on row 20 (a Q ends the run through Finish).
void AutosetScan(ProgramState& state);

}  // namespace lbcv
