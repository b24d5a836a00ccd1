// Rendering by difference: compares the model with what the terminal shows and
// appends only the changed cells, moving the cursor and changing the colours
// only where needed.
#include "terminal/frame_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "console/utf8.h"
#include "terminal/cp437.h"

namespace lbcv {

namespace {

// A colour number that no model cell has: a cell of the erased terminal,
// which shows the terminal's default colours.
constexpr std::uint8_t kDefaultColour = 255;

void AppendNumber(std::string& out, int number) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The ANSI number of a PC text-mode colour (its low 3 bits). The PC counts
// blue, green, red (1 blue, 4 red, 3 cyan, 6 brown); ANSI counts red, green,
// blue (1 red, 4 blue, 3 yellow, 6 cyan): bits 0 and 2 trade places.
int AnsiColour(int colour) {
  int pc = colour & 7;
  return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// True when the bytes are exactly one UTF-8 character that a terminal prints:
// well formed, not overlong, no surrogate, and not a C1 control (U+0080 to
// U+009F, which a UTF-8 terminal may obey as a control, CSI included).
bool IsPrintableUtf8Character(std::string_view text) {
  if (text.size() < 2) return false;
  const Utf8Character character = DecodeCharacter(text);
  return character.status == Utf8Character::Status::Complete && character.length == text.size() &&
         character.codePoint > 0x9F;
}

// Builds one frame into `out`, keeping `shown` in step with every byte appended.
class FramePainter {
 public:
  FramePainter(const RenderOptions& options, ShownFrame& shown, std::string& out)
      : options_(options), shown_(shown), out_(out) {}

  // Erases the terminal; afterwards every cell shows a blank in the default colours.
  void Erase() {
    if (options_.colour) out_ += "\x1b[0m";
    out_ += "\x1b[H\x1b[2J";
    Cell erased;
    erased.foreground = kDefaultColour;
    erased.background = kDefaultColour;
    shown_.cells.fill(erased);
    shown_.cursorRow = 1;
    shown_.cursorColumn = 1;
    shown_.foreground = -1;
    shown_.background = -1;
    shown_.known = true;
  }

  void DrawCell(int row, int column, const Cell& cell) {
    if (!drawing_) BeginDrawing();
    MoveTo(row, column);
    SetColours(cell.foreground, cell.background);
    AppendCellGlyph(cell, options_.utf8, out_);
    // After the last column (autowrap is off) the cursor stays put, and after
    // a typed character of several bytes its width is the terminal's business:
    // in both cases the next cell places the cursor afresh.
    if (column == Screen::kColumns || cell.length != 1) {
      shown_.cursorRow = 0;
    } else {
      shown_.cursorColumn = column + 1;
    }
  }

  void EndDrawing() {
    if (drawing_) out_ += "\x1b[?7h";
    drawing_ = false;
  }

  void MoveTo(int row, int column) {
    if (shown_.cursorRow == row && shown_.cursorColumn == column) return;
    out_ += "\x1b[";
    AppendNumber(out_, row);
    out_ += ';';
    AppendNumber(out_, column);
    out_ += 'H';
    shown_.cursorRow = row;
    shown_.cursorColumn = column;
  }

  void ShowCursor(bool visible) {
    if (shown_.cursorVisible == visible) return;
    out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    shown_.cursorVisible = visible;
  }

 private:
  // The cursor is hidden while cells are drawn, so that it does not flicker
  // across the screen.
  void BeginDrawing() {
    ShowCursor(false);
    out_ += "\x1b[?7l";
    drawing_ = true;
  }

  void SetColours(int foreground, int background) {
    if (!options_.colour) return;
    bool newForeground = shown_.foreground != foreground;
    bool newBackground = shown_.background != background;
    if (!newForeground && !newBackground) return;
    out_ += "\x1b[";
    if (newForeground) AppendNumber(out_, (foreground < 8 ? 30 : 90) + AnsiColour(foreground));
    if (newForeground && newBackground) out_ += ';';
    if (newBackground) AppendNumber(out_, 40 + AnsiColour(background));
    out_ += 'm';
    shown_.foreground = foreground;
    shown_.background = background;
  }

  const RenderOptions& options_;
  ShownFrame& shown_;
  std::string& out_;
  bool drawing_ = false;
};

}  // namespace

void AppendCellGlyph(const Cell& cell, bool utf8, std::string& out) {
  std::string_view text = cell.Text();
  if (text.empty()) {
    out += ' ';
  } else if (text.size() == 1) {
    auto byte = static_cast<unsigned char>(text[0]);
    if (byte >= 32 && byte < 127) {
      out += text;
    } else {
      out += utf8 ? Cp437Glyph(byte) : "?";
    }
  } else {
    out += utf8 && IsPrintableUtf8Character(text) ? text : "?";
  }
}

void RenderFrame(const Screen& screen, const RenderOptions& options, ShownFrame& shown,
                 std::string& out) {
  const int rows = std::clamp(options.rows, 1, Screen::kRows);
  const int columns = std::clamp(options.columns, 1, Screen::kColumns);
  FramePainter painter(options, shown, out);
  if (!shown.known) painter.Erase();

  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& onTerminal =
          shown.cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1))];
      bool same = cell.Text() == onTerminal.Text() &&
                  (!options.colour || (cell.foreground == onTerminal.foreground &&
                                       cell.background == onTerminal.background));
      if (same) continue;
      painter.DrawCell(row, column, cell);
      onTerminal = cell;
    }
  }
  painter.EndDrawing();

  // A pending wrap shows the cursor on the row's last column.
  painter.MoveTo(std::min(screen.CursorRow(), rows),
                 std::min({screen.CursorColumn(), Screen::kColumns, columns}));
  painter.ShowCursor(screen.CursorVisible());
}

}  // namespace lbcv
