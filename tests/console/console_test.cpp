// The console: deferred progress figures, the frame-rate bound, the prompt
// as the operator and a script see it, and the key wait of a report.
#include "console/console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "console/ending.h"
#include "console/failure.h"
#include "posix/process_signals.h"
#include "posix/signal_policy.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keyboard.h"
#include "tests/support/child_process.h"
#include "tests/support/console_fakes.h"
#include "tests/support/pseudo_terminal.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::PseudoTerminal;
using test_support::RunInChild;

using test_support::FakeDisplay;
using test_support::FakeSignals;
using test_support::ManualClock;
using test_support::ScriptedKeys;
using test_support::ScriptedLines;
using test_support::Typed;

void ExpectSameScreen(const Screen& a, const Screen& b) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(a.RowText(row), b.RowText(row)) << "row " << row;
  }
  EXPECT_EQ(a.CursorRow(), b.CursorRow());
  EXPECT_EQ(a.CursorColumn(), b.CursorColumn());
}

struct Rig {
  FakeDisplay display;
  ScriptedLines keyboard{{}};
  ManualClock clock;
  FakeSignals signals;
  Console console{display, keyboard, clock, signals, false};
};

TEST(ConsoleDeferredFigures, GiveTheScreenOfDrawingEveryUpdate) {
  const FormatTemplate label{"Label:         #########, "};
  const FormatTemplate line{"Input Line:    #########,"};
  const FormatTemplate percent{"Percent Processed:  ###.##%"};
  Rig deferred;
  Rig direct;
  auto drawDirect = [&](int row, const FormatTemplate& format, FieldValue value) {
    direct.console.PlaceCursor(row, 5);
    direct.console.PrintFormatted(format, value);
  };
  std::int64_t lines = 0;
  for (std::int64_t labelCount = 1; labelCount <= 3; ++labelCount) {
    deferred.console.PrintFormattedAt(0, 7, 5, label, labelCount);
    drawDirect(7, label, labelCount);
    for (int i = 1; i <= 8; ++i) {
      ++lines;
      deferred.console.PrintFormattedAt(1, 9, 5, line, lines);
      drawDirect(9, line, lines);
      if (labelCount == 3 && i == 5) break;  // a read that fails: the percentage stays behind
      const double figure = static_cast<double>(lines) * 4.2;
      deferred.console.PrintFormattedAt(2, 12, 5, percent, figure);
      drawDirect(12, percent, figure);
    }
  }
  ExpectSameScreen(deferred.console.Model(), direct.console.Model());
  EXPECT_EQ(direct.console.Model().CursorRow(), 10);  // behind row 9, drawn last

  // Anything else drawn first brings the figures in, in the order of their last update.
  deferred.console.PrintText("*Break*");
  direct.console.PrintText("*Break*");
  ExpectSameScreen(deferred.console.Model(), direct.console.Model());
}

TEST(ConsoleDeferredFigures, TextLinesKeepTheFitTestOfPrintText) {
  Rig deferred;
  Rig direct;
  const std::string hint = "If a tape block size is to be specified, it should be 288 bytes";
  deferred.console.PrintTextAt(3, 18, 5, hint);
  deferred.console.PrintTextAt(4, 19, 5, "OR a multiple there of.");
  direct.console.PlaceCursor(18, 5);
  direct.console.PrintText(hint);
  direct.console.EndLine();
  direct.console.PlaceCursor(19, 5);
  direct.console.PrintText("OR a multiple there of.");
  direct.console.EndLine();
  ExpectSameScreen(deferred.console.Model(), direct.console.Model());
}

TEST(ConsoleFrames, AreBoundedByTheFrameIntervalDuringLongWork) {
  FakeDisplay display(/*live=*/true);
  ScriptedLines keyboard{{}};
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  const FormatTemplate line{"Line:         ########,"};
  // One million steps over 2 seconds of clock time.
  for (std::int64_t i = 1; i <= 1'000'000; ++i) {
    if (i % 500 == 0) clock.Advance(std::chrono::milliseconds(1));
    console.PrintFormattedAt(0, 17, 5, line, i);
    console.Step();
  }
  EXPECT_GE(display.presents, 40);  // the progress is seen moving
  EXPECT_LE(display.presents, 2000 / 40 + 1);

  FakeDisplay pipe(/*live=*/false);
  Console headless(pipe, keyboard, clock, signals, false);
  for (int i = 0; i < 100'000; ++i) {
    clock.Advance(std::chrono::milliseconds(1));
    headless.Step();
  }
  EXPECT_EQ(pipe.presents, 0);  // nothing is drawn where nobody sees it
}

