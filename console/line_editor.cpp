// The answer line's editing keys: what each key does to the typed characters,
// the editing position and the overwrite/insert mode.
#include "console/line_editor.h"

#include <algorithm>

namespace lbcv {

namespace {

constexpr std::size_t kTabStop = 8;

// The words of Ctrl+Left and Ctrl+Right are runs of ASCII letters and digits;
// every other character, a multi-byte one included, separates them.
bool IsWordCharacter(const std::string& character) {
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string LineEditor::Text() const {
  std::string text;
  for (const std::string& character : characters_) text += character;
  return text;
}

bool LineEditor::Splice(std::size_t first, std::size_t count,
                        const std::vector<std::string>& replacement) {
  // The limit counts characters, as the operator sees them on the screen,
  // whatever number of bytes each takes.
  if (characters_.size() - count + replacement.size() > kMaxCharacters) return false;
  const auto from = characters_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto at = characters_.erase(from, from + static_cast<std::ptrdiff_t>(count));
  characters_.insert(at, replacement.begin(), replacement.end());
  return true;
}

LineEditor::Outcome LineEditor::MoveTo(std::size_t position) {
  position_ = position;
  insert_ = false;
  return Outcome::Changed;
}

LineEditor::Outcome LineEditor::Apply(const Key& key) {
  const std::size_t length = characters_.size();
  switch (key.code) {
    case KeyCode::Character: {
      if (key.text.empty()) return Outcome::Bell;
      const std::size_t replaced = (!insert_ && position_ < length) ? 1 : 0;
      if (!Splice(position_, replaced, {key.text})) return Outcome::Bell;
      ++position_;
      return Outcome::Changed;
    }
    case KeyCode::Enter:
      insert_ = false;
      return Outcome::Enter;
    case KeyCode::Backspace:
      // At the start of the line Backspace takes the character under the cursor instead.
      if (position_ > 0) {
        --position_;
        Splice(position_, 1, {});
      } else if (length > 0) {
        Splice(0, 1, {});
      }
      return Outcome::Changed;
    case KeyCode::Delete:
      if (position_ < length) Splice(position_, 1, {});
      return Outcome::Changed;
    case KeyCode::Left:
      return MoveTo(position_ > 0 ? position_ - 1 : 0);
    case KeyCode::Right:
      // Right at the end of the line types a space.
      if (position_ == length && !Splice(length, 0, {" "})) return Outcome::Bell;
      return MoveTo(position_ + 1);
    case KeyCode::Home:
      return MoveTo(0);
    case KeyCode::End:
      return MoveTo(length);
    case KeyCode::CtrlLeft: {
      std::size_t i = position_;
      while (i > 0 && !IsWordCharacter(characters_[i - 1])) --i;
      while (i > 0 && IsWordCharacter(characters_[i - 1])) --i;
      return MoveTo(i);
    }
    case KeyCode::CtrlRight: {
      std::size_t i = position_;
      while (i < length && IsWordCharacter(characters_[i])) ++i;
      while (i < length && !IsWordCharacter(characters_[i])) ++i;
      return MoveTo(i);
    }
    case KeyCode::CtrlEnd:
      Splice(position_, length - position_, {});
      insert_ = false;
      return Outcome::Changed;
    case KeyCode::Escape:
      Splice(0, length, {});
      position_ = 0;
      insert_ = false;
      return Outcome::Changed;
    case KeyCode::Insert:
      insert_ = !insert_;
      return Outcome::Changed;
    case KeyCode::Tab: {
      const std::size_t spaces = kTabStop - position_ % kTabStop;
      const std::size_t replaced = insert_ ? 0 : std::min(spaces, length - position_);
      if (!Splice(position_, replaced, std::vector<std::string>(spaces, " "))) {
        return Outcome::Bell;
      }
      position_ += spaces;
      return Outcome::Changed;
    }
    case KeyCode::Refused:
      break;
  }
  return Outcome::Bell;
}

}  // namespace lbcv
