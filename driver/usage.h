// The texts of lbcv --help and lbcv --version. Neither holds the letter that
// switches on debug mode, so that no part of them could be taken for it.
#pragma once

#include <string_view>

namespace lbcv {

std::string_view UsageText();
std::string_view VersionText();

}  // namespace lbcv
