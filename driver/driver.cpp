// The program driver: StartUp, the set-up dialogs, ConvertLabels, the tape
// block advice, and the three endings (Finish, the failure report, a signal).
#include "driver/driver.h"

#include <csignal>
#include <string>

#include "console/ending.h"
#include "console/failure.h"
#include "console/failure_report.h"
#include "convert/record_header_builder.h"
#include "convert/zip_field_finder.h"
#include "files/probes.h"
#include "phases/input_file_dialog.h"
#include "phases/label_reader.h"
#include "phases/line_length_dialog.h"
#include "phases/output_file_dialog.h"
#include "phases/record_output.h"
#include "phases/tape_block_advice.h"

namespace lbcv {

namespace {

constexpr std::string_view kTitle = "Label Print File to Tape Record Conversion";
constexpr int kTitleColumn = 20;  // centred on the 80 columns

// Colours 7 on 0, every channel closed, row 23 blank with the cursor left on it.
int Finish(ProgramState& state, int exitStatus) {
  state.Screen.SetColours(7, 0);
  state.Channels.CloseAllChannels();
  state.Screen.BlankRow(23, 1, 80);
  state.Screen.PlaceCursor(23, 1);
  return exitStatus;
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

int ReportFailure(ProgramState& state, const RuntimeFailure& failure) {
  ShowFailureReport(state.Screen, failure);
  CloseAfterFailure(state);
  AwaitReturnToSystem(state.Screen);
  return static_cast<int>(failure.code);
}

// The interrupt key shows "*Break*" and asks for a key; the other ending
// signals end the run without a word.
Ending EndBySignalNoticed(ProgramState& state, int signalNumber) {
  if (signalNumber == SIGINT) {
    ShowBreak(state.Screen);
    CloseAfterFailure(state);
    AwaitReturnToSystem(state.Screen);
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
  state.Screen.ClearScreen();
  state.Screen.PlaceCursor(1, 1);
  state.Screen.PrintText("Main Routine Module Executing ... Conversion Process Running");
  state.Screen.EndLine();
  state.InputLineCount = 0;
  ConvertLabels(state);
  TapeBlockAdvice(state);
}

}  // namespace

void StartUp(ProgramState& state) {
  state.RecordHeader = BlankRecordHeader();
  state.LabelCount = 0;
  state.InputFileSize = 0;
  if (IsColorDisplay() == -1) {
    state.Screen.SetColours(15, 9);
  } else {
    state.Screen.SetColours(7, 0);
  }
  state.Screen.ClearScreen();
  state.Screen.PlaceCursor(1, kTitleColumn);
  state.Screen.PrintText(kTitle);
  state.Screen.EndLine();
}

void ConvertLabels(ProgramState& state) {
  // ReadLabel takes a console step before each of its lines.
  while (true) {
    if (state.Channels.AtEnd(ChannelTable::kInputChannel)) return;
    ReadLabel(state);
    if (state.EndOfLabels) {
      state.Screen.PlaceCursor(12, 40);
      state.Screen.PrintText("End of Label Information");
      state.Screen.EndLine();
      return;
    }
    FindZipField(state.LabelLines, state.ZipField);
    BuildRecordHeader(state.RecordHeader, state.ZipField, state.LabelCount, state.LabelLines[1]);
    WriteRecord(state);
  }
}

Ending RunProgram(ProgramState& state) {
  try {
    try {
      RunPhases(state);
      return Ending{Finish(state, 0)};
    } catch (const FinishRequest& request) {
      return Ending{Finish(state, request.exitStatus)};
    }
  } catch (const RuntimeFailure& failure) {
    return Ending{ReportFailure(state, failure)};
  } catch (const SignalEnding& ending) {
    return EndBySignalNoticed(state, ending.signalNumber);
  }
}

}  // namespace lbcv
