// The ZIP field finder: the lowest label line that ends in a number names the
// ZIP field, its last word.
#include "convert/zip_field_finder.h"

#include <string_view>

#include "console/numeric_reading.h"
#include "convert/record_layout.h"

namespace lbcv {

namespace {

// The text without the blanks (character 32 only) at its start and end.
std::string_view TrimBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void FindZipField(const LabelLineArray& LabelLines, std::string& ZipField) {
  ZipField.clear();
  for (int line = record_layout::kLinesPerLabel; line >= 1; --line) {
    std::string_view trimmed = TrimBlanks(LabelLines[static_cast<std::size_t>(line)]);
    std::string_view ending = trimmed.substr(trimmed.size() < 4 ? 0 : trimmed.size() - 4);
    if (NumericReading(ending) <= 0.0 && ending != "0000") continue;
    // A trimmed line ends in a non-blank, so the word after its last blank is never empty.
    auto blank = trimmed.rfind(' ');
    if (blank == std::string_view::npos) continue;
    ZipField.assign(trimmed.substr(blank + 1));
    return;
  }
}

}  // namespace lbcv
