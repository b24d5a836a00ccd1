// The autoset scan. It reads at file speed: its lines are taken in batches and
// its progress is told once a batch.
#include "phases/autoset_scan.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "files/line_store.h"

namespace lbcv {

namespace {

constexpr int kLinesAtOnce = 8;

}  // namespace

void ScanLineLengths(ProgramState& state, ScanProgress* progress) {
  ChannelTable& channels = state.Channels;
  constexpr int input = ChannelTable::kInputChannel;

  state.MaxLineLength = 0;
  std::int64_t characterTotal = 0;
  const auto countLines = [&](std::size_t count) {
    state.Console.Step(static_cast<int>(count));
    state.InputLineCount += static_cast<std::int64_t>(count);
    if (progress != nullptr) progress->LinesCounted(state.InputLineCount);
  };

  LineStore store(1);
  std::array<std::string_view, kLinesAtOnce> lines;
  while (!channels.AtEnd(input)) {
    store.Clear();
    const LineBatch batch = channels.ReadLines(input, lines, store, countLines);
    std::size_t longest = 0;
    for (std::string_view line : std::span(lines).first(batch.lines)) {
      longest = std::max(longest, line.size());
    }
    characterTotal += batch.characters;
    if (static_cast<std::int64_t>(longest) > state.MaxLineLength) {
      state.MaxLineLength = static_cast<std::int32_t>(longest);
    }
    if (progress != nullptr) progress->CharactersRead(characterTotal, state.MaxLineLength);
  }
  // The same open file back at its start: a file renamed or replaced meanwhile
  // cannot take its place.
  channels.Rewind(input);
}

}  // namespace lbcv
