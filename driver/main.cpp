// lbcv: converts a label print file into a label record file for tape.
//
// main sets up the platform (descriptors, locale, signals, the terminal or
// the scripted streams), runs the program, and ends the process the way the
// run ended: with its exit status, or by the signal that stopped it.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "driver/command_line.h"
#include "driver/driver.h"
#include "driver/usage.h"
#include "files/channels.h"
#include "files/probes.h"
#include "files/system_calls.h"
#include "posix/pending_signal.h"
#include "posix/process_signals.h"
#include "posix/signal_policy.h"
#include "posix/standard_descriptors.h"
#include "terminal/line_keyboard.h"
#include "terminal/terminal.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keyboard.h"
#include "terminal/text_display.h"

namespace {

constexpr int kCannotDraw = 2;
// A run that would end with 0 but whose final screen could not be written: a
// status of its own, apart from every failure number (57 is "Device I/O error").
constexpr int kScreenNotWritten = 3;

// The texts of --help and --version go to standard output: 0, or 1 when they could not.
int WriteToStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Run(int argc, char** argv) {
  using namespace lbcv;
  if (argc == 2 && argv[1] == kHelpOption) return WriteToStandardOutput(UsageText());
  if (argc == 2 && argv[1] == kVersionOption) return WriteToStandardOutput(VersionText());
  OpenClosedStandardDescriptors(ClosedStream::kEmpty);
  const bool utf8 = Utf8Locale();
  const bool keysFromTerminal = isatty(STDIN_FILENO) == 1;
  const bool screenOnTerminal = isatty(STDOUT_FILENO) == 1;
  if (screenOnTerminal && !TerminalCanBeDrawnOn()) {
    // Wrapped by hand: the terminal that shows it is one lbcv cannot draw on.
    std::fputs(
        "lbcv: this terminal has no cursor addressing (TERM is unset or \"dumb\");\n"
        "run it in a terminal such as xterm, or with standard output redirected\n"
        "(lbcv > screen.txt)\n",
        stderr);
    return kCannotDraw;
  }
  InstallSignalHandlers(kLbcvSignals, {ReleaseTerminalForSignal, ReclaimTerminalForSignal});
  // The guard holds the keyboard's terminal, or else the screen's, whose echo
  // would put keys typed there into the drawn screen.
  TerminalGuard guard(keysFromTerminal || !screenOnTerminal ? STDIN_FILENO : STDOUT_FILENO);
  if (keysFromTerminal) {
    guard.EnterRawMode();
  } else if (screenOnTerminal) {
    guard.StopEcho();
  }
  if (screenOnTerminal) guard.DrawOn(STDOUT_FILENO);

  SteadyClock clock;
  std::unique_ptr<Keyboard> keyboard;
  if (keysFromTerminal) {
    keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, guard.EraseByte(), utf8, clock);
  } else {
    keyboard = std::make_unique<LineKeyboard>(STDIN_FILENO);
  }
  std::unique_ptr<Display> display;
  if (screenOnTerminal) {
    display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, IsColorDisplay() == -1, utf8);
  } else {
    display = std::make_unique<TextDisplay>(STDOUT_FILENO);
  }
  ProcessSignals signals;
  Console console(*display, *keyboard, clock, signals, utf8);
  ChannelTable channels(RealSystemCalls());
  ProgramState state(console, channels);
  state.DebugMode = DebugModeRequested(CommandLineText(argc, argv));

  const Ending ending = RunProgram(state);
  const bool shown = console.Finalize();
  guard.Restore();
  if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
  if (!shown && ending.exitStatus == 0) return kScreenNotWritten;
  return ending.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
