// The label reader. Its progress rows are drawn through the console's
// deferred figures: a million labels must not cost a million screen updates.
#include "convert/label_reader.h"

#include <cstring>

#include "console/format_template.h"

namespace lbcv {

namespace {

const FormatTemplate kLabelRow{"Label:         #########, "};
const FormatTemplate kInputLineRow{"Input Line:    #########,"};
const FormatTemplate kPercentRow{"Percent Processed:  ###.##%"};

// The console's progress slots of the conversion (record output uses 3 and 4).
constexpr int kLabelSlot = 0;
constexpr int kInputLineSlot = 1;
constexpr int kPercentSlot = 2;

constexpr std::string_view kLabelsPrinted = "LABELS PRINTED";

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsTrailerLine(std::string_view line) {
  const char* data = line.data();
  for (const char* colon = data;
       (colon = static_cast<const char*>(std::memchr(colon, ':', line.size() - static_cast<std::size_t>(colon - data)))) != nullptr;
       ++colon) {
    if (colon + 1 < data + line.size() && colon[1] == '\\') return true;
  }
  if (line.size() < kLabelsPrinted.size()) return false;
  // Only an L or l can start the words; memchr finds the candidates fast.
  const std::size_t starts = line.size() - kLabelsPrinted.size() + 1;
  for (const char letter : {'L', 'l'}) {
    std::size_t from = 0;
    while (from < starts) {
      const void* found = std::memchr(data + from, letter, starts - from);
      if (found == nullptr) break;
      const auto start = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      std::size_t i = 1;
      while (i < kLabelsPrinted.size() && UpperLetter(data[start + i]) == kLabelsPrinted[i]) ++i;
      if (i == kLabelsPrinted.size()) return true;
      from = start + 1;
    }
  }
  return false;
}

void ReadLabel(ProgramState& state) {
  Console& screen = state.Screen;
  ++state.LabelCount;
  screen.PrintFormattedAt(kLabelSlot, 7, 5, kLabelRow, state.LabelCount);
  if (state.LabelCount > 1) {
    for (std::string& line : state.LabelLines) line.clear();
  }
  for (std::size_t i = 1; i <= 8; ++i) {
    screen.Step();
    ++state.InputLineCount;
    screen.PrintFormattedAt(kInputLineSlot, 9, 5, kInputLineRow, state.InputLineCount);
    std::string& line = state.LabelLines[i];
    state.Channels.ReadLine(ChannelTable::kInputChannel, line);
    state.BytesProcessed += static_cast<std::int64_t>(line.size());
    // A file cut to nothing while it is read has no percentage to show.
    const std::int64_t length = state.Channels.ChannelLength(ChannelTable::kInputChannel);
    const double percent =
        length == 0 ? 0.0
                    : static_cast<double>(state.BytesProcessed) / static_cast<double>(length) * 100;
    screen.PrintFormattedAt(kPercentSlot, 12, 5, kPercentRow, percent);
    if (IsTrailerLine(line)) state.EndOfLabels = true;
  }
}

}  // namespace lbcv
