// Record composition: the checks on a label's lines and the record built from
// its header and padded lines.
#include "convert/record_composition.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "bytes/short_copy.h"
#include "convert/record_layout.h"

namespace lbcv {

namespace {

namespace layout = record_layout;

// The longest text the program holds; a padded line, the record body and the
// whole record must each stay within it.
constexpr std::int64_t kTextLimit = 32767;

}  // namespace

RecordCheck CheckRecordLines(const LabelLineArray& labelLines, std::int32_t maxLineLength) {
  using Result = RecordCheck::Result;
  // Up to the longest maxLineLength no pad count, padded line or record goes
  // beyond the limits: only a line longer than maxLineLength can stop it.
  if (maxLineLength >= 0 && maxLineLength <= layout::kLongestMaxLineLength) {
    for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
      const std::size_t lineLength = labelLines[static_cast<std::size_t>(line)].size();
      if (lineLength > static_cast<std::size_t>(maxLineLength)) {
        return {Result::OverLong, line, static_cast<std::int64_t>(lineLength)};
      }
    }
    return {Result::Fits, 0, 0};
  }
  std::int64_t bodyLength = 0;
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    auto lineLength = static_cast<std::int64_t>(labelLines[static_cast<std::size_t>(line)].size());
    // The pad count is a 32-bit integer: a difference outside that range
    // overflows, as it would in the arithmetic it is computed in.
    std::int64_t padCount = maxLineLength - lineLength;
    if (padCount < std::numeric_limits<std::int32_t>::min()) {
      return {Result::Overflow, line, lineLength};
    }
    if (padCount < 0) return {Result::OverLong, line, lineLength};
    // The blanks are made as one text whose length is a 16-bit count.
    if (padCount > kTextLimit) return {Result::Overflow, line, lineLength};
    if (lineLength + padCount > kTextLimit) return {Result::IllegalFunctionCall, line, lineLength};
    bodyLength += 1 + lineLength + padCount;
    if (bodyLength > kTextLimit) return {Result::IllegalFunctionCall, line, lineLength};
  }
  if (layout::kHeaderLength + bodyLength > kTextLimit) {
    return {Result::IllegalFunctionCall, 0, 0};
  }
  return {Result::Fits, 0, 0};
}

void ComposeRecord(char* outputRecord, std::string_view recordHeader,
                   const LabelLineArray& labelLines, std::int32_t maxLineLength) {
  auto width = static_cast<std::size_t>(maxLineLength);
  char* out = outputRecord;
  std::memcpy(out, recordHeader.data(), layout::kHeaderLength);
  out += layout::kHeaderLength;
  // Blanks over the whole body first: one fill instead of one per line.
  std::memset(out, ' ', layout::kLinesPerLabel * (width + 1));
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    const std::string_view text = labelLines[static_cast<std::size_t>(line)];
    *out++ = layout::kGroupSeparator;
    CopyShort(out, text.data(), text.size());
    out += width;
  }
}

}  // namespace lbcv
