// Record composition: the checks on a label's lines and the record built from
// its header and padded lines.
#include "convert/record_composition.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>
#include <limits>

#include "convert/record_layout.h"
#include "convert/short_copy.h"

namespace lbcv {

namespace {

namespace layout = record_layout;

// The longest text the program holds; a padded line, the record body and the
// whole record must each stay within it.
constexpr std::int64_t kTextLimit = 32767;

// Most lines fit one block of 32 characters, which is put into the field as a
// whole, blanks after the line included, without a test of the line's length.
constexpr std::size_t kBlockWidth = 32;

// The line and blanks up to 32 characters. The block is read from the line and
// its padding; an empty line may have no characters to point at.
void PutShortLine(char* field, std::string_view text) {
  static_assert(kLinePadding >= kBlockWidth);
  alignas(16) static constexpr char kNoCharacters[kBlockWidth] = {};
  const char* source = text.empty() ? kNoCharacters : text.data();
  const __m128i length = _mm_set1_epi8(static_cast<char>(text.size()));
  const __m128i blanks = _mm_set1_epi8(' ');
  const __m128i firstPositions =
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i lastPositions = _mm_add_epi8(firstPositions, _mm_set1_epi8(16));
  const auto put = [&](int offset, __m128i positions) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + offset));
    const __m128i kept = _mm_cmplt_epi8(positions, length);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(field + offset),
                     _mm_or_si128(_mm_and_si128(kept, bytes), _mm_andnot_si128(kept, blanks)));
  };
  put(0, firstPositions);
  put(16, lastPositions);
}

}  // namespace

RecordCheck CheckRecordLines(const LabelLineArray& LabelLines, std::int32_t MaxLineLength) {
  using Result = RecordCheck::Result;
  // Up to the longest MaxLineLength no pad count, padded line or record goes
  // beyond the limits: only a line longer than MaxLineLength can stop it.
  if (MaxLineLength >= 0 && MaxLineLength <= layout::kLongestMaxLineLength) {
    for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
      const std::size_t lineLength = LabelLines[static_cast<std::size_t>(line)].size();
      if (lineLength > static_cast<std::size_t>(MaxLineLength)) {
        return {Result::OverLong, line, static_cast<std::int64_t>(lineLength)};
      }
    }
    return {Result::Fits, 0, 0};
  }
  std::int64_t bodyLength = 0;
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    auto lineLength = static_cast<std::int64_t>(LabelLines[static_cast<std::size_t>(line)].size());
    // The pad count is a 32-bit integer: a difference outside that range
    // overflows, as it would in the arithmetic it is computed in.
    std::int64_t padCount = MaxLineLength - lineLength;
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

void ComposeRecord(char* OutputRecord, std::string_view RecordHeader,
                   const LabelLineArray& LabelLines, std::int32_t MaxLineLength) {
  auto width = static_cast<std::size_t>(MaxLineLength);
  char* out = OutputRecord;
  std::memcpy(out, RecordHeader.data(), RecordHeader.size());
  out += RecordHeader.size();
  // Blanks over the whole body first: one fill instead of one per line.
  std::memset(out, ' ', layout::kLinesPerLabel * (width + 1));
  const bool wideFields = width >= kBlockWidth;
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    const std::string_view text = LabelLines[static_cast<std::size_t>(line)];
    *out++ = layout::kGroupSeparator;
    if (wideFields && text.size() <= kBlockWidth) {
      PutShortLine(out, text);
    } else {
      CopyShort(out, text.data(), text.size());
    }
    out += width;
  }
}

}  // namespace lbcv
