// Sequential text channels: the numbered channels through which the input
// file is read line by line and the output file is written.
//
// Every failure raises a RuntimeFailure (console/failure.h) with the number of
// the failure table.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "files/line_store.h"
#include "files/system_calls.h"

namespace lbcv {

class ChannelTable {
 public:
  static constexpr int kInputChannel = 1;
  static constexpr int kOutputChannel = 2;
  // Character 26 ends the data of an input file.
  static constexpr char kEndOfData = 26;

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
  std::string_view ReadLine(int channel, LineStore& store);
  // Reads lines.size() lines at once when all of them lie in the channel's
  // buffer as plain text ended by CR LF, the usual case: their views, and the
  // view of the bytes from the first to the end of the last (every line there
  // is followed by a CR), stay valid until the channel is read again. False,
  // with nothing read and the views undefined, when any of them needs ReadLine.
  bool ReadPlainLines(int channel, std::span<std::string_view> lines, std::string_view& text);
  // -1 when the next ReadLine would fail, else 0.
  std::int16_t AtEnd(int channel);
  // The file's length in bytes; costs no system call per line.
  std::int64_t ChannelLength(int channel);
  void WriteText(int channel, std::string_view text, bool lineEnd);
  // Writes a text of `length` bytes that `fill(char*)` puts in place, straight
  // into the waiting output where it fits: a record is composed where it is
  // written. It is one piece of the output, as one WriteText is.
  template <typename Fill>
  void WriteText(int channel, std::size_t length, bool lineEnd, Fill&& fill) {
    Channel& output = Find(channel);
    if (!output.input && !lineEnd && length < output.capacity - output.count) {
      // The usual piece: it fits the waiting output with room to spare.
      fill(output.buffer.get() + output.count);
      output.count += length;
      output.boundaries.push_back(output.handedOver + static_cast<std::int64_t>(output.count));
      return;
    }
    fill(TextPlace(channel, length));
    TextWritten(channel, length, lineEnd);
  }
  // Puts an input channel back at the file's first byte, as if opened anew,
  // without opening the name again.
  void Rewind(int channel);
  // Closing a channel that is not open does nothing.
  void CloseChannel(int channel);
  // Closes every channel, even when one fails; then raises the first failure.
  void CloseAllChannels();

 private:
  struct Channel {
    Channel(FileDescriptor openFile, bool isInput, std::size_t size, const struct stat& info);

    bool input;
    FileDescriptor file;
    dev_t device;
    ino_t inode;
    // kLinePadding bytes more than the capacity: the padding of the lines read.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t count = 0;  // input: bytes held; output: bytes waiting to be handed over

    // Input.
    std::size_t position = 0;  // the next unread byte
    bool moreData = true;      // cleared for good at the end of the file or at character 26
    std::int64_t length = 0;   // the file's length when the last block was read

    // Output.
    bool regular = false;     // a regular file; otherwise a stream (a device, a FIFO)
    bool cutPending = false;  // the old contents are still to be discarded
    std::int64_t handedOver = 0;
    std::int64_t lastBoundary = 0;           // the end of the last piece wholly handed over
    std::vector<std::int64_t> boundaries{};  // the ends of the pieces among the waiting bytes
    std::string spare;  // a piece composed here when it does not fit the waiting output
    bool spareUsed = false;
  };

  void CheckOpening(std::string_view name, int channel) const;
  void CheckAdopting(int channel, const FileDescriptor& file) const;
  // `adopted`: the descriptor given to AdoptForOutput, or -1 for a name opened here.
  void CheckOutputTarget(const struct stat& info, int adopted = -1) const;
  Channel& Find(int channel) {
    if (channel < 1 || channel > 255 || !channels_[channel]) {
      RaiseFailure(FailureCode::BadFileNameOrNumber);
    }
    return *channels_[channel];
  }
  std::int64_t OutputLength(int channel, Channel& output);
  std::int16_t AtEndSlowly(int channel, Channel& input);
  char* TextPlace(int channel, std::size_t length);
  void TextWritten(int channel, std::size_t length, bool lineEnd);
  bool HasCharacter(int channel, Channel& input);
  bool ReadBlock(int channel, Channel& input);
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

// The usual answer, a character waiting in the buffer, is given here.
inline std::int16_t ChannelTable::AtEnd(int channel) {
  Channel& input = Find(channel);
  if (input.input && input.moreData && input.position < input.count &&
      input.buffer[input.position] != kEndOfData) {
    return 0;
  }
  return AtEndSlowly(channel, input);
}

inline std::int64_t ChannelTable::ChannelLength(int channel) {
  Channel& open = Find(channel);
  return open.input ? open.length : OutputLength(channel, open);
}

}  // namespace lbcv
