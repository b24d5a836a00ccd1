// The texts of lbcv --help and lbcv --version. Any D on lbcv's command line
// turns debug mode on, so neither text holds a D or d: no word copied from
// them onto a command line can turn it on by accident.
#pragma once

#include <string_view>

namespace lbcv {

std::string_view UsageText();
std::string_view VersionText();

}  // namespace lbcv
