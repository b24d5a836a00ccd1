// The report that ends the program on a run-time failure or the interrupt key.
#pragma once

#include "console/console.h"
#include "console/failure.h"

namespace lbcv {

// The failure's row: the message, "in line No line number in module LBCV" and
// the address of the place of failure, written character by character from
// column 1 of the next row (it is longer than a row for most messages).
void ShowFailureReport(Console& console, const RuntimeFailure& failure);
// "*Break*" where the cursor stands, type-ahead discarded first.
void ShowBreak(Console& console);
// When keyboard and screen are the terminal: "Hit any key to return to system",
// a short pause, type-ahead discarded, one key awaited.
void AwaitReturnToSystem(Console& console);

}  // namespace lbcv
