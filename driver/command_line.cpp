// Reading debug mode from the command line.
#include "driver/command_line.h"

#include "console/answer.h"
#include "console/blanks.h"

namespace lbcv {

std::string CommandLineText(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  // DebugModeRequested searches for a capital D only, so upper-casing here is what lets d or debug
  // count; with no arguments the text is empty and debug mode stays off.
  return UpperCase(SkipLeadingBlanks(joined));
}

bool DebugModeRequested(std::string_view commandLineText) {
  return commandLineText.find("DEBUG") != std::string_view::npos ||
         commandLineText.find('D') != std::string_view::npos;
}

}  // namespace lbcv
