// Writing a record, and the checks that stop the conversion before it.
#include "phases/record_output.h"

#include <string>

#include "console/ending.h"
#include "console/failure.h"
#include "convert/record_composition.h"
#include "convert/record_layout.h"
#include "phases/progress_slot.h"

namespace lbcv {

// Checks the label's lines before touching the output channel, so a line that is too long or a
// failed check throws with nothing reserved. The record is then composed directly in the space
// ReserveText returns, and CommitText follows once it is filled. The hint and RecordSize change
// only after that.
void WriteRecord(ProgramState& state) {
  const RecordCheck check = CheckRecordLines(state.LabelLines, state.MaxLineLength);
  switch (check.result) {
    case RecordCheck::Result::Fits:
      break;
    case RecordCheck::Result::OverLong:
      throw OverLongLine{(state.LabelCount - 1) * record_layout::kLinesPerLabel + check.line,
                         check.lineLength, state.LabelCount};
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

  // RecordSize still holds the previous record's length here, so this comparison has to come
  // before the assignment at the end.
  if (recordLength != state.RecordSize) {
    // Every record of a run has the same length: the hint is built once.
    state.BlockSizeHint = "If a tape block size is to be specified, it should be " +
                          std::to_string(recordLength) + " bytes";
  }
  state.Console.PrintTextAt(Slot(ProgressSlot::BlockHint), 18, 5, state.BlockSizeHint);
  state.Console.PrintTextAt(Slot(ProgressSlot::BlockHintSecond), 19, 5, "OR a multiple there of.");
  state.RecordSize = recordLength;
}

}  // namespace lbcv
