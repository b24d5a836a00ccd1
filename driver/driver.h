// The program driver: the phases of a run in their order, the conversion
// loop, and the endings.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// How a run ended: an exit status, or a signal by which the process must end.
struct Ending {
  int exitStatus = 0;
  int signalNumber = 0;
};

// Sets the initial state, chooses the colours and shows the title.
void StartUp(ProgramState& state);
// Converts label after label until the input ends or the trailer is met.
void ConvertLabels(ProgramState& state);
// Runs every phase from StartUp to the tape block advice and ends the run
// through Finish, the failure report, or the ending of a signal. The final
// screen is not yet shown: the caller finalizes the console.
Ending RunProgram(ProgramState& state);

}  // namespace lbcv
