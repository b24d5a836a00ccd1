// The ways a run ends other than by a failure, raised as values and caught by
// the front end, so that no dialog or phase calls up into it: the operator's
// quit, a label line too long to convert, and a signal that ends the run (the
// interrupt key, SIGTERM, SIGHUP, SIGQUIT). Ending is what the front end
// makes of them for the process.
#pragma once

#include <cstdint>

namespace lbcv {

// Raised by a dialog whose operator quits: the program ends through Finish.
struct FinishRequest {};

// Raised when a label line is longer than MaxLineLength: the conversion cannot
// go on, and nothing of that label has been written.
struct OverLongLine {
  std::int64_t lineNumber;  // the line's number in the input, from 1
  std::int64_t lineLength;  // its characters, as read
  std::int64_t label;       // the number of its label, from 1
};

// Raised when a signal that ends the run has been noticed.
struct SignalEnding {
  int signalNumber;
};

// How a run ended: an exit status, or a signal by which the process must end.
struct Ending {
  int exitStatus = 0;
  int signalNumber = 0;
};

}  // namespace lbcv
