// The final screen as text: the rows' bytes as they stand, control bytes
// made harmless, so that a script can read what the operator would have seen.
#include "terminal/text_display.h"

#include "terminal/write_all.h"

namespace lbcv {

std::string ScreenText(const Screen& screen) {
  std::string text;
  text.reserve(Screen::kRows * (Screen::kColumns + 1));
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (char byte : screen.RowText(row)) {
      auto code = static_cast<unsigned char>(byte);
      text += code < 32 || code == 127 ? '?' : byte;
    }
    text += '\n';
  }
  return text;
}

bool TextDisplay::Finalize(const Screen& screen) {
  if (!written_) written_ = WriteAll(fd_, ScreenText(screen));
  return *written_;
}

}  // namespace lbcv
