// tape-list's check of a data set's EOF1 label: the block count it gives must
// be the number of blocks the data set holds, neither more nor fewer, under
// IBM's labels (EBCDIC) and ANSI's (ASCII).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "tape_commands/tape_reading.h"
#include "tape_commands/tape_run.h"
#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::tape {
namespace {

class Eof1BlockCountTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return scratch_.File(name); }
  static std::string Read(const std::string& path) { return test_support::ReadWholeFile(path); }
  static void Write(const std::string& path, const std::string& bytes) {
    test_support::WriteWholeFile(path, bytes);
  }
  // An image of one data set of 7 records in blocks of 2: 4 blocks.
  std::string MakeImage(LabelChoice labels) {
    const std::string records = PathOf("a.dat");
    Write(records, test_support::MakeFile(7, 30));
    TapeOptions options;
    options.inputs = {records};
    options.output = PathOf(labels == LabelChoice::kIbm ? "ibm.aws" : "ansi.aws");
    options.labels = labels;
    options.recordsPerBlock = 2;
    options.date = CalendarDate{2026, 12, 25};
    options.quiet = true;
    std::ostringstream err;
    EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, 0) << err.str();
    return options.output;
  }

  test_support::ScratchDirectory scratch_;
};

// A label's text in the image's code: ASCII for ANSI; for IBM, EBCDIC, of
// which these need only the letters of "EOF" (C5 D6 C6) and the digits (F0 to F9).
std::string Coded(LabelChoice labels, const std::string& text) {
  if (labels == LabelChoice::kAnsi) return text;
  std::string coded;
  for (const char c : text) {
    const std::size_t letter = std::string_view("EOF").find(c);
    coded += letter != std::string_view::npos ? "\xC5\xD6\xC6"[letter]
                                              : static_cast<char>(0xF0 + (c - '0'));
  }
  return coded;
}

TEST_F(Eof1BlockCountTest, ACountThatIsNotTheDataSetsBlocksIsDamage) {
  for (const LabelChoice labels : {LabelChoice::kIbm, LabelChoice::kAnsi}) {
    const char* standard = labels == LabelChoice::kIbm ? "IBM" : "ANSI";
    const std::string image = MakeImage(labels);
    const std::string made = Read(image);
    // Both standards give EOF1's block count in columns 55 to 60, six digits.
    const std::size_t eof1 = made.find(Coded(labels, "EOF1"));
    ASSERT_NE(eof1, std::string::npos) << standard;
    ASSERT_EQ(made.substr(eof1 + 54, 6), Coded(labels, "000004")) << standard;
    {
      std::ostringstream out, err;
      EXPECT_EQ(RunTapeList(image, RealSystemCalls(), out, err).exitStatus, 0)
          << standard << err.str();
      EXPECT_EQ(err.str(), "") << standard;
    }
    // The label's digits, and the count as the message gives it.
    const std::pair<std::string, std::string> counts[] = {
        {"000005", "5"}, {"000003", "3"}, {"000000", "0"}, {"999999", "999,999"}};
    for (const auto& [count, told_count] : counts) {
      SCOPED_TRACE(std::string(standard) + " EOF1 counting " + count);
      std::string altered = made;
      altered.replace(eof1 + 54, 6, Coded(labels, count));
      Write(image, altered);
      std::ostringstream out, err;
      EXPECT_EQ(RunTapeList(image, RealSystemCalls(), out, err).exitStatus, 1);
      const std::string told =
          "EOF1 of data set 1 counts " + told_count + " blocks, the data set has 4\n";
      EXPECT_NE(err.str().find(": damaged at byte "), std::string::npos) << err.str();
      EXPECT_TRUE(err.str().ends_with(told))
          << "expected the end: " << told << "saw: " << err.str();
    }
  }
}

}  // namespace
}  // namespace lbcv::tape
