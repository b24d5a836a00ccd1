// A small virtual terminal for the tests of the renderer and the terminal
// display: it obeys the sequences the program may send (CUP, SGR, ?25, ?7,
// ED 2, BEL, UTF-8 text) the way xterm does, keeps cells and colours, and
// records everything else as an error, so that a test can tell that no
// control byte and no unexpected sequence ever reached the terminal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lbcv {

class VirtualTerminal {
 public:
  struct Cell {
    std::string text = " ";
    int foreground = -1;  // -1: the terminal's default colour
    int background = -1;
    bool operator==(const Cell&) const = default;
  };

  VirtualTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

  // Fills every cell with the text, as if an earlier program had left it there.
  void Fill(std::string_view text, int foreground, int background) {
    for (Cell& cell : cells_) cell = Cell{std::string(text), foreground, background};
  }

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = Escape(bytes, i);
      } else if (byte == 0x07) {
        ++bells;
        ++i;
      } else if (byte == '\n') {
        LineFeed();
        ++i;
      } else if (byte < 0x20 || byte == 0x7f) {
        Error("control byte " + std::to_string(byte));
        ++i;
      } else {
        i = Text(bytes, i);
      }
    }
  }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool Autowrap() const { return autowrap_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // What went on, for the tests to assert.
  std::vector<std::string> errors;
  int bells = 0;
  int scrolls = 0;
  int bottomRightWithAutowrap = 0;  // a cell written where the terminal could scroll
  int colourCodes = 0;              // colour parameters received
  int redundantColourCodes = 0;     // a colour set to the value already in force
  int cursorMoves = 0;
  int erases = 0;

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }

  void Error(std::string what) { errors.push_back(std::move(what)); }

  // One CSI sequence, or an error for any other escape.
  std::size_t Escape(std::string_view bytes, std::size_t start) {
    std::size_t i = start + 1;
    if (i >= bytes.size() || bytes[i] != '[') {
      Error("escape not followed by [");
      return i;
    }
    ++i;
    bool privateMode = i < bytes.size() && bytes[i] == '?';
    if (privateMode) ++i;
    std::vector<int> parameters;
    std::string number;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        parameters.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += bytes[i];
      }
      ++i;
    }
    if (!number.empty() || !parameters.empty()) {
      parameters.push_back(number.empty() ? 0 : std::stoi(number));
    }
    if (i >= bytes.size()) {
      Error("unfinished sequence");
      return i;
    }
    char final = bytes[i];
    Sequence(privateMode, parameters, final);
    return i + 1;
  }

  void Sequence(bool privateMode, const std::vector<int>& parameters, char final) {
    auto parameter = [&](std::size_t n, int fallback) {
      return n < parameters.size() && parameters[n] != 0 ? parameters[n] : fallback;
    };
    if (privateMode && (final == 'h' || final == 'l') && parameters.size() == 1) {
      bool set = final == 'h';
      if (parameters[0] == 25) {
        cursorVisible_ = set;
      } else if (parameters[0] == 7) {
        autowrap_ = set;
      } else {
        Error("private mode " + std::to_string(parameters[0]));
      }
    } else if (!privateMode && final == 'H') {
      row_ = std::min(parameter(0, 1), rows_);
      column_ = std::min(parameter(1, 1), columns_);
      pendingWrap_ = false;
      ++cursorMoves;
    } else if (!privateMode && final == 'J' && parameters.size() == 1 && parameters[0] == 2) {
      for (Cell& cell : cells_) cell = Cell{" ", -1, background_};
      ++erases;
    } else if (!privateMode && final == 'J' && parameter(0, 0) == 0) {
      // ED 0: from the cursor to the end of the screen.
      for (std::size_t i = Index(row_, column_); i < cells_.size(); ++i) {
        cells_[i] = Cell{" ", -1, background_};
      }
      ++erases;
    } else if (!privateMode && final == 'm') {
      Colours(parameters.empty() ? std::vector<int>{0} : parameters);
    } else {
      Error(std::string("sequence ending in ") + final);
    }
  }

  void Colours(const std::vector<int>& parameters) {
    for (int code : parameters) {
      if (code == 0) {
        foreground_ = -1;
        background_ = -1;
        continue;
      }
      int* target = nullptr;
      int value = 0;
      if (code >= 30 && code <= 37) {
        target = &foreground_;
        value = code - 30;
      } else if (code >= 90 && code <= 97) {
        target = &foreground_;
        value = code - 90 + 8;
      } else if (code >= 40 && code <= 47) {
        target = &background_;
        value = code - 40;
      } else {
        Error("SGR " + std::to_string(code));  // bold among them: never sent
        continue;
      }
      ++colourCodes;
      if (*target == value) ++redundantColourCodes;
      *target = value;
    }
  }

  // One UTF-8 character, printed at the cursor as xterm prints it.
  std::size_t Text(std::string_view bytes, std::size_t start) {
    auto lead = static_cast<unsigned char>(bytes[start]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    if (length == 0 || start + length > bytes.size()) {
      Error("bad UTF-8 lead byte " + std::to_string(lead));
      return start + 1;
    }
    std::uint32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
      auto next = static_cast<unsigned char>(bytes[start + i]);
      if ((next & 0xC0) != 0x80) {
        Error("bad UTF-8 continuation");
        return start + i;
      }
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (codePoint >= 0x80 && codePoint <= 0x9F) Error("C1 control");
    Print(std::string(bytes.substr(start, length)));
    return start + length;
  }

  void Print(std::string text) {
    if (pendingWrap_ && autowrap_) {
      column_ = 1;
      if (row_ == rows_) {
        ScrollUp();
      } else {
        ++row_;
      }
    }
    pendingWrap_ = false;
    cells_[Index(row_, column_)] = Cell{std::move(text), foreground_, background_};
    if (column_ < columns_) {
      ++column_;
    } else if (autowrap_) {
      pendingWrap_ = true;
      if (row_ == rows_) ++bottomRightWithAutowrap;
    }
  }

  // LF as xterm takes it (no newline mode): the next row, the column kept;
  // at the last row the screen scrolls up.
  void LineFeed() {
    pendingWrap_ = false;
    if (row_ == rows_) {
      ScrollUp();
    } else {
      ++row_;
    }
  }

  void ScrollUp() {
    ++scrolls;
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(rows_ * columns_), Cell{" ", -1, background_});
  }

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool autowrap_ = true;
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace lbcv
