// The two ways out of a dialog that are not failures: the operator's quit
// (the program ends through Finish) and a signal that ends the run (the
// interrupt key, SIGTERM, SIGHUP, SIGQUIT). Both are raised as values and
// caught by the driver, so that no dialog calls up into it.
#pragma once

namespace lbcv {

// Raised by a dialog that must end the program through Finish.
struct FinishRequest {
  int exitStatus = 0;
};

// Raised when a signal that ends the run has been noticed.
struct SignalEnding {
  int signalNumber;
};

}  // namespace lbcv
