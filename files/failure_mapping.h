// Which failure of the program's table a system error is: the one place that
// knows the errno values.
#pragma once

#include "console/failure.h"

namespace lbcv {

// What the channel was doing when the error came: opening a file for reading,
// opening one for writing, or reading, writing, measuring and closing.
enum class FileOperation { OpenInput, OpenOutput, Transfer };

FailureCode FailureFor(int error, FileOperation operation);

// The seam gives EINTR only once an ending signal is noted, for a call that
// would have waited: the run then ends by that signal (SignalEnding), not by a failure.
void EndIfInterrupted(int error);

}  // namespace lbcv
