// The tape block advice after the conversion: the fixed record size, the
// recommended block size (one record) and the blocks of 2 to 13 records.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

void TapeBlockAdvice(ProgramState& state);

}  // namespace lbcv
