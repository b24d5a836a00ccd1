// The options --help and --version and their texts. Any D on lbcv's command
// line turns debug mode on, so neither option name holds a D or d: with other
// arguments beside it, where it is no option, it still cannot turn it on.
#pragma once

#include <string_view>

namespace lbcv {

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kVersionOption = "--version";

std::string_view UsageText();
std::string_view VersionText();

}  // namespace lbcv
