// The autoset scan: MaxLineLength from the longest line of the whole input
// file, read once from its start and put back there. It draws nothing itself:
// whoever shows its progress is told through ScanProgress.
#pragma once

#include <cstdint>

#include "phases/program_state.h"

namespace lbcv {

// Told as the scan goes. Plain lines are taken eight at a time: the figures
// then jump to what they would be after the last of them was read one by one.
class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // Before lines are read: InputLineCount counts them already.
  virtual void LinesCounted(std::int64_t inputLineCount) = 0;
  // After they are read: the characters read so far, their line ends not
  // counted, and MaxLineLength so far.
  virtual void CharactersRead(std::int64_t characterTotal, std::int32_t maxLineLength) = 0;
};

// Reads channel 1 to its end, adding every line to InputLineCount and setting
// MaxLineLength to the longest, then puts the channel back at its first line.
// `progress` may be null. Each batch of lines is a console step, so that an
// ending signal ends the scan.
void ScanLineLengths(ProgramState& state, ScanProgress* progress);

}  // namespace lbcv
