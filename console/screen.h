// The screen model: 25 rows of 80 cells, each with its character and colours,
// a cursor with its pending wrap, and rows 1 to 24 as the scrolling area.
//
// The model is the truth of what the operator sees. It does no I/O: a display
// (the terminal, or the text dump of a scripted run) shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lbcv {

// One character cell. It holds one byte of the program's texts, or one
// character that the operator typed as several bytes (UTF-8, up to 4).
struct Cell {
  std::array<char, 4> bytes{' ', 0, 0, 0};
  std::uint8_t length = 1;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;

  std::string_view Text() const { return {bytes.data(), length}; }
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;  // row 25 never scrolls

  Screen();

  // Every cell becomes a space in the current colours; the cursor goes home.
  void ClearScreen();
  // Later writing and clearing use these colours; the background keeps its low 3 bits.
  void SetColours(int foreground, int background);
  // Cancels a pending wrap. Row 1..25, column 1..80.
  void PlaceCursor(int row, int column);
  // Puts the cursor back where CursorRow/CursorColumn said, a pending wrap (column 81) included.
  void RestoreCursor(int row, int column);
  // Writes the text at the cursor, ending the line first when it does not fit
  // the rest of the row and the cursor is not at column 1.
  void PrintText(std::string_view text);
  // The fit test of PrintText: ends the line first when `cells` more cells do
  // not fit the rest of the row and the cursor is not at column 1.
  void EndLineUnlessItFits(std::size_t cells);
  // Writes the bytes one by one, one cell each, with no fit test.
  void WriteText(std::string_view text);
  // Writes one cell holding the given bytes (one typed character).
  void WriteCell(std::string_view character);
  // Column 1 of the next row; from row 24 or 25 rows 1 to 24 scroll up.
  void EndLine();
  // The plain form of a number: sign position, digits, one trailing space.
  void PrintNumber(std::int64_t number);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int CursorRow() const { return cursorRow_; }
  // 1..80, or 81 while a wrap is pending after the 80th character of the row.
  int CursorColumn() const { return cursorColumn_; }
  bool PendingWrap() const { return cursorColumn_ > kColumns; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // Whether the cursor is shown (while an answer is typed).
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible);

  // The bytes of a row's cells, trailing blanks removed.
  std::string RowText(int row) const;

  // How often rows 1 to 24 have scrolled, so that a caller can follow its text up.
  std::uint64_t ScrollCount() const { return scrollCount_; }

  // Grows with every change, so that a display can tell an unchanged screen at once.
  std::uint64_t Generation() const { return generation_; }

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void WrapIfPending();
  void ScrollUp();

  std::array<Cell, kRows * kColumns> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
  bool cursorVisible_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t scrollCount_ = 0;
};

}  // namespace lbcv
