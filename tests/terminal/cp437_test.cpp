// The code page 437 glyphs: the upper half checked against the C library's own
// IBM437 converter, the symbols of the low bytes against the PC's table.
#include "terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <set>
#include <string>

namespace lbcv {
namespace {

// The code point of a UTF-8 text holding one character, or -1.
long SingleCodePoint(std::string_view text) {
  if (text.empty()) return -1;
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != text.size()) return -1;
  long codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return -1;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return codePoint;
}

TEST(Cp437, UpperHalfMatchesTheSystemsIbm437Converter) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "the C library has no IBM437 converter";
  for (int byte = 128; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPointer = &in;
    char* outPointer = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft),
              static_cast<std::size_t>(-1));
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(byte)),
              std::string_view(out, sizeof out - outLeft))
        << "byte " << byte;
  }
  iconv_close(converter);
}

TEST(Cp437, LowBytesShowThePcSymbols) {
  struct Case {
    unsigned char byte;
    long codePoint;
  };
  const Case cases[] = {{0, 0x20},    {1, 0x263A},  {2, 0x263B},  {3, 0x2665},  {7, 0x2022},
                        {8, 0x25D8},  {10, 0x25D9}, {13, 0x266A}, {19, 0x203C}, {20, 0x00B6},
                        {21, 0x00A7}, {26, 0x2192}, {27, 0x2190}, {31, 0x25BC}, {127, 0x2302}};
  for (const Case& c : cases) {
    EXPECT_EQ(SingleCodePoint(Cp437Glyph(c.byte)), c.codePoint) << "byte " << int{c.byte};
  }
}

TEST(Cp437, EveryByteIsOnePrintableCharacterAndTheSymbolsAreDistinct) {
  std::set<std::string_view> seen;
  for (int byte = 0; byte < 256; ++byte) {
    std::string_view glyph = Cp437Glyph(static_cast<unsigned char>(byte));
    long codePoint = SingleCodePoint(glyph);
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(codePoint, byte);
    } else if (byte != 0) {
      EXPECT_GE(codePoint, 0xA0) << "byte " << byte << " must not be a control";
    }
    seen.insert(glyph);
  }
  // Byte 0 shows as a blank, the same glyph as the space.
  EXPECT_EQ(seen.size(), 255u);
}

}  // namespace
}  // namespace lbcv
