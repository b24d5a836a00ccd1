// Writing a whole buffer to a descriptor, as the displays need it: one frame
// or one screen text in as few system calls as the kernel allows.
#pragma once

#include <string_view>

namespace lbcv {

// Writes every byte, going on after a signal interrupted the write and after a
// partial write, and waiting for room on a non-blocking descriptor. Returns
// false on any other error (EIO from a terminal that hung up, ENOSPC, EPIPE),
// and when, once an ending signal is noted, the descriptor takes nothing for
// 150 ms: the rest is then dropped and nothing blocks.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace lbcv
