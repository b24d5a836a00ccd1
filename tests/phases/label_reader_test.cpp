// The trailer test of the label reader.
#include "phases/label_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/label_fixture.h"

namespace lbcv {
namespace {

TEST(TrailerLine, ColonBackslashOrLabelsPrintedInAnyCase) {
  struct Case {
    const char* line;
    bool trailer;
  };
  const Case cases[] = {
      {"C:\\LABELS\\LIST.DAT", true},
      {"1,234 labels printed", true},
      {"LABELS PRINTED", true},  // exactly the words, nothing around them
      {"12 Labels Printed today", true},
      {"xxlLABELS PRINTED", true},  // an earlier l that does not start the words
      {"x:\\", true},
      {":\\", true},
      {"C: \\LABELS", false},      // a blank between the colon and the backslash
      {"LABELS  PRINTED", false},  // two blanks between the words
      {"LABELS PRINTE", false},
      {"LABEL PRINTED", false},
      {"\\:", false},
      {":", false},
      {"", false},
      {"JOHN Q PUBLIC", false},
      {"LABELS\tPRINTED", false},                            // a tab is not a blank
      {"0123456789abcde:\\ after the first sixteen", true},  // the pair across 16 characters
      {"0123456789LABELS PRINTED", true},                    // the words across 16 characters
      {"0123456789abcdefghijklmnopqrstuvwxyz0123456789 labels printed", true},
      {"0123456789abcdefghijklmnopqrstuvwxyz0123456789 labels printe", false},
      {"0123456789abcdef:", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoldsTrailerLine(test_support::KeptText(c.line)), c.trailer) << c.line;
}

// A label's text: its lines, each followed by a NUL (or, read in place, by CR LF).
TEST(TrailerLine, NoTrailerReachesAcrossTheEndOfALine) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    bool trailer;
  } cases[] = {
      {"C:\0\\LIST\0"s, false},
      {"C:\r\n\\LIST\r\n"s, false},
      {"1,234 LABELS\0 PRINTED\0"s, false},
      {"1,234 LABELS \0PRINTED\0"s, false},
      {"1,234 LABELS\r\nPRINTED\r\n"s, false},
      {"JOHN\0\0\0C:\\X\0"s, true},
      {"JOHN\0ACME\0SPRINGFIELD\0\0\0\0\0 4 labels printed\0"s, true},
      {"JOHN\r\nACME\r\nSPRINGFIELD IL 62704\r\n\r\n\r\n\r\n\r\nC:\\LABELS\r\n"s, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HoldsTrailerLine(test_support::KeptText(c.text)), c.trailer) << c.text;
}

}  // namespace
}  // namespace lbcv
