// Answers: how a typed line becomes the answer text (blanks, quotes, commas),
// and the letter tests that the dialogs apply to it.
#include "console/answer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lbcv {
namespace {

constexpr bool kMalformed = true;

struct LineCase {
  std::string_view typed;
  bool malformed;
  std::string_view answer;  // when well formed
};

TEST(ConvertAnswerLine, TypedLinesGiveTheirAnswers) {
  const std::vector<LineCase> cases{
      {"abc", false, "abc"},
      {"  abc  ", false, "abc"},
      {"file name.txt   ", false, "file name.txt"},
      {"", false, ""},
      {"     ", false, ""},
      {"a,b", kMalformed, ""},
      {"abc,", kMalformed, ""},
      {",", kMalformed, ""},
      {"   ,abc", kMalformed, ""},
      {"\"a,b\"", false, "a,b"},
      {"  \"a,b\"   ", false, "a,b"},           // blanks may follow the closing quote
      {"\"  padded  \"", false, "  padded  "},  // inside quotes blanks are kept
      {"\"x\"y", kMalformed, ""},
      {"\"x\" y", kMalformed, ""},
      {"\"x\",", kMalformed, ""},
      {"\"x\"\"", kMalformed, ""},
      {"\"abc  ", false, "abc  "},  // no closing quote: the rest, blanks included
      {"\"a,b", false, "a,b"},
      {"\"", false, ""},
      {"\"\"", false, ""},
      {"ab\"c\"", false, "ab\"c\""},  // a quote inside the answer is a character
      {"\tabc\t", false, "\tabc\t"},  // only character 32 is a blank
      {"\xA0"
       "abc",
       false,
       "\xA0"
       "abc"},
      {"caf\xC3\xA9 ", false, "caf\xC3\xA9"},
  };
  for (const LineCase& c : cases) {
    const ConvertedAnswer converted = ConvertAnswerLine(c.typed);
    EXPECT_EQ(converted.malformed, c.malformed) << "typed [" << c.typed << "]";
    if (!c.malformed) {
      EXPECT_EQ(converted.text, c.answer) << "typed [" << c.typed << "]";
    }
  }
}

TEST(ConvertAnswerLine, AFullLineComesBackWhole) {
  const std::string typed(255, 'x');
  EXPECT_EQ(ConvertAnswerLine(typed).text, typed);
  const std::string quoted = "\"" + std::string(254, ' ');
  EXPECT_EQ(ConvertAnswerLine(quoted).text, std::string(254, ' '));
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("abc xyz ABC 019 @[`{"), "ABC XYZ ABC 019 @[`{");
  // Bytes above 127 stay as typed, whatever their low seven bits spell.
  EXPECT_EQ(UpperCase("\xE9\xF9\xE1\xFF"), "\xE9\xF9\xE1\xFF");
  EXPECT_EQ(UpperCase("caf\xC3\xA9"), "CAF\xC3\xA9");
  EXPECT_EQ(UpperCase(""), "");
}

TEST(AnswerContains, FindsTheLetterAnywhereInEitherCase) {
  struct Case {
    std::string_view answer;
    char letter;
    bool found;
  };
  const std::vector<Case> cases{
      {"y", 'Y', true},     {"Yes", 'Y', true},   {"no way", 'Y', true}, {"maybe", 'Y', true},
      {"q", 'Q', true},     {"QUIT", 'Q', true},  {"quit", 'Q', true},   {"Nope", 'N', true},
      {"n", 'Y', false},    {"n", 'Q', false},    {"", 'Y', false},      {"", 'Q', false},
      {"\xD9", 'Y', false}, {"\xF9", 'Y', false}, {"\xF1", 'Q', false},  {"x", 'Y', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerContains(c.answer, c.letter), c.found)
        << "[" << c.answer << "] searched for " << c.letter;
  }
}

TEST(AnswerIs, ComparesTheWholeAnswerWithOneLetter) {
  struct Case {
    std::string_view answer;
    char letter;
    bool matches;
  };
  const std::vector<Case> cases{
      {"q", 'Q', true},     {"Q", 'Q', true},     {"a", 'A', true},     {"S", 'S', true},
      {"quit", 'Q', false}, {"AUTO", 'A', false}, {"", 'A', false},     {"aa", 'A', false},
      {" a", 'A', false},   {"s", 'A', false},    {"\xE1", 'A', false}, {"\xC1", 'A', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerIs(c.answer, c.letter), c.matches)
        << "[" << c.answer << "] compared with " << c.letter;
  }
  // The typed answer " a " reaches the comparison without its blanks.
  EXPECT_TRUE(AnswerIs(ConvertAnswerLine("  a  ").text, 'A'));
}

}  // namespace
}  // namespace lbcv
