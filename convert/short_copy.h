// Copies of the few characters a label line or a header field holds, made
// without a call: a label has a dozen of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lbcv {

// Copies count bytes from source to target (not overlapping). Two fixed-size
// moves that overlap in the middle cover any count from n to 2n.
inline void CopyShort(char* target, const char* source, std::size_t count) {
  if (count >= 16) {
    std::memcpy(target, source, count);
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

}  // namespace lbcv
