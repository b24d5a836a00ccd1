// Fuzz target: the channel layer cutting arbitrary bytes into lines, read
// through reads that the file system may cut short, held against the line
// model: every line byte for byte, AtEnd true exactly when the next ReadLine
// fails, the refusal of an over-long line, the file length, and the rewind.
//
// Input: byte 1 caps the bytes one read may return (0: no cap); byte 2 says
// before which reads AtEnd is asked; byte 3 repeats the rest (so that long
// lines are cheap to reach); the rest is the file.
#include <algorithm>
#include <cstdint>
#include <string>

#include "console/failure.h"
#include "files/channels.h"
#include "files/system_calls.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/line_model.h"
#include "tests/support/line_text.h"

namespace {

using lbcv::ChannelTable;
using lbcv::FailureCode;
using lbcv::RuntimeFailure;
using lbcv::fuzz::Require;
using lbcv::test_support::ReadLineText;

constexpr int kInput = ChannelTable::kInputChannel;
constexpr std::size_t kLargestFile = 100'000;

// The real file system, except that a read may return fewer bytes than asked.
class ShortReads final : public lbcv::SystemCalls {
 public:
  std::size_t cap = 0;
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override {
    return SystemCalls::Read(descriptor, buffer, cap == 0 ? count : std::min(count, cap));
  }
};

FailureCode FailureOfReadLine(ChannelTable& channels, std::string& line) {
  try {
    ReadLineText(channels, kInput, line);
  } catch (const RuntimeFailure& failure) {
    return failure.code;
  }
  Require(false, "ReadLine fails");
  return FailureCode::Overflow;
}

// Reads the whole file through the channel, line by line, against the model.
void CheckFile(const std::uint8_t* data, std::size_t size) {
  static lbcv::fuzz::ScratchFile file;
  static ShortReads system;
  lbcv::fuzz::InputReader input(data, size);
  std::size_t cap = input.Byte();
  const std::uint8_t askPattern = input.Byte();
  const int copies = 1 + input.Byte();
  std::string bytes;
  for (int i = 0; i < copies && bytes.size() < kLargestFile; ++i) bytes += input.Rest();
  file.Write(bytes);
  // Tiny reads of a large file would make each input slow without finding more.
  system.cap = bytes.size() > 8192 ? cap * 64 : cap;
  const lbcv::fuzz::ModelLines model = lbcv::fuzz::CutLines(bytes);

  ChannelTable channels(system);
  channels.OpenForInput(file.Path(), kInput);
  Require(channels.ChannelLength(kInput) == static_cast<std::int64_t>(bytes.size()),
          "ChannelLength is the file's length");
  std::string line;
  for (std::size_t i = 0; i < model.lines.size(); ++i) {
    if ((askPattern >> (i % 8)) & 1)
      Require(channels.AtEnd(kInput) == 0, "AtEnd is 0 before a line");
    ReadLineText(channels, kInput, line);
    lbcv::fuzz::RequireEqual(line, model.lines[i], "ReadLine gives the line of the model");
    Require(channels.ChannelLength(kInput) == static_cast<std::int64_t>(bytes.size()),
            "ChannelLength does not change while reading");
  }
  if (model.endsTooLong) {
    Require(channels.AtEnd(kInput) == 0, "AtEnd is 0 before an over-long line");
    Require(FailureOfReadLine(channels, line) == FailureCode::IllegalFunctionCall,
            "an over-long line is an illegal function call");
    channels.CloseAllChannels();
    return;
  }
  Require(channels.AtEnd(kInput) == -1, "AtEnd is -1 after the last line");
  Require(channels.AtEnd(kInput) == -1, "AtEnd stays -1");
  Require(FailureOfReadLine(channels, line) == FailureCode::InputPastEndOfFile,
          "reading past the last line is input past end of file");

  channels.Rewind(kInput);
  if (model.lines.empty()) {
    Require(channels.AtEnd(kInput) == -1, "a file without lines is at its end after a rewind");
  } else {
    ReadLineText(channels, kInput, line);
    lbcv::fuzz::RequireEqual(line, model.lines.front(),
                             "after a rewind the first line reads again");
  }
  channels.CloseAllChannels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::WithoutFailure([&] { CheckFile(data, size); });
  return 0;
}
