// The autoset scan. It reads at file speed: its progress rows are drawn
// through the console's deferred figures, at the display's frame rate.
#include "phases/autoset_scan.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "console/answer.h"
#include "console/ending.h"
#include "console/format_template.h"
#include "files/line_store.h"

namespace lbcv {

namespace {

const FormatTemplate kLineRow{"Line:         ########,"};
const FormatTemplate kLabelRow{"Label:  #######,"};
const FormatTemplate kProcessedRow{"Processed:        ##.##%"};
const FormatTemplate kMaxRow{"Max:        ####"};

constexpr int kLineSlot = 0;
constexpr int kLabelSlot = 1;
constexpr int kProcessedSlot = 2;
constexpr int kMaxSlot = 3;

constexpr int kLinesAtOnce = 8;

}  // namespace

void AutosetScan(ProgramState& state) {
  Console& screen = state.Screen;
  ChannelTable& channels = state.Channels;
  constexpr int input = ChannelTable::kInputChannel;

  state.MaxLineLength = 0;
  std::int64_t characterTotal = 0;
  screen.PlaceCursor(15, 5);
  screen.PrintText("Determining Line Lengths ... Please Wait ...");
  screen.EndLine();
  const std::int64_t fileLength = channels.ChannelLength(input);

  // Row 17 before lines are read (it shows the number of the last of them),
  // row 18 once they are.
  const auto countLines = [&](std::size_t count) {
    screen.Step(static_cast<int>(count));
    state.InputLineCount += static_cast<std::int64_t>(count);
    screen.PrintFormattedAt(kLineSlot, 17, 5, kLineRow, state.InputLineCount);
    screen.PrintFormattedAt(kLabelSlot, 17, 40, kLabelRow,
                            static_cast<double>(state.InputLineCount / 8));
  };
  const auto countCharacters = [&](std::int64_t characters, std::size_t longest) {
    characterTotal += characters;
    screen.PrintPercentAt(kProcessedSlot, 18, 5, kProcessedRow, characterTotal, fileLength);
    if (static_cast<std::int64_t>(longest) > state.MaxLineLength) {
      state.MaxLineLength = static_cast<std::int32_t>(longest);
    }
    screen.PrintFormattedAt(kMaxSlot, 18, 40, kMaxRow, std::int64_t{state.MaxLineLength});
  };

  LineStore store(1);
  std::array<std::string_view, kLinesAtOnce> lines;
  while (!channels.AtEnd(input)) {
    // Plain lines are taken eight at a time; the rows then show what they
    // would after the last of them was read one by one.
    store.Clear();
    const LineBatch batch = channels.ReadLines(input, lines, store, countLines);
    std::size_t longest = 0;
    for (std::string_view line : std::span(lines).first(batch.lines)) {
      longest = std::max(longest, line.size());
    }
    countCharacters(batch.characters, longest);
  }
  // The same open file back at its start: a file renamed or replaced meanwhile
  // cannot take its place.
  channels.Rewind(input);

  screen.PlaceCursor(20, 5);
  if (AnswerContains(screen.AskText("Press <enter> to continue . . ."), 'Q')) throw FinishRequest{};
  for (int row = 15; row <= 20; ++row) screen.BlankRow(row, 5, 74);
}

}  // namespace lbcv
