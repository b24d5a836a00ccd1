// Record composition: the record layout byte for byte and the checks a label
// must pass, in the order they are made.
#include "convert/record_composition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record_header_builder.h"
#include "convert/record_layout.h"
#include "tests/support/label_fixture.h"

namespace lbcv {
namespace {

using Result = RecordCheck::Result;

// The parentheses matter here: braces would pick the initializer-list constructor and give a
// two-character string holding 1 and 30.
const std::string kRecordMark(1, 30);
const std::string kGroup(1, 29);

using test_support::KeptText;
using test_support::Label;

// The record composed into a buffer of filler bytes, which must come out
// untouched after the record's end.
std::string Composed(std::string_view header, const LabelLineArray& label, std::int32_t length) {
  // RecordLength covers the 40 header characters plus eight lines of length + 1 each, so length 30
  // gives 40 + 8 * 31 = 288. The length is not checked here, so pass only one that fits.
  const auto size = static_cast<std::size_t>(record_layout::RecordLength(length));
  // The filler also covers the record's own space, so a position that ComposeRecord leaves
  // unwritten comes back as # and fails the caller's comparison.
  std::string buffer(size + 64, '#');
  ComposeRecord(buffer.data(), header, label, length);
  // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
  // function returning a string does not allow.
  EXPECT_EQ(buffer.substr(size), std::string(64, '#')) << "written beyond the record";
  buffer.resize(size);
  return buffer;
}

TEST(RecordComposition, WorkedExampleByteForByte) {
  LabelLineArray label = Label({"JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704"});
  std::string header = BlankRecordHeader();
  BuildRecordHeader(header, "62704", 1, label[1]);
  ASSERT_EQ(CheckRecordLines(label, 30).result, Result::Fits);

  const std::string record = Composed(header, label, 30);

  std::string expected =
      kRecordMark + "0" + "        1" + "62704     " + "000000" + std::string(13, ' ');
  expected += kGroup + "JOHN Q PUBLIC" + std::string(17, ' ');
  expected += kGroup + "123 MAIN ST" + std::string(19, ' ');
  expected += kGroup + "SPRINGFIELD IL 62704" + std::string(10, ' ');
  for (int i = 0; i < 5; ++i) expected += kGroup + std::string(30, ' ');
  ASSERT_EQ(record.size(), 288u);
  EXPECT_EQ(record, expected);
  // The positions count from 1, hence the - 1 below. Separators lie 31 apart, one for itself and
  // 30 for the text, from 41 to 41 + 7 * 31 = 258.
  for (std::size_t position : {41u, 72u, 103u, 134u, 165u, 196u, 227u, 258u}) {
    EXPECT_EQ(record[position - 1], '\x1d') << position;
  }
}

// With no room for text each line shrinks to its separator, so the record is 40 + 8 = 48
// characters long.
TEST(RecordComposition, LengthZeroGivesTheHeaderAndEightSeparators) {
  LabelLineArray label;
  ASSERT_EQ(CheckRecordLines(label, 0).result, Result::Fits);
  const std::string record = Composed(BlankRecordHeader(), label, 0);
  EXPECT_EQ(record, BlankRecordHeader() + std::string(8, '\x1d'));
}

// The text may hold the same characters that mark records and lines. They are neither replaced nor
// dropped, so a line's place follows from the fixed width and not from counting separators.
TEST(RecordComposition, SeparatorCharactersInsideALineAreKept) {
  const std::string line = "A" + kGroup + "B" + kRecordMark + "C";
  LabelLineArray label = Label({line, "", kGroup});
  const std::string record = Composed(BlankRecordHeader(), label, 6);
  ASSERT_EQ(record.size(), 40u + 8 * 7);
  // Three lines of 1 + 6 characters make the 21 compared here. The first text has five characters
  // and gets one blank, the second gets six, and the third is itself a separator followed by five
  // blanks.
  EXPECT_EQ(record.substr(40, 21),
            kGroup + line + " " + kGroup + "      " + kGroup + kGroup + "     ");
}

TEST(RecordComposition, EveryLineLengthUpToTheMaximum) {
  // Short lines are copied in pieces of fixed size: every length must come out whole.
  std::string header = BlankRecordHeader();
  BuildRecordHeader(header, "62704", 2, "B");
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('A' + i % 26);
    // Odd lines take the full text and even lines half of it, so long and short copies alternate
    // within one record. At length 40 the odd lines need no padding, and at length 0 all eight
    // lines are blank.
    const std::string other = line.substr(0, length / 2);
    std::string expected = header;
    for (int i = 1; i <= 8; ++i) {
      const std::string& text = i % 2 == 1 ? line : other;
      expected += kGroup + text + std::string(40 - text.size(), ' ');
    }
    EXPECT_EQ(Composed(header, Label({line, other, line, other, line, other, line, other}), 40),
              expected)
        << "line length " << length;
  }
}

// At 4,089 the record takes 40 + 8 * 4,090 = 32,760 characters. One more per line would give
// 32,768, which the check refuses.
TEST(RecordComposition, LongestRecordThatFits) {
  LabelLineArray label = Label({std::string(4089, 'x')});
  ASSERT_EQ(CheckRecordLines(label, 4089).result, Result::Fits);
  const std::string record = Composed(BlankRecordHeader(), label, 4089);
  ASSERT_EQ(record.size(), 32760u);
  EXPECT_EQ(record.substr(40, 4090), kGroup + std::string(4089, 'x'));
  EXPECT_EQ(record.substr(record.size() - 4090), kGroup + std::string(4089, ' '));
}

// The last two fields hold what the check reports with its result: a line from 1 to 8 and that
// line's unpadded length. Both are 0 when the label fits or when only the header makes the record
// too long.
struct CheckCase {
  const char* what;
  LabelLineArray label;
  std::int32_t maxLineLength;
  Result result;
  int line;
  std::int64_t lineLength;
};

TEST(RecordComposition, ChecksInTheOrderTheLinesAreJoined) {
  const std::string line5001(5001, 'x');
  const std::vector<CheckCase> cases = {
      {"a line of exactly the maximum", Label({"ABCDE"}), 5, Result::Fits, 0, 0},
      {"one character more", Label({"ABCDEF"}), 5, Result::OverLong, 1, 6},
      {"the first over-long line counts", Label({"", "", "", "ABCDEFG", "ABCDEFGH"}), 5,
       Result::OverLong, 4, 7},
      {"empty lines and a negative maximum", Label({}), -1, Result::OverLong, 1, 0},
      {"a negative maximum shows line 1's length", Label({"AB"}), -5, Result::OverLong, 1, 2},
      {"lowest 32-bit maximum with an empty line", Label({}),
       std::numeric_limits<std::int32_t>::min(), Result::OverLong, 1, 0},
      {"a pad count below 32 bits", Label({"A"}), std::numeric_limits<std::int32_t>::min(),
       Result::Overflow, 1, 1},
      {"4,089 fits", Label({}), 4089, Result::Fits, 0, 0},
      {"4,090: the header makes it too long", Label({}), 4090, Result::IllegalFunctionCall, 0, 0},
      {"the body passes the limit at line 7", Label({}), 5000, Result::IllegalFunctionCall, 7, 0},
      {"an over-long line 5 comes first", Label({"", "", "", "", line5001}), 5000, Result::OverLong,
       5, 5001},
      {"an over-long line 7 comes first too", Label({"", "", "", "", "", "", line5001}), 5000,
       Result::OverLong, 7, 5001},
      {"more blanks than a text holds", Label({}), 32768, Result::Overflow, 1, 0},
      {"as many blanks as a text holds, but one line too long", Label({"A"}), 32768,
       Result::IllegalFunctionCall, 1, 1},
      {"a padded line that fits, a body that does not", Label({}), 32767,
       Result::IllegalFunctionCall, 1, 0},
      {"blanks within 16 bits, the line beyond the limit", Label({std::string(10000, 'x')}), 40000,
       Result::IllegalFunctionCall, 1, 10000},
      {"a large maximum overflows before any length limit", Label({}), 2147483647, Result::Overflow,
       1, 0},
  };
  for (const auto& [what, label, maxLineLength, result, line, lineLength] : cases) {
    RecordCheck check = CheckRecordLines(label, maxLineLength);
    EXPECT_EQ(check.result, result) << what;
    EXPECT_EQ(check.line, line) << what;
    EXPECT_EQ(check.lineLength, lineLength) << what;
  }
}

TEST(RecordComposition, LinesOutsideOneToEightPlayNoPart) {
  LabelLineArray label{};
  // A text of 100 characters would be OverLong against the maximum of 10 if the check looked at
  // element 0 or 9.
  label[0] = KeptText(std::string(100, 'x'));
  label[9] = KeptText(std::string(100, 'y'));
  EXPECT_EQ(CheckRecordLines(label, 10).result, Result::Fits);
  const std::string record = Composed(BlankRecordHeader(), label, 10);
  EXPECT_EQ(record.size(), 128u);
  EXPECT_EQ(record.find_first_of("xy"), std::string::npos);
}

}  // namespace
}  // namespace lbcv
