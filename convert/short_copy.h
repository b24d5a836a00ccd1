// Copies of the few characters a label line or a header field holds, and the
// blanks of a record, made without a call: a label has a dozen of them.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lbcv {

// Copies count bytes, sizeof(Block) to twice that many, as two moves of one
// Block each that overlap in the middle.
template <typename Block>
inline void CopyTwoBlocks(char* target, const char* source, std::size_t count) {
  Block head;
  Block tail;
  std::memcpy(&head, source, sizeof(Block));
  std::memcpy(&tail, source + count - sizeof(Block), sizeof(Block));
  std::memcpy(target, &head, sizeof(Block));
  std::memcpy(target + count - sizeof(Block), &tail, sizeof(Block));
}

// Copies count bytes from source to target (not overlapping).
inline void CopyShort(char* target, const char* source, std::size_t count) {
  if (count > 32) {
    std::memcpy(target, source, count);
  } else if (count >= 16) {
    CopyTwoBlocks<__m128i>(target, source, count);
  } else if (count >= 8) {
    CopyTwoBlocks<std::uint64_t>(target, source, count);
  } else if (count >= 4) {
    CopyTwoBlocks<std::uint32_t>(target, source, count);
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
