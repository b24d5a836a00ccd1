// The line-length dialog and its four questions.
#include "phases/line_length_dialog.h"

#include <cmath>
#include <limits>

#include "console/answer.h"
#include "console/ending.h"
#include "console/failure.h"
#include "console/numeric_reading.h"
#include "phases/autoset_dialog.h"

namespace lbcv {

namespace {

// Quitting is not a value here: it leaves the dialog as a thrown FinishRequest, past the loop in
// LineLengthDialog.
enum class Choice { Done, AskAgain };

// The typed length, rounded to the nearest integer with halves to even.
std::int32_t RoundedLength(double typed) {
  const double rounded = std::nearbyint(typed);
  // The test is negated so that a NaN, which fails both comparisons, also raises Overflow. It
  // looks at the rounded value: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes
  // 2147483648 and fails. The cast below is undefined outside this range.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    RaiseFailure(FailureCode::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

Choice SpecifyLength(ProgramState& state) {
  Console& screen = state.Console;
  screen.PlaceCursor(15, 5);
  state.MaxLineLength =
      RoundedLength(NumericReading(screen.AskText("What is the maximum line length:  ")));
  // Zero after rounding counts, so a typed 0.5 leads to the quit question too.
  if (state.MaxLineLength == 0) {
    screen.PlaceCursor(16, 5);
    if (AnswerContains(screen.AskText("Do you want to Quit?  "), 'Y')) throw FinishRequest{};
    return Choice::AskAgain;
  }
  screen.PlaceCursor(17, 5);
  // Only an N refuses; an empty answer accepts the length. A refusal goes back to the S or A
  // question, not just to the length.
  if (AnswerContains(screen.AskText("Is this correct (Y/N)?  "), 'N')) return Choice::AskAgain;
  return Choice::Done;
}

Choice AskOnce(ProgramState& state) {
  Console& screen = state.Console;
  screen.ClearScreen();
  screen.PrintText("The label lines must be in a fixed length format.  Thus, this program");
  screen.EndLine();
  screen.PrintText("must determine the size of the longest line that it is importing.");
  screen.EndLine();
  screen.EndLine();
  const std::string answer =
      screen.AskText("Do you wish to (S)pecify the length or (A)utoset the length?  (S or A):  ");
  if (AnswerIs(answer, 'A')) {
    // The scan sets MaxLineLength itself and rewinds channel 1, so nothing is left to confirm.
    AutosetScan(state);
    return Choice::Done;
  }
  if (AnswerIs(answer, 'S')) return SpecifyLength(state);
  if (AnswerIs(answer, 'Q')) throw FinishRequest{};
  return Choice::AskAgain;
}

}  // namespace

void LineLengthDialog(ProgramState& state) {
  while (AskOnce(state) == Choice::AskAgain) {
  }
  state.Console.ClearScreen();
}

}  // namespace lbcv
