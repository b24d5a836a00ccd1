// Sequential text channels: the numbered channels through which the input
// file is read line by line and the output file is written. The table opens
// them, with every check on names and targets, and passes each operation to
// the input or output channel behind the number.
//
// Every failure raises a RuntimeFailure (console/failure.h) with the number of
// the failure table, the channel's number and the errno of the call that failed.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "files/input_channel.h"
#include "files/line_store.h"
#include "files/output_channel.h"
#include "files/system_calls.h"

namespace lbcv {

class ChannelTable {
 public:
  static constexpr int kInputChannel = 1;
  static constexpr int kOutputChannel = 2;

  // Large enough that the system calls cost little next to the work on the bytes.
  static constexpr std::size_t kDefaultBlockSize = 256 * 1024;

  explicit ChannelTable(SystemCalls& system);
  // Any block size reads and writes the same bytes; tests use tiny ones. The
  // output's blocks are written by a thread of their own, or (InLine) at once
  // by the caller, for a test whose fake system cannot be called from two threads.
  ChannelTable(SystemCalls& system, std::size_t blockSize,
               BlockWriter::Mode writes = BlockWriter::Mode::Threaded);
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // What every input channel does before each block it reads (null: nothing).
  void PaceReadsBy(BlockReadPacing* pacing);
  // Which bytes end the lines of the input channels opened from now on.
  void EndInputLinesAt(LineEnds lineEnds) { lineEnds_ = lineEnds; }

  void OpenForInput(std::string_view name, int channel);
  void OpenForOutput(std::string_view name, int channel);
  // Open a channel on a descriptor that is open already (standard input or
  // output, a temporary file); the channel owns it from then on. Input is read
  // from the descriptor's position on. Output goes after whatever the file
  // holds and nothing is cut first, so that only what the channel writes is at
  // stake; the input, under any name, is refused as for OpenForOutput, and any
  // kind of file that is open for writing is taken.
  void AdoptForInput(FileDescriptor file, int channel);
  void AdoptForOutput(FileDescriptor file, int channel);
  // The next line of an input channel, without its terminator, put at the end
  // of `store`; the view stays valid until the store is cleared.
  std::string_view ReadLine(int channel, LineStore& store) {
    return Input(channel, FailureCode::InputPastEndOfFile).ReadLine(store);
  }
  // The next lines of an input channel, all at once or the first alone, as
  // InputChannel::ReadLines tells.
  template <typename BeforeReading>
  LineBatch ReadLines(int channel, std::span<std::string_view> lines, LineStore& store,
                      BeforeReading&& beforeReading) {
    return Input(channel, FailureCode::InputPastEndOfFile)
        .ReadLines(lines, store, std::forward<BeforeReading>(beforeReading));
  }
  // -1 when the next ReadLine would fail, else 0.
  std::int16_t AtEnd(int channel);
  // The file's length in bytes; costs no system call per line.
  std::int64_t ChannelLength(int channel);
  void WriteText(int channel, std::string_view text, bool lineEnd) {
    Output(channel).Write(text, lineEnd);
  }
  // Room for a text of `length` bytes, to be put there before CommitText, which
  // writes it (as WriteText would): a record is composed without a copy of its own.
  char* ReserveText(int channel, std::size_t length) { return Output(channel).Reserve(length); }
  void CommitText(int channel, bool lineEnd) { Output(channel).Commit(lineEnd); }
  // Whether a line read from an input channel kept an LF (a Unix text file
  // read by the label printer's rules); false when the channel is not open.
  bool KeptLineFeed(int channel) const {
    const InputChannel* input = OpenInput(channel);
    return input != nullptr && input->KeptLineFeed();
  }
  // Puts an input channel back at the file's first byte, as if opened anew,
  // without opening the name again.
  void Rewind(int channel) { Input(channel, FailureCode::BadFileMode).Rewind(); }
  // What the file of the last output channel of a number holds of its writes,
  // whether the channel is still open or closed, failed or not; nothing when
  // the number has had no output channel.
  std::optional<OutputHeld> HeldByOutput(int channel) const;
  // Closing a channel that is not open does nothing.
  void CloseChannel(int channel);
  // Closes every channel, even when one fails; then raises the first failure.
  void CloseAllChannels();

 private:
  static constexpr int kLastChannel = 255;

  // The open input channel of a number, or null.
  InputChannel* OpenInput(int channel) const {
    if (channel < 1 || channel > kLastChannel) return nullptr;
    InputChannel* input = inputs_[channel].get();
    return input != nullptr && input->IsOpen() ? input : nullptr;
  }
  OutputChannel* OpenOutput(int channel) const {
    if (channel < 1 || channel > kLastChannel) return nullptr;
    OutputChannel* output = outputs_[channel].get();
    return output != nullptr && output->IsOpen() ? output : nullptr;
  }
  bool IsOpen(int channel) const {
    return OpenInput(channel) != nullptr || OpenOutput(channel) != nullptr;
  }
  // The input channel of a number; an output channel raises `wrongMode`.
  InputChannel& Input(int channel, FailureCode wrongMode) {
    if (InputChannel* input = OpenInput(channel)) return *input;
    RaiseNotOpen(channel, wrongMode);
  }
  OutputChannel& Output(int channel) {
    if (OutputChannel* output = OpenOutput(channel)) return *output;
    RaiseNotOpen(channel, FailureCode::BadFileMode);
  }
  // "Bad file name or number" when nothing is open there, else `wrongMode`.
  [[noreturn]] void RaiseNotOpen(int channel, FailureCode wrongMode) const;

  void CheckOpening(std::string_view name, int channel) const;
  // `adopted`: the descriptor of an output given open, or -1.
  void CheckOutputTarget(int channel, const struct stat& info, int adopted = -1) const;
  void CheckAdopting(int channel, const FileDescriptor& file) const;

  SystemCalls& system_;
  std::size_t blockSize_;
  BlockWriter::Mode writes_;
  BlockReadPacing* pacing_ = nullptr;
  LineEnds lineEnds_ = LineEnds::CarriageReturn;
  // At most one of the two is open for a number.
  std::unique_ptr<InputChannel> inputs_[kLastChannel + 1];
  std::unique_ptr<OutputChannel> outputs_[kLastChannel + 1];
  std::optional<OutputHeld> closedOutputs_[kLastChannel + 1];
};

// The usual answer, a character waiting in the buffer, is given here.
inline std::int16_t ChannelTable::AtEnd(int channel) {
  if (InputChannel* input = OpenInput(channel); input != nullptr && input->CharacterWaiting()) {
    return 0;
  }
  return Input(channel, FailureCode::BadFileMode).AtEnd() ? -1 : 0;
}

inline std::int64_t ChannelTable::ChannelLength(int channel) {
  if (InputChannel* input = OpenInput(channel)) return input->Length();
  return Output(channel).Length();
}

}  // namespace lbcv
