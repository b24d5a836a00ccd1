// The byte scans in SSE2, where the compiler targets it (every x86-64): the
// same answers as PortableScan, from the processor's own byte masks.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/line_bytes.h"

namespace lbcv {

// Searches text for line bytes, trailer words and blanks 16 bytes at a time, and copies bytes past
// the cache. Each search compares loaded blocks with the wanted characters and turns the result
// into a mask whose bit i stands for byte i, so bit operations give positions. There is no state,
// but StreamFence must follow StreamCopy before the bytes are handed to another thread.
struct Sse2Scan {
  static const char* FindLineByte(const char* next, const char* end) {
    while (end - next >= 16) {
      const __m128i bytes = Load(next);
      const unsigned hits =
          Mask(_mm_or_si128(_mm_or_si128(Equal(bytes, 0), Equal(bytes, '\n')),
                            _mm_or_si128(Equal(bytes, '\r'), Equal(bytes, kEndOfData))));
      // The lowest set bit is the earliest byte: hits of 0x0120 give next + 5.
      if (hits != 0) return next + std::countr_zero(hits);
      next += 16;
    }
    // Fewer than 16 bytes remain, so they are tested singly; a full load would read past end.
    while (next != end && *next != 0 && *next != '\n' && *next != '\r' && *next != kEndOfData) {
      ++next;
    }
    return next;
  }

  static LineByteMasks LineBytesOf64(const char* block) {
    LineByteMasks masks{0, 0, 0};
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = Load(block + 16 * part);
      const int shift = 16 * part;
      masks.carriageReturns |= std::uint64_t{Mask(Equal(bytes, '\r'))} << shift;
      masks.lineFeeds |= std::uint64_t{Mask(Equal(bytes, '\n'))} << shift;
      masks.others |= std::uint64_t{Mask(_mm_or_si128(Equal(bytes, 0), Equal(bytes, kEndOfData)))}
                      << shift;
    }
    return masks;
  }

  // Reads chunk[0] to chunk[17], so two bytes beyond the 16 positions must be readable.
  static unsigned TrailerStarts(const char* chunk) {
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i first = Load(chunk);
    const __m128i second = Load(chunk + 1);
    const __m128i colonBackslash = _mm_and_si128(Equal(first, ':'), Equal(second, '\\'));
    const __m128i lab = _mm_and_si128(_mm_and_si128(Equal(_mm_or_si128(first, caseBit), 'l'),
                                                    Equal(_mm_or_si128(second, caseBit), 'a')),
                                      Equal(_mm_or_si128(Load(chunk + 2), caseBit), 'b'));
    return Mask(_mm_or_si128(colonBackslash, lab));
  }

  static int LastBlankOf16(const char* block) {
    // Blanks at 3 and 9 give the mask 0x208, whose bit width 10 yields 9; an empty mask yields -1.
    return static_cast<int>(std::bit_width(Mask(Equal(Load(block), ' ')))) - 1;
  }

  // Aligned 16-byte pieces go past the cache, and on x86-64 aligned 8-byte
  // pieces too; the bytes before and after them are stored as usual.
  static void StreamCopy(char* to, const char* from, std::size_t count) {
    // Bytes up to the next 16-byte boundary: an address ending in 5 gives 11, an aligned one 0.
    std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
    if (head > count) head = count;
#if defined(__x86_64__)
    // An 8-aligned target with head of at least 8 has head exactly 8, so nothing is left for the
    // ordinary copy.
    if (head >= 8 && (reinterpret_cast<std::uintptr_t>(to) & 7) == 0) {
      StreamEight(to, from);
      to += 8, from += 8, count -= 8, head -= 8;
    }
#endif
    std::memcpy(to, from, head);
    to += head, from += head, count -= head;
    // The target is 16-aligned here, as _mm_stream_si128 requires; if head was cut to count, no
    // bytes remain.
    for (; count >= 16; to += 16, from += 16, count -= 16) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to), Load(from));
    }
#if defined(__x86_64__)
    if (count >= 8) {
      StreamEight(to, from);
      to += 8, from += 8, count -= 8;
    }
#endif
    std::memcpy(to, from, count);
  }

  // Streaming stores are weakly ordered, so without this a later store could become visible before
  // them.
  static void StreamFence() {
    _mm_sfence();
  }

 private:
#if defined(__x86_64__)
  static void StreamEight(char* to, const char* from) {
    long long word;
    std::memcpy(&word, from, sizeof word);
    _mm_stream_si64(reinterpret_cast<long long*>(to), word);
  }
#endif
  static __m128i Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static __m128i Equal(__m128i bytes, char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
  }
  static unsigned Mask(__m128i lanes) {
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
  }
};

}  // namespace lbcv

#endif
