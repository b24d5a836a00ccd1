// The input file dialog, rows 3 to 6 of the screen below the title.
#include "phases/input_file_dialog.h"

#include <string>

#include "console/format_template.h"
#include "files/probes.h"
#include "phases/quit_question.h"

namespace lbcv {

namespace {

const FormatTemplate kFreeSpace{" with #########, bytes free"};
const FormatTemplate kFileSize{"########, bytes"};

}  // namespace

// Each refused name goes round the whole loop, so the current drive and its free space are looked
// up afresh before the next question.
void SelectInputFile(ProgramState& state) {
  Console& screen = state.Console;
  while (true) {
    const std::string drive = CurrentDriveLetter();
    screen.PlaceCursor(3, 5);
    screen.PrintText(drive + ": is the current Drive");
    // This figure outlives the dialog: SelectOutputFile compares the input size with it unless the
    // output name carries its own drive letter.
    state.FreeBytes = DriveFreeBytes(drive);
    screen.PrintFormatted(kFreeSpace, state.FreeBytes);

    screen.PlaceCursor(5, 5);
    state.InputFileName = screen.AskFileName("Input File:  ");
    // A message from the last try stays on row 6 while the next name is typed, and goes only here.
    screen.BlankRow(6, 5, 70);

    if (state.InputFileName.empty()) {
      AskQuitAfterEmptyName(screen, 6);
      continue;
    }
    // Tested before the open, so that a mistyped name costs a new question and never reaches
    // OpenForInput.
    if (FileExists(state.InputFileName) == 0) {
      screen.SoundBell();
      screen.PlaceCursor(6, 5);
      screen.PrintText("File can not be located.");
      screen.EndLine();
      continue;
    }
    state.Channels.OpenForInput(state.InputFileName, ChannelTable::kInputChannel);
    state.InputFileSize = state.Channels.ChannelLength(ChannelTable::kInputChannel);
    screen.PlaceCursor(5, 60);
    screen.PrintFormatted(kFileSize, state.InputFileSize);
    screen.BlankRow(6, 5, 20);
    return;
  }
}

}  // namespace lbcv
