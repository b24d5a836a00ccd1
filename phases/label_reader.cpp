// The label reader. Its progress rows are drawn through the console's
// deferred figures: a million labels must not cost a million screen updates.
#include "phases/label_reader.h"

#include <bit>
#include <span>

#include "bytes/byte_scan.h"
#include "console/answer.h"
#include "console/format_template.h"
#include "convert/record_layout.h"
#include "phases/progress_slot.h"

namespace lbcv {

namespace {

const FormatTemplate kLabelRow{"Label:         #########, "};
const FormatTemplate kInputLineRow{"Input Line:    #########,"};
const FormatTemplate kPercentRow{"Percent Processed:  ###.##%"};

constexpr std::string_view kLabelsPrinted = "LABELS PRINTED";
constexpr int kLinesPerLabel = record_layout::kLinesPerLabel;

// Whether a trailer's words start at `at`: ":\" or "LABELS PRINTED" in any case.
bool TrailerStartsAt(std::string_view line, std::size_t at) {
  if (line[at] == ':') return at + 1 < line.size() && line[at + 1] == '\\';
  if (line.size() - at < kLabelsPrinted.size()) return false;
  for (std::size_t i = 1; i < kLabelsPrinted.size(); ++i) {
    if (UpperLetter(line[at + i]) != kLabelsPrinted[i]) return false;
  }
  return true;
}

// Row 9 before lines are read: it shows the number of the last of them.
void CountInputLines(ProgramState& state, std::size_t count) {
  state.Console.Step(static_cast<int>(count));
  state.InputLineCount += static_cast<std::int64_t>(count);
  state.Console.PrintFormattedAt(Slot(ProgressSlot::InputLine), 9, 5, kInputLineRow,
                                 state.InputLineCount);
}

// Row 12, from the file's length as it is now. A file cut to nothing while it
// is read has no percentage to show: 0.
void ShowPercentProcessed(ProgramState& state) {
  state.Console.PrintPercentAt(Slot(ProgressSlot::Percent), 12, 5, kPercentRow,
                               state.BytesProcessed,
                               state.Channels.ChannelLength(ChannelTable::kInputChannel));
}

}  // namespace

// Every label's text passes here, 16 positions at a time. A trailer starts
// where ":\" or "LAB" (in any case) starts; few addresses hold either, so
// the full test runs at few positions. The scan reaches into the text's padding.
bool HoldsTrailerLine(std::string_view text) {
  static_assert(kLinePadding >= 18);
  for (std::size_t start = 0; start + 1 < text.size(); start += 16) {
    unsigned candidates = ByteScan::TrailerStarts(text.data() + start);
    if (text.size() - start < 16) candidates &= (1U << (text.size() - start)) - 1;
    while (candidates != 0) {
      const std::size_t at = start + static_cast<std::size_t>(std::countr_zero(candidates));
      if (TrailerStartsAt(text, at)) return true;
      candidates &= candidates - 1;
    }
  }
  return false;
}

void ReadLabel(ProgramState& state) {
  Console& screen = state.Console;
  ChannelTable& channels = state.Channels;
  ++state.LabelCount;
  screen.PrintFormattedAt(Slot(ProgressSlot::Label), 7, 5, kLabelRow, state.LabelCount);
  // Every label starts from empty lines: lines 1 to 8 are each replaced whole,
  // the other elements are never filled, and the characters of the last label
  // are forgotten.
  state.LabelText.Clear();
  // The lines still to read are read at once when they are plain, the usual
  // case; the screen then shows what it would after the last of them was read
  // one by one. The text of a batch tests each of its lines for the trailer.
  const std::span<std::string_view> lines(&state.LabelLines[1], kLinesPerLabel);
  for (std::size_t read = 0; read < lines.size();) {
    const LineBatch batch =
        channels.ReadLines(ChannelTable::kInputChannel, lines.subspan(read), state.LabelText,
                           [&state](std::size_t count) { CountInputLines(state, count); });
    read += batch.lines;
    state.BytesProcessed += batch.characters;
    ShowPercentProcessed(state);
    if (HoldsTrailerLine(batch.text)) state.EndOfLabels = true;
  }
}

}  // namespace lbcv