TEST(ConsolePrompt, ScriptedAnswerIsEchoedAndEndsTheLine) {
  FakeDisplay display;
  ScriptedLines keyboard{{"  labels.prn  "}};
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  console.PlaceCursor(5, 5);
  EXPECT_EQ(console.AskText("Input File:  "), "labels.prn");
  EXPECT_EQ(console.Model().RowText(5), "    Input File:    labels.prn");
  EXPECT_EQ(console.Model().CursorRow(), 6);
  EXPECT_EQ(console.Model().CursorColumn(), 1);
}

TEST(ConsolePrompt, MalformedAnswerAsksAgainBelowRedoFromStart) {
  FakeDisplay display;
  ScriptedLines keyboard{{"a,b", "\"a,b\""}};
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  console.PlaceCursor(6, 5);
  EXPECT_EQ(console.AskText("Quit?  "), "a,b");
  const Screen& screen = console.Model();
  EXPECT_EQ(screen.RowText(6), "    Quit?  a,b");
  EXPECT_EQ(screen.RowText(7), "");
  EXPECT_EQ(screen.RowText(8), "Redo from start");
  EXPECT_EQ(screen.RowText(9), "Quit?  \"a,b\"");
  EXPECT_EQ(screen.CursorRow(), 10);
}

TEST(ConsolePrompt, EndedScriptIsInputPastEndOfFileUnlessTheAnswerIsUnused) {
  FakeDisplay display;
  ScriptedLines keyboard{{}};
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  try {
    console.AskText("Input File:  ");
    FAIL() << "an ended script must not give an answer";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.code, FailureCode::InputPastEndOfFile);
  }
  EXPECT_EQ(console.AskTextOrEnd("Press <Enter> to exit . . ."), "");
}

// A scripted line is held to the 255 characters an operator can type: a
// longer file name ends the run before it is used, any other answer is cut.
// Characters are counted as the line editor counts them: bytes in the C
// locale, UTF-8 characters in a UTF-8 locale.
TEST(ConsolePrompt, ScriptedLinesLongerThanAnOperatorCanTypeNeverNameAFile) {
  const std::string e255 = [] {
    std::string text;
    for (int i = 0; i < 255; ++i) text += "\xc3\xa9";
    return text;
  }();
  const struct {
    const char* name;
    std::string line;
    bool utf8;
    bool fileName;
    bool refused;
    std::string answer;
  } cases[] = {
      {"255 bytes, a name", std::string(255, 'n'), false, true, false, std::string(255, 'n')},
      {"256 bytes, a name", std::string(256, 'n'), false, true, true, ""},
      {"259 bytes, a name", std::string(251, 'd') + "/out.dat.new", false, true, true, ""},
      {"255 blanks and one more: still too long", std::string(255, ' ') + "x", false, true, true,
       ""},
      {"256 bytes, another answer: cut", std::string(255, 'y') + "N", false, false, false,
       std::string(255, 'y')},
      {"255 two-byte characters, UTF-8", e255, true, true, false, e255},
      {"256 two-byte characters, UTF-8", e255 + "\xc3\xa9", true, true, true, ""},
      {"255 two-byte characters, C locale", e255, false, true, true, ""},
      {"256 two-byte characters, another answer, UTF-8", e255 + "\xc3\xa9", true, false, false,
       e255},
  };
  for (const auto& c : cases) {
    FakeDisplay display;
    ScriptedLines keyboard{{c.line, "next"}};
    ManualClock clock;
    FakeSignals signals;
    Console console(display, keyboard, clock, signals, c.utf8);
    console.PlaceCursor(8, 5);
    const auto ask = [&] {
      return c.fileName ? console.AskFileName("Output File:  ") : console.AskText("Quit?  ");
    };
    if (!c.refused) {
      EXPECT_EQ(ask(), c.answer) << c.name;
      EXPECT_EQ(keyboard.Left(), 1u) << c.name;
      continue;
    }
    try {
      ask();
      ADD_FAILURE() << c.name << ": the over-long name was taken";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.code, FailureCode::BadFileNameOrNumber) << c.name;
    }
    // The echo shows what an operator could have typed, and the line is ended:
    // 255 cells behind the 18 of the prompt, then a blank.
    const Screen& screen = console.Model();
    std::string echoed;
    for (int cell = 18; cell < 18 + 256; ++cell) {
      echoed += screen.At(8 + cell / Screen::kColumns, cell % Screen::kColumns + 1).Text();
    }
    const std::size_t kept = c.utf8 ? 2 * 255 : 255;
    EXPECT_EQ(echoed, c.line.substr(0, kept) + " ") << c.name;
    EXPECT_EQ(screen.CursorRow(), 12) << c.name;
    EXPECT_EQ(screen.CursorColumn(), 1) << c.name;
  }
}

