// Copies of the few characters a label line or a header field holds, and the
// blanks of a record, made without a call: a label has a dozen of them.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lbcv {

// Copies count bytes from source to target (not overlapping). Two fixed-size
// moves that overlap in the middle cover any count from n to 2n.
inline void CopyShort(char* target, const char* source, std::size_t count) {
  if (count > 32) {
    std::memcpy(target, source, count);
  } else if (count >= 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + count - 16), tail);
  } else if (count >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, source, 8);
    std::memcpy(&tail, source + count - 8, 8);
    std::memcpy(target, &head, 8);
    std::memcpy(target + count - 8, &tail, 8);
  } else if (count >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, source, 4);
    std::memcpy(&tail, source + count - 4, 4);
    std::memcpy(target, &head, 4);
    std::memcpy(target + count - 4, &tail, 4);
  } else if (count > 0) {
    target[0] = source[0];
    target[count / 2] = source[count / 2];
    target[count - 1] = source[count - 1];
  }
}

// Fills count bytes with blanks, 16 at a time; the last 16 may overlap the ones before.
inline void FillBlanks(char* target, std::size_t count) {
  if (count < 16) {
    std::memset(target, ' ', count);
    return;
  }
  const __m128i blanks = _mm_set1_epi8(' ');
  for (std::size_t at = 0; at + 16 < count; at += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), blanks);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target + count - 16), blanks);
}

}  // namespace lbcv
