// A whole run of the program in-process: scripted answers, the real channels
// on files in a private temporary directory, the final screen and status.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "driver/driver.h"
#include "files/channels.h"
#include "files/system_calls.h"
#include "tests/support/console_fakes.h"

namespace lbcv::test_support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lbcv-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    if (std::FILE* file = std::fopen(File(name).c_str(), "rb")) {
      char block[65536];
      for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.append(block, got);
      }
      std::fclose(file);
    }
    return bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::filesystem::path path_;
};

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
  Console console(display, keyboard, clock, false);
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
