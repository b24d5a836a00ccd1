// Messages for a terminal of 80 columns: a long text broken into lines at
// its blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lbcv::records {

inline constexpr std::size_t kTerminalColumns = 80;

// `text` in lines of at most `width` characters, each after `indent` (which
// counts), broken at blanks but never inside a double-quoted part, so that a
// quoted byte string stays whole; joined by LF, without one at the end. A
// word longer than a line stands on a line of its own.
std::string WrapText(std::string_view text, std::string_view indent,
                     std::size_t width = kTerminalColumns);

}  // namespace lbcv::records
