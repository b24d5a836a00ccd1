// The tape block advice, rows 15 to 21.
#include "phases/tape_block_advice.h"

#include "console/format_template.h"

namespace lbcv {

namespace {

// Draws the advice as fixed text and multiples of state.RecordSize, which WriteRecord sets, so a
// record must be written first.
const FormatTemplate kFixedRecordSize{"Fixed Record Size:       ####,"};
const FormatTemplate kRecommendedBlockSize{"Recommended Block Size:  ####,"};
const FormatTemplate kMultiple{"###x = #######,"};

}  // namespace

void TapeBlockAdvice(ProgramState& state) {
  Console& screen = state.Console;
  // Clears the hint WriteRecord left on rows 18 and 19, which would otherwise show between the
  // columns of multiples.
  for (int row = 15; row <= 22; ++row) screen.BlankRow(row, 5, 75);
  screen.PlaceCursor(15, 5);
  screen.PrintFormatted(kFixedRecordSize, state.RecordSize);
  screen.PlaceCursor(15, 38);
  screen.PrintFormatted(kRecommendedBlockSize, state.RecordSize);
  screen.PlaceCursor(17, 5);
  screen.PrintText("Allowable Multiples for Block Size:");
  screen.EndLine();
  // Filled column by column: 2 to 5 in column 10, 6 to 9 in 30, 10 to 13 in 50.
  std::int64_t multiple = 1;
  for (int column : {10, 30, 50}) {
    for (int row = 18; row <= 21; ++row) {
      // Raised before use, so the table starts at 2: with 300-byte records the first entry is 600
      // and the last, 13, is 3900.
      ++multiple;
      screen.PlaceCursor(row, column);
      screen.PrintFormatted(kMultiple, multiple, state.RecordSize * multiple);
    }
  }
}

}  // namespace lbcv
