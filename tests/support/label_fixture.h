// Labels for the tests of the conversion rules. LabelLines are views, as the
// reader's are; the texts they view here are kept for the whole test run, each
// followed by its padding, which holds "#": none of it may show in a result.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bytes/line_bytes.h"
#include "convert/label_lines.h"

namespace lbcv::test_support {

// The text with its padding, kept alive until the tests end.
inline std::string_view KeptText(std::string text) {
  static std::deque<std::string> kept;
  const std::size_t length = text.size();
  return std::string_view(kept.emplace_back(std::move(text) + std::string(kLinePadding, '#')))
      .substr(0, length);
}

// A label whose lines 1, 2, ... are the given texts; the rest stay empty.
inline LabelLineArray Label(std::initializer_list<std::string> lines) {
  LabelLineArray label{};
  std::size_t index = 1;
  for (const std::string& line : lines) label[index++] = KeptText(line);
  return label;
}

}  // namespace lbcv::test_support
