// Wrapping messages at 80 columns: where the lines break, and that a quoted
// byte string is never broken.
#include "records/wrapped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lbcv::records {
namespace {

TEST(WrapText, BreaksAtBlanksOutsideQuotes) {
  const struct {
    std::string text;
    // The width includes the two-blank indent: "exactly ten" has 11 characters, so it fits in 13
    // but breaks at 12.
    std::size_t width;
    std::string wrapped;
  } cases[] = {
      {"", 20, ""},
      {"one two", 20, "  one two"},
      {"one two three four", 11, "  one two\n  three\n  four"},
      {"exactly ten", 13, "  exactly ten"},
      {"exactly ten", 12, "  exactly\n  ten"},
      {"a  b   c", 20, "  a b c"},
      {"holds \"  a b \" here", 12, "  holds\n  \"  a b \"\n  here"},
      {"holds \"x\\\" y\" z", 10, "  holds\n  \"x\\\" y\"\n  z"},
      {"holds \"\\\\\" y z", 11, "  holds\n  \"\\\\\" y z"},
      {"longerthanaline x", 8, "  longerthanaline\n  x"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, "  ", c.width), c.wrapped) << c.text;
}

TEST(WrapText, EveryLineOfALongMessageFits80Columns) {
  // With the indent, the quoted bytes and their comma end at column 78; " not" would reach 82, so
  // the line breaks there and the rest takes 73 columns.
  const std::string text =
      "positions 28-40 hold \"\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0a\\x0b\\x0c\\x0d\", "
      "not 13 blanks, and the text goes on well past the end of the first line";
  const std::string wrapped = WrapText(text, "  ");
  std::size_t begin = 0;
  int lines = 0;
  // Inclusive, so that a newline at the very end would count as one more, empty line; after the
  // last line begin is size + 1.
  while (begin <= wrapped.size()) {
    const std::size_t end = std::min(wrapped.find('\n', begin), wrapped.size());
    EXPECT_LE(end - begin, 80u) << wrapped.substr(begin, end - begin);
    ++lines;
    begin = end + 1;
  }
  EXPECT_EQ(lines, 2);
  std::string joined = wrapped;
  // Undoes each break; the first line's indent follows no newline and stays, hence the two blanks
  // before the text below.
  for (std::size_t at = 0; (at = joined.find("\n  ", at)) != std::string::npos;) {
    joined.replace(at, 3, " ");
  }
  EXPECT_EQ(joined, "  " + text);
}

}  // namespace
}  // namespace lbcv::records
