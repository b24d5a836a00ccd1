// The autoset dialog. Its progress rows are drawn through the console's
// deferred figures, at the display's frame rate: the scan reads at file speed.
#include "phases/autoset_dialog.h"

#include "console/answer.h"
#include "console/ending.h"
#include "console/format_template.h"
#include "phases/autoset_scan.h"
#include "phases/progress_slot.h"

namespace lbcv {

namespace {

const FormatTemplate kLineRow{"Line:         ########,"};
const FormatTemplate kLabelRow{"Label:  #######,"};
const FormatTemplate kProcessedRow{"Processed:        ##.##%"};
const FormatTemplate kMaxRow{"Max:        ####"};

// Row 17 before lines are read (it shows the number of the last of them), row
// 18 once they are.
class ScanRows final : public ScanProgress {
 public:
  ScanRows(Console& console, std::int64_t fileLength)
      : console_(console), fileLength_(fileLength) {}

  void LinesCounted(std::int64_t inputLineCount) override {
    console_.PrintFormattedAt(Slot(ProgressSlot::ScanLine), 17, 5, kLineRow, inputLineCount);
    console_.PrintFormattedAt(Slot(ProgressSlot::ScanLabel), 17, 40, kLabelRow,
                              static_cast<double>(inputLineCount / 8));
  }
  void CharactersRead(std::int64_t characterTotal, std::int32_t maxLineLength) override {
    console_.PrintPercentAt(Slot(ProgressSlot::ScanProcessed), 18, 5, kProcessedRow, characterTotal,
                            fileLength_);
    console_.PrintFormattedAt(Slot(ProgressSlot::ScanMax), 18, 40, kMaxRow,
                              std::int64_t{maxLineLength});
  }

 private:
  Console& console_;
  std::int64_t fileLength_;
};

}  // namespace

void AutosetScan(ProgramState& state) {
  Console& console = state.Console;
  console.PlaceCursor(15, 5);
  console.PrintText("Determining Line Lengths ... Please Wait ...");
  console.EndLine();
  ScanRows rows(console, state.Channels.ChannelLength(ChannelTable::kInputChannel));
  ScanLineLengths(state, &rows);

  console.PlaceCursor(20, 5);
  if (AnswerContains(console.AskText("Press <enter> to continue . . ."), 'Q'))
    throw FinishRequest{};
  for (int row = 15; row <= 20; ++row) console.BlankRow(row, 5, 74);
}

}  // namespace lbcv
