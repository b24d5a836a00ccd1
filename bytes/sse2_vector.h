// The vector operations of the byte scans in SSE2, where the compiler targets
// it (every x86-64): 16 lanes of one byte, the lane mask from the processor's
// own instruction, and stores that go past the cache.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace lbcv {

struct Sse2Vector {
  using Bytes = __m128i;

  // The 16 bytes at at, aligned or not.
  static Bytes Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const Bytes*>(at)); }
  // Every lane c.
  static Bytes Splat(char c) { return _mm_set1_epi8(c); }
  // Lanes that are equal all ones, the others zero.
  static Bytes Equal(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
  static Bytes Or(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
  static Bytes And(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  // Bit i for lane i when its top bit is set (so for every all-ones lane).
  static unsigned Mask(Bytes lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }

  static constexpr bool kStoresPastCache = true;
  // Stores the 16 bytes at to, which is 16-aligned, past this processor's cache.
  static void StreamStore(char* to, Bytes bytes) {
    _mm_stream_si128(reinterpret_cast<Bytes*>(to), bytes);
  }
#if defined(__x86_64__)
  static constexpr bool kStoresEightPastCache = true;
  // Copies the 8 bytes at from to to, which is 8-aligned, past the cache.
  static void StreamStoreEight(char* to, const char* from) {
    long long word;
    std::memcpy(&word, from, sizeof word);
    _mm_stream_si64(reinterpret_cast<long long*>(to), word);
  }
#else
  static constexpr bool kStoresEightPastCache = false;
#endif
  // Orders the stores past the cache before every later store.
  static void StreamFence() {
    _mm_sfence();
  }
};

}  // namespace lbcv

#endif
