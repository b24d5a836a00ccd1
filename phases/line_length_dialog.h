// The line-length dialog: MaxLineLength typed by the operator, or found by the
// autoset scan; or the run ends through Finish.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Returns with MaxLineLength set and the screen cleared.
void LineLengthDialog(ProgramState& state);

}  // namespace lbcv
