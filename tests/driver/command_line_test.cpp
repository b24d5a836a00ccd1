// Debug mode from the command line: any D, in either case, anywhere.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace lbcv {
namespace {

TEST(CommandLine, AnyLetterDTurnsDebugModeOn) {
  struct Case {
    std::vector<const char*> words;
    const char* text;
    bool debug;
  };
  const Case cases[] = {
      {{}, "", false},
      {{"d"}, "D", true},
      {{"/d"}, "/D", true},
      {{"DEBUG"}, "DEBUG", true},
      {{"add"}, "ADD", true},
      {{"x"}, "X", false},
      {{"x", "y"}, "X Y", false},
      {{"  one", "two"}, "ONE TWO", false},
      {{"", "Debug"}, "DEBUG", true},
      {{"\xe4"
        "d"},
       "\xe4"
       "D",
       true},  // bytes above 127 are not upper-cased
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"lbcv"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const std::string text = CommandLineText(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(DebugModeRequested(text), c.debug) << c.text;
  }
}

}  // namespace
}  // namespace lbcv
