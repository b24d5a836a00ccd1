// The display when standard output is not a terminal (a script, a pipe, a
// file): nothing is shown while the program runs, and at the end the final
// screen is written as plain text, 25 lines, with no terminal control at all.
#pragma once

#include <optional>
#include <string>

#include "console/display.h"

namespace lbcv {

class TextDisplay final : public Display {
 public:
  explicit TextDisplay(int fd) : fd_(fd) {}

  void Present(const Screen&) override {}
  void Bell() override {}
  // Writes rows 1 to 25, each its cell bytes without trailing blanks and an
  // LF; bytes 0 to 31 and 127 become "?". Writes once: a later call only
  // repeats the first answer.
  bool Finalize(const Screen& screen) override;
  bool Live() const override { return false; }

 private:
  int fd_;
  std::optional<bool> written_;
};

// The screen as the text display writes it.
std::string ScreenText(const Screen& screen);

}  // namespace lbcv
