// The terminal display: frames by difference, the terminal's size, the
// request for a larger terminal, the bell and the final frame.
#include "terminal/terminal_display.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string>

#include "posix/pending_signal.h"
#include "posix/signal_policy.h"
#include "terminal/write_all.h"

namespace lbcv {

TerminalDisplay::TerminalDisplay(int fd, bool colour, bool utf8) : fd_(fd) {
  options_.colour = colour;
  options_.utf8 = utf8;
  ReadSize();
}

void TerminalDisplay::ReadSize() {
  winsize size{};
  // A terminal that does not tell its size is taken to have the program's own.
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    options_.rows = Screen::kRows;
    options_.columns = Screen::kColumns;
  } else {
    options_.rows = size.ws_row;
    options_.columns = size.ws_col;
  }
}

bool TerminalDisplay::TooSmall() const {
  return options_.rows < kMinimumRows || options_.columns < kMinimumColumns;
}

// Replaces the whole screen with one line asking for a larger terminal; the
// screen itself is drawn again in full once the terminal is large enough.
void TerminalDisplay::ShowSizeRequest() {
  frame_.clear();
  if (options_.colour) frame_ += "\x1b[0m";
  frame_ += "\x1b[H\x1b[2J\x1b[?25l";
  frame_ += "Please make the terminal at least 80 x 24 (it is " + std::to_string(options_.columns) +
            " x " + std::to_string(options_.rows) + ").";
  shown_.known = false;
  shown_.cursorVisible = false;
  sizeRequestShown_ = true;
  Send(frame_);
}

void TerminalDisplay::Present(const Screen& screen) {
  if (failed_) return;
  if (TakeRedrawRequest()) {
    ReadSize();
    shown_.known = false;
    sizeRequestShown_ = false;
  }
  if (TooSmall()) {
    if (!sizeRequestShown_) ShowSizeRequest();
    return;
  }
  if (shown_.known && screen.Generation() == shownGeneration_) return;
  frame_.clear();
  RenderFrame(screen, options_, shown_, frame_);
  shownGeneration_ = screen.Generation();
  if (!frame_.empty()) Send(frame_);
}

void TerminalDisplay::Bell() {
  if (!failed_) Send("\a");
}

bool TerminalDisplay::Finalize(const Screen& screen) {
  if (failed_) return false;
  if (TakeRedrawRequest()) {
    ReadSize();
    shown_.known = false;
  }
  frame_.clear();
  RenderFrame(screen, options_, shown_, frame_);
  shownGeneration_ = screen.Generation();
  frame_ += "\x1b[0m";
  PlaceCursorOnFreshLine(screen);
  frame_ += "\x1b[?25h";
  shown_.foreground = -1;
  shown_.background = -1;
  shown_.cursorVisible = true;
  Send(frame_);
  return !failed_;
}

// Whatever comes next (the shell's "Terminated", its prompt) must not go over
// the screen the operator reads: the cursor goes to column 1 of a line with
// nothing on it or below it. The model's cursor is kept when it stands so
// (Finish's blank row 23); else the line under the last row that holds text
// on the terminal, with the terminal scrolled up when that row is its last.
// What is below is erased (ED 0), in the default colours (SGR 0 came first).
void TerminalDisplay::PlaceCursorOnFreshLine(const Screen& screen) {
  const int shownRows = std::min(options_.rows, Screen::kRows);
  auto blank = [&](int row) {
    return screen.RowText(row).find_first_not_of(' ') == std::string::npos;
  };
  int lastText = 0;
  for (int row = 1; row <= shownRows; ++row) {
    if (!blank(row)) lastText = row;
  }
  const int cursorRow = screen.CursorRow();
  if (screen.CursorColumn() == 1 && cursorRow <= shownRows && cursorRow > lastText) {
    frame_ += "\x1b[" + std::to_string(cursorRow) + ";1H";
  } else if (lastText < options_.rows) {
    frame_ += "\x1b[" + std::to_string(lastText + 1) + ";1H";
  } else {
    frame_ += "\x1b[" + std::to_string(options_.rows) + ";1H\n";
  }
  frame_ += "\x1b[J";
}

// A frame given up on because an ending signal came while the terminal took
// no output is not a failure: the terminal may read again (Ctrl+Q, a frozen
// session that thaws), and the next frame, drawn whole, shows "*Break*" then.
// A hang-up, or a refused write, ends the drawing.
void TerminalDisplay::Send(std::string_view bytes) {
  if (WriteAll(fd_, bytes)) return;
  if (WaitsEnd() && !HangupArrived()) {
    shown_.known = false;
  } else {
    failed_ = true;
  }
}

}  // namespace lbcv
