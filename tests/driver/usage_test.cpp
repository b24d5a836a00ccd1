// lbcv --help and --version: the GNU shape, what the help says of debug mode,
// and option names that cannot switch it on.
#include "driver/usage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"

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

// The option names are the one place where a D must not be: given beside
// other arguments, where they are no options, they must not turn debug mode on.
TEST(Usage, NeitherOptionNameTurnsDebugModeOn) {
  for (const std::string_view option : {kHelpOption, kVersionOption}) {
    const std::string name(option);
    const char* const argv[] = {"lbcv", name.c_str(), "x"};
    EXPECT_FALSE(DebugModeRequested(CommandLineText(3, argv))) << option;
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
  for (const std::string_view start :
       {"  --help ", "  --version ", "  ARGUMENT   any argument with the letter D in it",
        "Exit status:", "  0 ", "  1 ", "  2 ", "  3 ", "  128+n ", "Full manual: man lbcv"}) {
    bool found = false;
    for (const std::string_view line : lines) found = found || line.starts_with(start);
    EXPECT_TRUE(found) << start;
  }
  // The scripted run's answers, one a line, in the order the screens ask them.
  EXPECT_NE(usage.find("printf '%s\\n' labels.prn labels.dat S 40 '' | lbcv > screen.txt"),
            std::string_view::npos);
}

// Scripts and the package tools read the version as "NAME MAJOR.MINOR.PATCH", one line.
TEST(Usage, VersionIsOneLineWithTheProgramAndThreeNumbers) {
  EXPECT_TRUE(
      std::regex_match(std::string(VersionText()), std::regex("lbcv [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << VersionText();
}

}  // namespace
}  // namespace lbcv
