// The keyboard of a scripted run: standard input is not a terminal, and each
// answer is the next line of it, taken byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace lbcv {

class LineKeyboard final : public Keyboard {
 public:
  // A line keeps at most this many bytes, the rest is dropped: room for more
  // than the 255 characters of up to 4 bytes each that an operator can type,
  // so that the console can tell a line that is longer.
  static constexpr std::size_t kMaxAnswerBytes = 4 * 256;

  explicit LineKeyboard(int fd) : fd_(fd) {}

  bool Interactive() const override { return false; }
  // A scripted run has no keys: the failure report does not wait for one.
  std::optional<Key> NextKey() override { return std::nullopt; }
  // Every byte up to the LF, a CR just before it dropped, bytes after
  // kMaxAnswerBytes dropped, a last line without LF included; nullopt at the end of the
  // input, after a read error, and when an ending signal interrupted the read.
  std::optional<std::string> NextLine() override;
  // Lines of a script are answers, never type-ahead: nothing is thrown away.
  void DiscardTypeAhead() override {}

 private:
  // Reads the next block into the buffer; false at the end of the input.
  bool Fill();

  int fd_;
  std::array<char, 4096> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace lbcv
