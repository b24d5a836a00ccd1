// The answer line being typed: a pure state machine that takes keys and
// changes the line, the editing position and the mode. It never writes to
// the terminal; the console shows its state after the prompt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/key.h"

namespace lbcv {

class LineEditor {
 public:
  static constexpr std::size_t kMaxCharacters = 255;  // the answer's limit, one per screen cell

  enum class Outcome { Changed, Bell, Enter };

  // Bell: the key was refused and nothing changed. A key with nothing to do
  // (Left at the start, Del at the end) is taken quietly, as Changed.
  Outcome Apply(const Key& key);

  // The typed characters, each the bytes of one screen cell.
  const std::vector<std::string>& Characters() const { return characters_; }
  // The bytes of the whole line.
  std::string Text() const;
  // The editing position, in characters, 0 to Characters().size().
  std::size_t Position() const { return position_; }
  bool InsertMode() const { return insert_; }

 private:
  // Replaces `count` characters from `first` on with `replacement`, unless the
  // line would grow past kMaxCharacters; false then, and nothing changes.
  bool Splice(std::size_t first, std::size_t count, const std::vector<std::string>& replacement);
  // A move of the editing position, which also ends insert mode.
  Outcome MoveTo(std::size_t position);

  std::vector<std::string> characters_;
  std::size_t position_ = 0;
  bool insert_ = false;
};

}  // namespace lbcv
