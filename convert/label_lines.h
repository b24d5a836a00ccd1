// LabelLines: 26 texts, indices 0 to 25; elements 1 to 8 hold the current label.
// They are views of the characters the label reader keeps in LabelText, valid
// until the next label is read.
#pragma once

#include <array>
#include <string_view>

namespace lbcv {

using LabelLineArray = std::array<std::string_view, 26>;

}  // namespace lbcv
