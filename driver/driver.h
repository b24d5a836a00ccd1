// The program driver: the phases of a run in their order, and the endings.
#pragma once

#include "console/ending.h"
#include "phases/program_state.h"

namespace lbcv {

// Sets the initial state, chooses the colours and shows the title.
void StartUp(ProgramState& state);
// Runs every phase from StartUp to the tape block advice and ends the run
// through Finish, the failure report, or the ending of a signal. The final
// screen is not yet shown: the caller finalizes the console.
Ending RunProgram(ProgramState& state);

}  // namespace lbcv
