// Keys from the terminal: bytes read as they come, a partial sequence given
// only the rest of the Esc wait before it is settled.
#include "terminal/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>

#include <csignal>

#include "posix/pending_signal.h"
#include "terminal/terminal_input.h"

namespace lbcv {

TerminalKeyboard::TerminalKeyboard(int fd, unsigned char erase, bool utf8, Clock& clock)
    : fd_(fd), erase_(erase), utf8_(utf8), clock_(clock), decoder_(erase, utf8) {}

std::optional<Key> TerminalKeyboard::NextKey() {
  using std::chrono::milliseconds;
  while (true) {
    if (std::optional<Key> key = decoder_.Next()) return key;
    std::optional<milliseconds> limit;
    if (decoder_.Partial()) {
      auto elapsed = std::chrono::duration_cast<milliseconds>(clock_.Now() - lastByte_);
      // The wait counts from the last byte, but time spent on the keys before
      // it (drawing them) is no wait: bytes already there still complete it.
      limit =
          elapsed >= KeyDecoder::kEscapeWait ? milliseconds(0) : KeyDecoder::kEscapeWait - elapsed;
    }
    bytes_.clear();
    switch (ReadAvailable(fd_, limit, bytes_)) {
      case InputOutcome::Bytes:
        decoder_.Feed(bytes_);
        lastByte_ = clock_.Now();
        break;
      case InputOutcome::Timeout:
        if (limit && *limit == milliseconds(0)) {
          decoder_.EscapeTimeout(
              std::chrono::duration_cast<milliseconds>(clock_.Now() - lastByte_));
        }
        break;
      case InputOutcome::Interrupted:
        return std::nullopt;
      case InputOutcome::Closed:
        return TerminalGone();
    }
  }
}

// No key will ever come: the run ends as by a hangup, also in the key wait
// of an ending already under way. Where SIGHUP is ignored (nohup), it waits
// for another signal rather than spin.
std::optional<Key> TerminalKeyboard::TerminalGone() {
  const int before = EndingSignalCount();
  std::raise(SIGHUP);
  if (EndingSignalCount() == before) poll(nullptr, 0, -1);
  return std::nullopt;
}

void TerminalKeyboard::DiscardTypeAhead() {
  tcflush(fd_, TCIFLUSH);
  decoder_ = KeyDecoder(erase_, utf8_);
}

}  // namespace lbcv
