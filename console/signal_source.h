// Where the console learns of the signals that end the run, injected as the
// clock is, so that tests of the console need no real signals.
#pragma once

namespace lbcv {

class SignalSource {
 public:
  virtual ~SignalSource() = default;
  // The signal the run ends by, or 0 while none has arrived.
  virtual int Pending() = 0;
  // Takes notice of the pending signal, for the whole run (see
  // NoticeEndingSignal), and gives it.
  virtual int Notice() = 0;
  // True when an ending signal came after the first notice, or any one before it.
  virtual bool Further() = 0;
};

}  // namespace lbcv
