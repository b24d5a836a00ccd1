// Record output: the composed record written to the output channel, the tape
// block hint, and the stop at a label line longer than MaxLineLength.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Writes the current label's record (CR LF after it in debug mode), shows the
// hint on rows 18 and 19, sets RecordSize and sets RecordHeader back. An
// over-long line is reported and ends the run through Finish with status 1.
void WriteRecord(ProgramState& state);

}  // namespace lbcv
