// UTF-8 helpers for typed names: where one character's bytes end, and which
// characters a terminal cannot show in one cell.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lbcv {

struct Utf8Character {
  enum class Status {
    Complete,  // `length` bytes form the character `codePoint`
    Partial,   // all bytes so far are valid, but the character needs more
    Invalid,   // the first byte starts no character, or a later byte breaks it off
  };
  Status status = Status::Invalid;
  // Complete: the character's bytes. Partial: every byte given. Invalid: the
  // bytes before the one that broke the character off (at least 1).
  std::size_t length = 1;
  char32_t codePoint = 0;
};

// Decodes the well-formed UTF-8 character at the front of `bytes` (not empty).
// Overlong forms, surrogates and values above U+10FFFF are invalid.
Utf8Character DecodeCharacter(std::string_view bytes);

// The screen cells of a byte string. In UTF-8 mode a valid multi-byte
// character is one cell and every byte of an invalid or cut-off sequence is a
// cell of its own; otherwise each byte is one cell.
std::vector<std::string_view> SplitCharacters(std::string_view bytes, bool utf8);

// East Asian wide and fullwidth characters and emoji, which terminals show two columns wide.
bool IsWide(char32_t codePoint);
// Combining marks and format characters, which terminals show in no column of their own.
bool IsZeroWidth(char32_t codePoint);

}  // namespace lbcv
