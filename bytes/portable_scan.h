// The byte scans in GCC and Clang vector extensions, for every processor: the
// compiler lowers them to the processor's own vectors (NEON, the z vector
// facility) or to plain words. Nothing here depends on the byte order: lanes
// are numbered in memory order, and a lane mask is made by adding up one
// weight per lane, which gives the same sum however the lanes lie in a word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/line_bytes.h"

namespace lbcv {

struct PortableScan {
  // The first NUL, LF, CR or 26 in [next, end), or end; reads nothing outside.
  static const char* FindLineByte(const char* next, const char* end) {
    while (end - next >= 16) {
      const Bytes bytes = Load(next);
      const unsigned hits = Mask(Equal(bytes, 0) | Equal(bytes, '\n') | Equal(bytes, '\r') |
                                 Equal(bytes, kEndOfData));
      if (hits != 0) return next + std::countr_zero(hits);
      next += 16;
    }
    while (next != end && *next != 0 && *next != '\n' && *next != '\r' && *next != kEndOfData) {
      ++next;
    }
    return next;
  }

  // The line bytes among the 64 at block.
  static LineByteMasks LineBytesOf64(const char* block) {
    LineByteMasks masks{0, 0, 0};
    for (int part = 0; part < 4; ++part) {
      const Bytes bytes = Load(block + 16 * part);
      const int shift = 16 * part;
      masks.carriageReturns |= std::uint64_t{Mask(Equal(bytes, '\r'))} << shift;
      masks.lineFeeds |= std::uint64_t{Mask(Equal(bytes, '\n'))} << shift;
      masks.others |= std::uint64_t{Mask(Equal(bytes, 0) | Equal(bytes, kEndOfData))} << shift;
    }
    return masks;
  }

  // Where one of the label printer's trailer words may start, among the 16
  // positions at chunk: bit i when chunk[i] and chunk[i + 1] are ":\", or when
  // chunk[i] to chunk[i + 2] are "LAB" in any case. Reads chunk[0] to chunk[17].
  static unsigned TrailerStarts(const char* chunk) {
    const Bytes first = Load(chunk);
    const Bytes second = Load(chunk + 1);
    const Bytes third = Load(chunk + 2);
    // Only 'L' and 'l' become 'l' with the case bit set, and so on.
    const Bytes caseBit = Splat(0x20);
    return Mask(
        (Equal(first, ':') & Equal(second, '\\')) |
        (Equal(first | caseBit, 'l') & Equal(second | caseBit, 'a') & Equal(third | caseBit, 'b')));
  }

  // The position of the last blank among the 16 bytes at block, or -1.
  static int LastBlankOf16(const char* block) {
    return static_cast<int>(std::bit_width(Mask(Equal(Load(block), ' ')))) - 1;
  }

  // Copies count bytes (not overlapping) that another thread will read next,
  // where the processor can, with stores that go past this processor's cache:
  // a line left there would have to be fetched back from the reader's cache
  // before it could be written again. Here, an ordinary copy.
  static void StreamCopy(char* to, const char* from, std::size_t count) {
    std::memcpy(to, from, count);
  }
  // Makes every StreamCopy before it visible to other threads before any store
  // after it, such as the release of a lock that hands the bytes over.
  static void StreamFence() {}

 private:
  using Bytes = signed char __attribute__((vector_size(16)));

  static Bytes Load(const char* at) {
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
  }
  static Bytes Splat(char c) { return Bytes{} + static_cast<signed char>(c); }
  // Lanes equal to c are all ones, the others zero.
  static Bytes Equal(Bytes bytes, char c) { return bytes == Splat(c); }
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
};

}  // namespace lbcv
