// The screen model's operations: writing, wrapping, line ends and scrolling.
#include "console/screen.h"

#include <algorithm>

namespace lbcv {

// Keeps a grid of character cells and a cursor that other code writes through and reads back. Text
// passes from the fit test to single-cell writes, and line ends move the cursor down or scroll.
// Drawing and cursor changes raise the generation counter, by which a display notices them.
Screen::Screen() {
  ClearScreen();
}

void Screen::ClearScreen() {
  Cell blank;
  blank.foreground = foreground_;
  blank.background = background_;
  cells_.fill(blank);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  ++generation_;
}

// Leaves the generation alone, since no cell on the screen changes yet.
void Screen::SetColours(int foreground, int background) {
  foreground_ = static_cast<std::uint8_t>(foreground & 15);
  background_ = static_cast<std::uint8_t>(background & 7);
}

void Screen::PlaceCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
  ++generation_;
}

void Screen::RestoreCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns + 1);
  ++generation_;
}

void Screen::WrapIfPending() {
  if (PendingWrap()) EndLine();
}

void Screen::WriteCell(std::string_view character) {
  // The wrap waits until here, so filling column 80 of row 24 scrolls nothing until another
  // character comes.
  WrapIfPending();
  Cell& cell = cells_[Index(cursorRow_, cursorColumn_)];
  cell.length = static_cast<std::uint8_t>(std::min<std::size_t>(character.size(), 4));
  std::copy_n(character.begin(), cell.length, cell.bytes.begin());
  cell.foreground = foreground_;
  cell.background = background_;
  ++cursorColumn_;
  ++generation_;
}

void Screen::WriteText(std::string_view text) {
  for (char c : text) WriteCell(std::string_view(&c, 1));
}

void Screen::EndLineUnlessItFits(std::size_t cells) {
  // From column 71, 10 cells end at column 80 and fit; 11 would end at 81 and start a new line. An
  // empty text at column 81 leaves the wrap pending.
  if (cursorColumn_ != 1 && cursorColumn_ + static_cast<long>(cells) - 1 > kColumns) EndLine();
}

void Screen::PrintText(std::string_view text) {
  EndLineUnlessItFits(text.size());
  WriteText(text);
}

void Screen::EndLine() {
  cursorColumn_ = 1;
  // Row 25 also scrolls the rows above it and continues on row 24, keeping its own text.
  if (cursorRow_ >= kScrollRows) {
    ScrollUp();
    cursorRow_ = kScrollRows;
  } else {
    ++cursorRow_;
  }
  ++generation_;
}

void Screen::ScrollUp() {
  // The rows overlap, but copying forwards reads each cell before it is overwritten.
  std::copy(cells_.begin() + Index(2, 1), cells_.begin() + Index(kScrollRows + 1, 1),
            cells_.begin());
  Cell blank;
  blank.foreground = foreground_;
  blank.background = background_;
  std::fill_n(cells_.begin() + Index(kScrollRows, 1), kColumns, blank);
  ++scrollCount_;
}

void Screen::PrintNumber(std::int64_t number) {
  std::string text = number < 0 ? "-" : " ";
  // Negating as unsigned keeps the lowest 64-bit value from overflowing.
  std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  text += std::to_string(magnitude);
  text += ' ';
  PrintText(text);
}

void Screen::SetCursorVisible(bool visible) {
  if (cursorVisible_ != visible) ++generation_;
  cursorVisible_ = visible;
}

std::string Screen::RowText(int row) const {
  std::string text;
  int last = kColumns;
  while (last >= 1 && At(row, last).Text() == " ") --last;
  for (int column = 1; column <= last; ++column) text += At(row, column).Text();
  return text;
}

}  // namespace lbcv
