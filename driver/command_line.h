// The command line: the only setting of the program is debug mode.
#pragma once

#include <string>
#include <string_view>

namespace lbcv {

// The words after the program name joined by single spaces, leading spaces
// removed, a to z upper-cased.
std::string CommandLineText(int argc, const char* const* argv);
// Any "D" (so also "DEBUG", "/D" or a word such as "ADD") turns debug mode on.
bool DebugModeRequested(std::string_view commandLineText);

}  // namespace lbcv
