// The short copy: at every length across its block sizes, from and to every
// alignment, it puts exactly the bytes of its plain twin and of a byte loop,
// and nothing around them.
#include "bytes/short_copy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace lbcv {
namespace {

template <typename Copy>
std::string CopiedInto(Copy copy, const std::string& target, std::size_t at, const char* source,
                       std::size_t count) {
  std::string copied = target;
  copy(copied.data() + at, source, count);
  return copied;
}

TEST(CopyShort, PutsExactlyTheBytesOfTheByteLoop) {
  std::mt19937 generator(2512);
  std::string source(128, '\0');
  for (char& c : source) c = static_cast<char>(generator() & 0xFF);
  const std::string target(128, '#');
  for (std::size_t from = 0; from < 16; ++from) {
    for (std::size_t at = 0; at < 16; ++at) {
      // Past 32 bytes the copy is the library's; 48 covers that edge.
      for (std::size_t count = 0; count <= 48; ++count) {
        std::string expected = target;
        for (std::size_t i = 0; i < count; ++i) expected[at + i] = source[from + i];
        const std::string where = "from offset " + std::to_string(from) + " to offset " +
                                  std::to_string(at) + ", " + std::to_string(count) + " bytes";
        ASSERT_EQ(CopiedInto(CopyShortPlain, target, at, source.data() + from, count), expected)
            << "plain, " << where;
        ASSERT_EQ(CopiedInto(CopyShort, target, at, source.data() + from, count), expected)
            << where;
      }
    }
  }
}

}  // namespace
}  // namespace lbcv
