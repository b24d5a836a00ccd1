// SHA-256 against the examples of FIPS 180-4 and against sha256sum at the
// lengths where the padding changes shape, whole and fed in every split.
#include "tape/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace lbcv::tape {
namespace {

TEST(Sha256, StandardExamples) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size();
}

// Bytes (i * 7 + 3) mod 256; the digests are sha256sum's of the same bytes.
std::string Pattern(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

const struct {
  std::size_t length;
  const char* digest;
} kPadding[] = {
    {55, "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
    {56, "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
    {57, "35df609437dcfea3279283ab79fd554e2bf78f8f7ae2de532d8ee300b09e8f73"},
    {63, "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
    {64, "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
    {65, "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
    {119, "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
    {120, "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
    {127, "a8d23e75d936f303d248888d9b165ee543f4cbafcad3c9dd2a79bd84faa11d07"},
    {128, "d2742f1f4ac6bb7ca2b239ee18402ba8b3f9f8e652d2a72973c2b9ba11c08cf6"},
    {1000, "1e9bc38cbf860b9ec31918b065f9b52476c549a782e0e7990bed8ce3868d2371"},
};

TEST(Sha256, LengthsAroundThePadding) {
  for (const auto& c : kPadding) EXPECT_EQ(Sha256Hex(Pattern(c.length)), c.digest) << c.length;
}

// Blocks of a data set arrive in pieces of any length: every split into
// three gives the digest of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  const std::string bytes = Pattern(130);
  // sha256sum's digest of the 130 bytes.
  const std::string expected = "4d5e47a2e8510a314576c238f6ff19d389d3ef3aaaca8b2e530263a5d15741da";
  for (std::size_t first = 0; first <= bytes.size(); ++first) {
    for (std::size_t second = first; second <= bytes.size(); second += 7) {
      Sha256 hash;
      hash.Update(std::string_view(bytes).substr(0, first));
      hash.Update(std::string_view(bytes).substr(first, second - first));
      hash.Update(std::string_view(bytes).substr(second));
      ASSERT_EQ(hash.HexDigest(), expected) << first << " " << second;
    }
  }
}

TEST(Sha256, StartsOverAfterADigest) {
  Sha256 hash;
  hash.Update("abc");
  hash.HexDigest();
  EXPECT_EQ(hash.HexDigest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace lbcv::tape
