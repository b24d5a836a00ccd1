// lbcv --help and --version: the GNU shape, and not one letter of either text
// that could switch on debug mode.
#include "driver/usage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

TEST(Usage, NeitherTextHoldsTheDebugLetter) {
  for (const std::string_view text : {UsageText(), VersionText()}) {
    const std::size_t at = text.find_first_of("Dd");
    EXPECT_EQ(at, std::string_view::npos)
        << "'" << text.substr(at == std::string_view::npos ? 0 : at, 20) << "'";
  }
}

TEST(Usage, HasTheGnuShape) {
  const std::string_view usage = UsageText();
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  const std::vector<std::string_view> lines = Lines(usage);
  EXPECT_TRUE(lines.front().starts_with("Usage: lbcv ")) << lines.front();
  for (const std::string_view line : lines) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  // The options and the sections a user looks for, each at the start of a line.
  for (const std::string_view start : {"  --help ", "  --version ", "Exit status:", "  0 ", "  1 ",
                                       "  2 ", "  128+n ", "Full manual: man lbcv"}) {
    bool found = false;
    for (const std::string_view line : lines) found = found || line.starts_with(start);
    EXPECT_TRUE(found) << start;
  }
  // The scripted run's answers, one a line, in the order the screens ask them.
  EXPECT_NE(usage.find("printf '%s\\n' labels.prn labels.tap S 40 '' | lbcv > screen.txt"),
            std::string_view::npos);
}

// Scripts and the package tools read the version as "NAME MAJOR.MINOR.PATCH", one line.
TEST(Usage, VersionIsOneLineWithTheProgramAndThreeNumbers) {
  EXPECT_TRUE(std::regex_match(std::string(VersionText()), std::regex("lbcv [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << VersionText();
}

}  // namespace
}  // namespace lbcv
