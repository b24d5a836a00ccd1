// Rendering by difference: the bytes that bring a terminal from what it shows
// now to the screen model, and nothing more.
//
// Pure: no I/O. The terminal display keeps a ShownFrame for what the terminal
// holds and sends what RenderFrame appends, in one write.
//
// Sequences sent (xterm's control sequences, also understood by the Linux
// console, rxvt and tmux):
//   ESC [ row ; column H   CUP: cursor to a 1-based cell
//   ESC [ n ; m m          SGR: 30-37 and 90-97 foreground (PC colours 0-7 and
//                          8-15), 40-47 background, 0 reset; never bold
//   ESC [ ? 25 h / l       DECTCEM: cursor shown / hidden
//   ESC [ ? 7 l / h        DECAWM off while cells are drawn, on again after, so
//                          that the bottom-right cell never scrolls the terminal
//   ESC [ 2 J              ED: erase the whole screen (only when its contents are unknown)
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/screen.h"

namespace lbcv {

// What the terminal shows now, as far as this program knows.
struct ShownFrame {
  // False at the start and after a resize or a resume: the next frame erases
  // the terminal and draws every cell.
  bool known = false;
  std::array<Cell, Screen::kRows * Screen::kColumns> cells{};
  int cursorRow = 0;  // 0: the terminal's cursor position is not known
  int cursorColumn = 0;
  std::optional<bool> cursorVisible;
  int foreground = -1;  // the SGR colours in force; -1: the terminal's default
  int background = -1;
};

struct RenderOptions {
  bool colour = true;        // false: no colour sequence at all
  bool utf8 = true;          // whether the terminal takes UTF-8 (else "?" for non-ASCII bytes)
  int rows = Screen::kRows;  // the terminal's size; rows and columns beyond it are not drawn
  int columns = Screen::kColumns;
};

// Appends to `out` the bytes that make the terminal show `screen`, given that
// it shows `shown`, and updates `shown` to match. Appends nothing when the
// terminal already shows the screen.
void RenderFrame(const Screen& screen, const RenderOptions& options, ShownFrame& shown,
                 std::string& out);

// Appends the terminal text of one cell: printable ASCII as it is, a typed
// UTF-8 character as its bytes, any other byte as its code page 437 glyph
// (UTF-8 terminals) or "?". Always one column wide, never a control.
void AppendCellGlyph(const Cell& cell, bool utf8, std::string& out);

}  // namespace lbcv