TEST(ConsolePrompt, TypedLineIsShownAsItIsEditedAndEnterEndsTheLine) {
  FakeDisplay display;
  std::vector<Key> keys = Typed("abcdef");
  keys.push_back(Key{KeyCode::Escape, {}});  // the whole line goes: its cells are blanked
  for (const Key& key : Typed("xy")) keys.push_back(key);
  keys.push_back(Key{KeyCode::Home, {}});
  keys.push_back(Key{KeyCode::Enter, {}});
  ScriptedKeys keyboard(keys);
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  console.PlaceCursor(8, 5);
  EXPECT_EQ(console.AskText("Output File:  "), "xy");
  const Screen& screen = console.Model();
  EXPECT_EQ(screen.RowText(8), "    Output File:  xy");
  EXPECT_EQ(screen.CursorRow(), 9);  // Enter ends the line from the editing position
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_GT(display.presents, 5);  // every change is shown before the next key
}

TEST(ConsolePrompt, AnswerThatReachesColumn80LeavesNoEmptyRow) {
  FakeDisplay display;
  // "Input File:  " from column 5 ends at column 17: 63 characters fill the row.
  ScriptedKeys keyboard(Typed(std::string(63, 'n')));
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  console.PlaceCursor(5, 5);
  EXPECT_EQ(console.AskText("Input File:  "), std::string(63, 'n'));
  EXPECT_EQ(console.Model().CursorRow(), 6);

  ScriptedKeys longer(Typed(std::string(70, 'm')));
  Console wrapped(display, longer, clock, signals, false);
  wrapped.PlaceCursor(5, 5);
  wrapped.AskText("Input File:  ");
  EXPECT_EQ(wrapped.Model().RowText(6), std::string(7, 'm'));
  EXPECT_EQ(wrapped.Model().CursorRow(), 7);
}

