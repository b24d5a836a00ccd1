// Where the blocks and tape marks of a volume go: an image file or a drive.
#pragma once

#include <string_view>

namespace lbcv::tape {

// A write that failed: its errno value.
struct TapeWriteError {
  int error;
};

class TapeOutput {
 public:
  virtual ~TapeOutput() = default;
  // Throw TapeWriteError.
  virtual void WriteBlock(std::string_view block) = 0;
  virtual void WriteTapeMark() = 0;
  // Everything handed over is written when this returns.
  virtual void Finish() = 0;
};

}  // namespace lbcv::tape
