// What the terminal type says: whether a terminal of that type can be drawn on.
#pragma once

#include <string_view>

namespace lbcv {

// True when TERM (null when unset) names a terminal with cursor addressing:
// set, not empty and not "dumb", the type that has none.
inline bool HasCursorAddressing(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace lbcv