// The key wait of a report, each case in a child process with the real signal
// handlers, a pseudo-terminal's keyboard and display: every 150 ms a timer
// takes the next step of the case (a key typed, a signal, a resize).
namespace key_wait {

constexpr long kStepMicroseconds = 150'000;
PseudoTerminal* terminal = nullptr;
// A step: "INT" or "TERM" raised, "79" or "80" columns and SIGWINCH, "gone"
// (the terminal hung up), or else the bytes typed.
const char* const* steps = nullptr;
int nextStep = 0;

void OnTimer(int) {
  const char* step = steps[nextStep];
  if (step == nullptr) return;
  ++nextStep;
  const std::string_view what(step);
  if (what == "INT") {
    raise(SIGINT);
  } else if (what == "TERM") {
    raise(SIGTERM);
  } else if (what == "gone") {
    terminal->CloseMaster();
  } else if (what == "79" || what == "80") {
    terminal->Resize(25, what == "79" ? 79 : 80);
    raise(SIGWINCH);
  } else {
    [[maybe_unused]] const ssize_t typed = write(terminal->Master(), what.data(), what.size());
  }
}

std::chrono::microseconds CpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct Case {
  const char* name;
  bool afterInterrupt;  // the ending began with Ctrl+C (else: a failure report)
  const char* steps[4];
  int stepsTaken;     // when the wait has ended
  int endingSignals;  // ending signals counted by then
  bool resized;       // the terminal's output shows the size request, then the screen again
};

int Run(const Case& c) {
  PseudoTerminal pty(25, 80);
  pty.MakeSlaveRaw();
  terminal = &pty;
  steps = c.steps;
  InstallSignalHandlers(kLbcvSignals);
  TerminalDisplay display(pty.Slave(), false, false);
  test_support::ManualClock clock;
  TerminalKeyboard keyboard(pty.Slave(), 127, false, clock);
  ProcessSignals signals;
  Console console(display, keyboard, clock, signals, false);
  console.PrintText("*Break*");
  console.EndLine();
  console.PrintText("Hit any key to return to system");
  if (c.afterInterrupt) {
    raise(SIGINT);
    try {
      console.Step(1'000);
      return ChildFailure("the interrupt was not acted on");
    } catch (const SignalEnding& ending) {
      if (ending.signalNumber != SIGINT) return ChildFailure("ended by SIGINT");
    }
  }
  struct sigaction action {};
  action.sa_handler = OnTimer;
  sigaction(SIGALRM, &action, nullptr);
  // A wait that spins instead of sleeping ends by SIGXCPU rather than hang the test.
  const rlimit cpu{5, 5};
  setrlimit(RLIMIT_CPU, &cpu);
  itimerval every{{0, kStepMicroseconds}, {0, kStepMicroseconds}};
  setitimer(ITIMER_REAL, &every, nullptr);
  const std::chrono::microseconds cpuBefore = CpuTime();
  console.WaitForKey();
  const std::chrono::microseconds cpuUsed = CpuTime() - cpuBefore;
  const int taken = nextStep;
  itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  if (cpuUsed > std::chrono::milliseconds(50)) return ChildFailure("the wait sleeps");
  if (taken != c.stepsTaken) {
    std::fprintf(stderr, "the wait ended after %d steps\n", taken);
    return ChildFailure("the wait ended at its step");
  }
  if (EndingSignalCount() != c.endingSignals) return ChildFailure("ending signals counted");
  if (c.resized) {
    const std::string output = pty.TakeOutput();
    // The renderer moves over blanks, so the report's rows come as words.
    const std::size_t request =
        output.find("Please make the terminal at least 80 x 24 (it is 79 x 25).");
    if (request == std::string::npos) return ChildFailure("the request for a larger terminal");
    if (output.find("*Break*", request) == std::string::npos ||
        output.find("system", request) == std::string::npos) {
      return ChildFailure("the screen drawn again once the terminal is large enough");
    }
  }
  if (EndingSignalCount() == (c.afterInterrupt ? 1 : 0)) {
    // The wait took its key: the next one typed is the next one read.
    pty.Type("z");
    if (keyboard.NextKey() != Key{KeyCode::Character, "z"}) return ChildFailure("the next key");
  }
  return 0;
}

}  // namespace key_wait

TEST(ConsoleKeyWait, WaitsForAKeyUntilAFurtherEndingSignalAndRedrawsMeanwhile) {
  const key_wait::Case cases[] = {
      {"after Ctrl+C, a key typed later", true, {"y"}, 1, 1, false},
      {"after Ctrl+C, a second Ctrl+C", true, {"INT"}, 1, 2, false},
      {"after Ctrl+C, SIGTERM", true, {"TERM"}, 1, 2, false},
      {"after Ctrl+C, the terminal gone (a hangup)", true, {"gone"}, 1, 2, false},
      {"after Ctrl+C, a resize and back, then a key", true, {"79", "80", "y"}, 3, 1, true},
      {"a failure report, a key typed later", false, {"y"}, 1, 0, false},
      {"a failure report, SIGTERM", false, {"TERM"}, 1, 1, false},
      {"a failure report, a resize and back, then a key", false, {"79", "80", "y"}, 3, 0, true},
  };
  for (const key_wait::Case& c : cases) {
    EXPECT_EQ(RunInChild([&] { return key_wait::Run(c); }), 0) << c.name;
  }
}

}  // namespace
}  // namespace lbcv
