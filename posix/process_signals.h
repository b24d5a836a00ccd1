// The console's signal source in a running program: the signals its handlers noted.
#pragma once

#include "console/signal_source.h"
#include "posix/pending_signal.h"

namespace lbcv {

class ProcessSignals final : public SignalSource {
 public:
  int Pending() override { return PendingSignal(); }
  int Notice() override { return NoticeEndingSignal(); }
  bool Further() override { return FurtherEndingSignal(); }
};

}  // namespace lbcv
