// The program driver: StartUp, the set-up dialogs, ConvertLabels, the tape
// block advice, and the endings (Finish, the stop at an over-long line, the
// failure report, a signal).
#include "driver/driver.h"

#include <csignal>
#include <string>

#include "console/ending.h"
#include "console/failure.h"
#include "console/failure_report.h"
#include "files/probes.h"
#include "phases/input_file_dialog.h"
#include "phases/label_conversion.h"
#include "phases/line_length_dialog.h"
#include "phases/output_file_dialog.h"
#include "phases/tape_block_advice.h"
#include "posix/pending_signal.h"

namespace lbcv {

namespace {

constexpr std::string_view kTitle = "Label Print File to Tape Record Conversion";
constexpr int kTitleColumn = 20;  // centred on the 80 columns

// Colours 7 on 0, every channel closed, row 23 blank with the cursor left on it.
int Finish(ProgramState& state, int exitStatus) {
  state.Console.SetColours(7, 0);
  state.Channels.CloseAllChannels();
  state.Console.BlankRow(23, 1, 80);
  state.Console.PlaceCursor(23, 1);
  return exitStatus;
}

// The line is shown with both lengths; the run ends through Finish with status
// 1 (the conversion did not complete) once the operator has answered.
int StopAtOverLongLine(ProgramState& state, const OverLongLine& line) {
  Console& console = state.Console;
  console.SoundBell();
  console.SoundBell();
  console.EndLine();
  console.PrintText("Your input line exceeded your maximum Line Length.");
  console.EndLine();
  console.PrintText("The Input Line was:  ");
  console.PrintNumber(line.lineLength);
  console.EndLine();
  console.PrintText("Your maximum was  :  ");
  console.PrintNumber(state.MaxLineLength);
  console.EndLine();
  console.EndLine();
  console.AskTextOrEnd("Press <Enter> to exit . . .");
  return Finish(state, 1);
}

// Closes what can be closed; a further failure while closing changes nothing
// of the report already under way.
void CloseAfterFailure(ProgramState& state) {
  try {
    state.Channels.CloseAllChannels();
  } catch (const RuntimeFailure&) {
  } catch (const SignalEnding&) {
  }
}

// An ending signal that comes while the report is shown or waits for its key
// ends the run by that signal: a shell loop or a supervisor must see it.
Ending ReportFailure(ProgramState& state, const RuntimeFailure& failure) {
  ShowFailureReport(state.Console, failure);
  CloseAfterFailure(state);
  AwaitReturnToSystem(state.Console);
  if (const int signalNumber = NoticeEndingSignal(); signalNumber != 0) {
    return Ending{128 + signalNumber, signalNumber};
  }
  return Ending{static_cast<int>(failure.code)};
}

// The interrupt key shows "*Break*", writes every record converted before it,
// as the program's own ending does, and asks for a key: at a terminal, where
// the operator can press it again, the flush and the key wait go on until a
// further signal. The other ending signals end the run without a word, the
// output cut between two records.
Ending EndBySignalNoticed(ProgramState& state, int signalNumber) {
  if (signalNumber == SIGINT) {
    ShowBreak(state.Console);
    if (state.Console.Interactive() && state.Console.LiveDisplay()) OutlastNoticedSignals();
    state.Console.Present();
    CloseAfterFailure(state);
    AwaitReturnToSystem(state.Console);
  } else {
    CloseAfterFailure(state);
  }
  return Ending{128 + signalNumber, signalNumber};
}

void RunPhases(ProgramState& state) {
  StartUp(state);
  SelectInputFile(state);
  SelectOutputFile(state);
  LineLengthDialog(state);
  state.Console.ClearScreen();
  state.Console.PlaceCursor(1, 1);
  state.Console.PrintText("Main Routine Module Executing ... Conversion Process Running");
  state.Console.EndLine();
  ConvertLabels(state);
  TapeBlockAdvice(state);
}

}  // namespace

void StartUp(ProgramState& state) {
  state.InputFileSize = 0;
  if (IsColorDisplay() == -1) {
    state.Console.SetColours(15, 9);
  } else {
    state.Console.SetColours(7, 0);
  }
  state.Console.ClearScreen();
  state.Console.PlaceCursor(1, kTitleColumn);
  state.Console.PrintText(kTitle);
  state.Console.EndLine();
}

Ending RunProgram(ProgramState& state) {
  try {
    try {
      RunPhases(state);
      return Ending{Finish(state, 0)};
    } catch (const FinishRequest&) {
      return Ending{Finish(state, 0)};
    } catch (const OverLongLine& line) {
      return Ending{StopAtOverLongLine(state, line)};
    }
  } catch (const RuntimeFailure& failure) {
    return ReportFailure(state, failure);
  } catch (const SignalEnding& ending) {
    return EndBySignalNoticed(state, ending.signalNumber);
  }
}

}  // namespace lbcv
