// Sequential text channels: the numbered channels through which the input
// file is read line by line and the output file is written.
//
// Every failure raises a RuntimeFailure (console/failure.h) with the number of
// the failure table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/system_calls.h"

namespace lbcv {

class ChannelTable {
 public:
  static constexpr int kInputChannel = 1;
  static constexpr int kOutputChannel = 2;

  // Large enough that the system calls cost little next to the work on the bytes.
  static constexpr std::size_t kDefaultBlockSize = 256 * 1024;

  explicit ChannelTable(SystemCalls& system);
  // Any block size reads and writes the same bytes; tests use tiny ones.
  ChannelTable(SystemCalls& system, std::size_t blockSize);
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  void OpenForInput(std::string_view name, int channel);
  void OpenForOutput(std::string_view name, int channel);
  // The next line of an input channel, without its terminator, into `line`
  // (its old contents replaced; its storage reused).
  void ReadLine(int channel, std::string& line);
  // -1 when the next ReadLine would fail, else 0.
  std::int16_t AtEnd(int channel);
  // The file's length in bytes; costs no system call per line.
  std::int64_t ChannelLength(int channel);
  void WriteText(int channel, std::string_view text, bool lineEnd);
  // Puts an input channel back at the file's first byte, as if opened anew,
  // without opening the name again.
  void Rewind(int channel);
  // Closing a channel that is not open does nothing.
  void CloseChannel(int channel);
  // Closes every channel, even when one fails; then raises the first failure.
  void CloseAllChannels();

 private:
  struct Channel;

  void CheckOpening(std::string_view name, int channel) const;
  void CheckOutputTarget(const struct stat& info) const;
  Channel& Find(int channel);
  bool HasCharacter(int channel, Channel& input);
  void Put(int channel, Channel& output, std::string_view bytes);
  int HandOver(Channel& output);
  // Closes the channel after the file system refused a read or a write, then
  // raises the failure of that error.
  [[noreturn]] void Fail(int channel, int error, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE());

  SystemCalls& system_;
  std::size_t blockSize_;
  std::unique_ptr<Channel> channels_[256];
};

}  // namespace lbcv
