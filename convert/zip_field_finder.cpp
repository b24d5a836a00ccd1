// The ZIP field finder: the lowest label line that ends in a number names the
// ZIP field, its last word.
#include "convert/zip_field_finder.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "bytes/byte_scan.h"
#include "bytes/decimal_digits.h"
#include "console/numeric_reading.h"
#include "convert/record_layout.h"

namespace lbcv {

namespace {

// Whether the last four characters choose the line: a positive number, or
// exactly "0000". Plain digits, the usual case, are decided without reading.
bool Qualifies(std::string_view ending) {
  if (ending.size() == 4 && AreFourDigits(ending.data())) return true;  // "0000" or positive
  bool digitsOnly = true;
  bool nonZero = false;
  for (char c : ending) {
    digitsOnly = digitsOnly && c >= '0' && c <= '9';
    nonZero = nonZero || (c >= '1' && c <= '9');
  }
  if (digitsOnly) return nonZero || ending == "0000";
  return NumericReading(ending) > 0.0 || ending == "0000";
}

// The position of the last blank in the text, or npos. The last 16 characters
// are searched at once: a ZIP code and the blank before it lie among them.
std::size_t LastBlank(std::string_view text) {
  if (text.size() >= 16) {
    const int blank = ByteScan::LastBlankOf16(text.data() + text.size() - 16);
    if (blank >= 0) return text.size() - 16 + static_cast<std::size_t>(blank);
    text.remove_suffix(16);
  }
  return text.rfind(' ');
}

}  // namespace

void FindZipField(const LabelLineArray& labelLines, std::string_view& zipField) {
  zipField = {};
  // The lowest line that holds characters. Most lines of a label are empty,
  // and how many of the last ones varies from label to label: they are passed
  // over without a test (and a guess of the processor's) for each.
  int lowest = 0;
  for (int line = 1; line <= record_layout::kLinesPerLabel; ++line) {
    if (!labelLines[static_cast<std::size_t>(line)].empty()) lowest = line;
  }
  for (int line = lowest; line >= 1; --line) {
    std::string_view trimmed = labelLines[static_cast<std::size_t>(line)];
    // Most lines begin and end with a non-blank: each loop is usually left at once.
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (trimmed.empty()) continue;
    while (trimmed.front() == ' ') trimmed.remove_prefix(1);
    const std::size_t endingLength = std::min<std::size_t>(trimmed.size(), 4);
    const std::string_view ending(trimmed.data() + trimmed.size() - endingLength, endingLength);
    if (!Qualifies(ending)) continue;
    // A trimmed line ends in a non-blank, so the word after its last blank is never empty.
    const std::size_t blank = LastBlank(trimmed);
    if (blank == std::string_view::npos) continue;
    zipField = {trimmed.data() + blank + 1, trimmed.size() - blank - 1};
    return;
  }
}

}  // namespace lbcv
