// LabelLines: 26 texts, indices 0 to 25; elements 1 to 8 hold the current label.
// They are views of the label's characters where the label reader left them,
// valid until the next label is read. As every line a channel gives, each of
// lines 1 to 8 is followed by kLinePadding bytes that may be read.
#pragma once

#include <array>
#include <string_view>

namespace lbcv {

using LabelLineArray = std::array<std::string_view, 26>;

}  // namespace lbcv
