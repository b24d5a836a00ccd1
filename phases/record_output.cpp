// Writing a record, and the over-long line that stops the conversion.
#include "phases/record_output.h"

#include <string>

#include "console/ending.h"
#include "console/failure.h"
#include "convert/record_composition.h"
#include "convert/record_header_builder.h"
#include "convert/record_layout.h"

namespace lbcv {

namespace {

constexpr int kHintSlot = 3;
constexpr int kHintSecondSlot = 4;

// The run cannot go on: the line is shown with both lengths, and the run ends
// once the operator has answered. Nothing of this label has been written.
[[noreturn]] void StopAtOverLongLine(ProgramState& state, std::int64_t lineLength) {
  Console& screen = state.Screen;
  screen.SoundBell();
  screen.SoundBell();
  screen.EndLine();
  screen.PrintText("Your input line exceeded your maximum Line Length.");
  screen.EndLine();
  screen.PrintText("The Input Line was:  ");
  screen.PrintNumber(lineLength);
  screen.EndLine();
  screen.PrintText("Your maximum was  :  ");
  screen.PrintNumber(state.MaxLineLength);
  screen.EndLine();
  screen.EndLine();
  screen.AskTextOrEnd("Press <Enter> to exit . . .");
  // Status 1: the conversion did not complete.
  throw FinishRequest{1};
}

}  // namespace

void WriteRecord(ProgramState& state) {
  const RecordCheck check = CheckRecordLines(state.LabelLines, state.MaxLineLength);
  switch (check.result) {
    case RecordCheck::Result::Fits:
      break;
    case RecordCheck::Result::OverLong:
      StopAtOverLongLine(state, check.lineLength);
    case RecordCheck::Result::Overflow:
      RaiseFailure(FailureCode::Overflow);
    case RecordCheck::Result::IllegalFunctionCall:
      RaiseFailure(FailureCode::IllegalFunctionCall);
  }
  const std::int64_t recordLength = record_layout::RecordLength(state.MaxLineLength);
  ChannelTable& channels = state.Channels;
  char* record =
      channels.ReserveText(ChannelTable::kOutputChannel, static_cast<std::size_t>(recordLength));
  ComposeRecord(record, state.RecordHeader, state.LabelLines, state.MaxLineLength);
  channels.CommitText(ChannelTable::kOutputChannel, state.DebugMode);

  if (recordLength != state.RecordSize) {
    // Every record of a run has the same length: the hint is built once.
    state.BlockSizeHint = "If a tape block size is to be specified, it should be " +
                          std::to_string(recordLength) + " bytes";
  }
  state.Screen.PrintTextAt(kHintSlot, 18, 5, state.BlockSizeHint);
  state.Screen.PrintTextAt(kHintSecondSlot, 19, 5, "OR a multiple there of.");
  state.RecordSize = recordLength;
  SetBlankRecordHeader(state.RecordHeader);
}

}  // namespace lbcv
