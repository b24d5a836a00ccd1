// Writing a message or a progress line to a stream that a person watches (a
// terminal on standard error), without a wait that a signal cannot end.
#pragma once

#include <string_view>

#include "files/system_calls.h"

namespace lbcv {

// Writes the bytes whole, the descriptor made non-blocking for the while so
// that every wait for room is a poll beside the signal pipe. Once an ending
// signal is noted the terminal gets at most a second to take them: a line
// cut short by the signal is still followed by what clears it. False when
// not every byte was written.
bool WriteToStream(SystemCalls& system, int descriptor, std::string_view bytes);

}  // namespace lbcv
