// The trailer test of the label reader.
#include "convert/label_reader.h"

#include <gtest/gtest.h>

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
  for (const Case& c : cases) EXPECT_EQ(IsTrailerLine(c.line), c.trailer) << c.line;
}

}  // namespace
}  // namespace lbcv
