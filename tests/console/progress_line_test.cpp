// The progress line: its text and rates, its pace by the clock, and a line
// that is always put back clean: blanks over a longer one, cleared at the end.
#include "console/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_fakes.h"

namespace lbcv {
namespace {

using namespace std::chrono_literals;
using test_support::ManualClock;

// Each Write becomes one entry, so a test can count the draws as well as compare their text. The
// view is copied into a string because its characters need not outlive the call. Columns is not
// overridden, so the width is the base class's own.
class RecordedOutput final : public ProgressOutput {
 public:
  void Write(std::string_view text) override { writes.emplace_back(text); }
  std::vector<std::string> writes;
};

TEST(ProgressLine, ByteRatesHaveThreeSignificantDigits) {
  const struct {
    double rate;
    const char* text;
  } cases[] = {
      {0, "0 B/s"},
      {999, "999 B/s"},
      {999.5, "1.00 kB/s"},
      {1234, "1.23 kB/s"},
      {99949, "99.9 kB/s"},
      {99950, "100 kB/s"},
      {123456, "123 kB/s"},
      {9995000, "10.0 MB/s"},
      {17500000, "17.5 MB/s"},
      {1049000000, "1.05 GB/s"},
      {-5, "0 B/s"},
  };
  // Rounding to three digits comes before the choice of unit: 999.5 rounds to 1000 and so reads
  // 1.00 kB/s, and 99950 loses its decimal to become 100 kB/s. A negative rate is shown as zero.
  for (const auto& c : cases) EXPECT_EQ(ByteRate(c.rate), c.text) << c.rate;
}

TEST(ProgressLine, TextShowsWhatIsKnown) {
  const struct {
    const char* name;
    const char* stage;
    ProgressFigures figures;
    std::chrono::milliseconds elapsed;
    const char* text;
  } cases[] = {
      {"a file being converted",
       "",
       {52428800, 104857600, 150000, "label"},
       3000ms,
       "52,428,800 bytes read (50%), 150,000 labels, 3 s, 17.5 MB/s"},
      {"a pipe: no share",
       "",
       {1048576, -1, 1, "label"},
       1500ms,
       "1,048,576 bytes read, 1 label, 1 s, 699 kB/s"},
      {"a stage with nothing made yet",
       "finding the longest line",
       {999, 3000, -1, ""},
       250ms,
       "finding the longest line: 999 bytes read (33%), 0 s, 4.00 kB/s"},
      {"a file that grew: no more than 100%",
       "",
       {5000, 4000, 0, "record"},
       1000ms,
       "5,000 bytes read (100%), 0 records, 1 s, 5.00 kB/s"},
      {"an empty file: no share",
       "",
       {0, 0, 0, "label"},
       1000ms,
       "0 bytes read, 0 labels, 1 s, 0 B/s"},
      {"no time yet: no rate", "", {10, 20, 0, "label"}, 0ms, "10 bytes read (50%), 0 labels, 0 s"},
  };
  // A total of -1 or 0 leaves out the share, and a count of -1 leaves out the count. The seconds
  // are cut down but the rate uses the milliseconds: 1,048,576 bytes in 1500 ms show "1 s" beside
  // 699 kB/s, not 1.05 MB/s.
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressText(c.stage, c.figures, c.elapsed), c.text) << c.name;
  }
}

// A clock and a line drawn on a recorded output.
class ProgressLineTest : public ::testing::Test {
 protected:
  // Both members outlive a ProgressLine declared in a test body, which matters because its
  // destructor may still write to the output.
  ManualClock clock_;
  RecordedOutput output_;
};

TEST_F(ProgressLineTest, DrawnAFewTimesASecondAndNotBeforeTheFirstInterval) {
  ProgressLine line(clock_, output_);
  const ProgressFigures figures{1000, 4000, 2, "label"};
  line.Update(figures);
  clock_.Advance(249ms);
  line.Update(figures);
  EXPECT_TRUE(output_.writes.empty()) << "a short run shows no line";
  clock_.Advance(1ms);
  line.Update(figures);
  ASSERT_EQ(output_.writes.size(), 1u);
  EXPECT_EQ(output_.writes[0], "\r1,000 bytes read (25%), 2 labels, 0 s, 4.00 kB/s");
  // 200 ms after the draw at 250 ms is too soon; the further 50 ms make a full interval. By then
  // 2,000 bytes in 500 ms again give 4.00 kB/s.
  clock_.Advance(200ms);
  line.Update({2000, 4000, 3, "label"});
  EXPECT_EQ(output_.writes.size(), 1u) << "redrawn no sooner than the interval";
  clock_.Advance(50ms);
  line.Update({2000, 4000, 3, "label"});
  ASSERT_EQ(output_.writes.size(), 2u);
  EXPECT_EQ(output_.writes[1], "\r2,000 bytes read (50%), 3 labels, 0 s, 4.00 kB/s");
}

