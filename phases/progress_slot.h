// The console's progress slots (Console::PrintFormattedAt and its kin), one
// for each figure that a long loop keeps up to date. The scan and the
// conversion never show at once: the scan's rows take the conversion's slots.
#pragma once

#include "console/console.h"

namespace lbcv {

enum class ProgressSlot : int {
  // The conversion: rows 7, 9 and 12, and the tape block hint on rows 18 and 19.
  Label = 0,
  InputLine = 1,
  Percent = 2,
  BlockHint = 3,
  BlockHintSecond = 4,
  // The autoset scan: rows 17 and 18.
  ScanLine = 0,
  ScanLabel = 1,
  ScanProcessed = 2,
  ScanMax = 3,
};

constexpr int Slot(ProgressSlot slot) {
  return static_cast<int>(slot);
}
static_assert(Slot(ProgressSlot::BlockHintSecond) < Console::kProgressSlots);

}  // namespace lbcv
