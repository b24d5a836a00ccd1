// A line store: the characters of the lines read from a channel, kept back to
// back in storage that is allocated once, so that reading a line copies it a
// single time and never allocates.
//
// Every line is followed by a NUL, a character no line holds (the channel drops
// it), so that a search over the text of several lines never matches across
// the end of one.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "bytes/line_bytes.h"

namespace lbcv {

class LineStore {
 public:
  // The longest line a channel gives: the longest text less one character.
  static constexpr std::size_t kLongestLine = 32766;
  // Bytes after the used ones that may be written and read freely.
  static constexpr std::size_t kSlack = kLinePadding;

  // Room for `lines` lines of the longest length.
  explicit LineStore(std::size_t lines)
      : capacity_(lines * (kLongestLine + 1)),
        data_(std::make_unique<char[]>(capacity_ + kSlack)) {}

  // Forgets every line; the lines' views become invalid.
  void Clear() { used_ = 0; }

  // The lines stored since the last Clear, each followed by its NUL.
  std::string_view Text() const { return {data_.get(), used_}; }

  // For the channel: where the next line starts, how many of its characters
  // (with the NUL after them) still fit, and the line ended after `length`
  // characters were put at LineStart().
  char* LineStart() { return data_.get() + used_; }
  std::size_t Room() const { return capacity_ - used_; }
  std::string_view EndLine(std::size_t length) {
    char* start = data_.get() + used_;
    start[length] = '\0';
    used_ += length + 1;
    return {start, length};
  }

 private:
  std::size_t capacity_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
};

}  // namespace lbcv
