// TapeDrive: a tape device of Linux's st driver, through the system-call
// seam: variable-block mode, one write() a block, MTWEOF for a tape mark.
#pragma once

#include <string>

#include "files/system_calls.h"
#include "tape_image/tape_output.h"

namespace lbcv::tape {

// Whether the open descriptor is a tape drive: MTIOCGET answers.
bool IsTapeDrive(SystemCalls& system, int descriptor);

class TapeDrive final : public TapeOutput {
 public:
  // Sets variable-block mode; throws TapeWriteError when the drive refuses.
  TapeDrive(SystemCalls& system, int descriptor);

  void WriteBlock(std::string_view block) override;
  void WriteTapeMark() override;
  void Finish() override {}

 private:
  void Operate(short operation, int count);

  SystemCalls& system_;
  int descriptor_;
};

}  // namespace lbcv::tape
