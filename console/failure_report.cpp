// The failure report and the interrupt's "*Break*".
#include "console/failure_report.h"

#include <time.h>

#include <cstdio>
#include <string>

namespace lbcv {

namespace {

// Long enough that a key already on its way is not taken as the answer.
constexpr long kPauseNanoseconds = 250'000'000;

}  // namespace

void ShowFailureReport(Console& console, const RuntimeFailure& failure) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", failure.segment, failure.offset);
  std::string row(FailureMessage(failure.code));
  row += " in line No line number in module ";
  row += "LBCV    ";
  row += " at address ";
  row += address;
  console.EndLine();
  console.WriteText(row);
  console.EndLine();
}

void ShowBreak(Console& console) {
  console.DiscardTypeAhead();
  console.PrintText("*Break*");
}

void AwaitReturnToSystem(Console& console) {
  if (!console.Interactive() || !console.LiveDisplay()) return;
  console.EndLine();
  console.PrintText("Hit any key to return to system");
  console.Present();
  timespec pause{0, kPauseNanoseconds};
  while (nanosleep(&pause, &pause) != 0) {
  }
  console.DiscardTypeAhead();
  console.WaitForKey();
  console.EndLine();
}

}  // namespace lbcv
