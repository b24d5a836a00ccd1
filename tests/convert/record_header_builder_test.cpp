// The record header builder: the 40-character layout and the rules of each field.
#include "convert/record_header_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lbcv {
namespace {

// The one-character string must come first: it makes the + a string concatenation that appends the
// "0".
const std::string kMarker = std::string(1, 30) + "0";  // record separator, then "0"
const std::string kTail(13, ' ');

TEST(RecordHeaderBuilder, BlankHeader) {
  EXPECT_EQ(BlankRecordHeader(), kMarker + std::string(38, ' '));
}

// The members are unpacked by position in the loop below, so their order must match the names in
// the structured binding.
struct HeaderCase {
  std::string zip;
  std::int64_t count;
  std::string lineOne;
  std::string expected;  // the whole header
};

TEST(RecordHeaderBuilder, WorkedExamples) {
  const std::vector<HeaderCase> cases = {
      {"62704", 1, "JOHN Q PUBLIC", kMarker + "        1" + "62704     " + "00000" + "0" + kTail},
      {"62704-1234", 1234567, std::string(10, '*') + " MEMBER",
       kMarker + "  1234567" + "62704-1234" + "00000" + "1" + kTail},
      {"", 12, "JANE ROE", kMarker + "       12" + std::string(10, ' ') + "00000" + "0" + kTail},
  };
  // A fresh blank header for each case keeps one case from hiding what another left behind.
  for (const auto& [zip, count, lineOne, expected] : cases) {
    std::string header = BlankRecordHeader();
    BuildRecordHeader(header, zip, count, lineOne);
    EXPECT_EQ(header, expected) << count;
  }
}

// The positions named here count from 1, while the test's substr calls count from 0: position 3 is
// index 2 and the flag at position 27 is index 26.
struct FieldCase {
  std::string zip;
  std::int64_t count;
  std::string lineOne;
  std::string sequence;  // positions 3 to 11
  std::string zipField;  // positions 12 to 21
  char flag;             // position 27
};

// The flag's edge lies at character 10. Four blanks and six asterisks end exactly there and give
// 1; with five blanks the run ends at character 11 and gives 0. Ten asterisks split by a dot give
// 0 too, since the run must be unbroken. Cutting to nine digits makes 1000000000 read as
// 100000000.
TEST(RecordHeaderBuilder, FieldEdges) {
  const std::string none(10, ' ');
  const std::vector<FieldCase> cases = {
      // ZIP field: trimmed of blanks, then padded or cut to 10.
      {"1234567890", 1, "", "        1", "1234567890", '0'},
      {"12345678901", 1, "", "        1", "1234567890", '0'},
      {"  62704  ", 1, "", "        1", "62704     ", '0'},
      {"   ", 1, "", "        1", none, '0'},
      {"\t62704", 1, "", "        1", "\t62704    ", '0'},
      // Sequence number: right-justified in 9, its first nine digits from ten on.
      {"", 999999999, "", "999999999", none, '0'},
      {"", 1000000000, "", "100000000", none, '0'},
      {"", 9876543210123, "", "987654321", none, '0'},
      // Asterisk flag: six in a row within the first 10 characters of line 1.
      {"", 1, "    ******", "        1", none, '1'},
      {"", 1, "     ******", "        1", none, '0'},
      {"", 1, "******", "        1", none, '1'},
      {"", 1, "*****", "        1", none, '0'},
      {"", 1, "*****.*****", "        1", none, '0'},
      {"", 1, "ABCD******XYZ", "        1", none, '1'},
      {"", 1, "JOHN DOE ****** VIP", "        1", none, '0'},
  };
  for (const auto& [zip, count, lineOne, sequence, zipField, flag] : cases) {
    std::string header = BlankRecordHeader();
    BuildRecordHeader(header, zip, count, lineOne);
    // A wrong size ends the test here, before the fixed offsets below are read.
    ASSERT_EQ(header.size(), 40u);
    SCOPED_TRACE("zip \"" + zip + "\" count " + std::to_string(count) + " line \"" + lineOne +
                 "\"");
    EXPECT_EQ(header.substr(2, 9), sequence);
    EXPECT_EQ(header.substr(11, 10), zipField);
    EXPECT_EQ(header.substr(21, 5), "00000");
    EXPECT_EQ(header[26], flag);
  }
}

// The # characters show which positions are written. Two stay in front and 13 behind, so the
// caller has to supply the marker and the trailing blanks, as BlankRecordHeader does.
TEST(RecordHeaderBuilder, OverwritesOnlyPositions3To27) {
  std::string header(40, '#');
  BuildRecordHeader(header, "62704", 7, "");
  EXPECT_EQ(header, "##        762704     000000#############");
}

// One header string can serve for many labels. The second call must blank the eight leading digits
// and the nine further ZIP characters of the first, and set the flag from 1 back to 0.
TEST(RecordHeaderBuilder, ALaterLabelLeavesNothingOfAnEarlierOne) {
  std::string header = BlankRecordHeader();
  BuildRecordHeader(header, "62704-1234", 123456789, "******");
  BuildRecordHeader(header, "7", 8, "JOHN");
  EXPECT_EQ(header, kMarker + "        8" + "7         " + "00000" + "0" + kTail);
}

}  // namespace
}  // namespace lbcv
