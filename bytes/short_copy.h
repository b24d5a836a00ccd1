// Copies of the few characters a label line or a header field holds, made
// without a call: a label has a dozen of them, mostly shorter than 16, where
// a call of memcpy with a length known only at run time costs more than the copy.
#pragma once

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

// Sixteen bytes, moved as one where the processor has 16-byte moves.
struct Block16 {
  std::uint64_t words[2];
};

// Copies count bytes from source to target (not overlapping).
inline void CopyShort(char* target, const char* source, std::size_t count) {
  if (count > 32) {
    std::memcpy(target, source, count);
  } else if (count >= 16) {
    CopyTwoBlocks<Block16>(target, source, count);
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

// The plain twin: the library's copy, a call whatever the length.
inline void CopyShortPlain(char* target, const char* source, std::size_t count) {
  std::memcpy(target, source, count);
}

}  // namespace lbcv