TEST_F(ProgressLineTest, AShorterLineBlanksTheRestOfTheLongerOne) {
  ProgressLine line(clock_, output_);
  line.Start("finding the longest line");
  clock_.Advance(1000ms);
  line.Update({4000, 8000, -1, ""});
  const std::string first = "finding the longest line: 4,000 bytes read (50%), 1 s, 4.00 kB/s";
  // Start writes nothing itself but begins the time anew: the next line says 1 s although the
  // clock has moved 2 s.
  line.Start("");
  clock_.Advance(1000ms);
  line.Update({1000, 8000, 1, "label"});
  const std::string second = "1,000 bytes read (12%), 1 label, 1 s, 1.00 kB/s";
  ASSERT_EQ(output_.writes.size(), 2u);
  EXPECT_EQ(output_.writes[0], "\r" + first);
  // The first text has 64 characters and the second 47, so 17 blanks cover the tail. Clear then
  // needs just 47, as that tail is already blank.
  EXPECT_EQ(output_.writes[1], "\r" + second + std::string(first.size() - second.size(), ' '));
  line.Clear();
  ASSERT_EQ(output_.writes.size(), 3u);
  EXPECT_EQ(output_.writes[2], "\r" + std::string(second.size(), ' ') + "\r");
}

TEST_F(ProgressLineTest, ClearedOnceAndOnlyWhenDrawn) {
  {
    ProgressLine line(clock_, output_);
    line.Clear();
    // No time has passed since the line was made, so this update draws nothing and the destructor
    // has nothing to clear.
    line.Update({1, -1, 0, "label"});
  }
  EXPECT_TRUE(output_.writes.empty()) << "nothing drawn, nothing cleared";
  {
    ProgressLine line(clock_, output_);
    clock_.Advance(ProgressLine::kInterval);
    line.Update({1, -1, 0, "label"});
    line.Clear();
    line.Clear();
  }
  ASSERT_EQ(output_.writes.size(), 2u);
  // The size less one leaves out the leading carriage return, which takes up no column.
  EXPECT_EQ(output_.writes[1], "\r" + std::string(output_.writes[0].size() - 1, ' ') + "\r");
  {
    ProgressLine line(clock_, output_);
    clock_.Advance(ProgressLine::kInterval);
    line.Update({1, -1, 0, "label"});
  }
  ASSERT_EQ(output_.writes.size(), 4u) << "the line goes with its owner";
  // The same figures after the same interval give a line of the same length, so the destructor's
  // blanks match those of the earlier Clear.
  EXPECT_EQ(output_.writes[3], output_.writes[1]);
}

// The fields that do not fit are left out, least important first: the rate,
// the time, the stage's name, the count; the bytes read are cut last.
TEST(ProgressText, FieldsThatDoNotFitAreLeftOutLeastImportantFirst) {
  const ProgressFigures figures{123456789, 987654321, 1234567, "label"};
  const struct {
    std::size_t width;
    const char* text;
  } cases[] = {
      {79, "make: 123,456,789 bytes read (12%), 1,234,567 labels, 2 s, 61.7 MB/s"},
      {68, "make: 123,456,789 bytes read (12%), 1,234,567 labels, 2 s, 61.7 MB/s"},
      {67, "make: 123,456,789 bytes read (12%), 1,234,567 labels, 2 s"},
      {57, "make: 123,456,789 bytes read (12%), 1,234,567 labels, 2 s"},
      {56, "make: 123,456,789 bytes read (12%), 1,234,567 labels"},
      {51, "123,456,789 bytes read (12%), 1,234,567 labels"},
      {45, "123,456,789 bytes read (12%)"},
      {28, "123,456,789 bytes read (12%)"},
      {20, "123,456,789 bytes re"},
  };
  // The widths come mostly in pairs about a limit: the full text is 68 characters and fits at 68,
  // while at 67 the rate goes and 57 remain. At 20 even the bytes read are too long, and the text
  // is cut in mid-word.
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressText("make", figures, std::chrono::seconds(2), c.width), c.text) << c.width;
  }
}

// A terminal's width in columns, as the error stream tells it.
class NarrowOutput final : public ProgressOutput {
 public:
  void Write(std::string_view text) override { writes.emplace_back(text); }
  // Asked anew as the test changes the field between updates; 0 stands for a width that is not
  // known, for which the line falls back on kWidth.
  std::size_t Columns() override { return columns; }
  std::size_t columns = 80;
  std::vector<std::string> writes;
};

TEST_F(ProgressLineTest, NeverWiderThanTheTerminalLessOneColumnAResizeFollowed) {
  NarrowOutput output;
  ProgressLine line(clock_, output);
  line.Start(std::string(100, 's'));
  for (std::size_t columns : {80u, 40u, 0u, 20u}) {
    output.columns = columns;
    clock_.Advance(1s);
    line.Update({123456789, 987654321, 1234567, "label"});
    const std::size_t width = columns == 0 ? ProgressLine::kWidth : columns - 1;
    ASSERT_FALSE(output.writes.empty());
    EXPECT_LE(output.writes.back().size(), 1 + width) << columns << ": " << output.writes.back();
  }
  // The 100-character stage name can't fit in 79 columns, so the rate and time go before it does.
  // They are not put back afterwards, though the 46 characters left would have room for them.
  EXPECT_EQ(output.writes[0], "\r123,456,789 bytes read (12%), 1,234,567 labels");
  // The blanks stop at the width too: 28 characters and 11 blanks fill the 39 columns, although
  // the line before had 46. More blanks would run past the narrowed terminal's edge.
  EXPECT_EQ(output.writes[1], "\r123,456,789 bytes read (12%)" + std::string(11, ' '));
  EXPECT_EQ(output.writes[3], "\r123,456,789 bytes r");
  line.Clear();
  EXPECT_EQ(output.writes.back(), "\r" + std::string(19, ' ') + "\r");
}

}  // namespace
}  // namespace lbcv
