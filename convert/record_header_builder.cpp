// The record header builder: fills the fixed positions of a label's 40-character
// header; the marker at positions 1 and 2 and the blanks from 28 on stay as set.
#include "convert/record_header_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "bytes/short_copy.h"
#include "console/blanks.h"
#include "convert/record_layout.h"

namespace lbcv {

namespace {

namespace layout = record_layout;

// Writes text left-justified into the field of the given width at a position
// (from 1): cut to the width, filled up with blanks.
void WriteField(char* header, int position, int width, std::string_view text) {
  char* field = header + position - 1;
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(width));
  std::memset(field, ' ', static_cast<std::size_t>(width));
  CopyShort(field, text.data(), kept);
}

// Whether the first kFlagWindow characters of line 1 hold kAsteriskRun. A run
// of six within the first ten always covers the fifth and sixth characters,
// so most lines are decided by those two.
static_assert(layout::kFlagWindow == 10 && layout::kAsteriskRun.size() == 6);
bool HasAsteriskFlag(std::string_view lineOne) {
  if (lineOne.size() < layout::kAsteriskRun.size() || lineOne[4] != '*' || lineOne[5] != '*') {
    return false;
  }
  return lineOne.substr(0, layout::kFlagWindow).find(layout::kAsteriskRun) !=
         std::string_view::npos;
}

// Character 30, "0", then 38 blanks.
constexpr std::array<char, layout::kHeaderLength> kBlankHeader = [] {
  std::array<char, layout::kHeaderLength> header{};
  header.fill(' ');
  header[0] = layout::kRecordSeparator;
  header[1] = '0';
  return header;
}();

}  // namespace

std::string BlankRecordHeader() {
  std::string header;
  SetBlankRecordHeader(header);
  return header;
}

void SetBlankRecordHeader(std::string& recordHeader) {
  // Between the labels of a run the header keeps its length: one copy in place.
  if (recordHeader.size() == kBlankHeader.size()) {
    std::memcpy(recordHeader.data(), kBlankHeader.data(), kBlankHeader.size());
    return;
  }
  recordHeader.assign(kBlankHeader.data(), kBlankHeader.size());
}

void BuildRecordHeader(std::string& recordHeader, std::string_view zipField,
                       std::int64_t labelCount, std::string_view lineOne) {
  char* header = recordHeader.data();
  // The ZIP field found in a label has no blanks around it: trimming is seldom needed.
  std::string_view zip = zipField;
  if (!zip.empty() && (zip.front() == ' ' || zip.back() == ' ')) zip = TrimBlanks(zip);
  WriteField(header, layout::kZipPosition, layout::kZipWidth, zip);

  // A count of ten digits or more keeps its leading nine: the field is 9 wide.
  layout::PutSequenceField(header + layout::kSequencePosition - 1, labelCount);

  std::memset(header + layout::kZerosPosition - 1, '0', layout::kZerosWidth);

  // Line 1 is tested as read, before any padding.
  header[layout::kFlagPosition - 1] = HasAsteriskFlag(lineOne) ? '1' : '0';
}

}  // namespace lbcv
