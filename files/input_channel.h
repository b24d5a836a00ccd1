// An input channel: the bytes of one open file cut into lines.
//
// A block is read into the channel's buffer and lines are cut from it. CR or
// CR LF ends a line; LF is kept, and so is a CR that directly follows a kept
// LF; NUL is dropped; character 26 ends the data. A channel may also end lines
// at an LF alone, for the text files of Unix. The file's length is taken
// afresh with every block read, so that asking for it costs nothing per line.
//
// A failure of the file system closes the channel, then raises the failure.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "bytes/line_bytes.h"
#include "files/line_store.h"
#include "files/system_calls.h"

namespace lbcv {

// What a channel does before each block it reads. One line can take any number
// of blocks (a run of NULs, which are dropped, does not end it): the screen and
// the interrupt key must not wait for the line to end.
class BlockReadPacing {
 public:
  virtual ~BlockReadPacing() = default;
  // May raise, to end the run: the channel is then as before the read.
  virtual void BeforeBlockRead() = 0;
};

// Which bytes end a line. CR and CR LF always do. An LF alone does only for
// a reader of Unix text files: the label printer's files keep it in the line.
enum class LineEnds { CarriageReturn, LineFeedToo };

// Lines read at once: every line asked for when they all lie in the buffer as
// plain text ended by CR LF (or by LF alone, where that ends a line), the usual
// case; otherwise the next line alone.
struct LineBatch {
  std::size_t lines;
  std::int64_t characters;  // the lines' characters, their ends not counted
  // The bytes from the first line to the end of the last, each line followed
  // by its line end (or, read alone, by a NUL), so that no search over it
  // matches across a line's end;
  // kLinePadding readable bytes follow it, as they follow every line.
  std::string_view text;
};

class InputChannel {
 public:
  // `channel`: the number its failures name.
  InputChannel(SystemCalls& system, int channel, FileDescriptor file, const struct stat& info,
               std::size_t blockSize, BlockReadPacing* pacing,
               LineEnds lineEnds = LineEnds::CarriageReturn);

  bool IsOpen() const { return file_.IsOpen(); }
  const FileIdentity& Identity() const { return identity_; }
  void PaceReadsBy(BlockReadPacing* pacing) { pacing_ = pacing; }

  // The next line, without its terminator, put at the end of `store`; the view
  // stays valid until the store is cleared. Raises "Input past end of file"
  // when there is none, "Illegal function call" for a line too long.
  std::string_view ReadLine(LineStore& store);

  // Fills `lines` (at least one) from the front: all of them at once, or the
  // first alone (as ReadLine, into `store`). `beforeReading(count)` is called with the number
  // of lines about to be read, before they are. Views into the channel's
  // buffer stay valid until the channel is read again.
  template <typename BeforeReading>
  LineBatch ReadLines(std::span<std::string_view> lines, LineStore& store,
                      BeforeReading&& beforeReading) {
    const bool crLf = lineEnds_ == LineEnds::CarriageReturn;
    if (const std::size_t bytes = crLf ? PlainLines(lines) : PlainLinesEndedByLineFeed(lines);
        bytes != 0) {
      beforeReading(lines.size());
      const std::string_view text(buffer_.get() + position_, bytes);
      position_ += bytes;
      const std::size_t ends = (crLf ? 2 : 1) * lines.size();
      return {lines.size(), static_cast<std::int64_t>(bytes - ends), text};
    }
    beforeReading(std::size_t{1});
    lines[0] = ReadLine(store);
    return {1, static_cast<std::int64_t>(lines[0].size()), lines[0]};
  }

  // True when the next ReadLine would fail. Costs at most one block read; the
  // usual answer, a character waiting in the buffer, is given inline.
  bool AtEnd();
  bool CharacterWaiting() const {
    return moreData_ && position_ < count_ && buffer_[position_] != kEndOfData;
  }

  // Whether a line read since the channel was opened or rewound kept an LF:
  // the mark of a Unix text file read by the label printer's rules.
  bool KeptLineFeed() const { return keptLineFeed_; }

  // The file's length in bytes when the last block was read.
  std::int64_t Length() const { return length_; }

  // Back at the file's first byte, as if opened anew, without opening the name
  // again: a file renamed or replaced meanwhile cannot take its place.
  void Rewind();

 private:
  bool HasCharacter();
  bool ReadBlock();
  // The bytes of lines.size() plain lines from the next unread byte, their
  // views put in `lines`; 0 when they are not all plain and in the buffer.
  std::size_t PlainLines(std::span<std::string_view> lines);
  // The same for lines that each end in an LF alone.
  std::size_t PlainLinesEndedByLineFeed(std::span<std::string_view> lines);
  // The bytes from `first` to `next`, the end of lines.size() lines; 0 when
  // one of them is too long to be read at once.
  static std::size_t PlainBytes(std::span<const std::string_view> lines, const char* first,
                                const char* next);
  // Closes the channel after the file system refused a read, then raises the
  // failure of that error, located where the read was asked for.
  [[noreturn]] void Fail(int error, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE());

  SystemCalls& system_;
  int channel_;
  FileDescriptor file_;
  FileIdentity identity_;
  BlockReadPacing* pacing_;
  // kLinePadding bytes more than the capacity: the padding of the lines read.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t count_ = 0;     // the bytes held
  std::size_t position_ = 0;  // the next unread byte
  bool moreData_ = true;      // cleared for good at the end of the file or at character 26
  LineEnds lineEnds_;
  bool keptLineFeed_ = false;
  std::int64_t length_;
};

}  // namespace lbcv
