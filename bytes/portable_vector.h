// The vector operations of the byte scans in GCC and Clang vector extensions,
// for every processor: the compiler lowers them to the processor's own vectors
// (NEON, the z vector facility) or to plain words. Nothing here depends on the
// byte order: lanes are numbered in memory order, and a lane mask is made by
// adding up one weight per lane, which gives the same sum however the lanes
// lie in a word.
#pragma once

#include <cstdint>
#include <cstring>

namespace lbcv {

struct PortableVector {
  using Bytes = signed char __attribute__((vector_size(16)));

  // The 16 bytes at at, aligned or not.
  static Bytes Load(const char* at) {
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
  }
  // Every lane c.
  static Bytes Splat(char c) { return Bytes{} + static_cast<signed char>(c); }
  // Lanes that are equal all ones, the others zero.
  static Bytes Equal(Bytes a, Bytes b) { return a == b; }
  static Bytes Or(Bytes a, Bytes b) { return a | b; }
  static Bytes And(Bytes a, Bytes b) { return a & b; }
  // Bit i for lane i when it is all ones. Each half's lanes keep one weight
  // each, 1 to 128; multiplying a half by 0x0101010101010101 adds its eight
  // bytes up in the top byte, and no partial sum is large enough to carry.
  static unsigned Mask(Bytes lanes) {
    constexpr Bytes kWeights = {1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128};
    const Bytes weighted = lanes & kWeights;
    std::uint64_t halves[2];
    std::memcpy(halves, &weighted, sizeof halves);
    constexpr std::uint64_t kSum = 0x0101010101010101;
    return static_cast<unsigned>((halves[0] * kSum) >> 56) |
           static_cast<unsigned>((halves[1] * kSum) >> 56) << 8;
  }

  // No store goes past the cache: a copy is an ordinary copy, and there is
  // nothing to order.
  static constexpr bool kStoresPastCache = false;
  static void StreamFence() {}
};

}  // namespace lbcv
