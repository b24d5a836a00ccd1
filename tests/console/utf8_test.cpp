// UTF-8 decoding, the screen cells of a byte string, and the width classes.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lbcv {
namespace {

using Status = Utf8Character::Status;

// The test's own encoder, written from the definition of UTF-8.
std::string Encode(char32_t c) {
  auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
  if (c < 0x80) return {byte(c)};
  if (c < 0x800) return {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
  if (c < 0x10000) {
    return {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
  }
  return {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
          byte(0x80 | (c & 0x3F))};
}

TEST(Utf8, DecodesWellFormedCharactersAndRejectsTheRest) {
  struct Case {
    std::string_view bytes;
    Status status;
    std::size_t length;
    char32_t codePoint;  // Complete only
  };
  const Case cases[] = {
      {"A", Status::Complete, 1, U'A'},
      {"\xC3\xA9", Status::Complete, 2, U'é'},
      {"\xC3\xA9xyz", Status::Complete, 2, U'é'},  // only the first character
      {"\xC2\x80", Status::Complete, 2, 0x80},
      {"\xDF\xBF", Status::Complete, 2, 0x7FF},
      {"\xE0\xA0\x80", Status::Complete, 3, 0x800},
      {"\xE2\x82\xAC", Status::Complete, 3, U'€'},
      {"\xED\x9F\xBF", Status::Complete, 3, 0xD7FF},
      {"\xEE\x80\x80", Status::Complete, 3, 0xE000},
      {"\xEF\xBF\xBF", Status::Complete, 3, 0xFFFF},
      {"\xF0\x90\x80\x80", Status::Complete, 4, 0x10000},
      {"\xF0\x9F\x98\x80", Status::Complete, 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", Status::Complete, 4, 0x10FFFF},
      // A byte that starts no character.
      {"\x80", Status::Invalid, 1, 0},
      {"\xBF\x80", Status::Invalid, 1, 0},
      {"\xC0\x80", Status::Invalid, 1, 0},  // overlong NUL
      {"\xC1\xBF", Status::Invalid, 1, 0},
      {"\xF5\x80\x80\x80", Status::Invalid, 1, 0},
      {"\xFF", Status::Invalid, 1, 0},
      // A second byte outside the narrowed ranges.
      {"\xE0\x9F\xBF", Status::Invalid, 1, 0},      // overlong
      {"\xED\xA0\x80", Status::Invalid, 1, 0},      // surrogate U+D800
      {"\xF0\x8F\xBF\xBF", Status::Invalid, 1, 0},  // overlong
      {"\xF4\x90\x80\x80", Status::Invalid, 1, 0},  // past U+10FFFF
      // Broken off by a byte that is no continuation: the valid bytes before it.
      {"\xC3"
       "A",
       Status::Invalid, 1, 0},
      {"\xE2\x82"
       "A",
       Status::Invalid, 2, 0},
      {"\xF0\x9F\x98\xC3", Status::Invalid, 3, 0},
      // Cut off: more bytes may complete it.
      {"\xC3", Status::Partial, 1, 0},
      {"\xE0", Status::Partial, 1, 0},
      {"\xE2\x82", Status::Partial, 2, 0},
      {"\xF0\x9F\x98", Status::Partial, 3, 0},
      {"", Status::Partial, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Utf8Character decoded = DecodeCharacter(c.bytes);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.length, c.length);
    if (c.status == Status::Complete) {
      EXPECT_EQ(decoded.codePoint, c.codePoint);
    }
  }
}

TEST(Utf8, EveryScalarValueDecodesBackFromItsEncoding) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string bytes = Encode(c);
    const Utf8Character decoded = DecodeCharacter(bytes);
    ASSERT_EQ(decoded.status, Status::Complete) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(decoded.length, bytes.size()) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(decoded.codePoint, c);
  }
}

// Counting every accepted byte string shows that nothing but the encodings above is accepted.
TEST(Utf8, AcceptsExactlyAsManyByteStringsAsThereAreCharacters) {
  int two = 0;
  int three = 0;
  int fourLeads = 0;
  std::string bytes(3, '\0');
  for (int a = 0x80; a < 0x100; ++a) {
    bytes[0] = static_cast<char>(a);
    for (int b = 0; b < 0x100; ++b) {
      bytes[1] = static_cast<char>(b);
      const Utf8Character pair = DecodeCharacter(std::string_view(bytes).substr(0, 2));
      if (pair.status == Status::Complete) ++two;
      for (int c = 0; c < 0x100; ++c) {
        bytes[2] = static_cast<char>(c);
        const Utf8Character triple = DecodeCharacter(bytes);
        if (triple.status == Status::Complete && triple.length == 3) ++three;
      }
      const std::string four{static_cast<char>(a), static_cast<char>(b), '\x80', '\x80'};
      if (DecodeCharacter(four).status == Status::Complete && a >= 0xF0) ++fourLeads;
    }
  }
  EXPECT_EQ(two, 0x800 - 0x80);
  EXPECT_EQ(three, 0x10000 - 0x800 - 0x800);         // less the surrogates
  EXPECT_EQ(fourLeads, (0x110000 - 0x10000) >> 12);  // one per valid lead and second byte
}

TEST(Utf8, SplitsBytesIntoScreenCells) {
  struct Case {
    std::string_view bytes;
    bool utf8;
    std::vector<std::string_view> cells;
  };
  const Case cases[] = {
      {"", true, {}},
      {"abc", true, {"a", "b", "c"}},
      {"n\xC3\xA9", true, {"n", "\xC3\xA9"}},
      {"n\xC3\xA9", false, {"n", "\xC3", "\xA9"}},
      {"a\xE2\x82\xAC\xF0\x9F\x98\x80"
       "b",
       true,
       {"a", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "b"}},
      // Every byte of a broken or cut-off sequence is a cell of its own.
      {"\xC3"
       "A",
       true,
       {"\xC3", "A"}},
      {"\xE2\x82", true, {"\xE2", "\x82"}},
      {"\xFF\xC3\xA9\x80", true, {"\xFF", "\xC3\xA9", "\x80"}},
      {"\xED\xA0\x80", true, {"\xED", "\xA0", "\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(SplitCharacters(c.bytes, c.utf8), c.cells);
  }
}

TEST(Utf8, ClassifiesWideAndZeroWidthCharacters) {
  struct Case {
    char32_t codePoint;
    bool wide;
    bool zeroWidth;
  };
  const Case cases[] = {
      {U'A', false, false},    {U'é', false, false},     {U'ß', false, false},
      {U'€', false, false},    {0x10FF, false, false},  // just before the first wide range
      {0x1100, true, false},                            // Hangul leading jamo
      {0x115F, true, false},   {0x1160, false, true},   // Hangul vowel jamo join the syllable
      {0x3000, true, false},                            // ideographic space
      {0x4E2D, true, false},                            // 中
      {0xAC00, true, false},                            // 가
      {0xFF21, true, false},                            // fullwidth A
      {0xFF61, false, false},                           // halfwidth katakana punctuation
      {0x1F600, true, false},                           // emoji
      {0x1FAE8, true, false},  // an emoji newer than the tables: its block is wide
      {0x2A6DF, true, false},  // plane 2
      {0x3FFFD, true, false},  // the last wide code point
      {0x3FFFE, false, false}, {0x0300, false, true},  // combining grave accent
      {0x02FF, false, false},  {0x200B, false, true},  // zero-width space
      {0xFEFF, false, true},                           // zero-width no-break space
      {0xE01EF, false, true},                          // the last variation selector
      {0xE01F0, false, false}, {0x10FFFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(static_cast<unsigned>(c.codePoint)));
    EXPECT_EQ(IsWide(c.codePoint), c.wide);
    EXPECT_EQ(IsZeroWidth(c.codePoint), c.zeroWidth);
  }
}

}  // namespace
}  // namespace lbcv
