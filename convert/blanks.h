// Blanks in label lines: the character 32 only (tabs and all else belong to words).
#pragma once

#include <cstddef>
#include <string_view>

namespace lbcv {

// The text without the blanks at its start and at its end.
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace lbcv
