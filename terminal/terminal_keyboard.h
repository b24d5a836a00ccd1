// The keyboard of an interactive run: keys read raw from the terminal and
// decoded as they arrive, with the Esc wait measured on the clock it is given.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/clock.h"
#include "console/keyboard.h"
#include "terminal/key_decoder.h"

namespace lbcv {

class TerminalKeyboard final : public Keyboard {
 public:
  // erase: the terminal's VERASE byte; utf8: whether typed characters are UTF-8.
  TerminalKeyboard(int fd, unsigned char erase, bool utf8, Clock& clock);

  bool Interactive() const override { return true; }
  // The next key; nullopt when a signal interrupted the wait. When the
  // terminal has gone away it raises SIGHUP, so that the run ends as by a hangup.
  std::optional<Key> NextKey() override;
  // Answers are typed key by key, never read as lines.
  std::optional<std::string> NextLine() override { return std::nullopt; }
  // Drops the keys typed ahead: those the terminal holds and those half decoded.
  void DiscardTypeAhead() override;

 private:
  std::optional<Key> TerminalGone();

  int fd_;
  unsigned char erase_;
  bool utf8_;
  Clock& clock_;
  KeyDecoder decoder_;
  std::string bytes_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace lbcv
