// Code page 037 against points of IBM's published table, and both ways over
// every byte.
#include "tape/code_page_037.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lbcv::tape {
namespace {

TEST(CodePage037, KnownPoints) {
  const struct {
    unsigned char latin1;
    unsigned char ebcdic;
  } cases[] = {{' ', 0x40},  {'A', 0xC1},  {'I', 0xC9},  {'J', 0xD1},  {'S', 0xE2},  {'Z', 0xE9},
               {'a', 0x81},  {'z', 0xA9},  {'0', 0xF0},  {'9', 0xF9},  {'.', 0x4B},  {',', 0x6B},
               {'$', 0x5B},  {'#', 0x7B},  {'@', 0x7C},  {'[', 0xBA},  {']', 0xBB},  {'^', 0xB0},
               {'!', 0x5A},  {'|', 0x4F},  {0x1D, 0x1D}, {0x1E, 0x1E}, {0x0D, 0x0D}, {0x0A, 0x25},
               {0xA2, 0x4A}, {0xAC, 0x5F}, {0xE9, 0x51}, {0xFF, 0xDF}};
  for (const auto& c : cases) {
    // Both sides are compared as unsigned bytes: where plain char is signed, 0xC1 would come back
    // as a negative number and never equal 193.
    EXPECT_EQ(static_cast<unsigned char>(ToEbcdic(std::string(1, static_cast<char>(c.latin1)))[0]),
              c.ebcdic)
        << static_cast<int>(c.latin1);
  }
}

TEST(CodePage037, IsABijectionThatComesBack) {
  std::string all;
  // The counter is an int because an unsigned char wraps from 255 to 0 and would never end the
  // loop.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string ebcdic = ToEbcdic(all);
  // 256 inputs with 256 different outputs leave no two bytes sharing a code, which is what makes
  // the way back below possible.
  EXPECT_EQ(std::set<char>(ebcdic.begin(), ebcdic.end()).size(), 256U);
  EXPECT_EQ(FromEbcdic(ebcdic), all);
}

}  // namespace
}  // namespace lbcv::tape
