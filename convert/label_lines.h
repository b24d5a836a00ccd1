// LabelLines: 26 texts, indices 0 to 25; elements 1 to 8 hold the current label.
#pragma once

#include <array>
#include <string>

namespace lbcv {

using LabelLineArray = std::array<std::string, 26>;

}  // namespace lbcv
