// Blanks in answers, label lines and records: the character 32 only (tabs and
// all else belong to words).
#pragma once

#include <string_view>

namespace lbcv {

inline std::string_view SkipLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

inline std::string_view DropTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The text without the blanks at its start and at its end.
inline std::string_view TrimBlanks(std::string_view text) {
  return SkipLeadingBlanks(DropTrailingBlanks(text));
}

}  // namespace lbcv
