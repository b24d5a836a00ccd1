// The keys that the answer editor knows, as the key decoder delivers them.
#pragma once

#include <string>

namespace lbcv {

enum class KeyCode {
  Character,  // a printable character; Key::text holds its bytes (1 to 4, UTF-8 in a UTF-8 locale)
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  Escape,
  Insert,
  Tab,
  // A key that gives no character (Up, Down, Page Up, Page Down, Ctrl+Home,
  // function keys), an unrecognised sequence, a control character the editor
  // does not use, or a character that terminals show two columns wide: the
  // editor sounds the bell and changes nothing.
  Refused,
};

struct Key {
  KeyCode code = KeyCode::Refused;
  std::string text;  // the character's bytes, for KeyCode::Character only

  bool operator==(const Key&) const = default;
};

}  // namespace lbcv
