// The record header builder: fills the fixed positions of a label's 40-character
// header; the marker at positions 1 and 2 and the blanks from 28 on stay as set.
#include "convert/record_header_builder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "convert/record_layout.h"

namespace lbcv {

namespace {

namespace layout = record_layout;

// Writes text into the field of the given width at a position (from 1), cut to
// the width and filled up with blanks on the left or on the right.
void WriteField(std::string& header, int position, int width, std::string_view text,
                bool rightJustified) {
  auto fieldWidth = static_cast<std::size_t>(width);
  text = text.substr(0, fieldWidth);
  std::size_t blanks = fieldWidth - text.size();
  auto field = header.begin() + (position - 1);
  if (rightJustified) field = std::fill_n(field, blanks, ' ');
  field = std::copy(text.begin(), text.end(), field);
  if (!rightJustified) std::fill_n(field, blanks, ' ');
}

// The text without the blanks (character 32 only) at its start and end.
std::string_view TrimBlanks(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string BlankRecordHeader() {
  std::string header(layout::kHeaderLength, ' ');
  header[0] = layout::kRecordSeparator;
  header[1] = '0';
  return header;
}

void BuildRecordHeader(std::string& RecordHeader, std::string_view ZipField,
                       std::int64_t LabelCount, std::string_view lineOne) {
  WriteField(RecordHeader, layout::kZipPosition, layout::kZipWidth, TrimBlanks(ZipField), false);

  // A count of ten digits or more keeps its leading nine: the field is 9 wide.
  std::array<char, 24> digits{};
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), LabelCount).ptr;
  std::string_view sequence(digits.data(), static_cast<std::size_t>(end - digits.data()));
  WriteField(RecordHeader, layout::kSequencePosition, layout::kSequenceWidth, sequence, true);

  WriteField(RecordHeader, layout::kZerosPosition, layout::kZerosWidth, "00000", false);

  // Line 1 is tested as read, before any padding; only its first 10 characters count.
  bool asterisks = lineOne.substr(0, 10).find("******") != std::string_view::npos;
  RecordHeader[layout::kFlagPosition - 1] = asterisks ? '1' : '0';
}

}  // namespace lbcv
