// Where the console learns of the signals that end the run, injected as the
// clock is, so that tests of the console need no real signals.
#pragma once

namespace lbcv {

class SignalSource {
 public:
  virtual ~SignalSource() = default;
  // The signal the run ends by, or 0 while none has arrived.
  virtual int Pending() = 0;
  // How many ending signals have arrived in all.
  virtual int Count() = 0;
};

}  // namespace lbcv
