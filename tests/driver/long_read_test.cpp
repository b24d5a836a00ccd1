// One line that takes many block reads (a long run of NULs, which are dropped,
// as a damaged disk or a preallocated file holds them): the screen keeps its
// frame rate and the interrupt key is acted on inside the line, while the
// clock moves only as the blocks are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "driver/driver.h"
#include "files/channels.h"
#include "files/system_calls.h"
#include "tests/files/files_test_support.h"
#include "tests/support/console_fakes.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using namespace std::chrono_literals;
using test_support::ExitStatusInChild;
using test_support::FakeSignals;
using test_support::ManualClock;
using test_support::PrintFile;
using test_support::ScratchDirectory;
using test_support::ScriptedLines;

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kHole = 1024 * kBlockSize;  // about 1,000 block reads of NULs
constexpr auto kReadTime = 10ms;                  // what each block read costs

// Three labels of length 30; line 1 of label 2 goes on over the hole.
std::string LabelsWithHole() {
  std::vector<std::string> lines;
  for (int label = 1; label <= 3; ++label) {
    lines.push_back("NAME " + std::to_string(label));
    lines.push_back("TOWN ST 1000" + std::to_string(label));
    for (int i = 0; i < 6; ++i) lines.push_back("");
  }
  lines[8] += std::string(kHole, '\0');
  return PrintFile(lines);
}

// Every frame shown, row by row, and when the last one was.
class FrameLog final : public Display {
 public:
  explicit FrameLog(ManualClock& clock) : clock_(clock) {}
  void Present(const Screen& screen) override {
    lastFrame = clock_.now;
    std::vector<std::string>& rows = frames.emplace_back();
    for (int row = 1; row <= Screen::kRows; ++row) rows.push_back(screen.RowText(row));
  }
  void Bell() override {}
  bool Finalize(const Screen&) override { return true; }
  bool Live() const override { return true; }

  std::chrono::steady_clock::time_point lastFrame{};
  std::vector<std::vector<std::string>> frames;

 private:
  ManualClock& clock_;
};

// The real files, read slowly: every block read moves the clock; one of them
// can bring the interrupt key.
class SlowReads final : public SystemCalls {
 public:
  SlowReads(ManualClock& clock, FrameLog& frames, FakeSignals& signals)
      : clock_(clock), frames_(frames), signals_(signals) {}
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    ++reads;
    if (interrupted) ++readsAfterInterrupt;
    longestWithoutFrame = std::max(longestWithoutFrame, clock_.now - frames_.lastFrame);
    clock_.Advance(std::chrono::duration_cast<std::chrono::milliseconds>(kReadTime));
    if (reads == interruptAtRead) {
      signals_.Arrive(SIGINT);
      interrupted = true;
    }
    return SystemCalls::Read(descriptor, buffer, count);
  }

  int reads = 0;
  int interruptAtRead = 0;  // 0: none
  bool interrupted = false;
  int readsAfterInterrupt = 0;
  std::chrono::steady_clock::duration longestWithoutFrame{};

 private:
  ManualClock& clock_;
  FrameLog& frames_;
  FakeSignals& signals_;
};

struct Case {
  const char* name;
  std::vector<std::string> answers;  // after the two file names
  // Rows that only a frame drawn while the hole is read can show: the line
  // being read is line 9, line 1 of label 2.
  std::vector<std::pair<int, std::string>> rowsInHole;
};

const Case kCases[] = {
    {"conversion",
     {"S", "30", ""},
     {{1, "Main Routine Module Executing ... Conversion Process Running"},
      {7, "    Label:                  2"},
      {9, "    Input Line:             9"}}},
    {"autoset scan",
     {"A", ""},
     {{15, "    Determining Line Lengths ... Please Wait ..."},
      {17, "    Line:                 9            Label:         1"}}},
};

template <typename Check>
void WithRun(const ScratchDirectory& dir, const Case& c, int interruptAtRead, Check check) {
  ManualClock clock;
  FrameLog frames(clock);
  FakeSignals signals;
  SlowReads system(clock, frames, signals);
  system.interruptAtRead = interruptAtRead;
  std::vector<std::string> answers = {dir.File("in.prn"), dir.File("out.dat")};
  answers.insert(answers.end(), c.answers.begin(), c.answers.end());
  ScriptedLines keyboard(answers);
  Console console(frames, keyboard, clock, signals, false);
  ChannelTable channels(system, kBlockSize);
  ProgramState state(console, channels);
  check(RunProgram(state), system, frames);
}

TEST(LongRead, FramesKeepTheirRateInsideOneLine) {
  ScratchDirectory dir;
  dir.Write("in.prn", LabelsWithHole());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WithRun(dir, c, 0, [&](const Ending& ending, const SlowReads& system, const FrameLog& frames) {
      EXPECT_EQ(ending.exitStatus, 0);
      EXPECT_GT(system.reads, 1000);
      // A frame is due every 40 ms; the one due while a block is read comes before the next.
      EXPECT_LE(system.longestWithoutFrame, Console::kFrameInterval + kReadTime);
      const bool seen = std::any_of(
          frames.frames.begin(), frames.frames.end(), [&](const std::vector<std::string>& rows) {
            return std::all_of(c.rowsInHole.begin(), c.rowsInHole.end(), [&](const auto& shown) {
              return rows[static_cast<std::size_t>(shown.first - 1)] == shown.second;
            });
          });
      EXPECT_TRUE(seen) << "no frame shows the line being read";
    });
  }
}

// The interrupt key during the hole ends the run before the next block is
// read; the label being read has no record, the one before it has.
TEST(LongRead, InterruptInsideOneLineEndsTheRunAtOnce) {
  ScratchDirectory dir;
  dir.Write("in.prn", LabelsWithHole());
  WithRun(dir, kCases[0], 0, [](const Ending& ending, const SlowReads&, const FrameLog&) {
    ASSERT_EQ(ending.exitStatus, 0);
  });
  const std::string firstRecord = dir.Read("out.dat").substr(0, 40 + 8 * 31);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The signal, once noted, stays noted: each run has a process of its own.
    const int readsAfterInterrupt = ExitStatusInChild([&] {
      int result = 100;
      WithRun(dir, c, 500, [&](const Ending& ending, const SlowReads& system, const FrameLog&) {
        if (ending.signalNumber == SIGINT && system.interrupted) {
          result = std::min(system.readsAfterInterrupt, 99);
        }
      });
      return result;
    });
    EXPECT_EQ(readsAfterInterrupt, 0);
    EXPECT_EQ(dir.Read("out.dat"), std::string(c.name) == "conversion" ? firstRecord : "");
  }
}

}  // namespace
}  // namespace lbcv
