// The program-wide state: every value that lives for the whole run, under the
// names by which the phases know it, and the console and channels they use.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "convert/label_lines.h"
#include "files/channels.h"
#include "files/input_channel.h"
#include "files/line_store.h"

namespace lbcv {

// The console paces the block reads of the input: one line can take any
// number of blocks, and the frames and the interrupt key keep up all along.
class ConsoleReadPacing final : public BlockReadPacing {
 public:
  explicit ConsoleReadPacing(Console& console) : console_(console) {}
  void BeforeBlockRead() override { console_.Pace(); }

 private:
  Console& console_;
};

struct ProgramState {
  ProgramState(lbcv::Console& console, ChannelTable& channels)
      : Console(console), Channels(channels), ReadPacing(console) {
    Channels.PaceReadsBy(&ReadPacing);
  }
  ~ProgramState() { Channels.PaceReadsBy(nullptr); }
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  lbcv::Console& Console;  // the screen and the keyboard of the run
  ChannelTable& Channels;
  ConsoleReadPacing ReadPacing;

  LabelLineArray LabelLines{};
  LineStore LabelText{8};  // the characters of LabelLines 1 to 8
  bool DebugMode = false;
  std::string RecordHeader;  // 40 characters, set blank for every label by ConvertLabels
  // Counts and sizes are 64-bit, so that files of 2 GiB and more count right.
  std::int64_t LabelCount = 0;
  std::int64_t InputFileSize = 0;
  std::int64_t InputLineCount = 0;
  std::int64_t BytesProcessed = 0;
  bool EndOfLabels = false;
  std::string InputFileName;
  std::string OutputFileName;
  std::int32_t MaxLineLength = 0;
  std::int64_t RecordSize = 0;
  std::string_view ZipField;   // a word of LabelLines
  std::int64_t FreeBytes = 0;  // shared by the two file dialogs

  std::string BlockSizeHint;  // row 18 after every record
};

}  // namespace lbcv
