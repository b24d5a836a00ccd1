// A whole run of the program in-process: scripted answers, the real channels,
// the final screen and status.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "driver/driver.h"
#include "files/channels.h"
#include "files/system_calls.h"
#include "tests/support/console_fakes.h"

namespace lbcv::test_support {

struct RunResult {
  Ending ending;
  std::vector<std::string> rows;  // rows 1 to 25, index 0 is row 1
  int cursorRow = 0;
  int cursorColumn = 0;
  int bells = 0;
  std::size_t answersLeft = 0;

  const std::string& Row(int row) const { return rows[static_cast<std::size_t>(row - 1)]; }
};

inline RunResult RunWithAnswers(std::vector<std::string> answers, bool debugMode = false,
                                std::size_t blockSize = ChannelTable::kDefaultBlockSize) {
  FakeDisplay display;
  ScriptedLines keyboard(std::move(answers));
  ManualClock clock;
  FakeSignals signals;
  Console console(display, keyboard, clock, signals, false);
  ChannelTable channels(RealSystemCalls(), blockSize);
  ProgramState state(console, channels);
  state.DebugMode = debugMode;
  RunResult result;
  result.ending = RunProgram(state);
  const Screen& screen = console.Model();
  for (int row = 1; row <= Screen::kRows; ++row) result.rows.push_back(screen.RowText(row));
  result.cursorRow = screen.CursorRow();
  result.cursorColumn = screen.CursorColumn();
  result.bells = display.bells;
  result.answersLeft = keyboard.Left();
  return result;
}

// The bytes of a label print file: every line ended by CR LF.
inline std::string PrintFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace lbcv::test_support
