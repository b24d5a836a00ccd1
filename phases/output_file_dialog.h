// The output file dialog: the name of the label record file, the quit
// question, the space check, the file opened as channel 2, and the summary.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Returns with OutputFileName set and channel 2 open on an empty file; a quit
// answer ends the run through Finish.
void SelectOutputFile(ProgramState& state);

}  // namespace lbcv
