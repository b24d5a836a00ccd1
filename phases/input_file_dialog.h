// The input file dialog: the current drive and its free space, the name of
// the label print file, the quit question, and the file opened as channel 1.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Returns with InputFileName set, channel 1 open at the file's first byte,
// InputFileSize and FreeBytes set; a quit answer ends the run through Finish.
void SelectInputFile(ProgramState& state);

}  // namespace lbcv
