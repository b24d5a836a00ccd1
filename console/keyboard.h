// Where answers come from: keys typed at the terminal, or whole lines of a
// standard input that is not a terminal (a script, a pipe, a test).
#pragma once

#include <optional>
#include <string>

#include "console/key.h"

namespace lbcv {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when answers are typed key by key; false when each answer is a line.
  virtual bool Interactive() const = 0;
  // Interactive: waits for the next key. Returns nullopt when a signal
  // interrupted the wait (the caller then looks at the pending signal).
  virtual std::optional<Key> NextKey() = 0;
  // Scripted: the next answer line: every byte up to the LF (a CR just before
  // it dropped), a last line without LF included; a very long line may keep
  // only its first 1,024 bytes, more than 255 characters in any case. nullopt when the input has
  // ended. Throws nothing; a signal during the wait also gives nullopt with the signal pending.
  virtual std::optional<std::string> NextLine() = 0;
  // Throws away keys typed ahead (the failure report does this).
  virtual void DiscardTypeAhead() = 0;
};

}  // namespace lbcv
