// The output file dialog, rows 8 to 10, and the two summary rows it leaves.
#include "phases/output_file_dialog.h"

#include <string>

#include "console/format_template.h"
#include "files/probes.h"
#include "phases/quit_question.h"

namespace lbcv {

namespace {

const FormatTemplate kDriveSpace{"\\  \\ has #########, bytes free"};
const FormatTemplate kFileSize{"#########, bytes"};

}  // namespace

void SelectOutputFile(ProgramState& state) {
  Console& screen = state.Console;
  while (true) {
    screen.PlaceCursor(8, 5);
    state.OutputFileName = screen.AskFileName("Output File:  ");
    screen.BlankRow(9, 5, 70);

    if (state.OutputFileName.empty()) {
      AskQuitAfterEmptyName(screen, 9);
      continue;
    }
    // The open below leaves an empty file, so under the same name it would destroy the input that
    // channel 1 has yet to read.
    if (state.OutputFileName == state.InputFileName) {
      screen.SoundBell();
      screen.PlaceCursor(9, 5);
      screen.PrintText("Filenames must be unique");
      screen.EndLine();
      continue;
    }
    // A drive letter and a colon in front: that drive's free space is shown and checked.
    if (state.OutputFileName.find(':') == 1) {
      // For "D:OUT.TXT" the colon is at index 1 and the drive is "D:". A name without a drive
      // letter keeps the FreeBytes that SelectInputFile found for the current drive.
      const std::string drive = state.OutputFileName.substr(0, 2);
      state.FreeBytes = DriveFreeBytes(drive);
      screen.PlaceCursor(9, 5);
      screen.PrintFormatted(kDriveSpace, std::string_view(drive), state.FreeBytes);
    }
    screen.BlankRow(10, 5, 74);
    // Unlike the checks above, this one has no continue: with 5000 bytes of input and 4000 free
    // the bell sounds, and the file is opened all the same. Equal sizes pass silently.
    if (state.InputFileSize > state.FreeBytes) {
      screen.SoundBell();
      screen.PlaceCursor(10, 5);
      screen.PrintText("There is not enough free space on the specified drive.");
      screen.EndLine();
    }
    state.Channels.OpenForOutput(state.OutputFileName, ChannelTable::kOutputChannel);
    // Clears what both file dialogs drew, so it has to come before the summary on rows 3 and 4.
    for (int row = 3; row <= 10; ++row) screen.BlankRow(row, 5, 75);
    screen.PlaceCursor(3, 5);
    screen.PrintText("Input File :  ");
    screen.PrintText(state.InputFileName);
    screen.EndLine();
    screen.PlaceCursor(4, 5);
    screen.PrintText("Output File:  ");
    screen.PrintText(state.OutputFileName);
    screen.EndLine();
    screen.PlaceCursor(4, 60);
    // Read from the channel just opened, so it shows the new file's length, 0, and not an
    // estimate.
    screen.PrintFormatted(kFileSize, state.Channels.ChannelLength(ChannelTable::kOutputChannel));
    return;
  }
}

}  // namespace lbcv
