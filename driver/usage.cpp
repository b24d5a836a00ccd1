// The texts of lbcv --help and lbcv --version, in the GNU form.
#include "driver/usage.h"

namespace lbcv {

namespace {

// Adjacent literals join into one text. It is written out by fwrite, not used as a format, so the
// %s in the sample command needs no escaping, while the doubled backslash puts a single one on the
// screen. The exit statuses repeat values set in driver.cpp and main.cpp (1 for an over-long line,
// kCannotDraw, kScreenNotWritten, 128 plus the signal number, as in 128 + 2 = 130 for Ctrl+C), so
// a change there must be made here too.
constexpr std::string_view kUsage =
    "Usage: lbcv [ARGUMENT]...\n"
    "Convert a label print file (mailing labels, 8 text lines per label, ended by\n"
    "the label printer's trailer) into a label record file for tape: one\n"
    "fixed-length record per label, a 40-character header (sequence number, ZIP\n"
    "field, flags) followed by the 8 lines, each padded with blanks to one maximum\n"
    "line length.\n"
    "\n"
    "On an 80x25 text screen it asks for the input file, the output file and the\n"
    "line length (S to type it, A to find it by scanning the input for its longest\n"
    "line), then converts label after label and shows the tape block sizes.\n"
    "\n"
    "  ARGUMENT   any argument with the letter D in it, in either case (d, debug),\n"
    "             turns on debug mode: CR LF after every record, so that the file\n"
    "             can be looked at in a text viewer; no other argument has any effect\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "The two options count only as the sole argument, spelt exactly so.\n"
    "\n"
    "From a script: when standard input is not a terminal, each answer is the next\n"
    "line of it; when standard output is not a terminal, nothing is drawn and the\n"
    "final screen is written there at the end, as 25 lines of text.\n"
    "A typical run takes the input file name, the output file name, S, the line\n"
    "length, then an empty line to confirm it:\n"
    "  printf '%s\\n' labels.prn labels.dat S 40 '' | lbcv > screen.txt\n"
    "\n"
    "Exit status:\n"
    "  0      the conversion is complete, or the operator quit\n"
    "  1      a label line was longer than the maximum line length\n"
    "  2      standard output is a terminal without cursor addressing (TERM unset\n"
    "         or dumb)\n"
    "  3      the run went well, but its final screen could not be written\n"
    "  n      a run-time failure, by its number (5 to 76): 52 a file name longer\n"
    "         than 255 characters, 53 a file not found, 61 disk full, 62 the input\n"
    "         ends inside a label\n"
    "  128+n  ended by signal n: 130 Ctrl+C, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT\n"
    "\n"
    "Full manual: man lbcv\n";

// LBCV_VERSION has to be a macro that expands to a string literal, since it is joined to its
// neighbours at compile time; a bare number would not compile.
constexpr std::string_view kVersion = "lbcv " LBCV_VERSION "\n";

}  // namespace

// The view refers to a literal, so it stays valid for the whole run and nobody frees it.
std::string_view UsageText() {
  return kUsage;
}

// Run asks for this before it touches the terminal or signals, so it must not depend on any
// set-up.
std::string_view VersionText() {
  return kVersion;
}

}  // namespace lbcv
