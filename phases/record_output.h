// Record output: the composed record written to the output channel, and the
// tape block hint.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Writes the current label's record (CR LF after it in debug mode), shows the
// hint on rows 18 and 19 and sets RecordSize. A line longer than MaxLineLength
// raises OverLongLine; a record that cannot be composed, a RuntimeFailure.
void WriteRecord(ProgramState& state);

}  // namespace lbcv
