// Turns the bytes that a terminal sends into keys.
//
// The sequences of xterm-compatible terminals, the Linux console, rxvt and
// tmux are a table; modifier forms (ESC [ 1 ; m X, ESC [ n ; m ~) are expanded
// from templates. Feed bytes as they arrive; a sequence that is still partial
// waits for more, or for EscapeTimeout when nothing more comes.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace lbcv {

class KeyDecoder {
 public:
  // erase: the terminal's VERASE byte, also read as Backspace (besides 127 and 8).
  // utf8: whether the locale is UTF-8, so that multi-byte characters are one key.
  KeyDecoder(unsigned char erase, bool utf8);

  // Adds bytes that the terminal sent.
  void Feed(std::string_view bytes);
  // The next complete key, if the bytes fed so far hold one.
  std::optional<Key> Next();
  // True while the bytes held are the start of a sequence that may still complete.
  bool Partial() const;
  // Called when `elapsed` has passed since the last byte arrived while Partial():
  // once it reaches the Esc wait, a lone Esc becomes Escape and an incomplete
  // sequence becomes one Refused key (its bytes used up).
  void EscapeTimeout(std::chrono::milliseconds elapsed);

  static constexpr std::chrono::milliseconds kEscapeWait{50};

 private:
  struct Scanned {
    std::size_t length;  // bytes used up
    Key key;
  };

  // The key at the front of `bytes` (not empty), or nullopt while it may still grow.
  std::optional<Scanned> ScanKey(std::string_view bytes) const;
  // The same for bytes that start with ESC.
  std::optional<Scanned> ScanEscape(std::string_view bytes) const;
  // Moves every complete key from pending_ to ready_.
  void Decode();

  std::string pending_;  // bytes of a key not yet complete
  unsigned char erase_;
  bool utf8_;
  bool afterCarriageReturn_ = false;  // an LF next belongs to the Enter just read
  std::deque<Key> ready_;
};

}  // namespace lbcv
