// The texts of lbcv --help and lbcv --version, in the GNU form. They are
// worded without the letter that switches on debug mode, in either case.
#include "driver/usage.h"

namespace lbcv {

namespace {

constexpr std::string_view kUsage =
    "Usage: lbcv [ARGUMENT]...\n"
    "Convert a label print file (mailing labels, 8 text lines per label, closing\n"
    "with the label printer's trailer) into a file for tape of equal-length entries,\n"
    "one per label: 40 characters of marker, sequence number, ZIP, flags, then the 8\n"
    "lines, each with trailing blanks up to one common maximum line length.\n"
    "\n"
    "On an 80x25 text screen it asks for the input file, the output file, the line\n"
    "length (S to type it, A to let it scan the input for its longest line), then\n"
    "converts label after label, shows tape block sizes, exits.\n"
    "\n"
    "  ARGUMENT   an argument with the letter after C in it, in either case, puts\n"
    "             CR LF after every entry, for a look at the file in a text viewer;\n"
    "             no other argument has any effect\n"
    "  --help     show this help, then exit\n"
    "  --version  show the version, then exit\n"
    "The two options count only as the sole argument, spelt exactly so.\n"
    "\n"
    "From a script: when input is not a terminal, each answer is the next line of\n"
    "it; when output is not a terminal, the last screen goes there at the close,\n"
    "as 25 text lines.\n"
    "A typical run takes the input file name, the output file name, S, the line\n"
    "length, then an empty line to confirm it:\n"
    "  printf '%s\\n' labels.prn labels.tap S 40 '' | lbcv > screen.txt\n"
    "\n"
    "Exit status:\n"
    "  0      the conversion is complete, or the operator quit\n"
    "  1      a label line was longer than the chosen maximum line length\n"
    "  2      no usable terminal (TERM unset, or one without cursor control)\n"
    "  n      the number of a run-time failure, as the screen shows it: 53 a file\n"
    "         is missing, 61 no space left for the output, 62 the input stops part\n"
    "         way through a label, 57 the last screen cannot be written\n"
    "  128+n  signal n cut the run short: 130 Ctrl+C, 143 SIGTERM, 129 SIGHUP,\n"
    "         131 SIGQUIT\n"
    "\n"
    "Full manual: man lbcv\n";

constexpr std::string_view kVersion = "lbcv " LBCV_VERSION "\n";

}  // namespace

std::string_view UsageText() {
  return kUsage;
}

std::string_view VersionText() {
  return kVersion;
}

}  // namespace lbcv
