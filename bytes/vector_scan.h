// The byte scans, written once over the vector operations of one
// implementation (Sse2Vector, PortableVector): the search for the bytes that
// end a line, the masks of those bytes over 64, the places where a trailer
// word may start, the last blank of a ZIP line, and the copy of finished
// output past the cache.
//
// A Vector gives Bytes (16 lanes of one byte, numbered in memory order) and
// Load, Splat, Equal, Or, And and Mask (bit i for lane i); kStoresPastCache
// tells whether it has StreamStore (16 aligned bytes), kStoresEightPastCache
// whether it has StreamStoreEight (8 aligned bytes), and StreamFence orders
// them before later stores.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/line_bytes.h"

namespace lbcv {

template <typename Vector>
struct VectorScan {
  // The first NUL, LF, CR or 26 in [next, end), or end; reads nothing outside.
  static const char* FindLineByte(const char* next, const char* end) {
    while (end - next >= 16) {
      const Bytes bytes = Vector::Load(next);
      const unsigned hits =
          Vector::Mask(Vector::Or(Vector::Or(Equal(bytes, 0), Equal(bytes, '\n')),
                                  Vector::Or(Equal(bytes, '\r'), Equal(bytes, kEndOfData))));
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
      const Bytes bytes = Vector::Load(block + 16 * part);
      const int shift = 16 * part;
      masks.carriageReturns |= std::uint64_t{Vector::Mask(Equal(bytes, '\r'))} << shift;
      masks.lineFeeds |= std::uint64_t{Vector::Mask(Equal(bytes, '\n'))} << shift;
      masks.others |=
          std::uint64_t{Vector::Mask(Vector::Or(Equal(bytes, 0), Equal(bytes, kEndOfData)))}
          << shift;
    }
    return masks;
  }

  // Where one of the label printer's trailer words may start, among the 16
  // positions at chunk: bit i when chunk[i] and chunk[i + 1] are ":\", or when
  // chunk[i] to chunk[i + 2] are "LAB" in any case. Reads chunk[0] to chunk[17].
  static unsigned TrailerStarts(const char* chunk) {
    const Bytes first = Vector::Load(chunk);
    const Bytes second = Vector::Load(chunk + 1);
    const Bytes third = Vector::Load(chunk + 2);
    // Only 'L' and 'l' become 'l' with the case bit set, and so on.
    const Bytes caseBit = Vector::Splat(0x20);
    const Bytes colonBackslash = Vector::And(Equal(first, ':'), Equal(second, '\\'));
    const Bytes lab = Vector::And(Vector::And(Equal(Vector::Or(first, caseBit), 'l'),
                                              Equal(Vector::Or(second, caseBit), 'a')),
                                  Equal(Vector::Or(third, caseBit), 'b'));
    return Vector::Mask(Vector::Or(colonBackslash, lab));
  }

  // The position of the last blank among the 16 bytes at block, or -1.
  static int LastBlankOf16(const char* block) {
    return static_cast<int>(std::bit_width(Vector::Mask(Equal(Vector::Load(block), ' ')))) - 1;
  }

  // Copies count bytes (not overlapping) that another thread will read next,
  // where the processor can, with stores that go past this processor's cache:
  // a line left there would have to be fetched back from the reader's cache
  // before it could be written again. The aligned 16-byte pieces go past it
  // (and aligned 8-byte pieces where the Vector has them); the bytes before
  // and after them are stored as usual.
  static void StreamCopy(char* to, const char* from, std::size_t count) {
    if constexpr (!Vector::kStoresPastCache) {
      std::memcpy(to, from, count);
    } else {
      std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
      if (head > count) head = count;
      if constexpr (Vector::kStoresEightPastCache) {
        if (head >= 8 && (reinterpret_cast<std::uintptr_t>(to) & 7) == 0) {
          Vector::StreamStoreEight(to, from);
          to += 8, from += 8, count -= 8, head -= 8;
        }
      }
      std::memcpy(to, from, head);
      to += head, from += head, count -= head;
      for (; count >= 16; to += 16, from += 16, count -= 16) {
        Vector::StreamStore(to, Vector::Load(from));
      }
      if constexpr (Vector::kStoresEightPastCache) {
        if (count >= 8) {
          Vector::StreamStoreEight(to, from);
          to += 8, from += 8, count -= 8;
        }
      }
      std::memcpy(to, from, count);
    }
  }

  // Makes every StreamCopy before it visible to other threads before any store
  // after it, such as the release of a lock that hands the bytes over.
  static void StreamFence() { Vector::StreamFence(); }

 private:
  using Bytes = typename Vector::Bytes;

  // Lanes equal to c all ones, the others zero.
  static Bytes Equal(Bytes bytes, char c) { return Vector::Equal(bytes, Vector::Splat(c)); }
};

}  // namespace lbcv
